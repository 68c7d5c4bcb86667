#include "videowall/stores/archive/webrtc_archive_store.h"

#include "../streaming_test_kit.h"
#include "fake_simultaneous_playback.h"
#include "hostile_inputs.h"
#include "streaming_harness.h"
#include "videowall/services/driftwing_service/driftwing_service_impl.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/gui_application_environment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

const auto* const kApp = ::testing::AddGlobalTestEnvironment(new test::GuiApplicationEnvironment);

namespace Driftwing = Orvo::Driftwing;
namespace video = systems::orvo::api::desktop::v2::common::video;
using Request = Driftwing::test::FakeSignallingCloud::Request;

// 2024-05-01 00:00:00 UTC.
constexpr long long kDay = 1714521600;

// Bytes the allocator has handed out and not taken back, mapped blocks included.
std::size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

bool carriesVideo(const video::webrtc::Stream& stream) {
  return std::any_of(stream.filter().begin(), stream.filter().end(), [](const auto& filter) {
    return filter.metadata_type().empty() && filter.frame_type() == video::FT_VIDEO;
  });
}

// The archive store over the real streaming client (fake signalling cloud, scripted media layer): a
// timeline of ten seconds whose bytes, about 1 KB deflated, describe a million seconds.
TEST(WebRtcArchiveStoreStreamingTest, ATimelineLongerThanItsRangeCostsTheMainThreadLittle) {
  Driftwing::test::StreamingHarness harness;
  // The harness owns the streaming client; the service only borrows it.
  DriftwingServiceImpl streaming(std::shared_ptr<Driftwing::IService>(&harness.service(), [](Driftwing::IService*) {}),
                                 nullptr);
  test::FakeUserSettingsService settings{nullptr};
  auto context = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
  AbstractStore root{context};
  test::FakeSimultaneousPlayback playback{nullptr};
  auto store = std::make_unique<WebRtcArchiveStore>(&root, QSourceId{"space-1", "edge-1", "channel-1"}, true,
                                                    playback, streaming);
  store->setUniquePlayerId("p1");
  store->start({QDateTime::fromSecsSinceEpoch(kDay, QTimeZone::UTC), std::nullopt, std::nullopt}, false);

  ASSERT_TRUE(harness.cloud().waitForRequest(0, Request::kInit));
  const auto init = harness.cloud().requests(0).front().init();
  std::vector<std::string> ids;
  std::optional<uint32_t> videoTag;
  for (const auto& stream : init.initial_streams()) {
    ids.push_back(stream.id());
    if (carriesVideo(stream)) {
      videoTag = stream.dcp_tag();
    }
  }
  ASSERT_TRUE(videoTag.has_value());
  auto connection = harness.negotiate(0, ids, {});
  ASSERT_TRUE(connection);
  auto channel = connection->openDataChannel("main", Driftwing::Rtc::DataState::kOpen);
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return !channel->sent().empty(); }));

  // The main thread's longest pause between two turns of its event loop.
  QElapsedTimer sinceTurn;
  qint64 longestPause = 0;
  QTimer turns;
  turns.setInterval(5);
  QObject::connect(&turns, &QTimer::timeout, [&] {
    longestPause = std::max(longestPause, sinceTurn.restart());
  });
  const std::vector<std::string> messages = Driftwing::test::hostileInputs(
      "long-timeline", {"1000000", std::to_string(kDay), std::to_string(*videoTag)});
  ASSERT_EQ(messages.size(), 1U);
  const std::size_t before = heapInUse();
  QElapsedTimer handled;
  handled.start();
  sinceTurn.start();
  turns.start();
  channel->receive(messages[0]);
  ASSERT_TRUE(test::processUntil([&] { return boost::icl::contains(store->getIFrames(), kDay + 8); }));
  const qint64 took = handled.elapsed();
  turns.stop();
  const std::size_t after = heapInUse();

  // Key frames every other second of the ten: the bytes past the range never reached the store.
  const auto& keyFrames = store->getIFrames();
  EXPECT_EQ(keyFrames.iterative_size(), 5U);
  EXPECT_TRUE(boost::icl::contains(keyFrames, kDay));
  EXPECT_FALSE(boost::icl::contains(keyFrames, kDay + 10));
  EXPECT_LT(took, 1000);
  EXPECT_LT(longestPause, 100);
  EXPECT_LT(after > before ? after - before : 0, 16U << 20);
  EXPECT_NE(harness.logText().find("archive timeline of 1000000 seconds from " + std::to_string(kDay) + " to " +
                                   std::to_string(kDay + 9) + " cut to 10 seconds"),
            std::string::npos);
  store.reset();
}

}  // namespace
}  // namespace desktop::videowall
