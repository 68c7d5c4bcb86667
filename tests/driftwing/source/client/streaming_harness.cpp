#include "streaming_harness.h"

#include "webrtc_facade/scripted/scripted_offer.h"

#include <gtest/gtest.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>

namespace Orvo::Driftwing::test {

StreamRequestData liveRequest(bool audio, const std::string& channel) {
  StreamRequestData request;
  request.channelId = channel;
  request.videoEdgeId = "edge-1";
  request.spaceId = "space-1";
  request.streamType = 1;
  request.video = true;
  request.audio = audio;
  request.live = true;
  request.requestId = 11;
  return request;
}

StreamingHarness::StreamingHarness(IService::Configuration configuration)
    : log_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(100000)), previousDefault_(spdlog::default_logger()) {
  spdlog::drop("driftwing_rpc");
  spdlog::drop("driftwing_service");
  // Every logger of the library copies or clones the default logger's sinks.
  auto logger = std::make_shared<spdlog::logger>("test", log_);
  if (std::getenv("DRIFTWING_TEST_LOG") != nullptr) {
    logger->sinks().push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
  }
  logger->set_level(spdlog::level::trace);
  spdlog::set_default_logger(logger);

  IService::Dependencies dependencies;
  dependencies.peerConnectionFactory = [this](const Rtc::FactoryDependencies& rtc) {
    auto factory = std::make_shared<Rtc::ScriptedFactory>(rtc);
    std::lock_guard lock(mutex_);
    factory_ = factory;
    return factory;
  };
  service_ = createService(configuration, dependencies, thread_.context());
  service_->connect(grpc::CreateChannel(cloud_.address(), grpc::InsecureChannelCredentials()));
}

StreamingHarness::~StreamingHarness() {
  service_.reset();
  thread_.shutdown();
  spdlog::drop("driftwing_rpc");
  spdlog::drop("driftwing_service");
  spdlog::set_default_logger(previousDefault_);
}

IService::Configuration StreamingHarness::testConfiguration() {
  IService::Configuration configuration;
  configuration.clientRemovalDelay = 0;
  return configuration;
}

std::shared_ptr<Rtc::ScriptedFactory> StreamingHarness::factory() const {
  std::lock_guard lock(mutex_);
  return factory_;
}

std::shared_ptr<Rtc::ScriptedPeerConnection> StreamingHarness::waitForPeerConnection(std::size_t count) {
  std::shared_ptr<Rtc::ScriptedPeerConnection> connection;
  cloud_.waitUntil([&] {
    auto factory = this->factory();
    if (!factory || factory->peerConnections().size() < count) {
      return false;
    }
    connection = factory->peerConnections()[count - 1];
    return true;
  });
  return connection;
}

std::string StreamingHarness::logText() const {
  std::string text;
  for (const std::string& line : log_->last_formatted()) {
    text += line;
  }
  return text;
}

FakeSignallingCloud::Response StreamingHarness::initResponse(const std::vector<std::string>& streamIds) {
  FakeSignallingCloud::Response response;
  auto* init = response.mutable_success()->mutable_init();
  auto* server = init->add_ice_servers();
  server->add_urls("turn:turn.example.net:3478");
  server->add_urls("stun:stun.example.net:3478");
  server->set_username("user-7");
  server->set_credential("turn-secret-42");
  for (const std::string& id : streamIds) {
    init->add_streams()->set_id(id);
  }
  return response;
}

FakeSignallingCloud::Response StreamingHarness::offerResponse(const std::string& sdp, const std::string& type) {
  FakeSignallingCloud::Response response;
  auto* description = response.mutable_success()->mutable_offer()->mutable_session_description();
  description->set_type(type);
  description->set_sdp(sdp);
  return response;
}

FakeSignallingCloud::Response StreamingHarness::candidateResponse(const std::string& mid, const std::string& line) {
  FakeSignallingCloud::Response response;
  auto* candidate = response.mutable_success()->mutable_new_ice_candidate()->mutable_candidate();
  candidate->set_sdp_mid(mid);
  candidate->set_sdp_mline_index(0);
  candidate->set_sdp(line);
  return response;
}

std::shared_ptr<Rtc::ScriptedPeerConnection> StreamingHarness::negotiate(int call,
                                                                         const std::vector<std::string>& streamIds,
                                                                         const std::vector<Rtc::ScriptedMedia>& media,
                                                                         std::size_t connections) {
  using Request = FakeSignallingCloud::Request;
  EXPECT_TRUE(cloud_.waitForRequest(call, Request::kInit));
  cloud_.send(initResponse(streamIds));
  auto connection = waitForPeerConnection(connections);
  EXPECT_TRUE(connection);
  if (!media.empty()) {
    Rtc::ScriptedOffer offer;
    offer.media = media;
    cloud_.send(offerResponse(offer.toSdp()));
    EXPECT_TRUE(cloud_.waitForRequest(call, Request::kAnswer));
  }
  return connection;
}

}  // namespace Orvo::Driftwing::test
