// The backend's factory in a process of its own: nothing else here loads GStreamer's WebRTC plugins.

#include "webrtc_facade/gst/webrtcbin_factory.h"
#include "webrtc_facade/queue_thread.h"

#include <gst/gst.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace Orvo::Driftwing::Rtc {
namespace {

using namespace std::chrono_literals;

bool pluginLoaded(const char* name) {
  GstPlugin* plugin = gst_registry_find_plugin(gst_registry_get(), name);
  if (plugin == nullptr) {
    ADD_FAILURE() << "GStreamer has no plugin " << name;
    return false;
  }
  const bool loaded = gst_plugin_is_loaded(plugin);
  gst_object_unref(plugin);
  return loaded;
}

// The plugins whose elements webrtcbin makes for the first remote description: the transports
// (DTLS, SRTP), ICE, the data channels' SCTP and the RTP session.
constexpr const char* kNegotiationPlugins[] = {"dtls", "srtp", "nice", "sctp", "rtpmanager"};

TEST(WebrtcbinFactoryTest, LoadsWhatTheFirstNegotiationNeedsBeforeAnyPeerConnection) {
  gst_init(nullptr, nullptr);
  for (const char* name : kNegotiationPlugins) {
    ASSERT_FALSE(pluginLoaded(name)) << name << " is loaded before the factory: the test cannot tell";
  }
  auto signalling = std::make_shared<QueueThread>("signalling");
  auto factory = WebrtcbinFactory::create({signalling, nullptr, nullptr, {}});
  ASSERT_TRUE(factory);

  const auto deadline = std::chrono::steady_clock::now() + 30s;
  auto allLoaded = [] {
    for (const char* name : kNegotiationPlugins) {
      if (!pluginLoaded(name)) {
        return false;
      }
    }
    return true;
  };
  while (!allLoaded() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  for (const char* name : kNegotiationPlugins) {
    EXPECT_TRUE(pluginLoaded(name)) << name << " is loaded only by the first remote description";
  }
  factory.reset();
  signalling->stop();
}

}  // namespace
}  // namespace Orvo::Driftwing::Rtc
