/*
 * Drives the WebRTC peer connection of a client, from its creation in onInit to the periodic
 * statistics. Descriptions from the server have their SDP rewritten for MJPEG before they reach
 * the connection, and local ones are rewritten the other way before they are sent. Calls that
 * finish through a callback are wrapped in awaitCallback, so coroutines wait for them with the
 * gRPC context's executor, while connection events start coroutines through spawn when they have
 * something to send. Until onInit has created peerConnection_, the methods that need it return
 * false, zero or nothing.
 */
#include "async_callback.h"
#include "client.h"
#include "factory.h"
#include "service.h"
#include "signalling/ended_sections.h"
#include "signalling/ice_configuration.h"
#include "signalling/sdp_type.h"
#include "stream.h"

#include "agrpc/grpc_context.h"
#include "webrtc_facade/peer_connection_factory.h"

#include <boost/asio/this_coro.hpp>

namespace Orvo::Driftwing {

namespace webrtcMessages = systems::orvo::api::desktop::v2::common::video::webrtc;
namespace video = systems::orvo::api::desktop::v2::common::video;

Rtc::SessionDescription Client::mungeInSdp(const Rtc::SessionDescription& description) {
  Rtc::SessionDescription copy = description;
  copy.sdp = mjpeg_.rewriteReceived(description.sdp);
  logger_.trace("MJPEG payload id: {}", mjpeg_.payloadType().value_or(""));
  return copy;
}

Rtc::SessionDescription Client::mungeOutSdp(const Rtc::SessionDescription& description) const {
  Rtc::SessionDescription copy = description;
  copy.sdp = mjpeg_.rewriteSent(description.sdp);
  return copy;
}

bool Client::onInit(const signalling::StreamWebrtcResponse_Success_Init& init) {
  Rtc::PeerConnectionConfig config;
  for (IceServerEntry& entry : iceServerEntries(init.ice_servers(), service_.configuration().turnOverTcp)) {
    config.iceServers.push_back(Rtc::IceServer{std::move(entry.urls), std::move(entry.username),
                                               std::move(entry.password)});
  }
  Factory* factory = service_.factory();
  // Without a factory the result is null, and onInit reports that as false just as it does a
  // failed creation.
  peerConnection_ = factory != nullptr
                        ? factory->createPeerConnection(this, config.iceServers, service_.configuration().allowLargeRtpPackets)
                        : nullptr;
  return peerConnection_ != nullptr;
}

boost::asio::awaitable<bool> Client::setRemoteDescription(const Rtc::SessionDescription& description) {
  if (!peerConnection_) {
    co_return false;
  }
  // The coroutine keeps its own copy of the pointer, because peerConnection_ may be changed while
  // it is suspended.
  auto connection = peerConnection_;
  const Rtc::RtcError error = co_await awaitCallback<Rtc::RtcError>(
      grpcContext_.get_executor(),
      [&](std::function<void(Rtc::RtcError)> done) { connection->setRemoteDescription(description, std::move(done)); });
  // RtcError converts to true on success, so the negated test is the failure branch.
  if (!error) {
    logger_.error("set remote description failed: {}", error.message);
  }
  co_return error.ok;
}

// No description is passed in: the connection makes one to fit its signalling state, which onOffer
// then sends as an answer and renegotiate as an offer.
boost::asio::awaitable<bool> Client::setLocalDescription() {
  if (!peerConnection_) {
    co_return false;
  }
  auto connection = peerConnection_;
  const Rtc::RtcError error = co_await awaitCallback<Rtc::RtcError>(
      grpcContext_.get_executor(),
      [&](std::function<void(Rtc::RtcError)> done) { connection->setLocalDescription(std::move(done)); });
  if (!error) {
    logger_.error("set local description failed: {}", error.message);
  }
  co_return error.ok;
}

std::optional<webrtcMessages::SessionDescription> Client::localDescriptionMessage() const {
  if (!peerConnection_) {
    return std::nullopt;
  }
  std::optional<Rtc::SessionDescription> local = peerConnection_->localDescription();
  if (!local) {
    return std::nullopt;
  }
  // Only the outgoing copy is rewritten; the description held by the connection stays as it was
  // set.
  const Rtc::SessionDescription munged = mungeOutSdp(*local);
  webrtcMessages::SessionDescription message;
  message.set_type(std::string(sdpTypeName(munged.type)));
  message.set_sdp(munged.sdp);
  return message;
}

boost::asio::awaitable<bool> Client::onOffer(const webrtcMessages::SessionDescription& offer) {
  // Turns off the default by which a co_await throws once cancellation was requested, so an
  // exchange that has begun is not cut off by that exception between the remote description and
  // the answer.
  co_await boost::asio::this_coro::throw_if_cancelled(false);
  const std::optional<SdpType> type = sdpTypeFromName(offer.type());
  if (!type) {
    logger_.error("unknown description type {}", offer.type());
    co_return false;
  }
  const Rtc::SessionDescription munged = mungeInSdp(Rtc::SessionDescription{*type, offer.sdp()});
  if (!peerConnection_) {
    co_return false;
  }
  // The remote offer has to be applied first, since the local description that follows is the
  // answer to it.
  if (!co_await setRemoteDescription(munged)) {
    co_return false;
  }
  if (!co_await setLocalDescription()) {
    co_return false;
  }
  std::optional<webrtcMessages::SessionDescription> local = localDescriptionMessage();
  if (!local) {
    co_return false;
  }
  signalling::StreamWebrtcRequest_Answer answer;
  *answer.mutable_session_description() = std::move(*local);
  // The index picks the variant alternative: 2 is an ICE candidate, 3 an offer, 4 an answer and 5
  // the connection report, so reordering SignalingRequest means changing these calls too.
  co_await sendRequest(SignalingRequest(std::in_place_index<4>, std::move(answer)));
  co_return true;
}

boost::asio::awaitable<bool> Client::onAnswer(const webrtcMessages::SessionDescription& answer) {
  const std::optional<SdpType> type = sdpTypeFromName(answer.type());
  if (!type) {
    logger_.error("unknown description type {}", answer.type());
    co_return false;
  }
  // The rewritten description is a temporary that lives until this whole co_await expression ends,
  // which is what lets setRemoteDescription take it by reference.
  co_return co_await setRemoteDescription(mungeInSdp(Rtc::SessionDescription{*type, answer.sdp()}));
}

boost::asio::awaitable<bool> Client::addIceCandidate(const webrtcMessages::IceCandidate& candidate) {
  if (!peerConnection_) {
    co_return false;
  }
  auto connection = peerConnection_;
  Rtc::IceCandidate remote{candidate.sdp_mid(), candidate.sdp_mline_index(), candidate.sdp()};
  const Rtc::RtcError error = co_await awaitCallback<Rtc::RtcError>(
      grpcContext_.get_executor(),
      [&](std::function<void(Rtc::RtcError)> done) { connection->addIceCandidate(remote, std::move(done)); });
  if (!error) {
    logger_.error("add ice candidate failed: {}", error.message);
  }
  co_return error.ok;
}

void Client::onRenegotiationNeeded() { spawn(renegotiate(), true); }

// Sends a fresh offer, but only once the connection has accepted its local description; on failure
// nothing is sent and no retry is made here.
boost::asio::awaitable<void> Client::renegotiate() {
  logger_.trace("renegotiation started");
  if (!co_await setLocalDescription()) {
    logger_.trace("renegotiation ended");
    co_return;
  }
  std::optional<webrtcMessages::SessionDescription> local = localDescriptionMessage();
  if (!local) {
    co_return;
  }
  signalling::StreamWebrtcRequest_Offer offer;
  *offer.mutable_session_description() = std::move(*local);
  co_await sendRequest(SignalingRequest(std::in_place_index<3>, std::move(offer)));
  logger_.trace("renegotiation ended");
}

void Client::onIceCandidate(const Rtc::IceCandidate& candidate) { spawn(sendIceCandidate(candidate), true); }

// Takes the candidate by value so that it is copied into the coroutine frame; the reference given
// to onIceCandidate need not outlive that callback.
boost::asio::awaitable<void> Client::sendIceCandidate(Rtc::IceCandidate candidate) {
  signalling::StreamWebrtcRequest_NewIceCandidate request;
  auto* message = request.mutable_candidate();
  message->set_sdp_mid(candidate.sdpMid);
  message->set_sdp_mline_index(candidate.sdpMLineIndex);
  message->set_sdp(candidate.candidate);
  co_await sendRequest(SignalingRequest(std::in_place_index<2>, std::move(request)));
}

void Client::onSignalingChange(Rtc::SignalingState state) {
  logger_.trace("signaling state changed to {}", Rtc::signalingStateName(state));
}

void Client::onIceConnectionChange(Rtc::IceConnectionState state) {
  logger_.trace("ice connection state changed to {}", Rtc::iceConnectionStateName(state));
}

void Client::onIceGatheringChange(Rtc::IceGatheringState state) {
  logger_.trace("ice gathering state changed to {}", Rtc::iceGatheringStateName(state));
}

void Client::onConnectionChange(Rtc::PeerConnectionState state) {
  logger_.info("peer connection state changed to {}", Rtc::peerConnectionStateName(state));
  // Each of these states sets restartEvent_, which also ends the statistics task started in
  // updateStreams.
  if (state == Rtc::PeerConnectionState::kDisconnected || state == Rtc::PeerConnectionState::kFailed ||
      state == Rtc::PeerConnectionState::kClosed) {
    restartEvent_.set();
  }
  // Streams hear true for kConnected alone; every other state, including one that comes before the
  // connection is made, is reported as false.
  const bool connected = state == Rtc::PeerConnectionState::kConnected;
  for (const auto& stream : liveStreams()) {
    stream->setConnectionStatus(connected);
  }
  if (connected) {
    const auto latency = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                callStartedAt_);
    logger_.critical("Connection time: {}", latency.count());
    connectedAt_ = std::chrono::steady_clock::now();
    spawn(sendConnectionAnalytics(latency, selectedLocalCandidate_), true);
  }
}

void Client::onSelectedCandidatePairChange(const Rtc::CandidatePair& pair) {
  logger_.info("ice selected pair local:{};remote:{}", pair.local.toString(), pair.remote.toString());
  selectedLocalCandidate_ = pair.local;
}

// Reports how the connection was made. Without a selected local candidate there is nothing to
// describe, so no message goes out.
boost::asio::awaitable<void> Client::sendConnectionAnalytics(std::chrono::milliseconds latency,
                                                             std::optional<Rtc::Candidate> candidate) {
  if (!candidate) {
    co_return;
  }
  signalling::StreamWebrtcRequest_PeerConnectionEstablished message;
  message.mutable_latency()->set_seconds(latency.count() / 1000);
  // The latency is split into whole seconds and the rest in nanoseconds: 2345 ms gives 2 and
  // 345000000. The largest rest, 999 ms, is 999000000 and fits int32_t.
  message.mutable_latency()->set_nanos(static_cast<int32_t>(latency.count() % 1000) * 1000000);

  switch (candidate->adapterType) {
    case Rtc::AdapterType::kEthernet:
      message.set_network_technology_type(video::NETWORK_TECHNOLOGY_TYPE_ETHERNET);
      break;
    case Rtc::AdapterType::kWifi:
      message.set_network_technology_type(video::NETWORK_TECHNOLOGY_TYPE_WIFI);
      break;
    case Rtc::AdapterType::kCellular:
    case Rtc::AdapterType::kCellular2G:
    case Rtc::AdapterType::kCellular3G:
    case Rtc::AdapterType::kCellular4G:
    case Rtc::AdapterType::kCellular5G:
      message.set_network_technology_type(video::NETWORK_TECHNOLOGY_TYPE_CELLULAR);
      break;
    default:
      message.set_network_technology_type(video::NETWORK_TECHNOLOGY_TYPE_UNSPECIFIED);
      break;
  }
  if (candidate->protocol == "udp") {
    message.set_transport_protocol_type(video::TRANSPORT_PROTOCOL_TYPE_UDP);
  } else if (candidate->protocol == "tcp") {
    message.set_transport_protocol_type(video::TRANSPORT_PROTOCOL_TYPE_TCP);
  } else {
    message.set_transport_protocol_type(video::TRANSPORT_PROTOCOL_TYPE_UNSPECIFIED);
  }
  // WebRTC calls a host candidate local. Server and peer reflexive candidates share one value
  // below, and a name not listed becomes UNSPECIFIED.
  if (candidate->type == "local") {
    message.set_ice_candidate_type(video::ICE_CANDIDATE_TYPE_HOST);
  } else if (candidate->type == "stun" || candidate->type == "srflx" || candidate->type == "prflx") {
    message.set_ice_candidate_type(video::ICE_CANDIDATE_TYPE_REFLEXIVE);
  } else if (candidate->type == "relay") {
    message.set_ice_candidate_type(video::ICE_CANDIDATE_TYPE_RELAY);
  } else {
    message.set_ice_candidate_type(video::ICE_CANDIDATE_TYPE_UNSPECIFIED);
  }
  co_await sendRequest(SignalingRequest(std::in_place_index<5>, std::move(message)));
}

bool Client::isConnected() const {
  return peerConnection_ && peerConnection_->connectionState() == Rtc::PeerConnectionState::kConnected;
}

std::size_t Client::endedSectionCount() const {
  const std::optional<Rtc::SessionDescription> remote =
      peerConnection_ ? peerConnection_->remoteDescription() : std::nullopt;
  return remote ? endedSections(remote->sdp) : 0;
}

// Never returns by itself; updateStreams runs it beside events that cancel it. The pause starts
// after a pass is finished, so passes are somewhat more than a second apart.
boost::asio::awaitable<void> Client::runStatistics() {
  for (;;) {
    co_await processStatistics();
    co_await waitFor(std::chrono::milliseconds(1000));
  }
}

boost::asio::awaitable<void> Client::processStatistics() {
  if (!peerConnection_) {
    co_return;
  }
  auto connection = peerConnection_;
  const std::string json = co_await awaitCallback<std::string>(
      grpcContext_.get_executor(),
      [&](std::function<void(std::string)> done) { connection->getStats(std::move(done)); });
  // The connection may have been dropped while the report was being gathered, so the member is
  // tested again before use.
  if (!peerConnection_) {
    co_return;
  }
  // The current description is the one last negotiated to completion, so an offer still in
  // progress is not paired with these statistics.
  const std::optional<Rtc::SessionDescription> remote = peerConnection_->currentRemoteDescription();
  if (!remote) {
    co_return;
  }
  logger_.trace("client: GetStats callBack {}", json);
  for (const auto& stream : liveStreams()) {
    if (stream->request().statistics) {
      stream->processStatistics(json, remote->sdp);
    }
  }
}

}  // namespace Orvo::Driftwing
