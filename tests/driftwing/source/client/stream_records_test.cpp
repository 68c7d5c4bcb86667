#include "dcp_framing.h"
#include "hostile_inputs.h"
#include "stream_records.h"

#include "orvo/dcp/v1/archive.pb.h"
#include "orvo/dcp/v1/dcp.pb.h"
#include "orvo/dcp/v1/export_archive.pb.h"
#include "orvo/video/v1/metadata/metadata.pb.h"

#include <gtest/gtest.h>

namespace Orvo::Driftwing {
namespace {

namespace dcp = orvo::dcp::v1;
namespace metadata = orvo::video::v1::metadata;

TEST(StreamRecordsTest, StatusWithoutPositionKeepsStateAndMarker) {
  dcp::ArchivePlayerStatus status;
  status.set_state(dcp::ArchivePlayerStatus::PS_PAUSED);
  const std::optional<Status> made = makeStatus(status, 8, 3);
  ASSERT_TRUE(made.has_value());
  const Status& record = *made;
  EXPECT_EQ(record.position, 0);
  EXPECT_EQ(record.state, 2);
  EXPECT_EQ(record.syncMarker, 8U);
  EXPECT_EQ(record.requestId, 3U);
}

TEST(StreamRecordsTest, TimelineOfADayInWholeSeconds) {
  dcp::ArchiveTimeline timeline;
  timeline.set_update_type(dcp::ArchiveTimeline::MERGE);
  timeline.mutable_ts_range()->mutable_min_value()->set_seconds(86400);
  timeline.mutable_ts_range()->mutable_min_value()->set_nanos(900000000);
  timeline.mutable_ts_range()->mutable_max_value()->set_seconds(172800);
  timeline.set_seconds(std::string(86400, '\x01'));
  auto* zone = timeline.add_tz_map();
  zone->mutable_ts()->set_seconds(90000);
  zone->mutable_tz_offset()->set_seconds(-3600);
  const std::optional<Timeline> made = makeTimeline(timeline, 4);
  ASSERT_TRUE(made.has_value());
  const Timeline& record = *made;
  EXPECT_EQ(record.seconds.size(), 86400U);
  EXPECT_EQ(record.from, 86400);
  EXPECT_EQ(record.to, 172800);
  EXPECT_EQ(record.updateType, 1);
  ASSERT_EQ(record.timezones.size(), 1U);
  EXPECT_EQ(record.timezones[0].offset, -3600);
}

struct FitCase {
  const char* name;
  int64_t from;
  int64_t to;
  std::size_t bytes;  // byte i is i % 251, so that what is kept shows where it came from
  TimelineFit fit;
  int64_t keptFrom;
  int64_t keptTo;
  std::size_t firstKept;  // index of the first byte kept
  std::size_t kept;
};

TEST(StreamRecordsTest, TimelinesKeepOnlySecondsOfTheirRangeAndOfTheRequest) {
  // The stream asked for 1000 to 2000.
  const std::vector<FitCase> cases = {
      {"inside", 1200, 1300, 101, TimelineFit::kWhole, 1200, 1300, 0, 101},
      {"shorter than its range", 1200, 1300, 5, TimelineFit::kWhole, 1200, 1300, 0, 5},
      {"no bytes far away", 5000, 6000, 0, TimelineFit::kWhole, 5000, 6000, 0, 0},
      {"longer than its range", 1200, 1209, 1000000, TimelineFit::kCut, 1200, 1209, 0, 10},
      {"one second, two bytes", 1500, 1500, 2, TimelineFit::kCut, 1500, 1500, 0, 1},
      {"past both ends", 500, 2500, 2001, TimelineFit::kCut, 1000, 2000, 500, 1001},
      {"bytes ending before the request", 500, 2500, 500, TimelineFit::kRefused, 0, 0, 0, 0},
      {"bytes reaching the request", 500, 2500, 501, TimelineFit::kCut, 1000, 2000, 500, 1},
      {"after the request", 2001, 2010, 10, TimelineFit::kRefused, 0, 0, 0, 0},
      {"before the request", 0, 999, 1000, TimelineFit::kRefused, 0, 0, 0, 0},
      {"inverted range", 1500, 1400, 10, TimelineFit::kRefused, 0, 0, 0, 0},
  };
  for (const FitCase& row : cases) {
    SCOPED_TRACE(row.name);
    Timeline timeline;
    timeline.from = row.from;
    timeline.to = row.to;
    for (std::size_t i = 0; i < row.bytes; ++i) {
      timeline.seconds.push_back(static_cast<uint8_t>(i % 251));
    }
    ASSERT_EQ(fitTimeline(timeline, 1000, 2000), row.fit);
    if (row.fit == TimelineFit::kRefused) {
      continue;
    }
    EXPECT_EQ(timeline.from, row.keptFrom);
    EXPECT_EQ(timeline.to, row.keptTo);
    ASSERT_EQ(timeline.seconds.size(), row.kept);
    for (std::size_t i = 0; i < row.kept; ++i) {
      ASSERT_EQ(timeline.seconds[i], static_cast<uint8_t>((row.firstKept + i) % 251)) << i;
    }
  }
}

struct ActivityCase {
  const char* name;
  std::function<void(metadata::A&)> fill;
  std::optional<uint8_t> type;
};

TEST(StreamRecordsTest, ActivityKinds) {
  const std::vector<ActivityCase> cases = {
      {"motion", [](metadata::A& a) { a.mutable_motion(); }, kMotion},
      {"alarm", [](metadata::A& a) { a.mutable_alarm(); }, kAlarm},
      {"offline", [](metadata::A& a) { a.mutable_offline(); }, kOffline},
      {"ring", [](metadata::A& a) { a.mutable_ring(); }, kRing},
      {"sound", [](metadata::A& a) { a.mutable_sound(); }, std::nullopt},
      {"none", [](metadata::A&) {}, std::nullopt},
      {"other objects only", [](metadata::A& a) { a.mutable_objects()->set_class_mask(1); }, std::nullopt},
      {"person pet vehicle", [](metadata::A& a) { a.mutable_objects()->set_class_mask(14); }, 56},
      {"person", [](metadata::A& a) { a.mutable_objects()->set_class_mask(2); }, kPerson},
  };
  for (const ActivityCase& test : cases) {
    metadata::A message;
    test.fill(message);
    message.set_duration_ms(1500);
    message.set_ended(true);
    dcp::Frame frame;
    frame.set_type("A");
    frame.mutable_ts()->set_seconds(10);
    frame.mutable_ts()->set_nanos(999999);
    frame.set_data(message.SerializeAsString());
    const std::optional<Activity> activity = makeActivity(frame);
    ASSERT_EQ(activity.has_value(), test.type.has_value()) << test.name;
    if (activity) {
      EXPECT_EQ(activity->type, *test.type) << test.name;
      EXPECT_EQ(activity->timestamp, 10000) << test.name;
      EXPECT_EQ(activity->duration, 1500U) << test.name;
      EXPECT_TRUE(activity->ended) << test.name;
    }
  }
}

TEST(StreamRecordsTest, ThumbnailsAreJpegWithData) {
  struct Case {
    metadata::Thumbnail::Format format;
    std::string data;
    bool delivered;
  };
  for (const Case& test : std::vector<Case>{{metadata::Thumbnail::JPEG, "jpeg", true},
                                            {metadata::Thumbnail::JPEG, "", false},
                                            {metadata::Thumbnail::MP4, "mp4", false},
                                            {metadata::Thumbnail::NONE, "x", false}}) {
    metadata::Thumbnail message;
    message.set_format(test.format);
    message.set_data(test.data);
    dcp::Frame frame;
    frame.set_data(message.SerializeAsString());
    FrameFault fault = FrameFault::kNone;
    int format = -1;
    EXPECT_EQ(makeThumbnail(frame, 1, &fault, &format).has_value(), test.delivered);
    EXPECT_EQ(fault, FrameFault::kNone);
    EXPECT_EQ(format, test.format);
  }
}

TEST(StreamRecordsTest, ExportRecordsMapUnknownWireValues) {
  dcp::ExportArchiveStatus status;
  status.set_state(static_cast<dcp::ExportArchiveState>(7));
  status.set_error(static_cast<dcp::ExportArchiveError>(9));
  status.set_progress(0.5F);
  const ExportArchiveStatus record = makeExportArchiveStatus(status);
  EXPECT_EQ(record.state, ExportArchiveStatus::State::kOther);
  EXPECT_EQ(record.error, ExportArchiveStatus::Error::kOther);
  EXPECT_FLOAT_EQ(record.progress, 0.5F);
  status.set_state(dcp::EAS_DONE);
  status.set_error(dcp::EAE_IN_USE);
  EXPECT_EQ(makeExportArchiveStatus(status).state, ExportArchiveStatus::State::kDone);
  EXPECT_EQ(makeExportArchiveStatus(status).error, ExportArchiveStatus::Error::kInUse);

  for (const auto& [wire, codec] : std::vector<std::pair<int, ExportArchiveFile::Codec>>{
           {0, ExportArchiveFile::Codec::kUnknown},
           {1, ExportArchiveFile::Codec::kH264},
           {2, ExportArchiveFile::Codec::kH265},
           {3, ExportArchiveFile::Codec::kUnknown}}) {
    dcp::ExportArchiveFile file;
    file.set_codec(static_cast<orvo::video::v1::types::VideoCodec>(wire));
    ASSERT_TRUE(makeExportArchiveFile(file).has_value());
    EXPECT_EQ(makeExportArchiveFile(file)->codec, codec) << wire;
  }
}

TEST(StreamRecordsTest, PeerTimesOutsideTheTimestampRangeMakeNoRecord) {
  // In the order the script writes them; milliseconds of 0001-01-01 and of 9999-12-31T23:59:59.999.
  const std::vector<std::pair<std::string, std::optional<int64_t>>> rows{
      {"ordinary", 1500250},
      {"first second of year 1", -62135596800000},
      {"last nanosecond of year 9999", 253402300799999},
      {"before year 1", std::nullopt},
      {"after year 9999", std::nullopt},
      {"largest seconds", std::nullopt},
      {"smallest seconds", std::nullopt},
      {"seconds whose milliseconds overflow", std::nullopt},
      {"negative nanoseconds", std::nullopt},
      {"a whole second of nanoseconds", std::nullopt},
  };
  const std::vector<std::string> records = test::hostileInputs("timestamps");
  ASSERT_EQ(records.size(), 2 * rows.size());
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const auto& [name, expected] = rows[row];
    ASSERT_EQ(records[2 * row], name);
    SCOPED_TRACE(name);
    dcp::Frame frame;
    ASSERT_TRUE(frame.mutable_ts()->ParseFromString(records[2 * row + 1]));
    EXPECT_EQ(epochMilliseconds(frame.ts()), expected);

    dcp::ArchivePlayerStatus status;
    *status.mutable_pos() = frame.ts();
    EXPECT_EQ(makeStatus(status, 0, 0).has_value(), expected.has_value());
    dcp::ExportArchiveFile file;
    *file.mutable_start_ts() = frame.ts();
    EXPECT_EQ(makeExportArchiveFile(file).has_value(), expected.has_value());
    dcp::ArchiveTimeline timeline;
    *timeline.mutable_ts_range()->mutable_min_value() = frame.ts();
    EXPECT_EQ(makeTimeline(timeline, 0).has_value(), expected.has_value());
    *timeline.mutable_ts_range()->mutable_max_value() = frame.ts();
    timeline.mutable_ts_range()->clear_min_value();
    EXPECT_EQ(makeTimeline(timeline, 0).has_value(), expected.has_value());

    metadata::A motion;
    motion.mutable_motion();
    frame.set_data(motion.SerializeAsString());
    FrameFault fault = FrameFault::kNone;
    EXPECT_EQ(makeActivity(frame, &fault).has_value(), expected.has_value());
    EXPECT_EQ(fault, expected ? FrameFault::kNone : FrameFault::kTimeOutOfRange);

    metadata::Thumbnail jpeg;
    jpeg.set_format(metadata::Thumbnail::JPEG);
    jpeg.set_data("\xFF\xD8");
    frame.set_data(jpeg.SerializeAsString());
    fault = FrameFault::kNone;
    int format = 0;
    const std::optional<Thumbnail> thumbnail = makeThumbnail(frame, 1, &fault, &format);
    EXPECT_EQ(thumbnail.has_value(), expected.has_value());
    EXPECT_EQ(fault, expected ? FrameFault::kNone : FrameFault::kTimeOutOfRange);
    if (thumbnail && expected) {
      EXPECT_EQ(thumbnail->timestamp, *expected);
    }
  }
}

TEST(StreamRecordsTest, EncodedFrameCodecsAndMediaTime) {
  EXPECT_TRUE(std::holds_alternative<EncodedFrame::VideoCodec>(encodedCodec("H264")));
  EXPECT_TRUE(std::holds_alternative<EncodedFrame::VideoCodec>(encodedCodec("H265")));
  EXPECT_TRUE(std::holds_alternative<EncodedFrame::AudioCodec>(encodedCodec("PCMA")));
  EXPECT_TRUE(std::holds_alternative<EncodedFrame::AudioCodec>(encodedCodec("G722")));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(encodedCodec("h264")));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(encodedCodec("opus")));
  EXPECT_EQ(mediaTimeMicroseconds(8000, 8000), 1000000);
  EXPECT_EQ(mediaTimeMicroseconds(90000, 90000), 1000000);
}

std::vector<uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(DcpFramingTest, FramesAreCutFromTheConcatenatedMessages) {
  dcp::ServerMsg first;
  first.set_tag(1);
  first.mutable_quality_report()->set_video_streaming_quality(dcp::VSQ_HIGH);
  dcp::ServerMsg second;
  second.set_tag(2);
  const std::vector<uint8_t> a = DcpFraming::frame(first);
  const std::vector<uint8_t> b = DcpFraming::frame(second);
  ASSERT_EQ(a[0], a.size());
  std::vector<uint8_t> both = a;
  both.insert(both.end(), b.begin(), b.end());

  DcpFraming framing;
  std::string_view payload;
  // Split in three: nothing until the last part.
  ASSERT_TRUE(framing.append(std::span(both).subspan(0, 2)));
  EXPECT_EQ(framing.next(payload), DcpFraming::Result::kNeedMore);
  ASSERT_TRUE(framing.append(std::span(both).subspan(2, 3)));
  EXPECT_EQ(framing.next(payload), DcpFraming::Result::kNeedMore);
  ASSERT_TRUE(framing.append(std::span(both).subspan(5)));
  ASSERT_EQ(framing.next(payload), DcpFraming::Result::kFrame);
  dcp::ServerMsg parsed;
  ASSERT_TRUE(parsed.ParseFromArray(payload.data(), static_cast<int>(payload.size())));
  EXPECT_EQ(parsed.tag(), 1U);
  ASSERT_EQ(framing.next(payload), DcpFraming::Result::kFrame);
  ASSERT_TRUE(parsed.ParseFromArray(payload.data(), static_cast<int>(payload.size())));
  EXPECT_EQ(parsed.tag(), 2U);
  EXPECT_EQ(framing.next(payload), DcpFraming::Result::kNeedMore);
  EXPECT_EQ(framing.buffered(), 0U);
}

TEST(DcpFramingTest, LengthsThatCannotBeFramesAreRefused) {
  struct Case {
    std::string bytes;
    DcpFraming::Result result;
  };
  const std::vector<Case> cases = {
      {std::string("\x04\x00\x00\x00", 4), DcpFraming::Result::kNeedMore},  // four bytes are not examined
      {std::string("\x04\x00\x00\x00\x05", 5), DcpFraming::Result::kFrame},  // an empty message
      {std::string("\x03\x00\x00\x00\x00", 5), DcpFraming::Result::kInvalid},
      {std::string("\x00\x00\x00\x00\x00", 5), DcpFraming::Result::kInvalid},
      {std::string("\x01\x00\x00\x01\x00", 5), DcpFraming::Result::kInvalid},  // above the maximum
      {std::string("\xFF\xFF\xFF\xFF\x00", 5), DcpFraming::Result::kInvalid},
      {std::string("\x00\x00\x00\x01\x00", 5), DcpFraming::Result::kNeedMore},  // exactly the maximum
  };
  for (const Case& test : cases) {
    DcpFraming framing;
    ASSERT_TRUE(framing.append(bytesOf(test.bytes)));
    std::string_view payload;
    EXPECT_EQ(framing.next(payload), test.result);
  }
}

}  // namespace
}  // namespace Orvo::Driftwing
