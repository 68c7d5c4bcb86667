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

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace desktop::videowall {
namespace {

const auto* const kApp = ::testing::AddGlobalTestEnvironment(new test::GuiApplicationEnvironment);

namespace Driftwing = Orvo::Driftwing;

// The NAL units of an access unit but its IDR slices: the parameter sets stay, as a receiver that
// joins a stream between key frames may get them.
std::vector<uint8_t> withoutKeySlices(const std::vector<uint8_t>& unit) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i + 3 <= unit.size(); ++i) {
    if (unit[i] == 0 && unit[i + 1] == 0 && unit[i + 2] == 1) {
      starts.push_back(i);
    }
  }
  std::vector<uint8_t> kept;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::size_t begin = starts[k];
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : unit.size();
    if (begin + 3 < unit.size() && (unit[begin + 3] & 0x1F) != 5) {
      kept.insert(kept.end(), unit.begin() + static_cast<std::ptrdiff_t>(begin),
                  unit.begin() + static_cast<std::ptrdiff_t>(end));
    }
  }
  return kept;
}

// The share of a picture's pixels that are the flat grey a decoder fills missing references with.
double greyShare(const QImage& picture) {
  int grey = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QColor colour = picture.pixelColor(x, y);
      if (std::abs(colour.red() - 128) <= 12 && std::abs(colour.green() - 128) <= 12 &&
          std::abs(colour.blue() - 128) <= 12) {
        ++grey;
      }
    }
  }
  return static_cast<double>(grey) / (picture.width() * picture.height());
}

// H.264 made by the ffmpeg program reaches a cell's live stream through the streaming client (fake
// signalling cloud, scripted media layer, FFmpeg decoder) as `units`; the stored preview the tap
// makes of it, once there is one.
std::optional<QImage> storedPreviewOf(const std::vector<std::vector<uint8_t>>& units) {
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
  EXPECT_TRUE(stream);
  if (!stream) {
    return std::nullopt;
  }
  std::atomic<int> frames = 0;
  stream->setVideoFrameCallback([&](std::shared_ptr<AVFrame> frame) {
    if (frame) {
      ++frames;
    }
  });
  auto connection = harness.negotiate(0, {"2"}, {Driftwing::Rtc::ScriptedOffer::video("0", "2-v")});
  EXPECT_TRUE(connection);
  if (!connection) {
    return std::nullopt;
  }
  auto track = connection->transceiverByMid("0")->scriptedReceiver()->receiveTrack();
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return track->sinkCount() == 1; }));
  for (std::size_t index = 0; index < units.size(); ++index) {
    Driftwing::Rtc::EncodedFrame frame;
    frame.kind = Driftwing::Rtc::MediaKind::kVideo;
    frame.payloadType = 96;
    frame.rtpTimestamp = static_cast<uint32_t>(index * 9000);
    frame.data = Driftwing::Rtc::SharedBytes(units[index]);
    EXPECT_TRUE(connection->deliverFrame("0", frame));
  }
  // The cell gets every picture the decoder makes, damaged or not.
  EXPECT_GE(frames, 1);

  ChannelPreviewDatabaseImpl table(database);
  const SubscriptionKey key{"space-1", "edge-1", "channel-1"};
  QElapsedTimer timer;
  timer.start();
  while (!table.loadPreview(key) && timer.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  stream.reset();
  const auto stored = table.loadPreview(key);
  if (!stored) {
    return std::nullopt;
  }
  QImage picture;
  EXPECT_TRUE(picture.loadFromData(QByteArray::fromStdString(stored->thumbnail.data()), "JPEG"));
  return picture;
}

// The tap turns the first decoded frame into the channel's stored preview while the cell still gets
// every frame.
TEST(LivePreviewCaptureTest, DecodedLiveVideoBecomesTheChannelsPreview) {
  const auto units = Driftwing::test::encodedAccessUnits(AV_CODEC_ID_H264, 3);
  ASSERT_GE(units.size(), 3U);
  const std::optional<QImage> picture = storedPreviewOf(units);
  ASSERT_TRUE(picture);
  // 160 x 120 frames become 640 x 480 previews.
  EXPECT_EQ(picture->size(), QSize(640, 480));
  EXPECT_LT(greyShare(*picture), 0.1);
}

// A stream joined between key frames: its parameter sets come, its key frame's picture does not, and
// the pictures after it decode against references the decoder never had (flat grey). The preview is
// made of the next key frame, never of those.
TEST(LivePreviewCaptureTest, AStreamJoinedBetweenKeyFramesGivesItsPreviewFromItsNextKeyFrame) {
  const auto encoded = Driftwing::test::encodedAccessUnits(AV_CODEC_ID_H264, 4);
  ASSERT_GE(encoded.size(), 4U);
  std::vector<std::vector<uint8_t>> units{withoutKeySlices(encoded[0])};
  ASSERT_FALSE(units[0].empty());
  ASSERT_LT(units[0].size(), encoded[0].size());
  units.insert(units.end(), encoded.begin() + 1, encoded.end());
  units.push_back(encoded[0]);
  const std::optional<QImage> picture = storedPreviewOf(units);
  ASSERT_TRUE(picture);
  EXPECT_LT(greyShare(*picture), 0.1);
}

// A black 64 x 48 key picture in memory, as a decoder hands one on.
std::shared_ptr<AVFrame> blackPicture() {
  std::shared_ptr<AVFrame> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = 64;
  frame->height = 48;
  frame->flags |= AV_FRAME_FLAG_KEY;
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

// Which pictures become previews: only those decoded whole, a key frame or a picture after a whole key
// frame with none damaged since, without decoding errors and not marked corrupt (decoded without its
// references). Every picture
// comes long after the last capture's interval; each capture draws once, which is how the test counts
// them.
TEST(LivePreviewCaptureTest, OnlyPicturesDecodedWholeBecomePreviews) {
  struct Picture {
    int flags;
    int decodeErrors;
    bool captured;
  };
  constexpr int kKey = AV_FRAME_FLAG_KEY;
  constexpr int kCorrupt = AV_FRAME_FLAG_CORRUPT;
  constexpr int kConcealed = FF_DECODE_ERROR_CONCEALMENT_ACTIVE;
  struct Row {
    const char* name;
    std::vector<Picture> pictures;
  };
  const std::vector<Row> rows{
      {"JoinedBetweenKeyFrames", {{kCorrupt, 0, false}, {kCorrupt, 0, false}, {kKey, 0, true}, {0, 0, true}}},
      {"UnmarkedPicturesBeforeTheFirstKeyFrame", {{0, 0, false}, {0, 0, false}, {kKey, 0, true}, {0, 0, true}}},
      {"DamagedKeyFrame", {{kKey, kConcealed, false}, {0, 0, false}, {kKey, 0, true}}},
      {"DecodingErrorsLater", {{kKey, 0, true}, {0, kConcealed, false}, {kCorrupt, 0, false}, {kKey, 0, true}}},
      // A picture decoded without errors against a damaged one shows the damage, until a key frame.
      {"CleanPicturesAfterADamagedOne", {{kKey, 0, true}, {0, kConcealed, false}, {0, 0, false}, {0, 0, false},
                                         {kKey, 0, true}, {0, 0, true}}},
  };
  for (const Row& row : rows) {
    int64_t nowMs = 1700000000000;
    int draws = 0;
    ChannelPreviewStreamInterceptor interceptor(
        nullptr, 64, [&] { return google::protobuf::util::TimeUtil::MillisecondsToTimestamp(nowMs); },
        [&](quint64) {
          ++draws;
          return quint64{0};
        });
    Driftwing::StreamRequestData request;
    request.live = true;
    request.video = true;
    auto inner = std::make_shared<test::TestStream>();
    auto wrapped = interceptor.onStreamCreated(inner, request);
    int shown = 0;
    wrapped->setVideoFrameCallback([&](std::shared_ptr<AVFrame>) { ++shown; });
    int expected = 0;
    for (std::size_t index = 0; index < row.pictures.size(); ++index) {
      const Picture& wanted = row.pictures[index];
      const std::shared_ptr<AVFrame> picture = blackPicture();
      ASSERT_TRUE(picture);
      picture->flags = wanted.flags;
      picture->decode_error_flags = wanted.decodeErrors;
      inner->deliverFrame(picture);
      expected += wanted.captured ? 1 : 0;
      EXPECT_EQ(draws, expected) << row.name << ", picture " << index;
      nowMs += 1000;
    }
    EXPECT_EQ(shown, static_cast<int>(row.pictures.size())) << row.name << ": the cell gets every picture";
    wrapped.reset();
  }
}

}  // namespace
}  // namespace desktop::videowall
