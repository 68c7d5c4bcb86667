#include "videowall/services/driftwing_service/driftwing_service_impl.h"
#include "videowall/stores/player/live_store_impl.h"

#include "encoded_video.h"
#include "streaming_harness.h"
#include "../streaming_test_kit.h"
#include "webrtc_facade/scripted/scripted_offer.h"

#include "videowall/stores/gui_application.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <fstream>
#include <sstream>

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace desktop::videowall {
namespace {

namespace Driftwing = Orvo::Driftwing;
using test::processUntil;
namespace video = systems::orvo::api::desktop::v2::common::video;
using Request = Driftwing::test::FakeSignallingCloud::Request;

// The stream's filters as "kind" or "metadata:name".
std::vector<std::string> filtersOf(const video::webrtc::Stream& stream) {
  std::vector<std::string> result;
  for (const auto& filter : stream.filter()) {
    result.push_back(filter.metadata_type().empty() ? std::to_string(filter.frame_type())
                                                    : "metadata:" + filter.metadata_type());
  }
  return result;
}

// The live store over the real streaming client (fake signalling cloud, scripted media layer, FFmpeg
// decoder): what its requests become on the signalling call, and H.264 made by the ffmpeg program
// arriving as decoded frames on the main thread.
TEST(LiveStoreStreamingTest, RequestsReachTheCloudAndDecodedFramesTheMainThread) {
  Driftwing::test::StreamingHarness harness;
  // The harness owns the streaming client; the service only borrows it.
  DriftwingServiceImpl streaming(std::shared_ptr<Driftwing::IService>(&harness.service(), [](Driftwing::IService*) {}),
                                 nullptr);
  qint64 now = 0;
  auto store = std::make_unique<LiveStoreImpl>(streaming, nullptr, [&now] { return now; });
  store->setQuality("HQ");
  store->setHasAudio(true);
  store->setHasAccessToSound(true);
  store->setHasObjectDetection(true);
  store->setMutePirMotion(false);
  std::vector<std::pair<Driftwing::FramePointer, std::optional<bool>>> frames;
  QObject::connect(store.get(), &LiveStore::videoFrame, store.get(),
                   [&](Driftwing::FramePointer frame, std::optional<bool> main) { frames.emplace_back(frame, main); });

  store->play("space-1", "edge-1", "channel-1", "");
  auto connection = harness.negotiate(0, {"1", "2"}, {Driftwing::Rtc::ScriptedOffer::video("0", "2-v")});
  ASSERT_TRUE(connection);
  const auto init = harness.cloud().requests(0).front();
  EXPECT_EQ(init.init().video_edge_id(), "edge-1");
  ASSERT_EQ(init.init().initial_streams_size(), 2);
  // The audio stream takes the number of streams with sound, the video stream the first free one.
  const auto& audio = init.init().initial_streams(0);
  EXPECT_EQ(audio.id(), "1");
  EXPECT_EQ(audio.channel_guid(), "channel-1");
  EXPECT_EQ(audio.type(), 1);
  EXPECT_TRUE(audio.has_live());
  EXPECT_EQ(filtersOf(audio), std::vector<std::string>{std::to_string(video::FT_AUDIO)});
  const auto& pictures = init.init().initial_streams(1);
  EXPECT_EQ(pictures.id(), "2");
  EXPECT_EQ(pictures.type(), 1);
  EXPECT_TRUE(pictures.has_live());
  EXPECT_EQ(filtersOf(pictures), (std::vector<std::string>{std::to_string(video::FT_VIDEO), "metadata:Figures",
                                                           "metadata:PirMotion"}));

  const auto units = Driftwing::test::encodedAccessUnits(AV_CODEC_ID_H264, 3);
  ASSERT_GE(units.size(), 3U);
  ASSERT_TRUE(test::streamH264(harness, *connection, units, now, 2000));
  ASSERT_TRUE(processUntil([&] { return !frames.empty(); }));
  // However many were decoded meanwhile, the newest arrives, marked as the main stream's.
  EXPECT_LE(frames.size(), units.size());
  EXPECT_EQ(frames.back().first->width, 160);
  EXPECT_EQ(frames.back().first->height, 120);
  EXPECT_EQ(frames.back().second, std::optional<bool>(true));

  // The switch to the sub stream changes what the client asks of the edge, on the same streams.
  store->setQuality("LQ");
  const auto ask = harness.cloud().waitForRequest(0, Request::kAskStreams);
  ASSERT_TRUE(ask);
  ASSERT_EQ(ask->ask_streams().streams_size(), 2);
  EXPECT_EQ(ask->ask_streams().streams(0).type(), 2);
  EXPECT_EQ(ask->ask_streams().streams(1).type(), 2);
  EXPECT_EQ(ask->ask_streams().streams(1).id(), "2");

  store.reset();
  QCoreApplication::processEvents();
}

// The resident set of this process in kibibytes.
long residentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) {
      std::istringstream fields(line.substr(6));
      long value = 0;
      fields >> value;
      return value;
    }
  }
  return -1;
}

// A 3 x 3 grid of live cells, each its own edge, each decoding 1080p H.264: what one cell costs in
// memory once its decoder runs, the newest frame waiting in its mailbox.
TEST(LiveStoreStreamingTest, NineLiveCellsOf1080pStayWithinTheirMemory) {
  constexpr int kCells = 9;
  const auto units = Driftwing::test::encodedAccessUnits(AV_CODEC_ID_H264, 10, 1920, 1080);
  ASSERT_GE(units.size(), 10U);
  Driftwing::test::StreamingHarness harness;
  DriftwingServiceImpl streaming(std::shared_ptr<Driftwing::IService>(&harness.service(), [](Driftwing::IService*) {}),
                                 nullptr);
  const long before = residentKiB();
  qint64 now = 0;
  std::vector<std::unique_ptr<LiveStoreImpl>> cells;
  std::vector<int> shown(kCells, 0);
  std::vector<std::shared_ptr<Driftwing::Rtc::ScriptedPeerConnection>> connections;
  for (int cell = 0; cell < kCells; ++cell) {
    cells.push_back(std::make_unique<LiveStoreImpl>(streaming, nullptr, [&now] { return now; }));
    QObject::connect(cells.back().get(), &LiveStore::videoFrame, cells.back().get(),
                     [&shown, cell](const Driftwing::FramePointer& frame) {
                       if (frame && frame->width == 1920 && frame->height == 1080) {
                         ++shown[cell];
                       }
                     });
    cells.back()->play("space-1", QStringLiteral("edge-%1").arg(cell), "channel-1", "");
    auto connection = harness.negotiate(cell, {"2"}, {Driftwing::Rtc::ScriptedOffer::video("0", "2-v")},
                                        static_cast<std::size_t>(cell) + 1);
    ASSERT_TRUE(connection);
    auto track = connection->transceiverByMid("0")->scriptedReceiver()->receiveTrack();
    ASSERT_TRUE(harness.cloud().waitUntil([&] { return track->sinkCount() == 1; }));
    connections.push_back(connection);
  }
  now = 5000;
  for (std::size_t index = 0; index < units.size(); ++index) {
    for (const auto& connection : connections) {
      ASSERT_TRUE(connection->deliverFrame("0", test::h264Frame(units[index], index)));
    }
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(processUntil([&] {
    return std::all_of(shown.begin(), shown.end(), [](int count) { return count > 0; });
  }));
  const long perCell = (residentKiB() - before) / kCells;
  std::cout << "Resident memory per live 1080p cell: " << perCell << " KiB" << std::endl;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // Measured at about 19 MiB: the client, its decoder's pictures and the newest frame per cell. A
  // sanitizer's own bookkeeping grows with every allocation: only plain builds are held to it.
  EXPECT_LT(perCell, 48 * 1024);
#endif
  cells.clear();
  QCoreApplication::processEvents();
}

}  // namespace
}  // namespace desktop::videowall
