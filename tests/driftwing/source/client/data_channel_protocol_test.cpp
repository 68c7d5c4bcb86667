#include "streaming_harness.h"

#include "dcp_framing.h"
#include "orvo/dcp/v1/archive.pb.h"
#include "orvo/dcp/v1/dcp.pb.h"
#include "orvo/video/v1/metadata/metadata.pb.h"

#include <google/protobuf/io/gzip_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <gtest/gtest.h>

#include <mutex>

namespace Orvo::Driftwing::test {
namespace {

using Request = FakeSignallingCloud::Request;
namespace dcp = orvo::dcp::v1;
namespace metadata = orvo::video::v1::metadata;

std::string framed(const google::protobuf::MessageLite& message) {
  const std::vector<uint8_t> bytes = DcpFraming::frame(message);
  return std::string(bytes.begin(), bytes.end());
}

dcp::ClientMsg sentMessage(const Rtc::DataBuffer& buffer) {
  const std::string_view bytes = buffer.data.view();
  EXPECT_GE(bytes.size(), 4U);
  const uint32_t length = static_cast<uint8_t>(bytes[0]) | (static_cast<uint8_t>(bytes[1]) << 8) |
                          (static_cast<uint8_t>(bytes[2]) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(bytes[3])) << 24);
  EXPECT_EQ(length, bytes.size());
  dcp::ClientMsg message;
  EXPECT_TRUE(message.ParseFromArray(bytes.data() + 4, static_cast<int>(bytes.size() - 4)));
  return message;
}

dcp::Frame metadataFrame(const std::string& type, const google::protobuf::MessageLite& data, int64_t seconds) {
  dcp::Frame frame;
  frame.set_type(type);
  frame.mutable_ts()->set_seconds(seconds);
  frame.set_data(data.SerializeAsString());
  return frame;
}

struct Records {
  std::mutex mutex;
  std::vector<Status> statuses;
  std::vector<Timeline> timelines;
  std::vector<ActivityBatch> activities;
  std::vector<Thumbnail> thumbnails;
  std::vector<QualityReport> reports;
  std::vector<Hello> hellos;

  template <class T>
  std::vector<T> copy(std::vector<T>& list) {
    std::lock_guard lock(mutex);
    return list;
  }
};

TEST(DataChannelProtocolTest, ArchiveStreamTalksOverTheMainChannel) {
  StreamingHarness harness;
  StreamRequestData request;
  request.channelId = "channel-1";
  request.videoEdgeId = "edge-1";
  request.spaceId = "space-1";
  request.streamType = 2;
  request.video = true;
  request.archiveFrom = 1000;
  request.archiveTo = 2000;
  request.requestId = 5;
  Records records;
  IStream::StreamCallbacks callbacks;
  callbacks.onHello = [&](Hello hello) {
    std::lock_guard lock(records.mutex);
    records.hellos.push_back(hello);
  };
  auto stream = harness.service().createStream(request, callbacks);
  ASSERT_TRUE(stream);
  stream->setStatusCallback([&](Status status) {
    std::lock_guard lock(records.mutex);
    records.statuses.push_back(status);
  });
  stream->setTimelineCallback([&](Timeline timeline) {
    std::lock_guard lock(records.mutex);
    records.timelines.push_back(std::move(timeline));
  });
  stream->setActivityCallback([&](ActivityBatch batch) {
    std::lock_guard lock(records.mutex);
    records.activities.push_back(std::move(batch));
  });
  stream->setThumbnailCallback([&](Thumbnail thumbnail) {
    std::lock_guard lock(records.mutex);
    records.thumbnails.push_back(std::move(thumbnail));
  });
  stream->setQualityReportCallback([&](QualityReport report) {
    std::lock_guard lock(records.mutex);
    records.reports.push_back(report);
  });

  auto connection = harness.negotiate(0, {"-1"}, {});
  ASSERT_TRUE(connection);
  const auto init = harness.cloud().requests(0).front();
  ASSERT_EQ(init.init().initial_streams_size(), 1);
  EXPECT_EQ(init.init().initial_streams(0).id(), "-1");
  EXPECT_EQ(init.init().initial_streams(0).archive().ts_range().min_value().seconds(), 1000);

  // The edge opens the channel: the client greets it at once.
  auto channel = connection->openDataChannel("main", Rtc::DataState::kOpen);
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return channel->sent().size() == 1; }));
  const dcp::ClientMsg greeting = sentMessage(channel->sent()[0]);
  EXPECT_EQ(greeting.tag(), 0U);
  ASSERT_TRUE(greeting.has_hello());
  ASSERT_EQ(greeting.hello().supported_compression_methods_size(), 1);
  EXPECT_EQ(greeting.hello().supported_compression_methods(0), dcp::CM_GZIP);

  dcp::ServerMsg hello;
  hello.mutable_hello()->set_supports_archive_reopen(true);
  hello.mutable_hello()->set_supports_export_archive(true);
  channel->receive(framed(hello));
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return records.copy(records.hellos).size() == 1; }));
  EXPECT_TRUE(records.copy(records.hellos)[0].supportsExportArchive);

  // A playback command takes a new sync marker.
  stream->play(1.5F, true);
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return channel->sent().size() == 2; }));
  const dcp::ClientMsg play = sentMessage(channel->sent()[1]);
  EXPECT_EQ(play.tag(), 0U);
  EXPECT_EQ(play.sync_marker(), 1U);
  EXPECT_FLOAT_EQ(play.archive_play().speed(), 1.5F);
  EXPECT_TRUE(play.archive_play().iframe_only());
  EXPECT_EQ(stream->syncMarker(), 1U);

  // A status older than the command is dropped; the current one is delivered. Both frames
  // arrive in one message.
  dcp::ServerMsg oldStatus;
  oldStatus.set_tag(0);
  oldStatus.set_sync_marker(0);
  oldStatus.mutable_archive_status()->set_state(dcp::ArchivePlayerStatus::PS_PLAYING);
  dcp::ServerMsg status = oldStatus;
  status.set_sync_marker(1);
  status.mutable_archive_status()->mutable_pos()->set_seconds(1500);
  status.mutable_archive_status()->mutable_pos()->set_nanos(250000000);
  channel->receive(framed(oldStatus) + framed(status));
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return records.copy(records.statuses).size() == 1; }));
  EXPECT_EQ(records.copy(records.statuses)[0].position, 1500250);
  EXPECT_EQ(records.copy(records.statuses)[0].syncMarker, 1U);
  EXPECT_EQ(records.copy(records.statuses)[0].requestId, 5U);

  // Frame data split over three messages: activities in one batch, the JPEG thumbnail.
  metadata::A motion;
  motion.mutable_motion();
  motion.set_duration_ms(3000);
  metadata::A objects;
  objects.mutable_objects()->set_class_mask(14);
  metadata::Thumbnail jpeg;
  jpeg.set_format(metadata::Thumbnail::JPEG);
  jpeg.set_data("\xFF\xD8 picture");
  dcp::ServerMsg frames;
  frames.set_tag(0);
  *frames.mutable_frame_data()->add_frames() = metadataFrame("A", motion, 1100);
  *frames.mutable_frame_data()->add_frames() = metadataFrame("Thumbnail", jpeg, 1200);
  *frames.mutable_frame_data()->add_frames() = metadataFrame("A", objects, 1300);
  const std::string bytes = framed(frames);
  channel->receive(bytes.substr(0, 3));
  channel->receive(bytes.substr(3, 10));
  channel->receive(bytes.substr(13));
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return records.copy(records.activities).size() == 1; }));
  const ActivityBatch batch = records.copy(records.activities)[0];
  ASSERT_EQ(batch.activities.size(), 2U);
  EXPECT_EQ(batch.activities[0].type, kMotion);
  EXPECT_EQ(batch.activities[0].duration, 3000U);
  EXPECT_EQ(batch.activities[0].timestamp, 1100000);
  EXPECT_EQ(batch.activities[1].type, 56);
  ASSERT_EQ(records.copy(records.thumbnails).size(), 1U);
  EXPECT_EQ(records.copy(records.thumbnails)[0].data, "\xFF\xD8 picture");
  EXPECT_EQ(records.copy(records.thumbnails)[0].timestamp, 1200000);

  // A compressed timeline opens like a plain one; a message for another tag is dropped.
  dcp::ServerMsg_Uncompressed inner;
  inner.mutable_archive_timeline()->set_update_type(dcp::ArchiveTimeline::REPLACE);
  inner.mutable_archive_timeline()->mutable_ts_range()->mutable_min_value()->set_seconds(1000);
  inner.mutable_archive_timeline()->mutable_ts_range()->mutable_max_value()->set_seconds(1004);
  inner.mutable_archive_timeline()->set_seconds(std::string("\x01\x00\x01\x01", 4));
  std::string zipped;
  {
    google::protobuf::io::StringOutputStream output(&zipped);
    google::protobuf::io::GzipOutputStream gzip(&output);
    ASSERT_TRUE(inner.SerializeToZeroCopyStream(&gzip));
  }
  dcp::ServerMsg compressed;
  compressed.set_tag(0);
  compressed.mutable_compressed()->set_data(zipped);
  dcp::ServerMsg otherTag;
  otherTag.set_tag(9);
  otherTag.mutable_quality_report()->set_video_streaming_quality(dcp::VSQ_LOW);
  dcp::ServerMsg quality = otherTag;
  quality.set_tag(0);
  channel->receive(framed(otherTag) + framed(compressed) + framed(quality));
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return records.copy(records.reports).size() == 1; }));
  ASSERT_EQ(records.copy(records.timelines).size(), 1U);
  EXPECT_EQ(records.copy(records.timelines)[0].seconds, (std::vector<uint8_t>{1, 0, 1, 1}));
  EXPECT_EQ(records.copy(records.timelines)[0].updateType, 2);
  EXPECT_EQ(records.copy(records.timelines)[0].to, 1004);
  EXPECT_EQ(records.copy(records.reports)[0].quality, 3);

  // A frame length beyond the limit is refused before anything is allocated for it: the channel
  // is given up and the session starts again.
  channel->receive(std::string("\xFF\xFF\xFF\x7F\x00", 5));
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return harness.cloud().callCount() == 2; }));
  EXPECT_NE(harness.logText().find("dcp frame length invalid"), std::string::npos);

  // After release no callback runs.
  stream.reset();
}

TEST(DataChannelProtocolTest, ExportChannelCarriesAcknowledgements) {
  StreamingHarness harness;
  StreamRequestData request;
  request.channelId = "channel-1";
  request.videoEdgeId = "edge-1";
  request.id = "export-7";
  request.video = true;
  request.exportRanges = {{100, 200}, {300, 400}};
  std::mutex mutex;
  std::vector<ExportArchiveChunk> chunks;
  IStream::StreamCallbacks callbacks;
  callbacks.onExportArchiveChunk = [&](ExportArchiveChunk chunk) {
    std::lock_guard lock(mutex);
    chunks.push_back(std::move(chunk));
  };
  auto stream = harness.service().createStream(request, callbacks);
  ASSERT_TRUE(stream);
  auto connection = harness.negotiate(0, {"export-7"}, {});
  const auto init = harness.cloud().requests(0).front();
  ASSERT_EQ(init.init().initial_streams_size(), 1);
  EXPECT_EQ(init.init().initial_streams(0).id(), "export-7");
  EXPECT_EQ(init.init().initial_streams(0).export_archive().timestamp_ranges_size(), 2);

  // Without an export channel nothing is sent and nothing fails.
  stream->requestNextExportArchiveChunk(1);
  auto channel = connection->openDataChannel("export-archive", Rtc::DataState::kConnecting);
  channel->setState(Rtc::DataState::kOpen);
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return channel->sent().size() == 1; }));

  dcp::ServerMsg chunk;
  chunk.set_tag(0);
  chunk.mutable_export_archive_chunk()->set_seq_no(4);
  chunk.mutable_export_archive_chunk()->set_data("bytes");
  channel->receive(framed(chunk));
  ASSERT_TRUE(harness.cloud().waitUntil([&] {
    std::lock_guard lock(mutex);
    return chunks.size() == 1;
  }));
  EXPECT_EQ(chunks[0].seqNo, 4U);
  stream->requestNextExportArchiveChunk(4);
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return channel->sent().size() == 2; }));
  EXPECT_EQ(sentMessage(channel->sent()[1]).export_archive_next().seq_no_ack(), 4U);
  stream.reset();
}

}  // namespace
}  // namespace Orvo::Driftwing::test
