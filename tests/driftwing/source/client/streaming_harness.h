#pragma once

#include "fake_signalling_cloud.h"

#include "../../../agrpc/test_support.h"
#include "streaming_interface.h"
#include "webrtc_facade/scripted/scripted_factory.h"
#include "webrtc_facade/scripted/scripted_offer.h"

#include <spdlog/logger.h>

#include <spdlog/sinks/ringbuffer_sink.h>

#include <memory>
#include <mutex>
#include <string>

namespace Orvo::Driftwing::test {

// A live stream's request for a channel of the harness's edge.
StreamRequestData liveRequest(bool audio = false, const std::string& channel = "channel-1");

// The streaming service on a gRPC context of its own, its signalling call served by the fake
// cloud and its media layer by the scripted double. Log output is kept for inspection.
class StreamingHarness {
 public:
  explicit StreamingHarness(IService::Configuration configuration = testConfiguration());
  ~StreamingHarness();

  static IService::Configuration testConfiguration();

  FakeSignallingCloud& cloud() { return cloud_; }
  IService& service() { return *service_; }
  void releaseService() { service_.reset(); }
  // The service, for a release elsewhere; the harness no longer holds it.
  std::shared_ptr<IService> takeService() { return std::move(service_); }
  agrpc::GrpcContext& context() { return thread_.context(); }
  // Stops the gRPC thread for good, as the program does at exit; the context stays until destroyContext.
  void stopContext() { thread_.stop(); }
  void destroyContext() { thread_.shutdown(); }
  std::shared_ptr<Rtc::ScriptedFactory> factory() const;
  // The newest peer connection, waiting for one made after `after` others.
  std::shared_ptr<Rtc::ScriptedPeerConnection> waitForPeerConnection(std::size_t count = 1);
  std::string logText() const;

  // Responses of the cloud.
  static FakeSignallingCloud::Response initResponse(const std::vector<std::string>& streamIds);
  static FakeSignallingCloud::Response offerResponse(const std::string& sdp, const std::string& type = "offer");
  static FakeSignallingCloud::Response candidateResponse(const std::string& mid, const std::string& line);

  // Runs a session up to an answered offer for the given media sections; returns its connection.
  std::shared_ptr<Rtc::ScriptedPeerConnection> negotiate(int call, const std::vector<std::string>& streamIds,
                                                         const std::vector<Rtc::ScriptedMedia>& media,
                                                         std::size_t connections = 1);

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> log_;
  std::shared_ptr<spdlog::logger> previousDefault_;
  FakeSignallingCloud cloud_;
  agrpc_test::ContextThread thread_;
  mutable std::mutex mutex_;
  std::shared_ptr<Rtc::ScriptedFactory> factory_;
  std::shared_ptr<IService> service_;
};

}  // namespace Orvo::Driftwing::test
