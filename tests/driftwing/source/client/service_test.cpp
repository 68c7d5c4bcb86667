#include "streaming_harness.h"

#include "service.h"

#include <boost/asio/post.hpp>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <gtest/gtest.h>

#include <future>

namespace Orvo::Driftwing::test {
namespace {

using Request = FakeSignallingCloud::Request;

StreamRequestData liveEdgeRequest(const std::string& edge = "edge-1") {
  StreamRequestData request;
  request.channelId = "channel-1";
  request.videoEdgeId = edge;
  request.spaceId = "space-1";
  request.streamType = 1;
  request.video = true;
  request.live = true;
  return request;
}

TEST(ServiceTest, RequestsWithoutEdgeOrChannelGetNoStream) {
  StreamingHarness harness;
  StreamRequestData noEdge = liveEdgeRequest();
  noEdge.videoEdgeId.clear();
  StreamRequestData noChannel = liveEdgeRequest();
  noChannel.channelId.clear();
  EXPECT_FALSE(harness.service().createStream(noEdge));
  EXPECT_FALSE(harness.service().createStream(noChannel));
  EXPECT_EQ(harness.cloud().callCount(), 0);
}

TEST(ServiceTest, AnArchiveStreamAskedForOnTheGrpcThreadFailsInsteadOfWaitingForItself) {
  StreamingHarness harness;
  StreamRequestData archive = liveEdgeRequest();
  archive.live = false;
  archive.archiveFrom = 1000;
  archive.archiveTo = 2000;
  std::promise<bool> created;
  boost::asio::post(harness.context(),
                    [&] { created.set_value(harness.service().createStream(archive) != nullptr); });
  std::future<bool> result = created.get_future();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_FALSE(result.get());
  EXPECT_NE(harness.logText().find("archive or export stream edge-1_channel-1-ams requested on the gRPC thread"),
            std::string::npos);
  // From another thread the same request is served.
  EXPECT_TRUE(harness.service().createStream(archive));
}

struct StreamIdCase {
  StreamRequestData request;
  std::string id;
};

TEST(ServiceTest, StreamIds) {
  auto request = [](bool live, int32_t type, uint32_t metadata, std::string id = {}) {
    StreamRequestData data;
    data.videoEdgeId = "e";
    data.channelId = "c";
    data.live = live;
    data.streamType = type;
    data.metadata = metadata;
    data.id = std::move(id);
    return data;
  };
  StreamRequestData exportRequest = request(true, 1, 0);
  exportRequest.exportRanges = {{1, 2}};
  const std::vector<StreamIdCase> cases = {
      {request(true, 1, 0, "given"), "given"},
      {request(true, 1, 0), "e_c-m"},
      {request(true, 2, 0), "e_c-s"},
      {request(false, 1, 0), "e_c-ams"},
      {request(false, 1, 1), "e_c-ams-thumbnail"},
      {request(false, 1, 2), "e_c-ams-activity"},
      {request(false, 1, 3), "e_c-ams"},
      {exportRequest, "e_c-ams"},
  };
  for (const StreamIdCase& test : cases) {
    EXPECT_EQ(Service::generateStreamID(test.request), test.id);
  }
}

// Runs a connected session for one live stream and returns its connection.
std::shared_ptr<Rtc::ScriptedPeerConnection> connectedSession(StreamingHarness& harness, int call,
                                                              std::size_t connections = 1) {
  auto connection = harness.negotiate(call, {"2"}, {}, connections);
  if (connection) {
    connection->setConnectionState(Rtc::PeerConnectionState::kConnected);
  }
  return connection;
}

TEST(ServiceTest, ClientWithoutStreamsStopsAtOnceWithoutDelay) {
  StreamingHarness harness;
  auto proxy = harness.service().createStream(liveEdgeRequest());
  ASSERT_TRUE(connectedSession(harness, 0));
  proxy.reset();
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return harness.cloud().requestsDone(0); }, std::chrono::seconds(2)));
  EXPECT_NE(harness.logText().find("remove client immediately edge-1"), std::string::npos);
}

TEST(ServiceTest, ConnectedClientIsKeptForTheRemovalDelay) {
  IService::Configuration configuration = StreamingHarness::testConfiguration();
  configuration.clientRemovalDelay = 600;
  StreamingHarness harness(configuration);
  auto proxy = harness.service().createStream(liveEdgeRequest());
  auto connection = connectedSession(harness, 0);
  ASSERT_TRUE(connection);
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return harness.factory()->lastPeerConnection()->connectionState() ==
                                                     Rtc::PeerConnectionState::kConnected; }));
  // Let the connected state reach the client before the release.
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return proxy->isConnected(); }));

  const auto releasedAt = std::chrono::steady_clock::now();
  proxy.reset();
  // The client stays, asks for no stream, and goes when the delay is over.
  const auto empty = harness.cloud().waitForRequest(0, Request::kAskStreams);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->ask_streams().streams_size(), 0);
  EXPECT_FALSE(harness.cloud().requestsDone(0));
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return harness.cloud().requestsDone(0); }));
  EXPECT_GE(std::chrono::steady_clock::now() - releasedAt, std::chrono::milliseconds(550));
}

// A slideshow between two tabs takes a client back again and again, and each time the edge starts
// the stream in a new section of the same connection while the ended ones stay. The client is kept
// for reuse only while its connection holds fewer than the bound of ended sections; then the next
// request gets a new connection.
TEST(ServiceTest, AClientTakenBackIsRenewedOnceItsConnectionHoldsTheBoundOfEndedSections) {
  IService::Configuration configuration = StreamingHarness::testConfiguration();
  configuration.clientRemovalDelay = 60000;
  StreamingHarness harness(configuration);
  FakeSignallingCloud::Response answered;
  answered.mutable_success()->mutable_ask_streams_response()->mutable_success();
  std::shared_ptr<Rtc::ScriptedPeerConnection> connection;
  int asks = 0;
  // Each time the stream starts, the sections it started in before are inactive.
  for (std::size_t ended = 0;; ++ended) {
    SCOPED_TRACE(ended);
    auto proxy = harness.service().createStream(liveEdgeRequest());
    std::vector<Rtc::ScriptedMedia> media;
    for (std::size_t section = 0; section <= ended; ++section) {
      media.push_back(Rtc::ScriptedOffer::video(std::to_string(section), "2-v"));
      media.back().direction = section < ended ? "inactive" : "sendonly";
    }
    if (!connection) {
      connection = harness.negotiate(0, {"2"}, media);
      ASSERT_TRUE(connection);
      connection->setConnectionState(Rtc::PeerConnectionState::kConnected);
    } else {
      const auto ask = harness.cloud().waitForRequest(0, Request::kAskStreams, asks++);
      ASSERT_TRUE(ask);
      EXPECT_EQ(ask->ask_streams().streams_size(), 1);
      harness.cloud().send(answered);
      Rtc::ScriptedOffer offer;
      offer.media = media;
      harness.cloud().send(StreamingHarness::offerResponse(offer.toSdp()));
      ASSERT_TRUE(harness.cloud().waitForRequest(0, Request::kAnswer, static_cast<int>(ended)));
    }
    ASSERT_TRUE(harness.cloud().waitUntil([&] { return proxy->isConnected(); }));
    proxy.reset();
    if (ended >= Service::kEndedSectionsNotKept) {
      EXPECT_TRUE(harness.cloud().waitUntil([&] { return harness.cloud().requestsDone(0); }));
      EXPECT_NE(harness.logText().find("remove client immediately edge-1"), std::string::npos);
      break;
    }
    const auto empty = harness.cloud().waitForRequest(0, Request::kAskStreams, asks++);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->ask_streams().streams_size(), 0);
    harness.cloud().send(answered);
    EXPECT_FALSE(harness.cloud().requestsDone(0));
  }
  auto renewed = harness.service().createStream(liveEdgeRequest());
  EXPECT_TRUE(harness.cloud().waitForRequest(1, Request::kInit));
  EXPECT_EQ(harness.cloud().callCount(), 2);
}

// A recorder's edge serves many cameras on one connection: a tab of eight of them puts eight video
// sections into its first description, none of them ended. Switched away from and back, the tab
// should find the connection kept, as a tab of one camera does; nothing has piled up in it.
TEST(ServiceTest, AClientServingManyChannelsAtOnceIsKeptForReuse) {
  IService::Configuration configuration = StreamingHarness::testConfiguration();
  configuration.clientRemovalDelay = 60000;
  StreamingHarness harness(configuration);
  constexpr int kChannels = 8;
  std::vector<std::shared_ptr<IStream>> proxies;
  for (int channel = 1; channel <= kChannels; ++channel) {
    StreamRequestData request = liveEdgeRequest();
    request.channelId = "channel-" + std::to_string(channel);
    proxies.push_back(harness.service().createStream(request));
  }
  const auto init = harness.cloud().waitForRequest(0, Request::kInit);
  ASSERT_TRUE(init);
  ASSERT_EQ(init->init().initial_streams_size(), kChannels);
  std::vector<std::string> ids;
  std::vector<Rtc::ScriptedMedia> media;
  for (const auto& stream : init->init().initial_streams()) {
    ids.push_back(stream.id());
    media.push_back(Rtc::ScriptedOffer::video(std::to_string(media.size()), stream.id() + "-v"));
  }
  auto connection = harness.negotiate(0, ids, media);
  ASSERT_TRUE(connection);
  connection->setConnectionState(Rtc::PeerConnectionState::kConnected);
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return proxies.back()->isConnected(); }));

  proxies.clear();
  // Kept: the edge is asked for no stream, and the session stays.
  const auto empty = harness.cloud().waitForRequest(0, Request::kAskStreams);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->ask_streams().streams_size(), 0);
  EXPECT_FALSE(harness.cloud().requestsDone(0));
  EXPECT_EQ(harness.logText().find("remove client immediately edge-1"), std::string::npos);
}

// The program's exit: the gRPC thread stops, then the service is disconnected and released. The
// disconnection stays queued on the stopped context and refers to the service until the context
// goes, so the service must outlive it (a use of freed memory under AddressSanitizer otherwise).
TEST(ServiceTest, ReleasedOnAStoppedContextTheServiceGoesWithTheContext) {
  StreamingHarness harness;
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return harness.factory() != nullptr; }));

  harness.stopContext();
  harness.service().disconnect();
  harness.releaseService();
  harness.destroyContext();
}

// The program's exit: the streaming service ends while the gRPC thread still runs, though stores
// still hold streams; then, in the program, the thread stops before the stores let them go. The
// service's end must not wait for those streams (it hung), must end their clients' sessions, and
// each client must go with its last stream, also on the stopped context (it was left otherwise).
TEST(ServiceTest, TheServiceEndsWithoutWaitingForHeldStreamsWhoseClientsGoWithThem) {
  for (const bool threadStopsFirst : {false, true}) {
    const std::string edge = threadStopsFirst ? "held-past-the-thread" : "held-past-the-service";
    SCOPED_TRACE(edge);
    IService::Configuration configuration = StreamingHarness::testConfiguration();
    configuration.clientRemovalDelay = 60000;
    StreamingHarness harness(configuration);
    auto held = harness.service().createStream(liveEdgeRequest(edge));
    ASSERT_TRUE(connectedSession(harness, 0));
    ASSERT_TRUE(harness.cloud().waitUntil([&] { return held->isConnected(); }));

    harness.releaseService();
    EXPECT_TRUE(harness.cloud().waitUntil([&] { return harness.cloud().requestsDone(0); }));
    const std::string clientGone = "[driftwing_client_" + edge + "_0] [trace] dtor";
    EXPECT_EQ(harness.logText().find(clientGone), std::string::npos);

    if (threadStopsFirst) {
      harness.stopContext();
    }
    held.reset();
    EXPECT_TRUE(harness.cloud().waitUntil(
        [&] { return harness.logText().find(clientGone) != std::string::npos; }));
    EXPECT_NE(harness.logText().find("destroy stream " + edge + "_channel-1-m"), std::string::npos);
    harness.destroyContext();
  }
}

TEST(ServiceTest, RequestDuringTheRemovalDelayTakesTheClientBack) {
  IService::Configuration configuration = StreamingHarness::testConfiguration();
  configuration.clientRemovalDelay = 60000;
  StreamingHarness harness(configuration);
  auto proxy = harness.service().createStream(liveEdgeRequest());
  ASSERT_TRUE(connectedSession(harness, 0));
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return proxy->isConnected(); }));
  proxy.reset();
  ASSERT_TRUE(harness.cloud().waitForRequest(0, Request::kAskStreams));
  FakeSignallingCloud::Response answered;
  answered.mutable_success()->mutable_ask_streams_response()->mutable_success();
  harness.cloud().send(answered);

  auto again = harness.service().createStream(liveEdgeRequest());
  const auto ask = harness.cloud().waitForRequest(0, Request::kAskStreams, 1);
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->ask_streams().streams_size(), 1);
  EXPECT_EQ(harness.cloud().callCount(), 1);
  EXPECT_NE(harness.logText().find("reuse client edge-1"), std::string::npos);

  // Another edge gets a client of its own.
  auto other = harness.service().createStream(liveEdgeRequest("edge-2"));
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return harness.cloud().callCount() == 2; }));
  again.reset();
  other.reset();
  // The service's shutdown removes the waiting clients without waiting out the delay.
  harness.releaseService();
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return harness.cloud().requestsDone(0); }, std::chrono::seconds(3)));
}

TEST(ServiceTest, DisconnectEndsSessionsAndConnectStartsThemAgain) {
  StreamingHarness harness;
  auto proxy = harness.service().createStream(liveEdgeRequest());
  ASSERT_TRUE(harness.cloud().waitForRequest(0, Request::kInit));
  harness.service().disconnect();
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return harness.cloud().requestsDone(0); }));
  EXPECT_TRUE(harness.cloud().waitUntil(
      [&] { return harness.logText().find("No connection to signaling server. Waiting...") != std::string::npos; }));
  EXPECT_EQ(harness.cloud().callCount(), 1);
  harness.service().connect(grpc::CreateChannel(harness.cloud().address(), grpc::InsecureChannelCredentials()));
  // No back-off after the channel came back.
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return harness.cloud().callCount() == 2; }, std::chrono::milliseconds(700)));
  proxy.reset();
}

TEST(ServiceTest, ReleasingTheServiceOnTheGrpcThreadReturnsAtOnce) {
  StreamingHarness harness;
  std::promise<void> released;
  // The harness keeps its own reference; this one is handed to the gRPC thread and dropped there.
  auto service = createService(StreamingHarness::testConfiguration(), {}, harness.context());
  boost::asio::post(harness.context(), [service = std::move(service), &released]() mutable {
    service.reset();
    released.set_value();
  });
  EXPECT_EQ(released.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

}  // namespace
}  // namespace Orvo::Driftwing::test
