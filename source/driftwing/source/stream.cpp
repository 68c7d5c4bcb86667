/*
 * Carries one stream between a video edge's client and its consumers. Playback, mute and update
 * commands are posted to the gRPC context, and the messages among them carry the stream's tag and
 * a sync marker; PTZ commands are sent within the call. Messages, statistics and frames come back
 * and go to the stream's own callback or, for the kinds that proxies share, to every attached
 * proxy when no such callback is set. Callbacks and the proxy list have a mutex each, and code
 * that takes them one by one takes callbacksMutex_ first. The wishes of all proxies are merged
 * into the one request the client negotiates.
 */
#include "stream.h"

#include "av_frame_buffer.h"
#include "client.h"
#include "compressed_content.h"
#include "frame_data_reader.h"
#include "library_logging.h"
#include "live_stream_proxy.h"

#include "agrpc/grpc_context.h"
#include "orvo/dcp/v1/archive.pb.h"
#include "orvo/dcp/v1/export_archive.pb.h"
#include "orvo/dcp/v1/ptz.pb.h"

#include <boost/asio/post.hpp>
#include <google/protobuf/util/time_util.h>

#include <thread>

extern "C" {
#include <libavutil/frame.h>
}

namespace Orvo::Driftwing {

namespace dcp = orvo::dcp::v1;
namespace metadata = orvo::video::v1::metadata;
namespace types = orvo::video::v1::types;
using google::protobuf::util::TimeUtil;

namespace {

// Frames that arrive within this time (250 ms) after a track restart are discarded by frameGate.
constexpr auto kRestartQuietTime = std::chrono::microseconds(250000);

}  // namespace

// context_ is read from client_ and not from the parameter, which has been moved from; client_
// must therefore be declared before context_ in the class.
Stream::Stream(const StreamRequestData& request, uint32_t dcpTag, IStream::StreamCallbacks callbacks,
               std::shared_ptr<Client> client)
    : dcpTag_(dcpTag),
      client_(std::move(client)),
      context_(client_->grpcContext()),
      request_(request),
      streamCallbacks_(std::move(callbacks)),
      logger_(privateLogger(fmt::format("driftwing_stream_{}", request.id))) {
  logger_.info("create stream {}", request_.id);
}

Stream::~Stream() {
  logger_.trace("destroy stream {}", request_.id);
  // The stream owns a share of its client, so the client still exists here and until the members
  // are destroyed.
  client_->updateStreams();
  // The track was given a plain pointer to this stream and may be held elsewhere for longer, so it
  // has to drop that pointer before the stream is gone.
  if (videoTrack_) {
    videoTrack_->removeSink(this);
  }
}

// --- Callbacks ---

void Stream::nullifyCallbacks() {
  // Callbacks run under this mutex, so once this returns no callback set earlier is still running.
  // Messages and frames that arrive later find nothing to call.
  std::lock_guard lock(callbacksMutex_);
  clearCallbacks();
  streamCallbacks_ = {};
}

// --- Commands ---

void Stream::post(std::function<void()> task) {
  // The use moves into the handler and ends with it, so the client counts as used from the call
  // until the task has run. Tasks capture the stream as a plain pointer, so the stream must still
  // exist when they run.
  UseCounter::Use use = client_->useCounter().use();
  // A stopped context runs no handlers; the task is dropped and the caller is not told.
  if (context_.is_stopped()) {
    return;
  }
  boost::asio::post(context_, [task = std::move(task), use = std::move(use)] { task(); });
}

// Stamps the stream's present tag and the client's present sync marker, and stores that marker as
// the one archive statuses are measured against. A change of dcpTag_ therefore affects only
// messages created after it.
dcp::ClientMsg Stream::createMessage() {
  dcp::ClientMsg message;
  message.set_tag(dcpTag_);
  const uint32_t marker = client_->syncMarker();
  message.set_sync_marker(marker);
  currentSyncMarker_.store(marker);
  return message;
}

void Stream::sendPlayback(std::function<void(dcp::ClientMsg&)> fill) {
  // The next marker is stored in the caller's thread already, before the task runs. Statuses of
  // the previous command that arrive in between are then seen as old, instead of being reported
  // after the new command was given.
  currentSyncMarker_.store(client_->nextDcpSyncMarker());
  post([this, fill = std::move(fill)] {
    dcp::ClientMsg message = createMessage();
    fill(message);
    client_->sendMessage(message);
  });
}

void Stream::play(float speed, bool iframeOnly) {
  sendPlayback([speed, iframeOnly](dcp::ClientMsg& message) {
    message.mutable_archive_play()->set_speed(speed);
    message.mutable_archive_play()->set_iframe_only(iframeOnly);
  });
}

// Both bounds are milliseconds, unlike archiveFrom and archiveTo, which are whole seconds: 1500
// becomes 1 second and 500000000 nanoseconds.
void Stream::playRange(uint64_t from, uint64_t to, float speed, bool loop) {
  sendPlayback([from, to, speed, loop](dcp::ClientMsg& message) {
    auto* range = message.mutable_archive_play_range();
    range->set_speed(speed);
    *range->mutable_ts_range()->mutable_min_value() = TimeUtil::MillisecondsToTimestamp(static_cast<int64_t>(from));
    *range->mutable_ts_range()->mutable_max_value() = TimeUtil::MillisecondsToTimestamp(static_cast<int64_t>(to));
    range->set_loop(loop);
  });
}

void Stream::seek(uint64_t position, bool economy) {
  sendPlayback([position, economy](dcp::ClientMsg& message) {
    *message.mutable_archive_seek()->mutable_ts() = TimeUtil::MillisecondsToTimestamp(static_cast<int64_t>(position));
    message.mutable_archive_seek()->set_economy(economy);
  });
}

void Stream::pause() {
  sendPlayback([](dcp::ClientMsg& message) { message.mutable_archive_pause(); });
}

// An acknowledgement carries the client's present sync marker and does not take the next one as
// the playback commands do. It also has its own way through the client, sendExportArchiveMessage.
void Stream::requestNextExportArchiveChunk(uint32_t seqNoAck) {
  post([this, seqNoAck] {
    dcp::ClientMsg message = createMessage();
    message.mutable_export_archive_next()->set_seq_no_ack(seqNoAck);
    client_->sendExportArchiveMessage(message);
  });
}

// The PTZ commands build and send their message in the calling thread, without post, and like the
// chunk acknowledgement they take no new sync marker.
void Stream::ptzMove(int speedX, int speedY) {
  dcp::ClientMsg message = createMessage();
  message.mutable_ptz_move()->set_speed_x(speedX);
  message.mutable_ptz_move()->set_speed_y(speedY);
  client_->sendMessage(message);
}

void Stream::ptzZoom(int speed) {
  dcp::ClientMsg message = createMessage();
  message.mutable_ptz_zoom()->set_speed(speed);
  client_->sendMessage(message);
}

void Stream::ptzFocus(int speed) {
  dcp::ClientMsg message = createMessage();
  message.mutable_ptz_focus()->set_speed(speed);
  client_->sendMessage(message);
}

void Stream::ptzStop() {
  dcp::ClientMsg message = createMessage();
  message.mutable_ptz_stop();
  client_->sendMessage(message);
}

// flag is one of the three mute members. It is kept even while there is no track, so that addTrack
// or addMicrophoneTrack can apply it later; a call that changes nothing returns early and causes
// no stream update.
void Stream::setMute(bool muted, bool& flag, const std::shared_ptr<Rtc::MediaTrack>& track) {
  if (muted == flag) {
    return;
  }
  flag = muted;
  if (track) {
    track->setEnabled(!muted);
  }
  client_->updateStreams();
}

void Stream::muteTracksLeft() {
  // The stream goes with its last proxy. What it received is decoded and its sound played for nobody until the
  // edge stops sending, so its tracks go off; but those the stream that took its number holds already (the one
  // with sound is always stream 1) stay as that one set them, or it would be left blank and silent.
  post([this] {
    if (!client_->servesAnother(*this, videoTrack_)) {
      setMute(true, videoMuted_, videoTrack_);
    }
    if (!client_->servesAnother(*this, audioTrack_)) {
      setMute(true, audioMuted_, audioTrack_);
    }
    if (!client_->servesAnother(*this, microphoneTrack_)) {
      setMute(true, microphoneMuted_, microphoneTrack_);
    }
  });
}

void Stream::muteVideo(bool muted) {
  post([this, muted] { setMute(muted, videoMuted_, videoTrack_); });
}

void Stream::muteAudio(bool muted) {
  post([this, muted] { setMute(muted, audioMuted_, audioTrack_); });
}

void Stream::muteMicrophone(bool muted) {
  post([this, muted] { setMute(muted, microphoneMuted_, microphoneTrack_); });
}

void Stream::forceRequest() {
  post([this] { client_->forceRequest(); });
}

// The task holds its own copy of the request, because the caller's may be gone by the time it
// runs.
void Stream::update(const StreamRequestData& request) {
  post([this, request] { applyUpdate(request); });
}

// Points an existing archive stream at another range, type or set of frames. Live streams are left
// alone, as their request is merged from the proxies in updateData, and so is a request for
// another edge or channel. A request that differs only in fields not compared below, such as
// requestId, changes nothing.
void Stream::applyUpdate(const StreamRequestData& request) {
  if (request_.live) {
    return;
  }
  if (request.videoEdgeId != request_.videoEdgeId || request.channelId != request_.channelId) {
    return;
  }
  if (request.streamType == request_.streamType && request.metadata == request_.metadata &&
      request.video == request_.video && request.audio == request_.audio &&
      request.archiveFrom == request_.archiveFrom && request.archiveTo == request_.archiveTo &&
      request.groupId == request_.groupId && request.statistics == request_.statistics) {
    return;
  }
  request_.streamType = request.streamType;
  request_.metadata = request.metadata;
  request_.video = request.video;
  request_.audio = request.audio;
  request_.archiveFrom = request.archiveFrom;
  request_.archiveTo = request.archiveTo;
  request_.groupId = request.groupId;

  // The message must be created before the tag changes: it is addressed with the old tag, the one
  // the edge knows the stream by, and carries the new one inside as new_tag.
  dcp::ClientMsg message = createMessage();
  dcpTag_ = client_->nextDcpTag();
  request_.requestId = request.requestId;

  // These cases go through the client's stream update, and the prepared message is dropped.
  // request_ and dcpTag_ already hold the new values, so the update can work from them.
  if (!request_.exportRanges.empty() || client_->willUpdateStreams() || client_->isAskingStreams() ||
      request.statistics != request_.statistics) {
    // Assigned only now because the condition above compares the old value with the new one; on
    // the reopen path the two are equal anyway.
    request_.statistics = request.statistics;
    client_->updateStreams();
    return;
  }
  auto* reopen = message.mutable_archive_reopen();
  reopen->set_new_tag(dcpTag_);
  reopen->set_type(static_cast<types::StreamType>(request_.streamType));
  reopen->set_group_id(request_.groupId);
  reopen->mutable_ts_range()->mutable_min_value()->set_seconds(request_.archiveFrom);
  reopen->mutable_ts_range()->mutable_max_value()->set_seconds(request_.archiveTo);
  if (request_.video) {
    reopen->add_filter()->set_frame_type(types::FT_VIDEO);
  }
  if (request_.audio) {
    reopen->add_filter()->set_frame_type(types::FT_AUDIO);
  }
  // The same bits and names as kMetadataKinds in signalling/stream_list.cpp. A kind added to one
  // table must be added to the other, or a reopened stream would ask for other metadata than a
  // newly requested one.
  static constexpr std::pair<uint32_t, const char*> kKinds[] = {
      {StreamRequestData::kMetadataFigures, "Figures"},     {StreamRequestData::kMetadataPirMotion, "PirMotion"},
      {StreamRequestData::kMetadataRadarMotion, "RadarMotion"}, {StreamRequestData::kMetadataActivity, "A"},
      {StreamRequestData::kMetadataThumbnail, "Thumbnail"}};
  for (const auto& [bit, name] : kKinds) {
    if ((request_.metadata & bit) != 0) {
      auto* filter = reopen->add_filter();
      filter->set_frame_type(types::FT_METADATA);
      filter->set_metadata_type(name);
    }
  }
  // If the reopen cannot be sent, the edge does not learn the new tag from it, so the client's
  // stream update has to carry the change.
  if (!client_->sendMessage(message)) {
    client_->updateStreams();
  }
}

// --- Delivery ---

namespace {

// Own callback, else every attached proxy.
template <class Value, class Callback, class ToProxy>
void deliverOrForward(std::mutex& proxiesMutex, const std::vector<LiveStreamProxy*>& proxies, Callback& callback,
                      Value&& value, ToProxy toProxy) {
  // The caller holds callbacksMutex_ already, which keeps the lock order. A set callback takes the
  // value over, and the proxies then get nothing.
  if (callback) {
    callback(std::forward<Value>(value));
    return;
  }
  std::lock_guard lock(proxiesMutex);
  // The value is passed on without a move, so each proxy finds it intact.
  for (LiveStreamProxy* proxy : proxies) {
    toProxy(*proxy, value);
  }
}

}  // namespace

// Frame data and timelines are handed on without callbacksMutex_ held, because processFrameData
// and deliverTimeline lock it themselves.
void Stream::processMessage(const dcp::ServerMsg& message) {
  switch (message.msg_union_case()) {
    case dcp::ServerMsg::kFrameData:
      processFrameData(message.frame_data());
      break;
    case dcp::ServerMsg::kArchiveStatus: {
      // Only lower markers are old: with 8 stored, a status marked 7 is dropped and one marked 8
      // passes.
      if (currentSyncMarker_.load() > message.sync_marker()) {
        logger_.warn("old status marker");
        break;
      }
      const std::optional<Status> status = makeStatus(message.archive_status(), message.sync_marker(), request_.requestId);
      if (!status) {
        logger_.error("archive status time out of range");
        break;
      }
      // The status is converted before the lock is taken, and it goes to the stream's own callback
      // only; proxies do not receive archive statuses.
      std::lock_guard lock(callbacksMutex_);
      if (statusCallback_) {
        statusCallback_(*status);
      }
      break;
    }
    case dcp::ServerMsg::kArchiveTimeline:
      deliverTimeline(message.archive_timeline());
      break;
    case dcp::ServerMsg::kQualityReport: {
      std::lock_guard lock(callbacksMutex_);
      if (qualityReportCallback_) {
        qualityReportCallback_(makeQualityReport(message.quality_report(), request_.requestId));
        break;
      }
      std::lock_guard proxiesLock(proxiesMutex_);
      for (LiveStreamProxy* proxy : proxies_) {
        // The report is made anew for each proxy, so each gets an object of its own.
        proxy->onQualityReport(makeQualityReport(message.quality_report(), request_.requestId));
      }
      break;
    }
    case dcp::ServerMsg::kCompressed: {
      // Nothing comes back when the content cannot be read, and the message is then skipped. Of
      // readable content, only a timeline or frame data is used.
      const std::optional<dcp::ServerMsg_Uncompressed> uncompressed = readCompressed(message.compressed().data(), logger_);
      if (!uncompressed) {
        break;
      }
      if (uncompressed->has_archive_timeline()) {
        deliverTimeline(uncompressed->archive_timeline());
      } else if (uncompressed->has_frame_data()) {
        processFrameData(uncompressed->frame_data());
      }
      break;
    }
    // The hello and the export messages go to the callbacks given at creation and are not
    // forwarded to proxies.
    case dcp::ServerMsg::kHello: {
      std::lock_guard lock(callbacksMutex_);
      if (streamCallbacks_.onHello) {
        streamCallbacks_.onHello(makeHello(message.hello()));
      }
      break;
    }
    case dcp::ServerMsg::kExportArchiveStatus: {
      std::lock_guard lock(callbacksMutex_);
      if (streamCallbacks_.onExportArchiveStatus) {
        streamCallbacks_.onExportArchiveStatus(makeExportArchiveStatus(message.export_archive_status()));
      }
      break;
    }
    case dcp::ServerMsg::kExportArchiveFile: {
      std::lock_guard lock(callbacksMutex_);
      const std::optional<ExportArchiveFile> file = makeExportArchiveFile(message.export_archive_file());
      if (!file) {
        logger_.error("export file time out of range");
        break;
      }
      if (streamCallbacks_.onExportArchiveFile) {
        streamCallbacks_.onExportArchiveFile(*file);
      }
      break;
    }
    case dcp::ServerMsg::kExportArchiveChunk: {
      std::lock_guard lock(callbacksMutex_);
      if (streamCallbacks_.onExportArchiveChunk) {
        streamCallbacks_.onExportArchiveChunk(makeExportArchiveChunk(message.export_archive_chunk()));
      }
      break;
    }
    default:
      break;
  }
}

void Stream::deliverTimeline(const dcp::ArchiveTimeline& message) {
  std::optional<Timeline> timeline = makeTimeline(message, request_.requestId);
  if (!timeline) {
    logger_.error("archive timeline time out of range");
    return;
  }
  // Kept for the log lines, as fitTimeline works on the timeline itself and may shorten it.
  const std::size_t sent = timeline->seconds.size();
  const int64_t from = timeline->from;
  const int64_t to = timeline->to;
  // Compares the timeline with the range requested now, so after an update a timeline of the
  // previous range may be cut or refused. A refused one never reaches the callback, a cut one is
  // delivered with what is left.
  switch (fitTimeline(*timeline, request_.archiveFrom, request_.archiveTo)) {
    case TimelineFit::kRefused:
      logger_.error("archive timeline of {} seconds from {} to {} refused: none inside the requested {} to {}", sent,
                    from, to, request_.archiveFrom, request_.archiveTo);
      return;
    case TimelineFit::kCut:
      logger_.warn("archive timeline of {} seconds from {} to {} cut to {} seconds from {} to {}", sent, from, to,
                   timeline->seconds.size(), timeline->from, timeline->to);
      break;
    case TimelineFit::kWhole:
      break;
  }
  std::lock_guard lock(callbacksMutex_);
  if (timelineCallback_) {
    timelineCallback_(std::move(*timeline));
  }
}

void Stream::processFrameData(const dcp::FrameData& frameData) {
  FrameDataRecords read = readFrameData(frameData, request_.requestId, request_.archiveFrom, request_.archiveTo);
  // The lock is taken anew for each record, so nullifyCallbacks can come in between two records;
  // the remaining ones then find no callback.
  for (FrameDataRecords::Record& record : read.records) {
    std::lock_guard lock(callbacksMutex_);
    // The record's type selects the deliverFrameRecord overload, so a new alternative in the
    // variant does not compile until it has one.
    std::visit([this](auto& value) { deliverFrameRecord(std::move(value)); }, record);
  }
  logFrameFaults(read, request_.archiveFrom, request_.archiveTo, logger_);
  // Activities are gathered over the whole message and delivered once after the other records; a
  // message without them causes no call.
  if (!read.activities.activities.empty()) {
    std::lock_guard lock(callbacksMutex_);
    if (activityCallback_) {
      activityCallback_(std::move(read.activities));
    }
  }
}

void Stream::deliverFrameRecord(Figures figures) {
  deliverOrForward(proxiesMutex_, proxies_, figuresCallback_, std::move(figures),
                   [](LiveStreamProxy& proxy, const Figures& value) { proxy.onFigures(value); });
}

void Stream::deliverFrameRecord(PirMotion motion) {
  deliverOrForward(proxiesMutex_, proxies_, pirMotionCallback_, std::move(motion),
                   [](LiveStreamProxy& proxy, const PirMotion& value) { proxy.onPirMotion(value); });
}

void Stream::deliverFrameRecord(RadarMotion motion) {
  deliverOrForward(proxiesMutex_, proxies_, radarMotionCallback_, std::move(motion),
                   [](LiveStreamProxy& proxy, const RadarMotion& value) { proxy.onRadarMotion(value); });
}

void Stream::deliverFrameRecord(Thumbnail thumbnail) {
  if (thumbnailCallback_) {
    thumbnailCallback_(std::move(thumbnail));
    return;
  }
  std::lock_guard proxiesLock(proxiesMutex_);
  // A single proxy can take the thumbnail by move. With several it must stay intact for the next
  // one, so it is passed without a move.
  if (proxies_.size() == 1) {
    proxies_.front()->onThumbnail(std::move(thumbnail));
  } else {
    for (LiveStreamProxy* proxy : proxies_) {
      proxy->onThumbnail(thumbnail);
    }
  }
}

void Stream::processStatistics(const std::string& report, const std::string& remoteDescription) {
  std::lock_guard lock(callbacksMutex_);
  if (statisticsCallback_) {
    statisticsCallback_(report, remoteDescription, request_.numericId);
    return;
  }
  std::lock_guard proxiesLock(proxiesMutex_);
  for (LiveStreamProxy* proxy : proxies_) {
    proxy->onStatistics(report, remoteDescription, request_.numericId);
  }
}

void Stream::setConnectionStatus(bool connected) {
  // Stored before the lock and whether or not anyone listens, so the state is also kept for a
  // stream with no callback and no proxies.
  connected_.store(connected);
  std::lock_guard lock(callbacksMutex_);
  if (connectionStatusCallback_) {
    connectionStatusCallback_(connected);
    return;
  }
  std::lock_guard proxiesLock(proxiesMutex_);
  for (LiveStreamProxy* proxy : proxies_) {
    proxy->setConnectionStatus(connected);
  }
}

void Stream::setConnectionError(ConnectionError error) {
  std::lock_guard lock(callbacksMutex_);
  if (connectionErrorCallback_) {
    connectionErrorCallback_(error);
    return;
  }
  std::lock_guard proxiesLock(proxiesMutex_);
  for (LiveStreamProxy* proxy : proxies_) {
    proxy->setConnectionError(error);
  }
}

void Stream::setCodecSupportChanged(CodecSupport support) {
  // scoped_lock takes both mutexes with deadlock avoidance, so it cannot lock up against code that
  // takes them one after the other.
  std::scoped_lock lock(callbacksMutex_, proxiesMutex_);
  if (codecSupportCallback_) {
    codecSupportCallback_(support);
    return;
  }
  for (LiveStreamProxy* proxy : proxies_) {
    proxy->setCodecSupportChanged(support);
  }
}

// --- Tracks ---

void Stream::addTrack(const std::shared_ptr<Rtc::MediaTrack>& track) {
  // Streams with thumbnail or activity metadata take no tracks, even if video or audio was
  // requested along with it.
  if (!track || (request_.metadata & (StreamRequestData::kMetadataThumbnail | StreamRequestData::kMetadataActivity)) != 0) {
    return;
  }
  if (track->kind() == Rtc::MediaKind::kVideo) {
    logger_.info("Add video track {}", request_.numericId);
    // A track that is replaced must forget this stream first, or both tracks would deliver frames
    // to it. If the same track comes again, it keeps its sink and only has it updated.
    if (videoTrack_ && videoTrack_ != track) {
      videoTrack_->removeSink(this);
    }
    // The cast gives null for a track that reports video but is no Rtc::VideoTrack; the stream
    // then has no video track.
    videoTrack_ = std::dynamic_pointer_cast<Rtc::VideoTrack>(track);
    if (videoTrack_) {
      // Applies a mute that was set before the track existed.
      videoTrack_->setEnabled(!videoMuted_);
      videoTrack_->addOrUpdateSink(this);
    }
  } else {
    logger_.info("Add audio track {}", request_.numericId);
    audioTrack_ = track;
    audioTrack_->setEnabled(!audioMuted_);
  }
}

void Stream::removeTrack(const std::shared_ptr<Rtc::MediaTrack>& track) {
  if (!track) {
    return;
  }
  // Only a track the stream holds at this moment is released, so a late removal of an already
  // replaced track does nothing. The microphone track is not matched here; it goes in clearTracks
  // or when another takes its place.
  if (videoTrack_ && track == videoTrack_) {
    logger_.info("Remove video track {}", request_.numericId);
    videoTrack_->removeSink(this);
    videoTrack_.reset();
  } else if (audioTrack_ && track == audioTrack_) {
    logger_.info("Remove audio track {}", request_.numericId);
    audioTrack_.reset();
  }
}

void Stream::addMicrophoneTrack(const std::shared_ptr<Rtc::MediaTrack>& track) {
  if (!track) {
    return;
  }
  logger_.info("Add microphone track id={} mute={}", track->id(), microphoneMuted_);
  microphoneTrack_ = track;
  microphoneTrack_->setEnabled(!microphoneMuted_);
}

bool Stream::holds(const std::shared_ptr<Rtc::MediaTrack>& track) const {
  // The null check comes first because an empty argument would otherwise equal an empty member and
  // count as held.
  return track && (track == videoTrack_ || track == audioTrack_ || track == microphoneTrack_);
}

void Stream::clearTracks() {
  // The sink must be removed while the pointer is still there; after the reset the track could no
  // longer be reached from here.
  if (videoTrack_) {
    videoTrack_->removeSink(this);
  }
  videoTrack_.reset();
  audioTrack_.reset();
  microphoneTrack_.reset();
}

void Stream::beforeTrackRestart() {
  // Closes frameGate until onTrackRestart is called; without that second call no frame gets
  // through again. Both use proxiesMutex_, which the frame methods hold while they ask the gate.
  std::lock_guard lock(proxiesMutex_);
  trackRestarting_ = true;
}

void Stream::onTrackRestart() {
  logger_.info("on track restart");
  std::lock_guard lock(proxiesMutex_);
  trackRestarting_ = false;
  // The gate is open again, but frames are dropped until the quiet time has passed from this
  // moment.
  restartTime_ = std::chrono::steady_clock::now();
}

// --- Media ---

bool Stream::frameGate(bool ownCallbackSet) {
  // Must be called with proxiesMutex_ held, since it reads the proxy list and the restart state
  // and may clear restartTime_. A frame that nobody would receive is refused here before work is
  // spent on it.
  if ((!ownCallbackSet && proxies_.empty()) || trackRestarting_) {
    return false;
  }
  if (restartTime_) {
    // A frame 100 ms after the restart is dropped. One at 250 ms passes and clears the time, so
    // later frames skip the clock.
    if (std::chrono::steady_clock::now() - *restartTime_ < kRestartQuietTime) {
      logger_.warn("frame discarded");
      return false;
    }
    restartTime_.reset();
  }
  return true;
}

void Stream::onFrame(const Rtc::VideoFrame& frame) {
  std::scoped_lock lock(callbacksMutex_, proxiesMutex_);
  // The gate is asked before take, so a refused frame leaves its picture in the buffer.
  if (!frameGate(static_cast<bool>(videoFrameCallback_))) {
    return;
  }
  auto* buffer = dynamic_cast<AvFrameBuffer*>(frame.buffer.get());
  if (buffer == nullptr) {
    return;
  }
  AVFrame* taken = buffer->take();
  if (taken == nullptr) {
    return;
  }
  // From here the shared pointer owns the picture and AVFrameDeleter releases it after the last
  // receiver lets go.
  std::shared_ptr<AVFrame> picture(taken, AVFrameDeleter{});
  if (videoFrameCallback_) {
    videoFrameCallback_(std::move(picture));
    return;
  }
  // All proxies share the one picture rather than copies, so a change made by one would show in
  // the others.
  for (LiveStreamProxy* proxy : proxies_) {
    proxy->onFrame(picture);
  }
}

// Turns a received encoded frame into the stream's own record and passes it to onEncodedFrame. A
// codec name must map to a codec of the frame's own kind: a video frame whose name gives an audio
// codec is refused like an unknown one.
void Stream::onEncodedRtcFrame(const Rtc::EncodedFrame& frame, std::string_view codec, int clockRate) {
  const bool video = frame.kind == Rtc::MediaKind::kVideo;
  EncodedFrame record;
  record.codec = encodedCodec(codec);
  const bool codecFits = video ? std::holds_alternative<EncodedFrame::VideoCodec>(record.codec)
                               : std::holds_alternative<EncodedFrame::AudioCodec>(record.codec);
  if (!codecFits) {
    // Guards the warning records, which are kept apart for video (0) and audio (1), so that
    // neither kind uses up the other's warnings.
    std::lock_guard lock(unsupportedCodecMutex_);
    warnLimited(logger_, unsupportedCodecLines_[video ? 0 : 1],
                fmt::format(fmt::runtime(video ? "Video codec {} not supported" : "Audio codec {} not supported"), codec));
    return;
  }
  // Without a clock rate the RTP timestamp cannot be turned into microseconds, so the frame is
  // dropped.
  if (clockRate == 0) {
    logger_.warn(fmt::runtime(video ? "Video clock rate is zero" : "Audio clock rate is zero"));
    return;
  }
  // The bytes are copied because a receiver may keep the record longer than the incoming frame
  // exists.
  record.data = std::make_shared<std::vector<uint8_t>>(frame.data.data(), frame.data.data() + frame.data.size());
  record.timestamp = mediaTimeMicroseconds(frame.rtpTimestamp, clockRate);
  // Audio frames are all marked as key frames; only video takes the flag from the frame.
  record.keyFrame = video ? frame.keyFrame : true;
  onEncodedFrame(std::move(record));
}

void Stream::onEncodedFrame(EncodedFrame frame) {
  std::scoped_lock lock(callbacksMutex_, proxiesMutex_);
  if (!frameGate(static_cast<bool>(encodedFrameCallback_))) {
    return;
  }
  if (encodedFrameCallback_) {
    encodedFrameCallback_(std::move(frame));
    return;
  }
  for (LiveStreamProxy* proxy : proxies_) {
    // Copies of the record share its bytes through the data pointer, so further proxies do not
    // copy the payload.
    proxy->onEncodedFrame(frame);
  }
}

// --- Proxies ---

std::shared_ptr<IStream> Stream::createLiveProxy(agrpc::GrpcContext& context, std::shared_ptr<Stream> stream,
                                                 const StreamRequestData& request) {
  auto* proxy = new LiveStreamProxy(context, std::move(stream), request);
  // The last reference does not delete the proxy directly. Its callbacks are removed first, so
  // that none reaches an owner who has let go, and then it schedules its own deletion.
  auto dispose = [](LiveStreamProxy* released) {
    released->nullifyCallbacks();
    released->scheduleDeletion();
  };
  try {
    return std::shared_ptr<IStream>(proxy, [dispose](IStream* released) {
      dispose(static_cast<LiveStreamProxy*>(released));
    });
  } catch (...) {
    dispose(proxy);
    throw;
  }
}

void Stream::addProxyToStream(const std::shared_ptr<IStream>& proxy, const std::shared_ptr<IStream>& stream) {
  auto* live = dynamic_cast<LiveStreamProxy*>(proxy.get());
  // A stream that is no live proxy is left alone.
  if (live == nullptr) {
    return;
  }
  live->addToStream(std::dynamic_pointer_cast<Stream>(stream));
}

void Stream::removeProxy(LiveStreamProxy* proxy) {
  if (proxy == nullptr) {
    return;
  }
  {
    // The lock ends with this block because the update calls below take the same mutex, which is
    // not recursive. Staying inside it would block forever.
    std::lock_guard lock(proxiesMutex_);
    std::erase(proxies_, proxy);
    // When the last proxy leaves, the request stays as it was and only the tracks are switched
    // off.
    if (proxies_.empty()) {
      muteTracksLeft();
      return;
    }
  }
  updateVideoMute();
  updateAudioMute();
  updateMicrophoneMute();
  updateData();
}

void Stream::updateVideoMute() {
  std::lock_guard lock(proxiesMutex_);
  // The stream is muted only if all its proxies are, so one that wants video keeps it on for the
  // others. With no proxies the test is true as well. muteVideo just posts, so the track itself is
  // not touched under this lock.
  muteVideo(std::all_of(proxies_.begin(), proxies_.end(), [](LiveStreamProxy* proxy) { return proxy->videoMuted(); }));
}

void Stream::updateAudioMute() {
  std::lock_guard lock(proxiesMutex_);
  muteAudio(std::all_of(proxies_.begin(), proxies_.end(), [](LiveStreamProxy* proxy) { return proxy->audioMuted(); }));
}

void Stream::updateMicrophoneMute() {
  std::lock_guard lock(proxiesMutex_);
  muteMicrophone(
      std::all_of(proxies_.begin(), proxies_.end(), [](LiveStreamProxy* proxy) { return proxy->microphoneMuted(); }));
}

void Stream::updateData() {
  // The start value and upper limit for the minimum taken below.
  int32_t streamType = 2;
  bool video = false;
  bool statistics = false;
  bool microphone = false;
  bool usePtz = false;
  bool audio = false;
  uint32_t metadataBits = 0;
  {
    std::lock_guard lock(proxiesMutex_);
    if (proxies_.empty()) {
      // Merging nothing would wipe the request, so it is left as the last proxies shaped it.
      return;
    }
    for (LiveStreamProxy* proxy : proxies_) {
      const StreamRequestData& wanted = proxy->request();
      // A proxy without audio and video counts as 2 and cannot lower the result: a video proxy
      // with type 1 and a metadata-only proxy with type 0 give min(1, 2) = 1.
      const int32_t type = wanted.audio || wanted.video ? wanted.streamType : 2;
      streamType = std::min(streamType, type);
      video = video || wanted.video;
      statistics = statistics || wanted.statistics;
      microphone = microphone || wanted.microphone;
      usePtz = usePtz || wanted.usePtz;
      metadataBits |= wanted.metadata;
      // A proxy that sends its microphone also counts as wanting audio.
      audio = audio || wanted.audio || wanted.microphone;
    }
  }
  // A proxy that adds no new wish ends here, so joining or leaving does not always cause a new
  // negotiation.
  if (streamType == request_.streamType && video == request_.video && statistics == request_.statistics &&
      microphone == request_.microphone && usePtz == request_.usePtz && metadataBits == request_.metadata &&
      audio == request_.audio) {
    return;
  }
  // Must be read before request_ is overwritten, because the last branch needs to know whether the
  // stream had sound until now.
  const bool hadAudio = request_.audio || request_.microphone;
  request_.streamType = streamType;
  request_.video = video;
  request_.statistics = statistics;
  request_.microphone = microphone;
  request_.usePtz = usePtz;
  request_.metadata = metadataBits;
  request_.audio = audio;
  if ((audio || video || microphone) && request_.exportRanges.empty()) {
    // The number is calculated from the merged request, so the fields must be written before this
    // call.
    request_.numericId = client_->calculateStreamID(request_, this);
    client_->updateStreamTracks(*this);
    client_->updateStreams();
  } else {
    // With only metadata or PTZ wanted, or for an export, the stream holds no tracks. It gives up
    // its number if it had sound or a microphone, and otherwise keeps it.
    if (hadAudio) {
      request_.numericId = StreamRequestData::kUnassignedNumericId;
    }
    clearTracks();
    client_->updateStreams();
  }
}

}  // namespace Orvo::Driftwing
