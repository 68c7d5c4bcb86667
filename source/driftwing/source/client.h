#pragma once

#include "event.h"
#include "log_rate_limiter/log_rate_limiter.h"
#include "signaling_rpc.h"
#include "signalling/mjpeg_sdp_rewriter.h"
#include "signalling/stream_list.h"
#include "streaming_interface.h"
#include "use_counter.h"

#include "orvo/dcp/v1/dcp.pb.h"
#include "webrtc_facade/peer_connection.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/channel.hpp>
#include <boost/container/flat_map.hpp>
#include <spdlog/logger.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace agrpc {
class GrpcContext;
}

namespace Orvo::Driftwing {

class ByteBudget;
class DataChannel;
class FrameTransformer;
class Service;
class Stream;

// The library's connection to one video edge in one space: one signalling session at a time with
// the cloud (reconnecting with back-off), one peer connection, its data channels and the streams
// the application asked for. Everything runs on the gRPC thread (the media layer's signalling
// thread) unless a member says otherwise.
class Client : public Rtc::PeerConnectionObserver, public std::enable_shared_from_this<Client> {
 public:
  Client(std::string videoEdgeId, std::string spaceId, Service& service, std::shared_ptr<RpcFactory> rpcFactory,
         bool headless);
  ~Client() override;
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // --- Session ---
  void start();
  // Ends everything the client runs; completes when its last task has ended.
  boost::asio::awaitable<void> stop();
  // Any thread: the same request without waiting.
  void tryStop();
  // Any thread: ends the current session; the client reconnects by itself.
  void restart();
  bool isConnected() const;
  // The ended media sections the connection's description holds: one the edge ended stays there,
  // and so does what the media layer keeps of it, until the connection goes.
  std::size_t endedSectionCount() const;
  // Stopped, and no task of it runs or waits to: no thread reaches it or its streams any more.
  bool hasEnded() const { return stopEvent_.isSet() && useCounter_.count() == 0; }
  const std::string& videoEdgeId() const { return videoEdgeId_; }
  const std::string& spaceId() const { return spaceId_; }
  Event& restartEvent() { return restartEvent_; }
  agrpc::GrpcContext& grpcContext() const { return grpcContext_; }
  UseCounter& useCounter() { return useCounter_; }
  spdlog::logger& logger() { return logger_; }

  // --- Streams ---
  std::shared_ptr<Stream> addStream(const StreamRequestData& request, IStream::StreamCallbacks callbacks = {});
  std::shared_ptr<Stream> findStream(const StreamRequestData& request);
  int32_t calculateStreamID(const StreamRequestData& request, const Stream* exclude) const;
  void updateStreamTracks(Stream& stream);
  // Whether a live stream other than `stream` holds `track` (gRPC thread).
  bool servesAnother(const Stream& stream, const std::shared_ptr<Rtc::MediaTrack>& track) const;

  // --- Stream list ---
  void updateStreams();
  // Any thread: sends the wanted list without the gathering wait.
  void forceRequest();
  bool isAskingStreams() const { return askingStreams_; }
  bool willUpdateStreams() const { return streamsChangedEvent_.isSet(); }

  // --- Data-channel protocol (sending and markers: any thread) ---
  bool sendMessage(const orvo::dcp::v1::ClientMsg& message);
  bool sendExportArchiveMessage(const orvo::dcp::v1::ClientMsg& message);
  uint32_t nextDcpTag() { return dcpTagCounter_++; }
  uint32_t syncMarker() const { return dcpSyncMarker_.load(); }
  uint32_t nextDcpSyncMarker() { return ++dcpSyncMarker_; }

  // --- Observer of the peer connection ---
  void onSignalingChange(Rtc::SignalingState state) override;
  void onDataChannel(std::shared_ptr<Rtc::DataChannel> channel) override;
  void onRenegotiationNeeded() override;
  void onIceConnectionChange(Rtc::IceConnectionState state) override;
  void onConnectionChange(Rtc::PeerConnectionState state) override;
  void onIceGatheringChange(Rtc::IceGatheringState state) override;
  void onIceCandidate(const Rtc::IceCandidate& candidate) override;
  void onSelectedCandidatePairChange(const Rtc::CandidatePair& pair) override;
  void onTrack(std::shared_ptr<Rtc::Transceiver> transceiver) override;
  void onRemoveTrack(std::shared_ptr<Rtc::Receiver> receiver) override;

 private:
  using RequestChannel = boost::asio::experimental::channel<boost::asio::any_io_executor,
                                                            void(boost::system::error_code, SignalingRequest)>;

  // Spawns a detached task holding one use; it races `task` against the restart event when
  // `untilRestart`, and drops an exception that escapes it.
  void spawn(boost::asio::awaitable<void> task, bool untilRestart);
  boost::asio::awaitable<void> run();
  boost::asio::awaitable<void> runConnectionBidi();
  // Ends the session when it has not connected within the configured bound.
  boost::asio::awaitable<void> giveUpUnconnected();
  void finalAction(Rpc& rpc);
  boost::asio::awaitable<void> readBidiLoop(Rpc& rpc);
  boost::asio::awaitable<void> writeBidiLoop(Rpc& rpc);
  boost::asio::awaitable<bool> handleResponse(SignalingResponse& response);
  boost::asio::awaitable<bool> sendRequest(const SignalingRequest& request);
  void processFailure(ConnectionError error);
  // Tells the streams of a failure (kUnknown) once enough sessions in a row have failed.
  void reportFailedSessions(int failedInARow);
  // True when the whole time passed, false when the wait was cancelled.
  boost::asio::awaitable<bool> waitFor(std::chrono::milliseconds duration) const;

  // Negotiation.
  Rtc::SessionDescription mungeInSdp(const Rtc::SessionDescription& description);
  Rtc::SessionDescription mungeOutSdp(const Rtc::SessionDescription& description) const;
  bool onInit(const signalling::StreamWebrtcResponse_Success_Init& init);
  boost::asio::awaitable<bool> onOffer(const systems::orvo::api::desktop::v2::common::video::webrtc::SessionDescription&);
  boost::asio::awaitable<bool> onAnswer(const systems::orvo::api::desktop::v2::common::video::webrtc::SessionDescription&);
  boost::asio::awaitable<bool> setRemoteDescription(const Rtc::SessionDescription& description);
  boost::asio::awaitable<bool> setLocalDescription();
  boost::asio::awaitable<bool> addIceCandidate(
      const systems::orvo::api::desktop::v2::common::video::webrtc::IceCandidate& candidate);
  boost::asio::awaitable<void> processStatistics();
  boost::asio::awaitable<void> sendIceCandidate(Rtc::IceCandidate candidate);
  boost::asio::awaitable<void> renegotiate();
  boost::asio::awaitable<void> sendConnectionAnalytics(std::chrono::milliseconds latency,
                                                       std::optional<Rtc::Candidate> candidate);
  boost::asio::awaitable<void> runStatistics();
  std::optional<systems::orvo::api::desktop::v2::common::video::webrtc::SessionDescription> localDescriptionMessage()
      const;

  // Streams and tracks.
  void streamDeleter(Stream* stream);
  std::vector<std::shared_ptr<Stream>> liveStreams() const;
  void provideMicrophone(const std::shared_ptr<Stream>& stream);
  void removeMicrophone(const std::string& trackId);
  void setFrameTransformer(const std::shared_ptr<Rtc::Transceiver>& transceiver, const std::shared_ptr<Stream>& stream,
                           bool video, bool passOn);
  boost::asio::awaitable<void> restartReceivers(const std::vector<std::string>& ids);
  void restartStreams(const std::vector<std::string>& ids);

  // Stream list.
  boost::asio::awaitable<void> askStreamsLoop();
  boost::asio::awaitable<bool> askStreams();
  void processFilteredStreams(const google::protobuf::RepeatedPtrField<SignallingStream>& answered);

  // Data-channel protocol.
  boost::asio::awaitable<void> runDataChannel(std::shared_ptr<Rtc::DataChannel> channel);
  boost::asio::awaitable<void> runDCP(DataChannel& channel);
  // Makes the channel the one of its role; the one it replaces is retired and not kept.
  void retireReplaced(const std::shared_ptr<DataChannel>& channel, std::weak_ptr<DataChannel>& role);
  bool sendMessageInternal(const orvo::dcp::v1::ClientMsg& message, Rtc::DataChannel& channel);
  void routeMessage(const orvo::dcp::v1::ServerMsg& message);
  boost::asio::awaitable<void> runMjpegProcessing();
  bool processMjpeg();

  agrpc::GrpcContext& grpcContext_;
  const std::string videoEdgeId_;
  const std::string spaceId_;
  Service& service_;
  Event stopEvent_;
  Event streamsChangedEvent_;
  Event forceRequestEvent_;
  Event restartEvent_;
  Event statisticsEvent_;
  Event askStreamsAnsweredEvent_;
  Event mjpegEvent_;
  UseCounter useCounter_;
  std::chrono::steady_clock::time_point callStartedAt_;
  std::optional<std::chrono::steady_clock::time_point> connectedAt_;
  bool lastFailureOffline_ = false;
  // The session's failure reached the streams through processFailure.
  bool failureReported_ = false;
  std::shared_ptr<RpcFactory> rpcFactory_;
  RequestChannel requestChannel_;
  std::shared_ptr<Rtc::PeerConnection> peerConnection_;
  std::vector<SignallingStream> wantedStreams_;
  std::vector<SignallingStream> requestedStreams_;
  std::vector<SignallingStream> acceptedStreams_;
  std::vector<std::weak_ptr<Stream>> streams_;
  std::map<std::string, std::shared_ptr<FrameTransformer>> frameTransformers_;
  std::shared_ptr<Rtc::Transceiver> microphoneTransceiver_;
  std::shared_ptr<Rtc::MediaTrack> microphoneTrack_;
  bool askingStreams_ = false;
  uint32_t dcpTagCounter_ = 0;
  boost::container::flat_map<std::string, int32_t> trackStreamIds_;
  std::atomic<uint32_t> dcpSyncMarker_ = 0;
  // What the data channels' queues hold together, whichever channels the edge opens.
  std::shared_ptr<ByteBudget> dataBudget_;
  mutable std::mutex dataChannelMutex_;
  std::weak_ptr<DataChannel> mainDataChannel_;
  std::weak_ptr<DataChannel> exportDataChannel_;
  // An edge may replace its channels without end; used on the gRPC thread.
  orvo::desktop::utils::LogRateLimiter replacedChannelLines_;
  std::optional<orvo::dcp::v1::ServerMsg> serverHello_;
  std::optional<Rtc::Candidate> selectedLocalCandidate_;
  spdlog::logger logger_;
  MjpegSdpRewriter mjpeg_;
  const bool headless_;
};

}  // namespace Orvo::Driftwing
