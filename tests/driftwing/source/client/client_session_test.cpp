#include "streaming_harness.h"

#include "av_frame_buffer.h"
#include "encoded_video.h"
#include "orvo/dcp/v1/dcp.pb.h"
#include "orvo/dcp/v1/ptz.pb.h"
#include "webrtc_facade/scripted/scripted_offer.h"

#include <boost/asio/post.hpp>
#include <grpcpp/create_channel.h>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <future>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace Orvo::Driftwing::test {
namespace {

using Request = FakeSignallingCloud::Request;
namespace video = systems::orvo::api::desktop::v2::common::video;

Rtc::VideoFrame pictureFrame(int width, int height) {
  AVFrame* frame = av_frame_alloc();
  frame->width = width;
  frame->height = height;
  return Rtc::VideoFrame{std::make_shared<AvFrameBuffer>(frame), 0};
}

// What a proxy's callbacks saw; callbacks run on library threads.
struct Seen {
  std::mutex mutex;
  int frames = 0;
  int lastWidth = 0;
  std::vector<bool> connection;
  std::vector<ConnectionError> errors;

  void attach(IStream& stream) {
    stream.setVideoFrameCallback([this](std::shared_ptr<AVFrame> frame) {
      std::lock_guard lock(mutex);
      ++frames;
      lastWidth = frame->width;
    });
    stream.setConnectionStatusCallback([this](bool connected) {
      std::lock_guard lock(mutex);
      connection.push_back(connected);
    });
    stream.setConnectionErrorCallback([this](ConnectionError error) {
      std::lock_guard lock(mutex);
      errors.push_back(error);
    });
  }
  int frameCount() {
    std::lock_guard lock(mutex);
    return frames;
  }
  bool connected() {
    std::lock_guard lock(mutex);
    return !connection.empty() && connection.back();
  }
  std::vector<ConnectionError> errorList() {
    std::lock_guard lock(mutex);
    return errors;
  }
};

TEST(ClientSessionTest, LiveStreamNegotiatesAndDeliversFrames) {
  StreamingHarness harness;
  std::shared_ptr<IStream> proxy = harness.service().createStream(liveRequest());
  ASSERT_TRUE(proxy);
  Seen seen;
  seen.attach(*proxy);

  // Init carries the space, the edge, the ICE filters and the live video stream numbered 2.
  const auto init = harness.cloud().waitForRequest(0, Request::kInit);
  ASSERT_TRUE(init);
  EXPECT_EQ(init->init().space_locator().space_id(), "space-1");
  EXPECT_EQ(init->init().video_edge_id(), "edge-1");
  EXPECT_TRUE(init->init().has_ice_filters());
  EXPECT_TRUE(init->init().ice_filters().type_filter().relay());
  EXPECT_TRUE(init->init().allow_large_rtp_packets());
  ASSERT_EQ(init->init().initial_streams_size(), 1);
  EXPECT_EQ(init->init().initial_streams(0).id(), "2");
  EXPECT_EQ(init->init().initial_streams(0).channel_guid(), "channel-1");
  EXPECT_TRUE(init->init().initial_streams(0).has_live());
  ASSERT_EQ(init->init().initial_streams(0).filter_size(), 1);
  EXPECT_EQ(init->init().initial_streams(0).filter(0).frame_type(), video::FT_VIDEO);

  harness.cloud().send(StreamingHarness::initResponse({"2"}));
  auto connection = harness.waitForPeerConnection();
  ASSERT_TRUE(connection);
  ASSERT_EQ(connection->config().iceServers.size(), 1U);
  EXPECT_EQ(connection->config().iceServers[0].password, "turn-secret-42");
  // Large RTP is announced, so every transport reassembles its fragments.
  ASSERT_TRUE(connection->config().datagramHook);
  EXPECT_NE(connection->config().datagramHook(), nullptr);
  EXPECT_EQ(connection->config().iceServers[0].urls,
            (std::vector<std::string>{"turn:turn.example.net:3478", "stun:stun.example.net:3478"}));

  // Offer in, answer out.
  Rtc::ScriptedOffer offer;
  offer.media = {Rtc::ScriptedOffer::video("0", "2-v")};
  harness.cloud().send(StreamingHarness::offerResponse(offer.toSdp()));
  const auto answer = harness.cloud().waitForRequest(0, Request::kAnswer);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->answer().session_description().type(), "answer");
  EXPECT_NE(answer->answer().session_description().sdp().find("m=video"), std::string::npos);

  // Candidates both ways.
  const std::string line = "candidate:1 1 udp 2122260223 192.168.1.2 54321 typ host";
  harness.cloud().send(StreamingHarness::candidateResponse("0", line));
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return connection->remoteCandidates().size() == 1; }));
  connection->emitLocalCandidate(Rtc::IceCandidate{"0", 0, "candidate:2 1 udp 2122260223 10.0.0.5 40000 typ host"});
  const auto local = harness.cloud().waitForRequest(0, Request::kNewIceCandidate);
  ASSERT_TRUE(local);
  EXPECT_EQ(local->new_ice_candidate().candidate().sdp(), "candidate:2 1 udp 2122260223 10.0.0.5 40000 typ host");
  EXPECT_EQ(local->new_ice_candidate().candidate().sdp_mid(), "0");

  // Connected: the stream is told, the cloud hears of the path.
  Rtc::CandidatePair pair;
  pair.local = *Rtc::parseCandidateLine("candidate:2 1 udp 2122260223 10.0.0.5 40000 typ host");
  pair.local.adapterType = Rtc::AdapterType::kEthernet;
  pair.remote = *Rtc::parseCandidateLine(line);
  connection->connect(pair);
  const auto established = harness.cloud().waitForRequest(0, Request::kPeerConnectionEstablished);
  ASSERT_TRUE(established);
  EXPECT_EQ(established->peer_connection_established().ice_candidate_type(), video::ICE_CANDIDATE_TYPE_HOST);
  EXPECT_EQ(established->peer_connection_established().transport_protocol_type(), video::TRANSPORT_PROTOCOL_TYPE_UDP);
  EXPECT_EQ(established->peer_connection_established().network_technology_type(),
            video::NETWORK_TECHNOLOGY_TYPE_ETHERNET);
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return seen.connected(); }));
  EXPECT_TRUE(proxy->isConnected());

  // The track of "2-v" feeds the stream, the stream its proxy.
  auto track = connection->transceiverByMid("0")->scriptedReceiver()->receiveTrack();
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return track->sinkCount() == 1; }));
  EXPECT_EQ(track->render(pictureFrame(64, 48)), 1);
  EXPECT_EQ(seen.frameCount(), 1);
  EXPECT_EQ(seen.lastWidth, 64);

  // Releasing the handle cuts the callbacks at once.
  proxy.reset();
  track->render(pictureFrame(32, 16));
  EXPECT_EQ(seen.frameCount(), 1);

  // Secrets never reach the log in clear.
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return harness.cloud().requestsDone(0); }));
  const std::string log = harness.logText();
  EXPECT_EQ(log.find("turn-secret-42"), std::string::npos);
  // The offer's ICE password (ScriptedOffer's) is masked wherever the description is logged.
  EXPECT_EQ(log.find("abcdefghijklmnopqrstuvwx"), std::string::npos);
  EXPECT_NE(log.find("a=ice-pwd:<redacted>"), std::string::npos);
  EXPECT_NE(log.find("Received message: execute"), std::string::npos);
}

TEST(ClientSessionTest, TwoLiveRequestsShareOneStreamWithTheirOwnMutes) {
  StreamingHarness harness;
  auto first = harness.service().createStream(liveRequest());
  auto second = harness.service().createStream(liveRequest());
  Seen seenFirst;
  Seen seenSecond;
  seenFirst.attach(*first);
  seenSecond.attach(*second);
  auto connection = harness.negotiate(0, {"2"}, {Rtc::ScriptedOffer::video("0", "2-v")});
  ASSERT_TRUE(connection);
  const auto init = harness.cloud().requests(0).front();
  EXPECT_EQ(init.init().initial_streams_size(), 1);

  auto track = connection->transceiverByMid("0")->scriptedReceiver()->receiveTrack();
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return track->sinkCount() == 1; }));
  track->render(pictureFrame(8, 8));
  EXPECT_EQ(seenFirst.frameCount(), 1);
  EXPECT_EQ(seenSecond.frameCount(), 1);

  first->muteVideo(true);
  // The mute is applied on the gRPC thread; the other consumer still gets video.
  ASSERT_TRUE(harness.cloud().waitUntil([&] {
    track->render(pictureFrame(8, 8));
    return seenSecond.frameCount() > seenFirst.frameCount() + 1;
  }));
  EXPECT_TRUE(track->enabled());

  second->muteVideo(true);
  // Both muted: the stream's video is off.
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return !track->enabled(); }));
  first.reset();
  second.reset();
}

// The last viewer of a live stream with sound leaves, and no stream takes its number: its tracks go off, so that
// its sound is not heard and its pictures not decoded for nobody while the edge still sends them. A video-only
// stream of another camera open beside it keeps its pictures.
struct LeavingCase {
  const char* name;
  bool besideVideoOnly;
};

void PrintTo(const LeavingCase& leavingCase, std::ostream* out) {
  *out << leavingCase.name;
}

class LastViewerLeavingTest : public ::testing::TestWithParam<LeavingCase> {};

TEST_P(LastViewerLeavingTest, TheStreamsTracksGoOff) {
  StreamingHarness harness;
  auto sound = harness.service().createStream(liveRequest(true, "channel-1"));
  std::shared_ptr<IStream> pictures;
  if (GetParam().besideVideoOnly) {
    pictures = harness.service().createStream(liveRequest(false, "channel-2"));
  }
  std::vector<Rtc::ScriptedMedia> media = {Rtc::ScriptedOffer::video("0", "1-v"), Rtc::ScriptedOffer::audio("1", "1-a")};
  std::vector<std::string> ids = {"1"};
  if (pictures) {
    media.push_back(Rtc::ScriptedOffer::video("2", "2-v"));
    ids.emplace_back("2");
  }
  auto connection = harness.negotiate(0, ids, media);
  ASSERT_TRUE(connection);
  auto video = connection->transceiverByMid("0")->scriptedReceiver()->receiveTrack();
  auto audio = connection->transceiverByMid("1")->scriptedReceiver()->receiveTrack();
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return video->sinkCount() == 1; }));
  EXPECT_TRUE(video->enabled());
  EXPECT_TRUE(audio->enabled());

  sound.reset();
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return !audio->enabled(); })) << "its sound is still on";
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return !video->enabled(); })) << "its pictures are still on";
  if (pictures) {
    EXPECT_TRUE(connection->transceiverByMid("2")->scriptedReceiver()->receiveTrack()->enabled());
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, LastViewerLeavingTest,
                         ::testing::Values(LeavingCase{"alone", false}, LeavingCase{"beside_a_video_only_stream", true}),
                         [](const ::testing::TestParamInfo<LeavingCase>& info) { return info.param.name; });

// How a session ends, and what the client does next.
struct EndingCase {
  const char* name;
  std::function<void(StreamingHarness&)> end;
  std::optional<ConnectionError> reported;
};

class SessionEndingTest : public ::testing::TestWithParam<EndingCase> {};

TEST_P(SessionEndingTest, ClientReconnectsAfterBackOff) {
  StreamingHarness harness;
  auto proxy = harness.service().createStream(liveRequest());
  Seen seen;
  seen.attach(*proxy);
  auto connection = harness.negotiate(0, {"2"}, {Rtc::ScriptedOffer::video("0", "2-v")});
  ASSERT_TRUE(connection);

  const auto endedAt = std::chrono::steady_clock::now();
  GetParam().end(harness);

  // A second call with a full Init, after the first back-off step (0.8 to 1.2 s).
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return harness.cloud().callCount() == 2; }));
  const auto init = harness.cloud().waitForRequest(1, Request::kInit);
  ASSERT_TRUE(init);
  EXPECT_GE(std::chrono::steady_clock::now() - endedAt, std::chrono::milliseconds(700));
  EXPECT_EQ(init->init().initial_streams_size(), 1);
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return connection->closed(); }));
  // The next session negotiates on a new peer connection and sends its requests again.
  EXPECT_TRUE(harness.negotiate(1, {"2"}, {Rtc::ScriptedOffer::video("0", "2-v")}, 2));
  if (GetParam().reported) {
    EXPECT_EQ(seen.errorList(), std::vector<ConnectionError>{*GetParam().reported});
  } else {
    EXPECT_TRUE(seen.errorList().empty());
  }
  proxy.reset();
}

FakeSignallingCloud::Response failureResponse(int error) {
  FakeSignallingCloud::Response response;
  auto* failure = response.mutable_failure();
  switch (error) {
    case 1:
      failure->mutable_bad_request();
      break;
    case 2:
      failure->mutable_video_edge_not_found();
      break;
    case 3:
      failure->mutable_permission_denied();
      break;
    case 4:
      failure->mutable_video_edge_is_offline();
      break;
    default:
      break;
  }
  return response;
}

INSTANTIATE_TEST_SUITE_P(
    Endings, SessionEndingTest,
    ::testing::Values(
        EndingCase{"CallEnds", [](StreamingHarness& h) { h.cloud().end(); }, std::nullopt},
        EndingCase{"CallAborted", [](StreamingHarness& h) { h.cloud().abort("UNAVAILABLE", "gone"); }, std::nullopt},
        EndingCase{"BadRequest", [](StreamingHarness& h) { h.cloud().send(failureResponse(1)); },
                   ConnectionError::kBadRequest},
        EndingCase{"EdgeNotFound", [](StreamingHarness& h) { h.cloud().send(failureResponse(2)); },
                   ConnectionError::kVideoEdgeNotFound},
        EndingCase{"PermissionDenied", [](StreamingHarness& h) { h.cloud().send(failureResponse(3)); },
                   ConnectionError::kPermissionDenied},
        EndingCase{"UnnamedFailure", [](StreamingHarness& h) { h.cloud().send(failureResponse(0)); },
                   ConnectionError::kUnknown},
        EndingCase{"OfferRefused",
                   [](StreamingHarness& h) { h.cloud().send(StreamingHarness::offerResponse("not sdp")); },
                   std::nullopt},
        EndingCase{"PeerConnectionFailed",
                   [](StreamingHarness& h) {
                     h.factory()->lastPeerConnection()->setConnectionState(Rtc::PeerConnectionState::kFailed);
                   },
                   std::nullopt}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

// Returns whether the gRPC thread has run, within the bound, what was queued on it before and what
// that queued in turn, `depth` hand-overs deep: an end of a session reaches the awaits of its tasks
// through a few of them.
bool runQueuedWork(agrpc::GrpcContext& context, int depth = 100) {
  struct Chain {
    agrpc::GrpcContext& context;
    std::promise<void> done;
    void step(const std::shared_ptr<Chain>& self, int left) {
      if (left == 0) {
        done.set_value();
        return;
      }
      boost::asio::post(context, [self, left] { self->step(self, left - 1); });
    }
  };
  auto chain = std::make_shared<Chain>(Chain{context, {}});
  std::future<void> done = chain->done.get_future();
  chain->step(chain, depth);
  return done.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
}

using Operation = Rtc::ScriptedPeerConnection::Operation;

// The edge's offer of the client's `call`th session, sent while the media layer holds the `held`
// step of applying it: the session's peer connection once the hold has begun, or null.
std::shared_ptr<Rtc::ScriptedPeerConnection> holdOffer(StreamingHarness& harness, Operation held, int call = 0) {
  if (!harness.cloud().waitForRequest(call, Request::kInit)) {
    ADD_FAILURE() << "no Init in call " << call;
    return nullptr;
  }
  harness.cloud().send(StreamingHarness::initResponse({"2"}));
  auto connection = harness.waitForPeerConnection(static_cast<std::size_t>(call) + 1);
  if (!connection) {
    ADD_FAILURE() << "no peer connection in call " << call;
    return nullptr;
  }
  connection->holdNext(held);
  Rtc::ScriptedOffer offer;
  offer.media = {Rtc::ScriptedOffer::video("0", "2-v")};
  harness.cloud().send(StreamingHarness::offerResponse(offer.toSdp()));
  if (!harness.cloud().waitUntil([&] { return connection->heldCount() == 1; })) {
    ADD_FAILURE() << "the offer of call " << call << " was not held";
    return nullptr;
  }
  return connection;
}

// An end of the session from outside. `end` hands it to the gRPC thread and gives a check of
// whether what it started has returned; `begun` holds once the end runs there.
struct OfferInFlightCase {
  const char* name;
  Operation held;
  std::function<std::function<bool()>(StreamingHarness&, std::shared_ptr<IStream>&)> end;
  std::function<bool(StreamingHarness&)> begun;
};

class OfferInFlightTest : public ::testing::TestWithParam<OfferInFlightCase> {};

TEST_P(OfferInFlightTest, TheSessionEndsWithoutItsAnswer) {
  StreamingHarness harness;
  auto proxy = harness.service().createStream(liveRequest());
  // The offer's description is still being applied when the session is ended, and its completion
  // comes only after the end has reached every await of the session.
  auto connection = holdOffer(harness, GetParam().held);
  ASSERT_TRUE(connection);
  const std::function<bool()> returned = GetParam().end(harness, proxy);
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return GetParam().begun(harness); }));
  ASSERT_TRUE(runQueuedWork(harness.context()));
  connection->releaseHeld();

  // The session's final action closes the peer connection; the answer of an ended session is
  // abandoned, and whatever ended it returns.
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return connection->closed(); }));
  EXPECT_TRUE(harness.cloud().waitUntil(returned));
  for (const Request& request : harness.cloud().requests(0)) {
    EXPECT_FALSE(request.has_answer());
  }
  // The client goes with its last stream, outlived service or not.
  proxy.reset();
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return harness.logText().find("] dtor\n") != std::string::npos; }));
}

// A media layer that never completes the offer's description (webrtcbin that never replies to
// set-remote-description or create-answer): the end of the session still ends it.
TEST_P(OfferInFlightTest, TheSessionEndsThoughTheMediaLayerNeverCompletes) {
  StreamingHarness harness;
  auto proxy = harness.service().createStream(liveRequest());
  auto connection = holdOffer(harness, GetParam().held);
  ASSERT_TRUE(connection);
  const std::function<bool()> returned = GetParam().end(harness, proxy);

  EXPECT_TRUE(harness.cloud().waitUntil([&] { return connection->closed(); })) << harness.logText();
  EXPECT_TRUE(harness.cloud().waitUntil(returned)) << harness.logText();
  // A completion that comes after all finds nothing waiting for it.
  connection->releaseHeld();
  for (const Request& request : harness.cloud().requests(0)) {
    EXPECT_FALSE(request.has_answer());
  }
  // The client goes with its last stream, outlived service or not.
  proxy.reset();
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return harness.logText().find("] dtor\n") != std::string::npos; }));
}

// The signalling channel drops while the media layer holds the offer's description and comes back:
// the stuck session does not keep the client from its next one.
TEST(ClientSessionTest, AChannelBackAfterADropMidOfferStartsANewSession) {
  StreamingHarness harness;
  auto proxy = harness.service().createStream(liveRequest());
  auto connection = holdOffer(harness, Operation::kSetLocalDescription);
  ASSERT_TRUE(connection);

  harness.service().disconnect();
  harness.service().connect(grpc::CreateChannel(harness.cloud().address(), grpc::InsecureChannelCredentials()));
  EXPECT_TRUE(harness.cloud().waitForRequest(1, Request::kInit)) << harness.logText();
  connection->releaseHeld();
  proxy.reset();
}

std::size_t threadCount() {
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

// Sessions that come and go while the media layer never completes their offers each end, and what
// the first ones started (gRPC's threads among them) serves the later ones: no thread stays behind
// for a session held up.
TEST(ClientSessionTest, AHundredSessionsEndedMidOfferLeaveNoThreadBehind) {
  constexpr int kFirstSessions = 10;
  constexpr int kSessions = 100;
  StreamingHarness harness;
  std::size_t settled = 0;
  for (int session = 0; session < kSessions; ++session) {
    auto proxy = harness.service().createStream(liveRequest());
    auto connection = holdOffer(
        harness, session % 2 == 0 ? Operation::kSetRemoteDescription : Operation::kSetLocalDescription, session);
    ASSERT_TRUE(connection) << session;
    proxy.reset();
    ASSERT_TRUE(harness.cloud().waitUntil([&] { return connection->closed(); })) << session;
    if (session == kFirstSessions - 1) {
      settled = threadCount();
    }
  }
  EXPECT_LE(threadCount(), settled);
}

std::function<bool()> returnedAtOnce() {
  return [] { return true; };
}

const std::vector<OfferInFlightCase> kEndings = [] {
  const std::vector<OfferInFlightCase> endings = {
      {"ChannelGoes", Operation::kSetRemoteDescription,
       [](StreamingHarness& harness, std::shared_ptr<IStream>&) {
         harness.service().disconnect();
         return returnedAtOnce();
       },
       [](StreamingHarness& harness) { return harness.logText().find("] restart\n") != std::string::npos; }},
      {"LastStreamGoes", Operation::kSetRemoteDescription,
       [](StreamingHarness&, std::shared_ptr<IStream>& proxy) {
         proxy.reset();
         return returnedAtOnce();
       },
       [](StreamingHarness& harness) { return harness.logText().find("] stop\n") != std::string::npos; }},
      // The program's exit: the service goes while the wall still holds its streams.
      {"ServiceGoes", Operation::kSetRemoteDescription,
       [](StreamingHarness& harness, std::shared_ptr<IStream>&) -> std::function<bool()> {
         auto released = std::make_shared<std::atomic<bool>>(false);
         std::thread([service = harness.takeService(), released]() mutable {
           service.reset();
           released->store(true);
         }).detach();
         return [released] { return released->load(); };
       },
       [](StreamingHarness& harness) { return harness.logText().find("service dtor started") != std::string::npos; }},
  };
  // Each end also while the answer is being made from the applied offer.
  std::vector<OfferInFlightCase> cases;
  for (const OfferInFlightCase& ending : endings) {
    cases.push_back(ending);
    OfferInFlightCase local = ending;
    local.held = Operation::kSetLocalDescription;
    cases.push_back(local);
  }
  return cases;
}();

INSTANTIATE_TEST_SUITE_P(Endings, OfferInFlightTest, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<OfferInFlightCase>& info) {
                           return std::string(info.param.name) +
                                  (info.param.held == Operation::kSetRemoteDescription ? "WhileRemoteIsApplied"
                                                                                        : "WhileAnswerIsMade");
                         });

TEST(ClientSessionTest, OfflineEdgeBacksOffTwoSteps) {
  StreamingHarness harness;
  auto proxy = harness.service().createStream(liveRequest());
  ASSERT_TRUE(harness.cloud().waitForRequest(0, Request::kInit));
  const auto failedAt = std::chrono::steady_clock::now();
  harness.cloud().send(failureResponse(4));
  // Exponent 1: 1600 ms × 0.8 at least.
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return harness.cloud().callCount() == 2; }));
  EXPECT_GE(std::chrono::steady_clock::now() - failedAt, std::chrono::milliseconds(1250));
  proxy.reset();
}

// Without a selected pair there is no path to report: the connection comes up silently.
TEST(ClientSessionTest, ConnectedWithoutASelectedPairReportsNothing) {
  StreamingHarness harness;
  auto proxy = harness.service().createStream(liveRequest());
  Seen seen;
  seen.attach(*proxy);
  auto connection = harness.negotiate(0, {"2"}, {Rtc::ScriptedOffer::video("0", "2-v")});
  ASSERT_TRUE(connection);
  connection->setConnectionState(Rtc::PeerConnectionState::kConnected);
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return seen.connected(); }));
  // A later request passes every one the connection could have queued.
  connection->emitLocalCandidate(Rtc::IceCandidate{"0", 0, "candidate:2 1 udp 2122260223 10.0.0.5 40000 typ host"});
  ASSERT_TRUE(harness.cloud().waitForRequest(0, Request::kNewIceCandidate));
  for (const Request& request : harness.cloud().requests(0)) {
    EXPECT_NE(request.signaling_message_case(), Request::kPeerConnectionEstablished);
  }
  proxy.reset();
}

// A stream whose edge never connects ends in an error for its owner, not in waiting for ever;
// the client goes on trying.
TEST(ClientSessionTest, ThreeFailedSessionsInARowReachTheStreamsAsAnError) {
  StreamingHarness harness;
  auto proxy = harness.service().createStream(liveRequest());
  Seen seen;
  seen.attach(*proxy);
  for (int call = 0; call < 3; ++call) {
    SCOPED_TRACE(call);
    ASSERT_TRUE(harness.cloud().waitForRequest(call, Request::kInit));
    EXPECT_TRUE(seen.errorList().empty());
    harness.cloud().abort("UNAVAILABLE", "edge unreachable");
  }
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return !seen.errorList().empty(); }));
  EXPECT_EQ(seen.errorList(), std::vector<ConnectionError>{ConnectionError::kUnknown});
  EXPECT_TRUE(harness.cloud().waitForRequest(3, Request::kInit));
  proxy.reset();
}

// Failures the cloud names reach the streams as themselves, never doubled by the count.
TEST(ClientSessionTest, NamedFailuresInARowAreReportedOnlyAsThemselves) {
  StreamingHarness harness;
  auto proxy = harness.service().createStream(liveRequest());
  Seen seen;
  seen.attach(*proxy);
  for (int call = 0; call < 3; ++call) {
    ASSERT_TRUE(harness.cloud().waitForRequest(call, Request::kInit));
    harness.cloud().send(failureResponse(2));
  }
  EXPECT_TRUE(harness.cloud().waitForRequest(3, Request::kInit));
  EXPECT_EQ(seen.errorList(), std::vector<ConnectionError>(3, ConnectionError::kVideoEdgeNotFound));
  proxy.reset();
}

// How far a session gets before the cloud falls silent.
struct SilentCase {
  const char* name;
  std::function<void(StreamingHarness&)> answer;
};

class SilentCloudTest : public ::testing::TestWithParam<SilentCase> {};

// A session that never reaches a connected peer connection is given up after its bound, as a failed
// one: the stream hears it is not connected, and the next call plays.
TEST_P(SilentCloudTest, SessionIsGivenUpAfterItsBoundAndTheNextCallPlays) {
  constexpr auto kBound = std::chrono::milliseconds(2000);
  IService::Configuration configuration = StreamingHarness::testConfiguration();
  configuration.connectTimeout = kBound.count();
  StreamingHarness harness(configuration);
  auto proxy = harness.service().createStream(liveRequest());
  Seen seen;
  seen.attach(*proxy);
  ASSERT_TRUE(harness.cloud().waitForRequest(0, Request::kInit));
  const auto initSeenAt = std::chrono::steady_clock::now();
  // The stream was told where it stood when it joined the client, before the Init.
  const std::size_t reportsBefore = [&] {
    std::lock_guard lock(seen.mutex);
    return seen.connection.size();
  }();
  GetParam().answer(harness);

  const auto toldNotConnected = [&] {
    std::lock_guard lock(seen.mutex);
    return std::find(seen.connection.begin() + static_cast<std::ptrdiff_t>(reportsBefore), seen.connection.end(),
                     false) != seen.connection.end();
  };
  ASSERT_TRUE(harness.cloud().waitUntil(toldNotConnected, kBound + std::chrono::seconds(10)));
  // Not before its bound, less what the Init took to reach the test.
  EXPECT_GE(std::chrono::steady_clock::now() - initSeenAt, kBound / 2);
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return harness.cloud().callCount() == 2; }));
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return harness.cloud().requestsDone(0); }));

  const std::size_t made = harness.factory() ? harness.factory()->peerConnections().size() : 0;
  auto connection = harness.negotiate(1, {"2"}, {Rtc::ScriptedOffer::video("0", "2-v")}, made + 1);
  ASSERT_TRUE(connection);
  connection->setConnectionState(Rtc::PeerConnectionState::kConnected);
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return seen.connected(); }));
  auto track = connection->transceiverByMid("0")->scriptedReceiver()->receiveTrack();
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return track->sinkCount() == 1; }));
  track->render(pictureFrame(16, 16));
  EXPECT_EQ(seen.frameCount(), 1);
  // A connected session outlives the bound.
  EXPECT_FALSE(harness.cloud().waitUntil([&] { return harness.cloud().callCount() == 3; }, 2 * kBound));
  EXPECT_TRUE(seen.errorList().empty());
  proxy.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Silences, SilentCloudTest,
    ::testing::Values(SilentCase{"CallNeverAnswered", [](StreamingHarness&) {}},
                      SilentCase{"InitWithoutOffer",
                                 [](StreamingHarness& h) { h.cloud().send(StreamingHarness::initResponse({"2"})); }},
                      SilentCase{"OfferWithoutCandidates",
                                 [](StreamingHarness& h) {
                                   h.cloud().send(StreamingHarness::initResponse({"2"}));
                                   Rtc::ScriptedOffer offer;
                                   offer.media = {Rtc::ScriptedOffer::video("0", "2-v")};
                                   h.cloud().send(StreamingHarness::offerResponse(offer.toSdp()));
                                 }}),
    [](const ::testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.name); });

// A session that ends before its bound, by the channel going and then by its last stream going,
// was not given up: the log never says it was, as at every exit of the program with cameras connecting.
TEST(ClientSessionTest, ASessionEndedBeforeItsBoundIsNotCalledUnconnected) {
  StreamingHarness harness;
  auto proxy = harness.service().createStream(liveRequest());
  ASSERT_TRUE(harness.cloud().waitForRequest(0, Request::kInit));
  harness.service().disconnect();
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return harness.logText().find("] restart\n") != std::string::npos; }));
  proxy.reset();
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return harness.logText().find("] stop\n") != std::string::npos; }));
  harness.releaseService();
  EXPECT_EQ(harness.logText().find("No connected peer connection"), std::string::npos) << harness.logText();
}

TEST(ClientSessionTest, StreamListChangesAreAskedForTogether) {
  StreamingHarness harness;
  auto first = harness.service().createStream(liveRequest());
  auto connection = harness.negotiate(0, {"2"}, {Rtc::ScriptedOffer::video("0", "2-v")});
  ASSERT_TRUE(connection);

  StreamRequestData other = liveRequest();
  other.channelId = "channel-2";
  StreamRequestData third = liveRequest();
  third.channelId = "channel-3";
  auto second = harness.service().createStream(other);
  auto last = harness.service().createStream(third);
  const auto ask = harness.cloud().waitForRequest(0, Request::kAskStreams);
  ASSERT_TRUE(ask);
  ASSERT_EQ(ask->ask_streams().streams_size(), 3);
  EXPECT_EQ(ask->ask_streams().streams(1).id(), "3");
  EXPECT_EQ(ask->ask_streams().streams(2).id(), "4");

  // The edge serves only two: the third hears it is refused.
  Seen seen;
  seen.attach(*last);
  FakeSignallingCloud::Response answer;
  auto* success = answer.mutable_success()->mutable_ask_streams_response()->mutable_success();
  success->add_streams()->set_id("2");
  success->add_streams()->set_id("3");
  harness.cloud().send(answer);
  EXPECT_TRUE(harness.cloud().waitUntil([&] { return !seen.errorList().empty(); }));
  EXPECT_EQ(seen.errorList(), std::vector<ConnectionError>{ConnectionError::kPermissionDenied});

  // Releasing streams asks for the shorter list.
  second.reset();
  last.reset();
  const auto shorter = harness.cloud().waitForRequest(0, Request::kAskStreams, 1);
  ASSERT_TRUE(shorter);
  EXPECT_EQ(shorter->ask_streams().streams_size(), 1);
  first.reset();
}

}  // namespace
}  // namespace Orvo::Driftwing::test

namespace Orvo::Driftwing::test {
namespace {

TEST(ClientSessionTest, HeadlessClientTapsEncodedFrames) {
  IService::Configuration configuration = StreamingHarness::testConfiguration();
  configuration.headless = true;
  StreamingHarness harness(configuration);
  StreamRequestData request = liveRequest(true);
  auto proxy = harness.service().createStream(request);
  std::mutex mutex;
  std::vector<EncodedFrame> frames;
  proxy->setEncodedFrameCallback([&](EncodedFrame frame) {
    std::lock_guard lock(mutex);
    frames.push_back(std::move(frame));
  });
  Rtc::ScriptedMedia audio = Rtc::ScriptedOffer::audio("1", "2-a");
  audio.codecs = {{8, "PCMA/8000"}};
  auto connection = harness.negotiate(0, {"2"}, {Rtc::ScriptedOffer::video("0", "2-v"), audio});
  ASSERT_TRUE(connection);
  auto receiver = connection->transceiverByMid("0")->scriptedReceiver();
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return receiver->frameTransformer() != nullptr; }));

  auto encoded = [](Rtc::MediaKind kind, uint32_t timestamp, int payloadType) {
    Rtc::EncodedFrame frame;
    frame.kind = kind;
    frame.rtpTimestamp = timestamp;
    frame.payloadType = payloadType;
    frame.keyFrame = true;
    frame.data = Rtc::SharedBytes::fromString(std::string_view("\x00\x00\x00\x01\x65", 5));
    return frame;
  };
  // Video: delivered and passed on to decoding; a stale timestamp is dropped on both paths.
  ASSERT_TRUE(connection->deliverFrame("0", encoded(Rtc::MediaKind::kVideo, 90000, 96)));
  connection->deliverFrame("0", encoded(Rtc::MediaKind::kVideo, 90000, 96));
  connection->deliverFrame("0", encoded(Rtc::MediaKind::kVideo, 180000, 97));
  EXPECT_EQ(receiver->framesToDecoder(), 1);
  // Audio: delivered, not passed on.
  auto audioReceiver = connection->transceiverByMid("1")->scriptedReceiver();
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return audioReceiver->frameTransformer() != nullptr; }));
  connection->deliverFrame("1", encoded(Rtc::MediaKind::kAudio, 8000, 8));
  EXPECT_EQ(audioReceiver->framesToDecoder(), 0);

  // The callbacks lock the same mutex: the handle goes first.
  proxy.reset();
  std::lock_guard lock(mutex);
  ASSERT_EQ(frames.size(), 2U);
  EXPECT_TRUE(std::holds_alternative<EncodedFrame::VideoCodec>(frames[0].codec));
  EXPECT_EQ(frames[0].timestamp, 1000000);
  EXPECT_TRUE(frames[0].keyFrame);
  EXPECT_EQ(frames[0].data->size(), 5U);
  EXPECT_EQ(std::get<EncodedFrame::AudioCodec>(frames[1].codec), EncodedFrame::AudioCodec::kPcma);
  EXPECT_EQ(frames[1].timestamp, 1000000);
}

}  // namespace
}  // namespace Orvo::Driftwing::test

namespace Orvo::Driftwing::test {
namespace {

// A peer may send frames that cannot be used by the thousand: each kind of warning is written once
// a second at most, so the log holds no more of them than the flood lasted seconds, and one.
TEST(ClientSessionTest, AFloodOfUnusableFramesWritesEachWarningOnceASecond) {
  IService::Configuration configuration = StreamingHarness::testConfiguration();
  configuration.headless = true;
  StreamingHarness harness(configuration);
  auto proxy = harness.service().createStream(liveRequest(true));
  Rtc::ScriptedMedia video = Rtc::ScriptedOffer::video("0", "2-v");
  video.codecs.emplace_back(97, "VP8/90000");
  auto connection = harness.negotiate(0, {"2"}, {video});
  ASSERT_TRUE(connection);
  auto receiver = connection->transceiverByMid("0")->scriptedReceiver();
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return receiver->frameTransformer() != nullptr; }));

  auto frame = [](Rtc::MediaKind kind, uint32_t timestamp, int payloadType) {
    Rtc::EncodedFrame encoded;
    encoded.kind = kind;
    encoded.rtpTimestamp = timestamp;
    encoded.payloadType = payloadType;
    encoded.data = Rtc::SharedBytes::fromString(std::string_view("\x00\x00\x00\x01\x41", 5));
    return encoded;
  };
  const auto began = std::chrono::steady_clock::now();
  constexpr uint32_t kFlood = 5000;
  for (uint32_t index = 0; index < kFlood; ++index) {
    connection->deliverFrame("0", frame(Rtc::MediaKind::kVideo, 3000 * (3 * index + 1), 50));
    connection->deliverFrame("0", frame(Rtc::MediaKind::kAudio, 3000 * (3 * index + 2), 96));
    connection->deliverFrame("0", frame(Rtc::MediaKind::kVideo, 3000 * (3 * index + 3), 97));
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began);
  const std::string log = harness.logText();
  for (const char* line : {"Payload type 50 not found in rtp map", "Video transformer received a non-video frame",
                           "Video codec VP8 not supported"}) {
    std::size_t count = 0;
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
      ++count;
    }
    EXPECT_GE(count, 1U) << line;
    EXPECT_LE(count, static_cast<std::size_t>(seconds.count()) + 1) << line;
  }
  proxy.reset();
}

TEST(ClientSessionTest, ReceivedH264IsDecodedForTheStream) {
  StreamingHarness harness;
  auto proxy = harness.service().createStream(liveRequest());
  Seen seen;
  seen.attach(*proxy);
  auto connection = harness.negotiate(0, {"2"}, {Rtc::ScriptedOffer::video("0", "2-v")});
  ASSERT_TRUE(connection);
  auto track = connection->transceiverByMid("0")->scriptedReceiver()->receiveTrack();
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return track->sinkCount() == 1; }));
  const auto units = encodedAccessUnits(AV_CODEC_ID_H264, 3);
  ASSERT_GE(units.size(), 3U);
  for (std::size_t index = 0; index < units.size(); ++index) {
    Rtc::EncodedFrame frame;
    frame.kind = Rtc::MediaKind::kVideo;
    frame.payloadType = 96;
    frame.rtpTimestamp = static_cast<uint32_t>(index * 9000);
    frame.data = Rtc::SharedBytes(units[index]);
    ASSERT_TRUE(connection->deliverFrame("0", frame));
  }
  EXPECT_EQ(seen.frameCount(), static_cast<int>(units.size()));
  EXPECT_EQ(seen.lastWidth, 160);
  proxy.reset();
}

}  // namespace
}  // namespace Orvo::Driftwing::test

namespace Orvo::Driftwing::test {
namespace {

TEST(ClientSessionTest, MjpegVideoIsNegotiatedAsH264AndReportedUnsupported) {
  StreamingHarness harness;
  auto proxy = harness.service().createStream(liveRequest());
  std::mutex mutex;
  std::vector<CodecSupport> support;
  proxy->setCodecSupportedChangedCallback([&](CodecSupport value) {
    std::lock_guard lock(mutex);
    support.push_back(value);
  });
  Rtc::ScriptedMedia mjpeg = Rtc::ScriptedOffer::video("0", "2-v");
  mjpeg.codecs = {{26, "JPEG/90000"}, {96, "H264/90000"}};
  ASSERT_TRUE(harness.cloud().waitForRequest(0, Request::kInit));
  harness.cloud().send(StreamingHarness::initResponse({"2"}));
  auto connection = harness.waitForPeerConnection();
  ASSERT_TRUE(connection);
  Rtc::ScriptedOffer offer;
  offer.media = {mjpeg};
  harness.cloud().send(StreamingHarness::offerResponse(offer.toSdp()));
  const auto answer = harness.cloud().waitForRequest(0, Request::kAnswer);
  ASSERT_TRUE(answer);

  // The media layer saw H.264 on payload 26; the edge gets its JPEG back in the answer.
  const auto remote = connection->remoteDescription();
  ASSERT_TRUE(remote);
  EXPECT_NE(remote->sdp.find("a=rtpmap:26 H264/90000"), std::string::npos);
  EXPECT_EQ(remote->sdp.find("JPEG"), std::string::npos);
  const std::string& answered = answer->answer().session_description().sdp();
  EXPECT_NE(answered.find("a=rtpmap:26 JPEG/90000"), std::string::npos);
  EXPECT_NE(answered.find("a=rtpmap:96 H264/90000"), std::string::npos);

  EXPECT_TRUE(harness.cloud().waitUntil([&] {
    std::lock_guard lock(mutex);
    return !support.empty();
  }));
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(support.front(), CodecSupport::kNotSupported);
  }
  proxy.reset();
}

TEST(ClientSessionTest, ProxyCommandsReachTheEdgeOverTheMainChannel) {
  StreamingHarness harness;
  StreamRequestData request = liveRequest();
  request.usePtz = true;
  auto proxy = harness.service().createStream(request);
  auto connection = harness.negotiate(0, {"2"}, {Rtc::ScriptedOffer::video("0", "2-v")});
  ASSERT_TRUE(connection);
  const auto init = harness.cloud().requests(0).front();
  EXPECT_TRUE(init.init().initial_streams(0).live().use_ptz());
  auto channel = connection->openDataChannel("", Rtc::DataState::kOpen);
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return channel->sent().size() == 1; }));

  proxy->ptzMove(3, -2);
  proxy->ptzStop();
  proxy->play(2.0F, false);  // nothing for a live consumer
  EXPECT_EQ(proxy->syncMarker(), 0U);
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return channel->sent().size() == 3; }));
  orvo::dcp::v1::ClientMsg move;
  const std::string_view bytes = channel->sent()[1].data.view();
  ASSERT_TRUE(move.ParseFromArray(bytes.data() + 4, static_cast<int>(bytes.size() - 4)));
  EXPECT_EQ(move.ptz_move().speed_x(), 3);
  EXPECT_EQ(move.ptz_move().speed_y(), -2);
  orvo::dcp::v1::ClientMsg stop;
  const std::string_view stopBytes = channel->sent()[2].data.view();
  ASSERT_TRUE(stop.ParseFromArray(stopBytes.data() + 4, static_cast<int>(stopBytes.size() - 4)));
  EXPECT_TRUE(stop.has_ptz_stop());
  proxy.reset();
}

}  // namespace
}  // namespace Orvo::Driftwing::test
