#include "webrtc_facade/scripted/manual_task_runner.h"
#include "webrtc_facade/scripted/scripted_factory.h"
#include "webrtc_facade/scripted/scripted_offer.h"

#include <gtest/gtest.h>

#include <thread>

namespace Orvo::Driftwing::Rtc {
namespace {

// Records what the peer connection reports, and checks that it reports on the signalling runner.
struct RecordingObserver : PeerConnectionObserver {
  explicit RecordingObserver(const TaskRunner& runner) : runner(runner) {}
  void note(std::string event) {
    EXPECT_TRUE(runner.isCurrent());
    events.push_back(std::move(event));
  }
  void onSignalingChange(SignalingState state) override { note("signaling " + std::string(signalingStateName(state))); }
  void onDataChannel(std::shared_ptr<DataChannel> channel) override {
    note("channel " + channel->label());
    channels.push_back(channel);
  }
  void onRenegotiationNeeded() override { note("renegotiate"); }
  void onConnectionChange(PeerConnectionState state) override {
    note("connection " + std::string(peerConnectionStateName(state)));
  }
  void onIceCandidate(const IceCandidate& candidate) override { note("candidate " + candidate.sdpMid); }
  void onSelectedCandidatePairChange(const CandidatePair& pair) override { note("pair " + pair.local.type); }
  void onTrack(std::shared_ptr<Transceiver> transceiver) override {
    note("track " + transceiver->receiver()->streamIds().at(0));
    tracks.push_back(transceiver);
  }
  void onRemoveTrack(std::shared_ptr<Receiver> receiver) override { note("remove " + receiver->streamIds().at(0)); }

  const TaskRunner& runner;
  std::vector<std::string> events;
  std::vector<std::shared_ptr<DataChannel>> channels;
  std::vector<std::shared_ptr<Transceiver>> tracks;
};

struct RecordingChannelObserver : DataChannelObserver {
  void onStateChange() override { states.push_back(channel->state()); }
  void onMessage(const DataBuffer& buffer) override { messages.emplace_back(buffer.data.view()); }
  DataChannel* channel = nullptr;
  std::vector<DataState> states;
  std::vector<std::string> messages;
};

// A decoder that "decodes" each frame into a buffer of its size.
struct SizeBuffer : VideoFrameBuffer {
  explicit SizeBuffer(int size) : size(size) {}
  bool isNative() const override { return true; }
  int width() const override { return size; }
  int height() const override { return 1; }
  int size;
};

struct CountingDecoder : VideoDecoder {
  bool configure(VideoCodec codec) override {
    configured = codec;
    return true;
  }
  DecodeResult decode(const EncodedFrame& frame) override {
    if (callback != nullptr) {
      callback->decoded(VideoFrame{std::make_shared<SizeBuffer>(static_cast<int>(frame.data.size())), frame.rtpTimestamp});
    }
    return DecodeResult::kOk;
  }
  void registerDecodedFrameCallback(DecodedFrameCallback* value) override { callback = value; }
  void release() override {}
  DecoderInfo info() const override { return {"counting", false}; }
  DecodedFrameCallback* callback = nullptr;
  std::optional<VideoCodec> configured;
};

struct CountingDecoderFactory : VideoDecoderFactory {
  std::vector<VideoFormat> supportedFormats() const override { return {{"H264", {}}, {"H265", {}}}; }
  std::unique_ptr<VideoDecoder> createDecoder(const VideoFormat& format) override {
    formats.push_back(format);
    return std::make_unique<CountingDecoder>();
  }
  std::vector<VideoFormat> formats;
};

struct CollectingSink : VideoSink {
  void onFrame(const VideoFrame& frame) override { sizes.push_back(frame.buffer->width()); }
  std::vector<int> sizes;
};

// Drops frames with odd timestamps and passes the others on.
struct OddDroppingTransformer : FrameTransformer {
  void transform(std::unique_ptr<EncodedFrame> frame) override {
    ++seen;
    if (frame->rtpTimestamp % 2 == 0 && sink) {
      sink->onTransformedFrame(std::move(frame));
    }
  }
  void registerSink(std::shared_ptr<TransformedFrameSink> value) override { sink = std::move(value); }
  void unregisterSink() override { sink.reset(); }
  std::shared_ptr<TransformedFrameSink> sink;
  int seen = 0;
};

class ScriptedPeerConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    decoders = std::make_shared<CountingDecoderFactory>();
    factory = std::make_unique<ScriptedFactory>(FactoryDependencies{runner, decoders, nullptr});
    connection = std::dynamic_pointer_cast<ScriptedPeerConnection>(factory->createPeerConnection(&observer, {}));
    ASSERT_TRUE(connection);
  }

  RtcError await(const std::function<void(CompletionCallback)>& start) {
    std::optional<RtcError> result;
    start([&](RtcError error) { result = std::move(error); });
    runner->runPending();
    EXPECT_TRUE(result) << "completion did not run";
    return result.value_or(RtcError::failure("no completion"));
  }

  RtcError applyOffer(const ScriptedOffer& offer) {
    return await([&](CompletionCallback done) {
      connection->setRemoteDescription({SdpType::kOffer, offer.toSdp()}, std::move(done));
    });
  }

  std::shared_ptr<ManualTaskRunner> runner = std::make_shared<ManualTaskRunner>();
  RecordingObserver observer{*runner};
  std::shared_ptr<CountingDecoderFactory> decoders;
  std::unique_ptr<ScriptedFactory> factory;
  std::shared_ptr<ScriptedPeerConnection> connection;
};

TEST_F(ScriptedPeerConnectionTest, OfferWithTracksIsAnswered) {
  ScriptedOffer offer;
  offer.media = {ScriptedOffer::video("0", "2-v"), ScriptedOffer::audio("1", "2-a")};
  ASSERT_TRUE(applyOffer(offer).ok);
  EXPECT_EQ(observer.events,
            (std::vector<std::string>{"signaling kHaveRemoteOffer", "track 2-v", "track 2-a"}));
  EXPECT_EQ(connection->signalingState(), SignalingState::kHaveRemoteOffer);
  ASSERT_EQ(observer.tracks.size(), 2u);
  EXPECT_EQ(observer.tracks[0]->mid(), "0");
  EXPECT_EQ(observer.tracks[0]->receiver()->track()->kindName(), "video");
  EXPECT_EQ(observer.tracks[1]->receiver()->track()->kindName(), "audio");

  ASSERT_TRUE(await([&](CompletionCallback done) { connection->setLocalDescription(std::move(done)); }).ok);
  const auto answer = connection->localDescription();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->type, SdpType::kAnswer);
  EXPECT_NE(answer->sdp.find("a=mid:0\r\na=recvonly"), std::string::npos);
  EXPECT_NE(answer->sdp.find("a=rtpmap:96 H264/90000"), std::string::npos);
  EXPECT_NE(answer->sdp.find("m=application"), std::string::npos);
  EXPECT_EQ(connection->signalingState(), SignalingState::kStable);
  EXPECT_TRUE(connection->currentRemoteDescription());
  EXPECT_EQ(connection->receivers().size(), 2u);
}

TEST_F(ScriptedPeerConnectionTest, ScriptedFailuresComplete) {
  connection->failNext(ScriptedPeerConnection::Operation::kSetRemoteDescription, "refused");
  const RtcError refused = applyOffer(ScriptedOffer{});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, "refused");
  EXPECT_FALSE(await([&](CompletionCallback done) {
                 connection->setRemoteDescription({SdpType::kOffer, "garbage"}, std::move(done));
               }).ok);
  // No remote description yet: candidates are refused.
  EXPECT_FALSE(await([&](CompletionCallback done) {
                 connection->addIceCandidate({"0", 0, "candidate:1 1 udp 1 127.0.0.1 5000 typ host"}, std::move(done));
               }).ok);
  ASSERT_TRUE(applyOffer(ScriptedOffer{}).ok);
  EXPECT_TRUE(await([&](CompletionCallback done) {
                connection->addIceCandidate({"0", 0, "candidate:1 1 udp 1 127.0.0.1 5000 typ host"}, std::move(done));
              }).ok);
  EXPECT_FALSE(await([&](CompletionCallback done) {
                 connection->addIceCandidate({"0", 0, "not a candidate"}, std::move(done));
               }).ok);
  EXPECT_EQ(connection->remoteCandidates().size(), 1u);
  connection->failNext(ScriptedPeerConnection::Operation::kSetLocalDescription);
  EXPECT_FALSE(await([&](CompletionCallback done) { connection->setLocalDescription(std::move(done)); }).ok);
}

TEST_F(ScriptedPeerConnectionTest, LocalTrackAsksForRenegotiationAndOffers) {
  ScriptedOffer offer;
  offer.media = {ScriptedOffer::video("0", "2-v")};
  ASSERT_TRUE(applyOffer(offer).ok);
  ASSERT_TRUE(await([&](CompletionCallback done) { connection->setLocalDescription(std::move(done)); }).ok);
  observer.events.clear();

  auto microphone = factory->createAudioTrack("2-m", AudioOptions{true, true, true, true});
  RtcError error;
  auto transceiver = connection->addTransceiver(microphone, {"2-m"}, &error);
  ASSERT_TRUE(transceiver);
  EXPECT_TRUE(error.ok);
  runner->runPending();
  EXPECT_EQ(observer.events, std::vector<std::string>{"renegotiate"});
  ASSERT_TRUE(await([&](CompletionCallback done) { connection->setLocalDescription(std::move(done)); }).ok);
  EXPECT_EQ(connection->localDescription()->type, SdpType::kOffer);
  EXPECT_NE(connection->localDescription()->sdp.find("a=msid:2-m 2-m"), std::string::npos);
  EXPECT_EQ(connection->signalingState(), SignalingState::kHaveLocalOffer);
  EXPECT_EQ(connection->senders().back()->track(), microphone);
  EXPECT_TRUE(transceiver->sender()->setTrack(nullptr));
  EXPECT_FALSE(transceiver->sender()->track());
}

TEST_F(ScriptedPeerConnectionTest, NetworkEventsReachTheObserverOnTheRunner) {
  connection->emitLocalCandidate({"0", 0, "candidate:1 1 udp 1 127.0.0.1 5000 typ host"});
  auto pair = CandidatePair{*parseCandidateLine("candidate:1 1 udp 1 127.0.0.1 5000 typ host"),
                            *parseCandidateLine("candidate:2 1 udp 1 127.0.0.1 6000 typ srflx")};
  std::thread other([&] {
    connection->connect(pair);
  });
  other.join();
  EXPECT_TRUE(observer.events.empty());
  runner->runPending();
  EXPECT_EQ(observer.events,
            (std::vector<std::string>{"candidate 0", "pair local", "connection kConnected"}));
  EXPECT_EQ(connection->connectionState(), PeerConnectionState::kConnected);

  connection->setStatsJson(R"([{"type":"transport","id":"T01"}])");
  std::string json;
  connection->getStats([&](std::string report) { json = std::move(report); });
  runner->runPending();
  EXPECT_EQ(json, R"([{"type":"transport","id":"T01"}])");

  // After close nothing reaches the observer; completions still run once, failed.
  connection->setConnectionState(PeerConnectionState::kFailed);
  connection->close();
  observer.events.clear();
  EXPECT_FALSE(applyOffer(ScriptedOffer{}).ok);
  EXPECT_TRUE(observer.events.empty());
  EXPECT_EQ(connection->connectionState(), PeerConnectionState::kClosed);
}

TEST_F(ScriptedPeerConnectionTest, DataChannelsCarryMessagesBothWays) {
  auto channel = connection->openDataChannel("dcp");
  runner->runPending();
  ASSERT_EQ(observer.channels.size(), 1u);
  DataChannel& seen = *observer.channels[0];
  EXPECT_EQ(seen.label(), "dcp");
  RecordingChannelObserver channelObserver;
  channelObserver.channel = &seen;
  seen.registerObserver(&channelObserver);
  EXPECT_FALSE(seen.send({SharedBytes::fromString("early"), true}));

  channel->setState(DataState::kOpen);
  channel->receive("one");
  channel->receive("two");
  runner->runPending();
  EXPECT_EQ(channelObserver.states, std::vector<DataState>{DataState::kOpen});
  EXPECT_EQ(channelObserver.messages, (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(seen.send({SharedBytes::fromString("reply"), true}));
  ASSERT_EQ(channel->sent().size(), 1u);
  EXPECT_EQ(channel->sent()[0].data.view(), "reply");
  channel->refuseSends(true);
  EXPECT_FALSE(seen.send({SharedBytes::fromString("refused"), true}));

  // Messages without an observer wait for the next one.
  seen.unregisterObserver();
  channel->receive("held");
  runner->runPending();
  EXPECT_EQ(channelObserver.messages.size(), 2u);
  RecordingChannelObserver later;
  later.channel = &seen;
  seen.registerObserver(&later);
  runner->runPending();
  EXPECT_EQ(later.messages, std::vector<std::string>{"held"});

  seen.unregisterObserver();
  channel->setState(DataState::kClosed);
  runner->runPending();
  EXPECT_EQ(channelObserver.states.size(), 1u);
  EXPECT_EQ(seen.state(), DataState::kClosed);
}

TEST_F(ScriptedPeerConnectionTest, FramesPassTransformerDecoderAndSinks) {
  ScriptedOffer offer;
  offer.media = {ScriptedOffer::video("0", "2-v")};
  offer.media[0].codecs = {{96, "H264/90000"}, {98, "H265/90000"}};
  ASSERT_TRUE(applyOffer(offer).ok);
  auto transceiver = connection->transceiverByMid("0");
  ASSERT_TRUE(transceiver);
  auto track = std::dynamic_pointer_cast<VideoTrack>(transceiver->receiver()->track());
  ASSERT_TRUE(track);
  CollectingSink sink;
  track->addOrUpdateSink(&sink);

  auto frame = [](std::uint32_t timestamp, std::size_t size) {
    EncodedFrame value;
    value.data = SharedBytes(std::vector<std::uint8_t>(size, 1));
    value.rtpTimestamp = timestamp;
    value.payloadType = 98;
    return value;
  };
  EXPECT_TRUE(connection->deliverFrame("0", frame(1, 10)));
  EXPECT_EQ(sink.sizes, std::vector<int>{10});
  ASSERT_EQ(decoders->formats.size(), 1u);
  EXPECT_EQ(decoders->formats[0].name, "H265");

  auto transformer = std::make_shared<OddDroppingTransformer>();
  transceiver->receiver()->setFrameTransformer(transformer);
  connection->deliverFrame("0", frame(3, 11));
  connection->deliverFrame("0", frame(4, 12));
  EXPECT_EQ(transformer->seen, 2);
  EXPECT_EQ(sink.sizes, (std::vector<int>{10, 12}));

  track->setEnabled(false);
  connection->deliverFrame("0", frame(6, 13));
  track->setEnabled(true);
  track->removeSink(&sink);
  connection->deliverFrame("0", frame(8, 14));
  EXPECT_EQ(sink.sizes, (std::vector<int>{10, 12}));
  EXPECT_FALSE(connection->deliverFrame("9", frame(10, 1)));

  bool restarted = false;
  EXPECT_TRUE(transceiver->restartReceiving([&] { restarted = true; }));
  runner->runPending();
  EXPECT_TRUE(restarted);
  connection->deliverFrame("0", frame(12, 1));
  EXPECT_EQ(transceiver->scriptedReceiver()->decodersCreated(), 2);

  transceiver->receiver()->setFrameTransformer(nullptr);
  EXPECT_FALSE(transformer->sink);
}

TEST_F(ScriptedPeerConnectionTest, RemovedTrackIsReported) {
  ScriptedOffer offer;
  offer.media = {ScriptedOffer::video("0", "2-v")};
  ASSERT_TRUE(applyOffer(offer).ok);
  ASSERT_TRUE(await([&](CompletionCallback done) { connection->setLocalDescription(std::move(done)); }).ok);
  observer.events.clear();
  offer.media[0].direction = "inactive";
  ASSERT_TRUE(applyOffer(offer).ok);
  EXPECT_EQ(observer.events, (std::vector<std::string>{"signaling kHaveRemoteOffer", "remove 2-v"}));
}

TEST(ScriptedFactory, RefusesOnRequestAndWithoutObserver) {
  auto runner = std::make_shared<ManualTaskRunner>();
  ScriptedFactory factory(FactoryDependencies{runner, nullptr, nullptr});
  RecordingObserver observer(*runner);
  EXPECT_FALSE(factory.createPeerConnection(nullptr, {}));
  factory.refuseNextPeerConnection();
  EXPECT_FALSE(factory.createPeerConnection(&observer, {}));
  PeerConnectionConfig config;
  config.iceServers = {{{"turn:turn.example.org:3478"}, "user", "secret"}};
  auto connection = factory.createPeerConnection(&observer, config);
  ASSERT_TRUE(connection);
  EXPECT_EQ(factory.lastPeerConnection()->config().iceServers, config.iceServers);
}

}  // namespace
}  // namespace Orvo::Driftwing::Rtc
