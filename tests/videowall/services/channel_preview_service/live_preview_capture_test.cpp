#include "videowall/services/channel_preview_service/channel_preview_database_impl.h"
#include "videowall/services/channel_preview_service/channel_preview_service_impl.h"
#include "videowall/services/channel_preview_service/channel_preview_stream_interceptor.h"
#include "videowall/services/driftwing_service/driftwing_service_impl.h"

#include "encoded_video.h"
#include "streaming_harness.h"
#include "test_stream.h"
#include "webrtc_facade/scripted/scripted_offer.h"

#include "../../support/gui_application_environment.h"

#include <SQLiteCpp/Database.h>
#include <google/protobuf/util/time_util.h>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>
#include <qt_asio/execution_context.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include <atomic>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace desktop::videowall {
namespace {

const auto* const kApp = ::testing::AddGlobalTestEnvironment(new test::GuiApplicationEnvironment);

namespace Driftwing = Orvo::Driftwing;

// H.264 made by the ffmpeg program reaches a cell's live stream through the streaming client (fake
// signalling cloud, scripted media layer, FFmpeg decoder); the tap turns the first decoded frame
// into the channel's stored preview while the cell still gets every frame.
TEST(LivePreviewCaptureTest, DecodedLiveVideoBecomesTheChannelsPreview) {
  QtAsio::ExecutionContext context(QThread::currentThread());
  Driftwing::test::StreamingHarness harness;
  // The harness owns the streaming client; the service only borrows it.
  DriftwingServiceImpl streaming(std::shared_ptr<Driftwing::IService>(&harness.service(), [](Driftwing::IService*) {}),
                                 nullptr);
  auto database = std::make_shared<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  ChannelPreviewServiceImpl service(nullptr, &streaming, database, nullptr, nullptr);
  boost::property_tree::ptree settings;
  settings.put("channel_preview_service.remove_preview_interval", 3600);
  settings.put("channel_preview_service.delete_old_previews_duration", 2419200);
  settings.put("channel_preview_service.live_update_interval_seconds", 600);
  settings.put("channel_preview_service.update_interval", 0);
  service.init(settings);

  Driftwing::StreamRequestData request;
  request.channelId = "channel-1";
  request.videoEdgeId = "edge-1";
  request.spaceId = "space-1";
  request.streamType = 1;
  request.video = true;
  request.live = true;
  request.requestId = 11;
  auto stream = streaming.createStream(request);
  ASSERT_TRUE(stream);
  std::atomic<int> frames = 0;
  stream->setVideoFrameCallback([&](std::shared_ptr<AVFrame> frame) {
    if (frame) {
      ++frames;
    }
  });
  auto connection = harness.negotiate(0, {"2"}, {Driftwing::Rtc::ScriptedOffer::video("0", "2-v")});
  ASSERT_TRUE(connection);
  auto track = connection->transceiverByMid("0")->scriptedReceiver()->receiveTrack();
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return track->sinkCount() == 1; }));
  const auto units = Driftwing::test::encodedAccessUnits(AV_CODEC_ID_H264, 3);
  ASSERT_GE(units.size(), 3U);
  for (std::size_t index = 0; index < units.size(); ++index) {
    Driftwing::Rtc::EncodedFrame frame;
    frame.kind = Driftwing::Rtc::MediaKind::kVideo;
    frame.payloadType = 96;
    frame.rtpTimestamp = static_cast<uint32_t>(index * 9000);
    frame.data = Driftwing::Rtc::SharedBytes(units[index]);
    ASSERT_TRUE(connection->deliverFrame("0", frame));
  }
  EXPECT_EQ(frames, static_cast<int>(units.size()));

  ChannelPreviewDatabaseImpl table(database);
  const SubscriptionKey key{"space-1", "edge-1", "channel-1"};
  QElapsedTimer timer;
  timer.start();
  while (!table.loadPreview(key) && timer.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  const auto stored = table.loadPreview(key);
  ASSERT_TRUE(stored);
  QImage picture;
  ASSERT_TRUE(picture.loadFromData(QByteArray::fromStdString(stored->thumbnail.data()), "JPEG"));
  // 160 x 120 frames become 640 x 480 previews.
  EXPECT_EQ(picture.size(), QSize(640, 480));
  stream.reset();
}

// A black 64 x 48 picture in memory, as a decoder hands one on.
std::shared_ptr<AVFrame> blackPicture() {
  std::shared_ptr<AVFrame> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = 64;
  frame->height = 48;
  if (av_frame_get_buffer(frame.get(), 0) < 0) {
    return nullptr;
  }
  std::memset(frame->data[0], 16, static_cast<size_t>(frame->linesize[0]) * 48);
  std::memset(frame->data[1], 128, static_cast<size_t>(frame->linesize[1]) * 24);
  std::memset(frame->data[2], 128, static_cast<size_t>(frame->linesize[2]) * 24);
  return frame;
}

// After a capture the next one waits the interval spread by a draw from [0, 2 * (interval >> 5)):
// with 600000 ms, from 581250 ms (the smallest draw) to 618749 ms (the largest); below 32 ms there is
// no spread (and no draw). The first frame is captured at once; a frame at the due moment is not, one
// a millisecond later is. Each spread capture draws once, which is how the test counts them.
TEST(LivePreviewCaptureTest, CapturesAreOneSpreadIntervalApart) {
  struct Row {
    int64_t intervalMs;
    quint64 draw;
    int64_t gapMs;
    std::vector<quint64> bounds;
  };
  const std::vector<Row> rows{{600000, 0, 581250, {37500, 37500}},
                              {600000, 37499, 618749, {37500, 37500}},
                              {64, 3, 65, {4, 4}},
                              {31, 0, 31, {}}};
  const std::shared_ptr<AVFrame> picture = blackPicture();
  ASSERT_TRUE(picture);
  for (const Row& row : rows) {
    int64_t nowMs = 1700000000000;
    std::vector<quint64> bounds;
    ChannelPreviewStreamInterceptor interceptor(
        nullptr, row.intervalMs,
        [&] { return google::protobuf::util::TimeUtil::MillisecondsToTimestamp(nowMs); },
        [&](quint64 bound) {
          bounds.push_back(bound);
          return row.draw;
        });
    Driftwing::StreamRequestData request;
    request.live = true;
    request.video = true;
    auto inner = std::make_shared<test::TestStream>();
    auto wrapped = interceptor.onStreamCreated(inner, request);
    ASSERT_NE(wrapped, inner);
    wrapped->setVideoFrameCallback([](std::shared_ptr<AVFrame>) {});

    inner->deliverFrame(picture);
    nowMs += row.gapMs;
    inner->deliverFrame(picture);
    const std::size_t afterDue = row.bounds.empty() ? 0 : 1;
    EXPECT_EQ(bounds.size(), afterDue) << row.intervalMs << " " << row.draw;
    nowMs += 1;
    inner->deliverFrame(picture);
    EXPECT_EQ(bounds, row.bounds) << row.intervalMs << " " << row.draw;
    wrapped.reset();
  }
}

}  // namespace
}  // namespace desktop::videowall
