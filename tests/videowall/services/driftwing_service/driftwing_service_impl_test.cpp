/*
 * Runs DriftwingServiceImpl on top of the real streaming client, which gets a scripted WebRTC
 * factory and, in the tests that set a channel, talks to a fake signalling cloud. A recording
 * layer sits between service and client and notes what crosses, so a test can compare what the
 * caller received with what the client made, or show that nothing crossed. Interceptors registered
 * on the service form a chain that may swap or drop a stream after the client has created it.
 * Teardown order matters, because the client works on the context of a thread the fixture owns.
 */
#include "videowall/services/driftwing_service/driftwing_service_impl.h"

#include "fake_signalling_cloud.h"

#include "../../../agrpc/test_support.h"
#include "webrtc_facade/scripted/scripted_factory.h"

#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace desktop::videowall {
namespace {

using Orvo::Driftwing::IService;
using Orvo::Driftwing::IStream;
using Orvo::Driftwing::StreamRequestData;
using Orvo::Driftwing::test::FakeSignallingCloud;
using SignallingRequest = FakeSignallingCloud::Request;

// The real streaming client, seen through a layer that remembers what passed through it.
class RecordingService : public IService {
public:
  explicit RecordingService(std::shared_ptr<IService> inner) : inner(std::move(inner)) {}

  void connect(const std::shared_ptr<grpc::Channel>& channel) override {
    // Noted before it is forwarded, and without a filter, so repeated and null channels show up in
    // the list too.
    channels.push_back(channel);
    inner->connect(channel);
  }
  void disconnect() override {
    // Counts explicit disconnects. Clearing the channel arrives through connect with a null
    // pointer instead, so the two ways of stopping can be told apart.
    ++disconnects;
    inner->disconnect();
  }
  std::shared_ptr<IStream> createStream(const StreamRequestData& request) override {
    auto stream = inner->createStream(request);
    // Keeping a shared pointer means a stream lives as long as this layer, even after the caller
    // drops its own. A stream's end is therefore never caused by a test letting go of it.
    streams.push_back(stream);
    return stream;
  }
  std::shared_ptr<IStream> createStream(const StreamRequestData& request, IStream::StreamCallbacks callbacks) override {
    auto stream = inner->createStream(request, std::move(callbacks));
    streams.push_back(stream);
    return stream;
  }

  std::shared_ptr<IService> inner;
  std::vector<std::shared_ptr<grpc::Channel>> channels;
  std::vector<std::shared_ptr<IStream>> streams;
  int disconnects = 0;
};

// Notes what it was handed and passes the stream on, or puts a preset one in its place.
struct Interceptor : DriftwingService::StreamInterceptor {
  std::shared_ptr<IStream> onStreamCreated(std::shared_ptr<IStream> stream, const StreamRequestData& request) override {
    seen.push_back(stream);
    requests.push_back(request.channelId);
    // A null replacement means "leave the stream alone", so this type cannot be used to drop a
    // stream. The test for dropped streams has its own interceptor for that.
    return replacement ? replacement : stream;
  }
  std::shared_ptr<IStream> replacement;
  std::vector<std::shared_ptr<IStream>> seen;
  std::vector<std::string> requests;
};

// Requests differ only in the channel id, which is what the interceptors record to tell one
// creation from another.
StreamRequestData liveRequest(const std::string& channel = "channel-1") {
  StreamRequestData request;
  request.spaceId = "space-1";
  request.videoEdgeId = "edge-1";
  request.channelId = channel;
  request.streamType = 1;
  request.video = true;
  request.live = true;
  return request;
}

class DriftwingServiceImplTest : public ::testing::Test {
protected:
  DriftwingServiceImplTest() {
    IService::Configuration configuration = DriftwingServiceImpl::configuration();
    // Replaces the 60000 of the application configuration in this copy only, so no test depends on
    // that delay running out.
    configuration.clientRemovalDelay = 0;
    IService::Dependencies dependencies;
    // The client asks this callback for its peer connection factory, so the scripted one takes the
    // place of a real WebRTC stack while the signalling code stays real.
    dependencies.peerConnectionFactory = [](const Orvo::Driftwing::Rtc::FactoryDependencies& rtc) {
      return std::make_shared<Orvo::Driftwing::Rtc::ScriptedFactory>(rtc);
    };
    recording = std::make_shared<RecordingService>(
        Orvo::Driftwing::createService(configuration, dependencies, thread.context()));
    // From here the layer has two owners, the service and the fixture. The shutdown test relies on
    // this when it expects the count to fall to one.
    service = std::make_unique<DriftwingServiceImpl>(recording, nullptr);
  }

  ~DriftwingServiceImplTest() override {
    // The service goes first because it shares the recording layer. Resetting the layer then
    // releases the client and the kept streams while the thread behind their context still runs,
    // and the thread stops last. The cloud, declared before the other members, is destroyed after
    // them and so outlives its peer.
    service.reset();
    recording.reset();
    thread.shutdown();
  }

  std::shared_ptr<grpc::Channel> cloudChannel() {
    // Each call makes a new channel object. A test that needs the same channel twice has to keep
    // the pointer.
    return grpc::CreateChannel(cloud.address(), grpc::InsecureChannelCredentials());
  }

  FakeSignallingCloud cloud;
  agrpc_test::ContextThread thread;
  std::shared_ptr<RecordingService> recording;
  std::unique_ptr<DriftwingServiceImpl> service;
};

// Pins the values the application ships with, read straight from configuration() and not from the
// copy the fixture changes.
TEST_F(DriftwingServiceImplTest, ApplicationConfiguration) {
  const IService::Configuration configuration = DriftwingServiceImpl::configuration();
  EXPECT_EQ(configuration.clientRemovalDelay, 60000);
  EXPECT_TRUE(configuration.allowLargeRtpPackets);
  EXPECT_TRUE(configuration.iceProtocolTcp);
  EXPECT_TRUE(configuration.iceProtocolUdp);
  EXPECT_FALSE(configuration.forceTcpForTurn);
  EXPECT_FALSE(configuration.turnOverTcp);
  EXPECT_TRUE(configuration.iceTypeHost);
  EXPECT_TRUE(configuration.iceTypeReflexive);
  EXPECT_TRUE(configuration.iceTypeRelay);
  EXPECT_TRUE(configuration.allowHardwareDecoding);
  EXPECT_FALSE(configuration.headless);
}

TEST_F(DriftwingServiceImplTest, WithoutInterceptorsTheCallerGetsTheClientsStream) {
  service->setChannel(cloudChannel());
  auto stream = service->createStream(liveRequest());
  ASSERT_TRUE(stream);
  ASSERT_EQ(recording->streams.size(), 1u);
  EXPECT_EQ(stream, recording->streams[0]);
  // The stream is real: its session opens on the cloud.
  const auto init = cloud.waitForRequest(0, SignallingRequest::kInit);
  ASSERT_TRUE(init);

  // The overload that takes callbacks is a separate path through the service, so it is checked
  // too, here with no callback set.
  IStream::StreamCallbacks callbacks;
  auto withCallbacks = service->createStream(liveRequest("channel-2"), std::move(callbacks));
  ASSERT_EQ(recording->streams.size(), 2u);
  EXPECT_EQ(withCallbacks, recording->streams[1]);
}

TEST_F(DriftwingServiceImplTest, InterceptorsRunInRegistrationOrder) {
  auto first = std::make_shared<Interceptor>();
  auto second = std::make_shared<Interceptor>();
  // Made before an interceptor is registered, so it is the client's stream 0 and neither
  // interceptor sees it. The next creation gives stream 1: the first interceptor receives it and
  // returns the wrapper, the second receives the wrapper and returns it unchanged, and the caller
  // ends up with the wrapper.
  auto wrapper = service->createStream(liveRequest("wrapper"));
  first->replacement = wrapper;
  service->addStreamInterceptor(first);
  service->addStreamInterceptor(second);

  auto stream = service->createStream(liveRequest("channel-1"));
  ASSERT_EQ(recording->streams.size(), 2u);
  ASSERT_EQ(first->seen.size(), 1u);
  EXPECT_EQ(first->seen[0], recording->streams[1]);
  EXPECT_EQ(first->requests[0], "channel-1");
  ASSERT_EQ(second->seen.size(), 1u);
  EXPECT_EQ(second->seen[0], wrapper);
  EXPECT_EQ(stream, wrapper);
}

TEST_F(DriftwingServiceImplTest, AnEmptyStreamFromAnInterceptorIsPassedOn) {
  struct Dropping : DriftwingService::StreamInterceptor {
    std::shared_ptr<IStream> onStreamCreated(std::shared_ptr<IStream>, const StreamRequestData&) override { return {}; }
  };
  auto after = std::make_shared<Interceptor>();
  service->addStreamInterceptor(std::make_shared<Dropping>());
  service->addStreamInterceptor(after);
  // A null result does not cut the chain short: the later interceptor is still called, with the
  // null stream, and the caller gets null in the end. Interceptors must therefore cope with an
  // empty pointer.
  EXPECT_FALSE(service->createStream(liveRequest(), IStream::StreamCallbacks{}));
  ASSERT_EQ(after->seen.size(), 1u);
  EXPECT_FALSE(after->seen[0]);
}

TEST_F(DriftwingServiceImplTest, LateInterceptorSeesOnlyLaterStreams) {
  auto early = service->createStream(liveRequest("early"));
  auto late = std::make_shared<Interceptor>();
  service->addStreamInterceptor(late);
  EXPECT_TRUE(late->seen.empty());
  auto next = service->createStream(liveRequest("next"));
  ASSERT_EQ(late->requests.size(), 1u);
  EXPECT_EQ(late->requests[0], "next");
}

TEST_F(DriftwingServiceImplTest, ChannelChangesReachTheClient) {
  // Created before there is a channel. Its session opens once the channel is set, which the wait
  // for the init request shows.
  auto stream = service->createStream(liveRequest());
  auto channel = cloudChannel();
  service->setChannel(channel);
  ASSERT_TRUE(cloud.waitForRequest(0, SignallingRequest::kInit));
  // The same channel again leaves the running session alone.
  service->setChannel(channel);
  // This wait is meant to time out, so a passing run spends the full half second here. It would
  // end early if the running session closed or a second call came in.
  EXPECT_FALSE(cloud.waitUntil([&] { return cloud.requestsDone(0) || cloud.callCount() > 1; },
                               std::chrono::milliseconds(500)));
  // An empty channel disconnects: the session ends and no new one starts.
  service->setChannel(nullptr);
  EXPECT_TRUE(cloud.waitUntil([&] { return cloud.requestsDone(0); }));
  EXPECT_EQ(cloud.callCount(), 1);
  // The service forwarded the repeated channel as well: the list holds the channel, the same
  // channel again, then null. Leaving the session alone is thus decided below the service.
  ASSERT_EQ(recording->channels.size(), 3u);
  EXPECT_FALSE(recording->channels[2]);
}

TEST_F(DriftwingServiceImplTest, AfterShutdownNothingReachesTheClient) {
  auto interceptor = std::make_shared<Interceptor>();
  service->addStreamInterceptor(interceptor);
  // Shutdown disconnects the client once. After it a new channel is ignored and both ways of
  // creating a stream return null without asking the client or the interceptors.
  service->shutdown();
  EXPECT_EQ(recording->disconnects, 1);
  service->setChannel(cloudChannel());
  EXPECT_TRUE(recording->channels.empty());
  EXPECT_FALSE(service->createStream(liveRequest()));
  EXPECT_FALSE(service->createStream(liveRequest(), IStream::StreamCallbacks{}));
  EXPECT_TRUE(recording->streams.empty());
  EXPECT_TRUE(interceptor->seen.empty());
  // The service let go of the client.
  EXPECT_EQ(recording.use_count(), 1);
  // A second shutdown does nothing more, so the count of disconnects stays at one.
  service->shutdown();
  EXPECT_EQ(recording->disconnects, 1);
}

}  // namespace
}  // namespace desktop::videowall
