// A live stream switched to another camera, across a step of the wall clock. libfaketime, preloaded by the test's environment, moves this
// process's wall clock (CLOCK_REALTIME) alone, by the offset written to its timestamp file; the monotonic
// clocks stay real, as they do when NTP or the user steps the clock.

#include "streaming_harness.h"

#include "av_frame_buffer.h"
#include "webrtc_facade/scripted/scripted_offer.h"

#include <boost/asio/post.hpp>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>

namespace Orvo::Driftwing::test {
namespace {

using namespace std::chrono_literals;
using Request = FakeSignallingCloud::Request;

// The process's wall clock, set off from the real one through libfaketime's timestamp file.
class WallClock {
 public:
  WallClock() {
    if (const char* path = std::getenv("FAKETIME_TIMESTAMP_FILE")) {
      path_ = path;
    }
  }
  ~WallClock() {
    if (!path_.empty()) {
      std::error_code ignored;
      std::filesystem::remove(path_, ignored);
    }
  }

  // Sets the wall clock `offset` from the real one, and tells whether it shows it (the steady clock
  // for the real one): false where libfaketime is not preloaded.
  bool setOffset(std::chrono::seconds offset) {
    if (path_.empty()) {
      return false;
    }
    const std::chrono::nanoseconds before = lead();
    // Written aside and renamed: the library reads the file at every clock read, from any thread.
    const std::string written = path_ + ".new";
    std::ofstream(written) << (offset.count() < 0 ? "" : "+") << offset.count() << '\n';
    std::filesystem::rename(written, path_);
    const std::chrono::nanoseconds moved = lead() - before - (offset - offset_);
    offset_ = offset;
    return moved < 1s && moved > -1s;
  }

 private:
  // How far the wall clock is ahead of the steady one.
  static std::chrono::nanoseconds lead() {
    return std::chrono::system_clock::now().time_since_epoch() - std::chrono::steady_clock::now().time_since_epoch();
  }

  std::string path_;
  std::chrono::seconds offset_ = 0s;
};

Rtc::VideoFrame picture() {
  AVFrame* frame = av_frame_alloc();
  frame->width = 16;
  frame->height = 16;
  return Rtc::VideoFrame{std::make_shared<AvFrameBuffer>(frame), 0};
}

// Switches the client's stream with sound to another camera, the wall clock set `step` off as the receivers have
// restarted, and checks that the new camera's pictures come and its sound plays.
void switchCamera(WallClock& wallClock, std::chrono::seconds step) {
  StreamingHarness harness;
  auto first = harness.service().createStream(liveRequest(true, "channel-1"));
  std::atomic<int> firstFrames = 0;
  first->setVideoFrameCallback([&firstFrames](const std::shared_ptr<AVFrame>&) { ++firstFrames; });
  auto connection = harness.negotiate(0, {"1"}, {Rtc::ScriptedOffer::video("0", "1-v"),
                                                 Rtc::ScriptedOffer::audio("1", "1-a")});
  ASSERT_TRUE(connection);
  auto track = connection->transceiverByMid("0")->scriptedReceiver()->receiveTrack();
  ASSERT_TRUE(harness.cloud().waitUntil([&] {
    track->render(picture());
    return firstFrames > 0;
  }));

  // The release and the new request reach the client together, as a cell's switch does: the client
  // thread waits for both, or an old stream gone first would take its client (and session) with it.
  std::promise<void> switched;
  boost::asio::post(harness.context(), [done = switched.get_future()] { done.wait(); });
  first.reset();
  auto second = harness.service().createStream(liveRequest(true, "channel-2"));
  std::atomic<int> frames = 0;
  second->setVideoFrameCallback([&frames](const std::shared_ptr<AVFrame>&) { ++frames; });
  switched.set_value();
  const auto ask = harness.cloud().waitForRequest(0, Request::kAskStreams);
  ASSERT_TRUE(ask);
  ASSERT_EQ(ask->ask_streams().streams_size(), 1);
  EXPECT_EQ(ask->ask_streams().streams(0).id(), "1");
  EXPECT_EQ(ask->ask_streams().streams(0).channel_guid(), "channel-2");
  FakeSignallingCloud::Response answer;
  answer.mutable_success()->mutable_ask_streams_response()->mutable_success()->add_streams()->set_id("1");
  harness.cloud().send(answer);
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return harness.logText().find("on track restart") != std::string::npos; }));
  // No frame has been offered since the restart, so none has ended the quiet time before the step.
  ASSERT_TRUE(wallClock.setOffset(step));

  EXPECT_TRUE(harness.cloud().waitUntil(
      [&] {
        track->render(picture());
        return frames > 0;
      },
      30s))
      << harness.logText();
  EXPECT_TRUE(connection->transceiverByMid("1")->scriptedReceiver()->receiveTrack()->enabled()) << "the sound is off";
  EXPECT_EQ(connection->transceiverByMid("0")->restarts(), 1);
  second.reset();
}

// The client's stream with sound (stream 1: one plays sound at a time) switched to another camera of the
// edge: the edge's receivers of that stream restart, and the stream holds its frames back for a quiet
// time after. The new camera's pictures come once that time is over, whatever the wall clock did in it
// (NTP or the user stepping it back ten minutes). One test for both: they share the timestamp file.
TEST(CameraSwitchTest, TheNewCamerasPicturesComeOnceTheQuietTimeAfterTheRestartIsOver) {
  WallClock wallClock;
  ASSERT_TRUE(wallClock.setOffset(1h) && wallClock.setOffset(0s))
      << "the wall clock cannot be stepped: libfaketime is not preloaded";
  const struct {
    const char* name;
    std::chrono::seconds step;
  } cases[] = {{"steady wall clock", 0s}, {"wall clock stepped back ten minutes", -10min}};
  for (const auto& clock : cases) {
    SCOPED_TRACE(clock.name);
    switchCamera(wallClock, clock.step);
    ASSERT_TRUE(wallClock.setOffset(0s));
  }
}

// A cell switched back and forth between two cameras of the edge fifty times: each switch restarts the edge's
// receivers once, and shows the camera switched to with its sound; once the cell closes, the tracks go off.
TEST(CameraSwitchTest, ACameraSwitchedBackAndForthFiftyTimesShowsEachInTurn) {
  constexpr int kSwitches = 50;
  StreamingHarness harness;
  auto stream = harness.service().createStream(liveRequest(true, "channel-0"));
  auto frames = std::make_shared<std::atomic<int>>(0);
  stream->setVideoFrameCallback([frames](const std::shared_ptr<AVFrame>&) { ++*frames; });
  auto connection = harness.negotiate(0, {"1"}, {Rtc::ScriptedOffer::video("0", "1-v"),
                                                 Rtc::ScriptedOffer::audio("1", "1-a")});
  ASSERT_TRUE(connection);
  // Connected, or the client gives the session up before the switches are over.
  connection->setConnectionState(Rtc::PeerConnectionState::kConnected);
  auto video = connection->transceiverByMid("0")->scriptedReceiver()->receiveTrack();
  auto audio = connection->transceiverByMid("1")->scriptedReceiver()->receiveTrack();
  ASSERT_TRUE(harness.cloud().waitUntil([&] {
    video->render(picture());
    return *frames > 0;
  }));
  for (int switched = 1; switched <= kSwitches; ++switched) {
    SCOPED_TRACE("switch " + std::to_string(switched));
    const std::string channel = "channel-" + std::to_string(switched % 2);
    std::promise<void> together;
    boost::asio::post(harness.context(), [done = together.get_future()] { done.wait(); });
    stream.reset();
    stream = harness.service().createStream(liveRequest(true, channel));
    frames = std::make_shared<std::atomic<int>>(0);
    stream->setVideoFrameCallback([frames](const std::shared_ptr<AVFrame>&) { ++*frames; });
    together.set_value();
    const auto ask = harness.cloud().waitForRequest(0, Request::kAskStreams, switched - 1);
    ASSERT_TRUE(ask);
    ASSERT_EQ(ask->ask_streams().streams_size(), 1);
    EXPECT_EQ(ask->ask_streams().streams(0).channel_guid(), channel);
    FakeSignallingCloud::Response answer;
    answer.mutable_success()->mutable_ask_streams_response()->mutable_success()->add_streams()->set_id("1");
    harness.cloud().send(answer);
    ASSERT_TRUE(harness.cloud().waitUntil([&] { return connection->transceiverByMid("0")->restarts() == switched; }));
    ASSERT_TRUE(harness.cloud().waitUntil([&] {
      video->render(picture());
      return *frames > 0;
    }));
    ASSERT_TRUE(audio->enabled()) << "the sound is off";
    ASSERT_TRUE(video->enabled()) << "the pictures are off";
  }
  EXPECT_EQ(connection->transceiverByMid("0")->restarts(), kSwitches);
  stream.reset();
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return !audio->enabled() && !video->enabled(); }))
      << "the closed cell's tracks are still on";
}

}  // namespace
}  // namespace Orvo::Driftwing::test
