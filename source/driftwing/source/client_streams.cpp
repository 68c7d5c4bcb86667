/*
 * Creates, numbers and releases a client's streams and joins them to WebRTC tracks. The link is
 * numericId: stream 4 receives the media ids 4-a and 4-v, and a microphone track created for it is
 * named 4-m. The client keeps only weak references in streams_, so a stream lives as long as its
 * users hold it, and its deleter hands the destruction to the gRPC context. Tracks reach a stream
 * through onTrack when they arrive, or through updateStreamTracks when they were there before it.
 */
#include "async_callback.h"
#include "client.h"
#include "factory.h"
#include "frame_transformer.h"
#include "service.h"
#include "stream.h"

#include "agrpc/grpc_context.h"
#include "webrtc_facade/peer_connection_factory.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <set>

namespace Orvo::Driftwing {

namespace {

bool wantsMedia(const StreamRequestData& request) { return request.audio || request.video || request.microphone; }

std::string firstStreamId(const Rtc::Receiver& receiver) {
  const std::vector<std::string> ids = receiver.streamIds();
  return ids.empty() ? std::string() : ids.front();
}

}  // namespace

std::shared_ptr<Stream> Client::addStream(const StreamRequestData& request, IStream::StreamCallbacks callbacks) {
  if (request.videoEdgeId != videoEdgeId_) {
    return nullptr;
  }
  std::erase_if(streams_, [](const std::weak_ptr<Stream>& stream) { return stream.expired(); });
  StreamRequestData copy = request;
  if (wantsMedia(request) && request.exportRanges.empty()) {
    copy.numericId = calculateStreamID(request, nullptr);
  }
  const uint32_t tag = nextDcpTag();
  std::shared_ptr<Client> self = shared_from_this();
  auto* raw = new Stream(copy, tag, std::move(callbacks), std::move(self));
  std::shared_ptr<Stream> stream;
  try {
    stream = std::shared_ptr<Stream>(raw, [this](Stream* released) { streamDeleter(released); });
  } catch (...) {
    streamDeleter(raw);
    throw;
  }
  streams_.push_back(stream);
  // The stream joined late, so it is given what earlier events told the others: the connection
  // state, the server hello and tracks already received. updateStreams comes last and puts it on
  // the wanted list.
  stream->setConnectionStatus(isConnected());
  if (serverHello_) {
    stream->processMessage(*serverHello_);
  }
  updateStreamTracks(*stream);
  updateStreams();
  return stream;
}

// Finds a live stream that can be shared; an archive request gets null even if an equal one
// exists.
std::shared_ptr<Stream> Client::findStream(const StreamRequestData& request) {
  if (!request.live || request.videoEdgeId != videoEdgeId_) {
    return nullptr;
  }
  for (const auto& stream : liveStreams()) {
    const StreamRequestData& existing = stream->request();
    if (existing.live && existing.id == request.id && existing.channelId == request.channelId) {
      return stream;
    }
  }
  return nullptr;
}

// Live sound or microphone requests of a client that is not headless share number 1. Other live
// requests count up from 2 and archive ones down from -1, taking the first free number: with 2 and
// 3 in use a live request gets 4, and with -1 in use an archive one gets -2.
int32_t Client::calculateStreamID(const StreamRequestData& request, const Stream* exclude) const {
  if (!wantsMedia(request)) {
    return StreamRequestData::kUnassignedNumericId;
  }
  if (request.live && (request.audio || request.microphone) && !headless_) {
    return 1;
  }
  std::set<int32_t> all;
  std::set<int32_t> used;
  for (const auto& weak : streams_) {
    const auto stream = weak.lock();
    if (!stream) {
      continue;
    }
    const StreamRequestData& other = stream->request();
    all.insert(other.numericId);
    // The excluded stream does not block its own number, and an archive stream without video
    // blocks none.
    if (stream.get() != exclude && other.live == request.live && (other.live || other.video)) {
      used.insert(other.numericId);
    }
  }
  // A number whose stream has gone but whose track is still on the connection stays taken, or a
  // new stream could be given the old track. onRemoveTrack frees it.
  for (const auto& [trackId, number] : trackStreamIds_) {
    if (!all.contains(number)) {
      used.insert(number);
    }
  }
  if (request.numericId != StreamRequestData::kUnassignedNumericId && !used.contains(request.numericId)) {
    return request.numericId;
  }
  const int32_t step = request.live ? 1 : -1;
  for (int32_t number = request.live ? 2 : -1;; number += step) {
    if (!used.contains(number)) {
      return number;
    }
  }
}

// Runs when the last owner lets go. Callbacks are cleared at once, because the stream itself may
// live on until the posted handler deletes it.
void Client::streamDeleter(Stream* stream) {
  stream->nullifyCallbacks();
  if (grpcContext_.is_stopped()) {
    // Nothing runs on the context any more. An ended client reaches its streams no more: the stream
    // goes here, and the last one takes a client that outlived its service with it. Otherwise the
    // media threads may still reach the stream, so it is left.
    if (hasEnded()) {
      delete stream;
    }
    return;
  }
  boost::asio::post(grpcContext_, [this, stream, use = useCounter_.use()]() mutable {
    delete stream;
    updateStreams();
    use.reset();
  });
}

void Client::onTrack(std::shared_ptr<Rtc::Transceiver> transceiver) {
  const std::shared_ptr<Rtc::Receiver> receiver = transceiver->receiver();
  const std::vector<std::string> ids = receiver->streamIds();
  if (ids.empty()) {
    logger_.critical("stream ids empty");
    return;
  }
  const std::string& mediaId = ids.front();
  const std::shared_ptr<Rtc::MediaTrack> track = receiver->track();
  logger_.debug("on track stream_id={} track_id={}", mediaId, track ? track->id() : std::string());
  for (const auto& stream : liveStreams()) {
    const std::string number = std::to_string(stream->request().numericId);
    // More than one stream can match, since number 1 is shared, so the loop goes on after a hit.
    if (mediaId == number + "-a" || mediaId == number + "-v") {
      if (headless_) {
        const bool video = mediaId == number + "-v";
        setFrameTransformer(transceiver, stream, video, video);
      }
      stream->addTrack(track);
      if (track) {
        trackStreamIds_.emplace(track->id(), stream->request().numericId);
      }
    }
  }
  mjpegEvent_.set();
}

// There is one transformer per media id. video and passOn matter only when it is created; later
// calls give the existing one a new stream, SDP and mid.
void Client::setFrameTransformer(const std::shared_ptr<Rtc::Transceiver>& transceiver,
                                 const std::shared_ptr<Stream>& stream, bool video, bool passOn) {
  const std::shared_ptr<Rtc::Receiver> receiver = transceiver->receiver();
  const std::string mediaId = firstStreamId(*receiver);
  const std::optional<std::string> mid = transceiver->mid();
  if (!mid) {
    logger_.warn(video ? "mid is absent for video track" : "mid is absent for audio track");
    return;
  }
  std::string sdp;
  if (peerConnection_) {
    if (auto remote = peerConnection_->remoteDescription()) {
      sdp = remote->sdp;
    }
  }
  std::shared_ptr<FrameTransformer>& transformer = frameTransformers_[mediaId];
  if (!transformer) {
    transformer = std::make_shared<FrameTransformer>(video ? FrameTransformer::Type::kVideo
                                                           : FrameTransformer::Type::kAudio,
                                                     passOn);
  }
  transformer->set(stream, sdp, *mid);
  receiver->setFrameTransformer(transformer);
}

void Client::onRemoveTrack(std::shared_ptr<Rtc::Receiver> receiver) {
  const std::shared_ptr<Rtc::MediaTrack> track = receiver->track();
  const std::string trackId = track ? track->id() : std::string();
  logger_.debug("remove track track_id={}", trackId);
  trackStreamIds_.erase(trackId);
  for (const auto& stream : liveStreams()) {
    stream->removeTrack(track);
  }
}

bool Client::servesAnother(const Stream& stream, const std::shared_ptr<Rtc::MediaTrack>& track) const {
  const std::vector<std::shared_ptr<Stream>> streams = liveStreams();
  return std::any_of(streams.begin(), streams.end(),
                     [&](const auto& other) { return other.get() != &stream && other->holds(track); });
}

// Rebuilds the stream's tracks from what the connection holds now, for instance when a second
// stream with number 1 is added after onTrack has already run.
void Client::updateStreamTracks(Stream& stream) {
  stream.clearTracks();
  if (!peerConnection_) {
    return;
  }
  const std::string number = std::to_string(stream.request().numericId);
  for (const auto& receiver : peerConnection_->receivers()) {
    const std::string mediaId = firstStreamId(*receiver);
    if (!mediaId.empty() && (mediaId == number + "-a" || mediaId == number + "-v")) {
      stream.addTrack(receiver->track());
    }
  }
  for (const auto& sender : peerConnection_->senders()) {
    const auto track = sender->track();
    if (track && track->id() == number + "-m") {
      stream.addMicrophoneTrack(track);
    }
  }
}

// The client has one microphone track and one transceiver. The track keeps the id of the stream it
// was first made for, and later streams share it.
void Client::provideMicrophone(const std::shared_ptr<Stream>& stream) {
  if (!peerConnection_ || !stream) {
    return;
  }
  const std::string trackId = std::to_string(stream->request().numericId) + "-m";
  if (!microphoneTrack_) {
    if (Factory* factory = service_.factory()) {
      microphoneTrack_ = factory->createTrack(trackId);
    }
    if (!microphoneTrack_) {
      return;
    }
  }
  stream->addMicrophoneTrack(microphoneTrack_);
  if (!microphoneTransceiver_) {
    Rtc::RtcError error;
    microphoneTransceiver_ = peerConnection_->addTransceiver(microphoneTrack_, {trackId}, &error);
    if (!microphoneTransceiver_ || !error) {
      logger_.critical("AddTransceiver failed");
      // Dropping the transceiver lets the next call try again.
      microphoneTransceiver_.reset();
    }
  }
  // removeMicrophone leaves the transceiver with an empty sender, so the track is put back there
  // without adding another transceiver.
  if (microphoneTransceiver_ && microphoneTransceiver_->sender()->track() != microphoneTrack_) {
    microphoneTransceiver_->sender()->setTrack(microphoneTrack_);
  }
}

void Client::removeMicrophone(const std::string& trackId) {
  if (!peerConnection_) {
    return;
  }
  for (const auto& sender : peerConnection_->senders()) {
    const auto track = sender->track();
    if (track && track->id() == trackId) {
      logger_.info("Remove microphone track {}", trackId);
      sender->setTrack(nullptr);
    }
  }
}

boost::asio::awaitable<void> Client::restartReceivers(const std::vector<std::string>& ids) {
  if (!peerConnection_ || ids.empty()) {
    co_return;
  }
  for (const auto& transceiver : peerConnection_->transceivers()) {
    const auto receiver = transceiver->receiver();
    const std::string mediaId = firstStreamId(*receiver);
    const bool matches = std::any_of(ids.begin(), ids.end(), [&](const std::string& id) {
      return mediaId == id + "-a" || mediaId == id + "-v";
    });
    if (!matches) {
      continue;
    }
    logger_.info("Restart receiver {} [{}]", receiver->id(), fmt::join(receiver->streamIds(), ", "));
    // done is shared because either path may call it. When restartReceiving refuses, false is
    // reported at once, as otherwise the wait would not end; success resumes it from the callback,
    // so receivers restart one after another.
    co_await awaitCallback<bool>(grpcContext_.get_executor(), [&](std::function<void(bool)> done) {
      auto shared = std::make_shared<std::function<void(bool)>>(std::move(done));
      if (!transceiver->restartReceiving([shared] { (*shared)(true); })) {
        (*shared)(false);
      }
    });
  }
}

// askStreamsLoop calls this after restartReceivers, so the streams hear of the restart once their
// receivers have been dealt with.
void Client::restartStreams(const std::vector<std::string>& ids) {
  for (const auto& stream : liveStreams()) {
    if (std::find(ids.begin(), ids.end(), std::to_string(stream->request().numericId)) != ids.end()) {
      stream->onTrackRestart();
    }
  }
}

}  // namespace Orvo::Driftwing
