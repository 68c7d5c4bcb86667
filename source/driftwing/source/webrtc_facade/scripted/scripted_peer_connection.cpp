/*
 * Simulates a peer connection in memory: descriptions are exchanged as SDP text, while transport
 * states, candidates and frames come from the script. Calls change the state under mutex_ and
 * queue observer calls and completions on the signalling runner, so results arrive only when that
 * runner executes them. The runner must queue tasks and not run them inside post(), because many
 * posts happen with mutex_ held and the observer tasks lock it again. After close() the observer
 * hears nothing more, but completions are still called.
 */
#include "webrtc_facade/scripted/scripted_peer_connection.h"

#include "webrtc_facade/scripted/scripted_offer.h"

#include <sstream>

namespace Orvo::Driftwing::Rtc {

namespace {

// Mirrors a direction to the other side's view; sendrecv and inactive read the same from both
// sides and are returned unchanged.
std::string reversedDirection(const std::string& direction) {
  if (direction == "sendonly") {
    return "recvonly";
  }
  if (direction == "recvonly") {
    return "sendonly";
  }
  return direction;
}

bool remoteSends(const std::string& direction) { return direction == "sendonly" || direction == "sendrecv"; }

}  // namespace

ScriptedPeerConnection::ScriptedPeerConnection(std::shared_ptr<TaskRunner> signalling, PeerConnectionObserver* observer,
                                               PeerConnectionConfig config,
                                               std::shared_ptr<VideoDecoderFactory> decoders)
    : signalling_(std::move(signalling)),
      observer_(observer),
      config_(std::move(config)),
      decoders_(std::move(decoders)) {}

void ScriptedPeerConnection::post(std::function<void(PeerConnectionObserver&)> call) {
  // The weak pointer keeps queued tasks from prolonging the connection's life. closed() is tested
  // when the task runs, so calls already queued at close() are dropped too. observer_ is a plain
  // pointer and has to stay valid while the connection is open.
  signalling_->post([weak = weak_from_this(), call = std::move(call)] {
    auto self = weak.lock();
    if (!self || self->closed()) {
      return;
    }
    call(*self->observer_);
  });
}

void ScriptedPeerConnection::complete(CompletionCallback done, RtcError error) {
  if (done) {
    // Unlike post(), this does not look at closed(): a caller waiting for a completion gets one
    // even on a closed connection.
    signalling_->post([done = std::move(done), error = std::move(error)] { done(error); });
  }
}

// Returns true if the operation has to fail, with the reason in `message`. It locks mutex_ itself,
// so callers use it before taking the lock. A closed connection fails every time and leaves an
// armed failure in place; otherwise the failure is erased and hits one call only.
bool ScriptedPeerConnection::takeFailure(Operation operation, std::string& message) {
  std::lock_guard lock(mutex_);
  if (closed_) {
    message = "peer connection closed";
    return true;
  }
  auto found = failures_.find(operation);
  if (found == failures_.end()) {
    return false;
  }
  message = std::move(found->second);
  failures_.erase(found);
  return true;
}

void ScriptedPeerConnection::setSignalingState(SignalingState state) {
  // Called with mutex_ held.
  if (signalingState_ == state) {
    return;
  }
  signalingState_ = state;
  // Posted while the lock is held, so the order of the events matches the order of the state
  // changes. An unchanged state is not reported.
  post([state](PeerConnectionObserver& observer) { observer.onSignalingChange(state); });
}

// Applies a remote offer or answer: it checks the state, matches every audio and video section to
// a transceiver, making those that are missing, then queues the events. Sections are matched by
// mid first, then by kind to a local transceiver without a mid.
void ScriptedPeerConnection::setRemoteDescription(SessionDescription description, CompletionCallback done) {
  // Done before any check, so a completion that carries an error is held as well.
  done = holdIfAsked(Operation::kSetRemoteDescription, std::move(done));
  std::string failure;
  if (takeFailure(Operation::kSetRemoteDescription, failure)) {
    complete(std::move(done), RtcError::failure(failure));
    return;
  }
  if (!description.sdp.starts_with("v=0")) {
    complete(std::move(done), RtcError::failure("SessionDescription is malformed"));
    return;
  }
  const std::vector<ParsedMediaSection> sections = parseMediaSections(description.sdp);
  std::lock_guard lock(mutex_);
  if (description.type == SdpType::kOffer) {
    // With implicit rollback, a remote offer that meets a local one wins: the local description is
    // dropped and the observer sees kStable before kHaveRemoteOffer. Without it, the state check
    // below refuses the offer.
    if (signalingState_ == SignalingState::kHaveLocalOffer && config_.implicitRollback) {
      local_.reset();
      setSignalingState(SignalingState::kStable);
    }
    // kHaveRemoteOffer is accepted too: a newer offer then replaces the pending one, and no second
    // signalling event is sent.
    if (signalingState_ != SignalingState::kStable && signalingState_ != SignalingState::kHaveRemoteOffer) {
      complete(std::move(done), RtcError::failure("remote offer in wrong state"));
      return;
    }
  } else if (description.type == SdpType::kAnswer || description.type == SdpType::kPrAnswer) {
    if (signalingState_ != SignalingState::kHaveLocalOffer) {
      complete(std::move(done), RtcError::failure("remote answer in wrong state"));
      return;
    }
  } else {
    complete(std::move(done), RtcError::failure("unsupported description type"));
    return;
  }

  std::vector<std::shared_ptr<ScriptedTransceiver>> added;
  std::vector<std::shared_ptr<ScriptedReceiver>> removed;
  for (const ParsedMediaSection& section : sections) {
    if (section.kind != "audio" && section.kind != "video") {
      continue;
    }
    const MediaKind kind = section.kind == "audio" ? MediaKind::kAudio : MediaKind::kVideo;
    std::shared_ptr<ScriptedTransceiver> transceiver;
    for (const auto& candidate : transceivers_) {
      if (candidate->mid() == section.mid) {
        transceiver = candidate;
      }
    }
    if (!transceiver) {
      // A local transceiver not yet in any description takes the first section of its kind.
      for (const auto& candidate : transceivers_) {
        if (!candidate->mid() && candidate->kind() == kind) {
          candidate->setMid(section.mid);
          transceiver = candidate;
          break;
        }
      }
    }
    if (!transceiver) {
      // A section without an msid track id gets one from its mid: mid "0" gives "track-0".
      auto track = std::make_shared<ReceiveTrack>(section.trackId.empty() ? "track-" + section.mid : section.trackId,
                                                   kind);
      std::vector<std::string> streamIds;
      // An msid stream id of "-" means that the track belongs to no stream.
      if (!section.streamId.empty() && section.streamId != "-") {
        streamIds.push_back(section.streamId);
      }
      auto receiver = std::make_shared<ScriptedReceiver>("receiver-" + section.mid, track, streamIds, section.codecs,
                                                         decoders_);
      transceiver = std::make_shared<ScriptedTransceiver>(signalling_, kind, section.mid, receiver,
                                                          std::make_shared<ScriptedSender>(std::vector<std::string>{}));
      transceivers_.push_back(transceiver);
      // A section the remote does not send on still gets its transceiver, so later descriptions
      // find it by mid, but onTrack is not called.
      if (remoteSends(section.direction)) {
        added.push_back(transceiver);
      }
    } else if (!remoteSends(section.direction)) {
      // Judged by this description alone: a section matched to an existing transceiver counts as
      // removed when its direction is recvonly or inactive.
      removed.push_back(transceiver->scriptedReceiver());
    }
  }

  // An offer stays pending until setLocalDescription() answers it. An answer, provisional or
  // final, takes effect at once and returns the state to kStable.
  if (description.type == SdpType::kOffer) {
    pendingRemote_ = description;
    setSignalingState(SignalingState::kHaveRemoteOffer);
  } else {
    currentRemote_ = description;
    pendingRemote_.reset();
    setSignalingState(SignalingState::kStable);
  }
  // The queueing order is what the observer relies on: signalling change, removed tracks, new
  // tracks, and last the completion, so all events of this description precede `done`.
  for (const auto& receiver : removed) {
    post([receiver](PeerConnectionObserver& observer) { observer.onRemoveTrack(receiver); });
  }
  for (const auto& transceiver : added) {
    post([transceiver](PeerConnectionObserver& observer) { observer.onTrack(transceiver); });
  }
  complete(std::move(done), RtcError::success());
}

// Builds the local SDP by mirroring the sections of the remote description, the pending one if
// present; an offer also gets the transceivers without a mid. It reads shared state without
// locking, so mutex_ must be held. With no remote description, only the local transceivers supply
// sections.
std::string ScriptedPeerConnection::makeDescription(SdpType type) const {
  const std::optional<SessionDescription>& remote = pendingRemote_ ? pendingRemote_ : currentRemote_;
  std::ostringstream out;
  out << "v=0\r\no=- 2 2 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\n";
  const std::vector<ParsedMediaSection> sections = remote ? parseMediaSections(remote->sdp) : std::vector<ParsedMediaSection>{};
  auto writeSection = [&](const std::string& kind, const std::string& mid, const std::string& direction,
                          const std::vector<std::pair<int, std::string>>& codecs,
                          const std::shared_ptr<ScriptedTransceiver>& transceiver) {
    if (kind == "application") {
      out << "m=application 9 UDP/DTLS/SCTP webrtc-datachannel\r\nc=IN IP4 0.0.0.0\r\na=setup:active\r\na=mid:" << mid
          << "\r\na=sctp-port:5000\r\n";
      return;
    }
    out << "m=" << kind << " 9 UDP/TLS/RTP/SAVPF";
    for (const auto& [payloadType, _] : codecs) {
      out << " " << payloadType;
    }
    out << "\r\nc=IN IP4 0.0.0.0\r\na=setup:" << (type == SdpType::kOffer ? "actpass" : "active") << "\r\na=mid:" << mid
        << "\r\na=" << direction << "\r\na=rtcp-mux\r\n";
    // The msid line needs both a track to name and a stream id; a transceiver made for a remote
    // section has a sender with neither at first.
    if (transceiver && transceiver->sender()->track() && !transceiver->sender()->streamIds().empty()) {
      out << "a=msid:" << transceiver->sender()->streamIds().front() << " " << transceiver->sender()->track()->id()
          << "\r\n";
    }
    for (const auto& [payloadType, codec] : codecs) {
      out << "a=rtpmap:" << payloadType << " " << codec << "\r\n";
    }
  };
  for (const ParsedMediaSection& section : sections) {
    std::shared_ptr<ScriptedTransceiver> transceiver = transceiverByMidLocked(section.mid);
    std::string direction = reversedDirection(section.direction);
    if (transceiver && transceiver->sender()->track() && direction == "recvonly") {
      direction = "sendrecv";
    }
    writeSection(section.kind, section.mid, direction, section.codecs, transceiver);
  }
  // An answer may contain only the sections of the offer, so unmatched local transceivers wait for
  // an offer of our own.
  if (type == SdpType::kOffer) {
    for (const auto& transceiver : transceivers_) {
      if (!transceiver->mid()) {
        // The loop variable refers into the vector, so the pointer difference is the transceiver's
        // index; index 2 gives nextLocalMid_ + 2. The mid appears in the text only: the
        // transceiver stays without one until setRemoteDescription() matches it to a section.
        const std::string mid = std::to_string(nextLocalMid_ + static_cast<int>(&transceiver - transceivers_.data()));
        writeSection(std::string(mediaKindName(transceiver->kind())), mid, "sendrecv",
                     {{111, "opus/48000/2"}}, transceiver);
      }
    }
  }
  return out.str();
}

// Requires mutex_ to be held; transceiverByMid() is the variant that locks. Returns null for an
// unknown mid.
std::shared_ptr<ScriptedTransceiver> ScriptedPeerConnection::transceiverByMidLocked(const std::string& mid) const {
  for (const auto& transceiver : transceivers_) {
    if (transceiver->mid() == mid) {
      return transceiver;
    }
  }
  return nullptr;
}

// Takes no description: the signalling state decides what is made. A pending remote offer leads to
// an answer and kStable, a stable state to an offer and kHaveLocalOffer; while a local offer is
// outstanding the call fails.
void ScriptedPeerConnection::setLocalDescription(CompletionCallback done) {
  done = holdIfAsked(Operation::kSetLocalDescription, std::move(done));
  std::string failure;
  if (takeFailure(Operation::kSetLocalDescription, failure)) {
    complete(std::move(done), RtcError::failure(failure));
    return;
  }
  std::lock_guard lock(mutex_);
  if (signalingState_ == SignalingState::kHaveRemoteOffer) {
    local_ = SessionDescription{SdpType::kAnswer, makeDescription(SdpType::kAnswer)};
    // Answering completes the exchange, so the pending offer becomes the current remote
    // description.
    currentRemote_ = pendingRemote_;
    pendingRemote_.reset();
    setSignalingState(SignalingState::kStable);
  } else if (signalingState_ == SignalingState::kStable) {
    local_ = SessionDescription{SdpType::kOffer, makeDescription(SdpType::kOffer)};
    setSignalingState(SignalingState::kHaveLocalOffer);
  } else {
    complete(std::move(done), RtcError::failure("no description fits the signalling state"));
    return;
  }
  complete(std::move(done), RtcError::success());
}

std::optional<SessionDescription> ScriptedPeerConnection::localDescription() const {
  std::lock_guard lock(mutex_);
  return local_;
}

std::optional<SessionDescription> ScriptedPeerConnection::remoteDescription() const {
  std::lock_guard lock(mutex_);
  // A pending offer hides the current description here, whereas currentRemoteDescription() changes
  // only when an exchange is completed.
  return pendingRemote_ ? pendingRemote_ : currentRemote_;
}

std::optional<SessionDescription> ScriptedPeerConnection::currentRemoteDescription() const {
  std::lock_guard lock(mutex_);
  return currentRemote_;
}

void ScriptedPeerConnection::addIceCandidate(IceCandidate candidate, CompletionCallback done) {
  std::string failure;
  if (takeFailure(Operation::kAddIceCandidate, failure)) {
    complete(std::move(done), RtcError::failure(failure));
    return;
  }
  std::lock_guard lock(mutex_);
  // Candidates that come before any remote description are refused, not kept for later.
  if (!pendingRemote_ && !currentRemote_) {
    complete(std::move(done), RtcError::failure("no remote description"));
    return;
  }
  // Parsing serves only as a check; the candidate is stored as it was given.
  if (!parseCandidateLine(candidate.candidate)) {
    complete(std::move(done), RtcError::failure("candidate line does not parse"));
    return;
  }
  remoteCandidates_.push_back(std::move(candidate));
  complete(std::move(done), RtcError::success());
}

void ScriptedPeerConnection::getStats(std::function<void(std::string json)> done) {
  std::string json;
  {
    std::lock_guard lock(mutex_);
    // Counted when asked, even if the runner never gets to deliver the answer. The text is fixed
    // here as well, so a later setStatsJson() does not alter it.
    ++statsRequests_;
    json = statsJson_;
  }
  signalling_->post([done = std::move(done), json = std::move(json)] { done(json); });
}

SignalingState ScriptedPeerConnection::signalingState() const {
  std::lock_guard lock(mutex_);
  return signalingState_;
}

PeerConnectionState ScriptedPeerConnection::connectionState() const {
  std::lock_guard lock(mutex_);
  return connectionState_;
}

IceConnectionState ScriptedPeerConnection::iceConnectionState() const {
  std::lock_guard lock(mutex_);
  return iceConnectionState_;
}

std::vector<std::shared_ptr<Transceiver>> ScriptedPeerConnection::transceivers() const {
  std::lock_guard lock(mutex_);
  return {transceivers_.begin(), transceivers_.end()};
}

std::shared_ptr<Transceiver> ScriptedPeerConnection::addTransceiver(std::shared_ptr<MediaTrack> track,
                                                                    std::vector<std::string> streamIds,
                                                                    RtcError* error) {
  std::lock_guard lock(mutex_);
  if (closed_ || !track) {
    if (error != nullptr) {
      *error = RtcError::failure(closed_ ? "peer connection closed" : "no track");
    }
    return nullptr;
  }
  const MediaKind kind = track->kind();
  auto sender = std::make_shared<ScriptedSender>(std::move(streamIds));
  sender->setTrack(std::move(track));
  // Named by the current number of transceivers: the first one added to an empty connection is
  // "receiver-local-0".
  auto receiver = std::make_shared<ScriptedReceiver>("receiver-local-" + std::to_string(transceivers_.size()),
                                                     std::make_shared<ReceiveTrack>("remote-of-local", kind),
                                                     std::vector<std::string>{}, std::vector<std::pair<int, std::string>>{},
                                                     decoders_);
  // It starts without a mid, which marks it as free for the first remote section of the same kind.
  auto transceiver = std::make_shared<ScriptedTransceiver>(signalling_, kind, std::nullopt, receiver, sender);
  transceivers_.push_back(transceiver);
  post([](PeerConnectionObserver& observer) { observer.onRenegotiationNeeded(); });
  if (error != nullptr) {
    *error = RtcError::success();
  }
  return transceiver;
}

void ScriptedPeerConnection::close() {
  std::vector<std::shared_ptr<ScriptedDataChannel>> channels;
  {
    std::lock_guard lock(mutex_);
    if (closed_) {
      return;
    }
    // States are set directly and not announced, because post() drops observer calls once closed_
    // is true.
    closed_ = true;
    signalingState_ = SignalingState::kClosed;
    connectionState_ = PeerConnectionState::kClosed;
    iceConnectionState_ = IceConnectionState::kClosed;
    channels = dataChannels_;
  }
  // Done after the lock is released. The channels post to their own observers, so those still hear
  // of the closing.
  for (const auto& channel : channels) {
    channel->close();
  }
}

bool ScriptedPeerConnection::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

void ScriptedPeerConnection::failNext(Operation operation, std::string message) {
  std::lock_guard lock(mutex_);
  // Arming the same operation again replaces the earlier message; it does not make two calls fail.
  failures_[operation] = std::move(message);
}

void ScriptedPeerConnection::holdNext(Operation operation) {
  std::lock_guard lock(mutex_);
  holds_.insert(operation);
}

CompletionCallback ScriptedPeerConnection::holdIfAsked(Operation operation, CompletionCallback done) {
  std::lock_guard lock(mutex_);
  // erase() uses up the request even when there is no completion to hold.
  if (holds_.erase(operation) == 0 || !done) {
    return done;
  }
  // Runs on the signalling runner, where the completion would have run.
  return [weak = weak_from_this(), done = std::move(done)](RtcError error) mutable {
    auto self = weak.lock();
    // With the connection gone there is no list to hold the completion in, so it is called at once
    // and not lost.
    if (!self) {
      done(std::move(error));
      return;
    }
    std::lock_guard lock(self->mutex_);
    // The completion is stored together with its result, so heldCount() rises only when the
    // signalling runner reaches it, not when the operation is called.
    self->held_.push_back([done = std::move(done), error = std::move(error)]() mutable { done(std::move(error)); });
  };
}

int ScriptedPeerConnection::heldCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(held_.size());
}

void ScriptedPeerConnection::releaseHeld() {
  std::vector<std::function<void()>> held;
  {
    std::lock_guard lock(mutex_);
    // Swapped out under the lock, so completions held from now on wait for the next release.
    held.swap(held_);
  }
  for (auto& completion : held) {
    signalling_->post(std::move(completion));
  }
}

void ScriptedPeerConnection::setConnectionState(PeerConnectionState state) {
  std::lock_guard lock(mutex_);
  // The getter shows the new state at once and the observer hears of it later. Unlike the
  // signalling state, setting the same value again is announced again.
  connectionState_ = state;
  post([state](PeerConnectionObserver& observer) { observer.onConnectionChange(state); });
}

void ScriptedPeerConnection::connect(CandidatePair pair) {
  // The pair is queued first, so the observer knows the route when it is told of kConnected.
  selectCandidatePair(std::move(pair));
  setConnectionState(PeerConnectionState::kConnected);
}

void ScriptedPeerConnection::setIceConnectionState(IceConnectionState state) {
  std::lock_guard lock(mutex_);
  iceConnectionState_ = state;
  post([state](PeerConnectionObserver& observer) { observer.onIceConnectionChange(state); });
}

void ScriptedPeerConnection::setIceGatheringState(IceGatheringState state) {
  // The gathering state is only announced; nothing is stored here.
  post([state](PeerConnectionObserver& observer) { observer.onIceGatheringChange(state); });
}

void ScriptedPeerConnection::emitLocalCandidate(IceCandidate candidate) {
  post([candidate = std::move(candidate)](PeerConnectionObserver& observer) { observer.onIceCandidate(candidate); });
}

void ScriptedPeerConnection::selectCandidatePair(CandidatePair pair) {
  post([pair = std::move(pair)](PeerConnectionObserver& observer) { observer.onSelectedCandidatePairChange(pair); });
}

void ScriptedPeerConnection::requestRenegotiation() {
  post([](PeerConnectionObserver& observer) { observer.onRenegotiationNeeded(); });
}

std::shared_ptr<ScriptedDataChannel> ScriptedPeerConnection::openDataChannel(std::string label, DataState initial) {
  std::shared_ptr<ScriptedDataChannel> channel;
  bool connects = false;
  {
    std::lock_guard lock(mutex_);
    channel = std::make_shared<ScriptedDataChannel>(signalling_, std::move(label), nextChannelId_++, initial);
    dataChannels_.push_back(channel);
    // A channel opens over a connected transport only: the connection is connected first, as a
    // real one is, or the session would be given up as never connected.
    connects = initial == DataState::kOpen && connectionState_ != PeerConnectionState::kConnected;
  }
  // Outside the block above because setConnectionState() takes mutex_ itself; its event is queued
  // before onDataChannel.
  if (connects) {
    setConnectionState(PeerConnectionState::kConnected);
  }
  post([channel](PeerConnectionObserver& observer) { observer.onDataChannel(channel); });
  return channel;
}

void ScriptedPeerConnection::removeRemoteTrack(const std::string& mid) {
  // Only the event is sent: the transceiver stays in the list, and an unknown mid has no effect.
  if (auto transceiver = transceiverByMid(mid)) {
    auto receiver = transceiver->scriptedReceiver();
    post([receiver](PeerConnectionObserver& observer) { observer.onRemoveTrack(receiver); });
  }
}

bool ScriptedPeerConnection::deliverFrame(const std::string& mid, EncodedFrame frame) {
  auto transceiver = transceiverByMid(mid);
  if (!transceiver || closed()) {
    return false;
  }
  frame.mid = mid;
  // Runs on the caller's thread, not the signalling runner, and without mutex_ held. True means
  // that the receiver got the frame, not that it was decoded.
  transceiver->scriptedReceiver()->deliver(std::move(frame));
  return true;
}

std::shared_ptr<ScriptedTransceiver> ScriptedPeerConnection::transceiverByMid(const std::string& mid) const {
  std::lock_guard lock(mutex_);
  return transceiverByMidLocked(mid);
}

void ScriptedPeerConnection::setStatsJson(std::string json) {
  std::lock_guard lock(mutex_);
  statsJson_ = std::move(json);
}

std::vector<IceCandidate> ScriptedPeerConnection::remoteCandidates() const {
  std::lock_guard lock(mutex_);
  return remoteCandidates_;
}

int ScriptedPeerConnection::statsRequests() const {
  std::lock_guard lock(mutex_);
  return statsRequests_;
}

}  // namespace Orvo::Driftwing::Rtc
