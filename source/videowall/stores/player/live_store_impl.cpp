/*
 * Turns the inputs of the base class into requests on two stream handles, one for video and one
 * for audio, and passes on what the video handle delivers as signals. play chooses the main or sub
 * stream, replaces both handles and posts a forced request; later input changes send a request
 * rebuilt from the current state. Callbacks that depend on playback state go through queueCall
 * first. Frames wait in a mutex-guarded slot that holds just the newest one, and thumbnails are
 * emitted directly.
 */
#include "live_store_impl.h"

#include "videowall/services/driftwing_service/driftwing_service.h"
#include "videowall/stores/framework/queued_call.h"

#include <QCoreApplication>
#include <QDebug>

#include <chrono>
#include <utility>

namespace desktop::videowall {

namespace {

using Orvo::Driftwing::IStream;
using Orvo::Driftwing::StreamRequestData;

constexpr int32_t kMainStream = 1;
constexpr int32_t kSubStream = 2;
// VSQ_LOW of the data channel's streaming-quality enumeration.
constexpr int32_t kLowStreamingQuality = 3;
// Every request of a live store carries the same id; quality reports for other ids are not ours.
constexpr uint32_t kRequestId = 0;
// Frames of the old selection still arrive for a moment after a start or a switch.
constexpr qint64 kDiscardMs = 49;
// Until then a frame may still come from either stream.
constexpr qint64 kSelectionSettledMs = 1000;

// Stops the handle's callbacks, which refer to the store, before letting it go.
void release(std::shared_ptr<IStream>& stream) {
  // Dropping our pointer need not destroy the stream, as others may share it, so the callbacks
  // must go first. An empty handle is left alone.
  if (stream) {
    stream->nullifyCallbacks();
    stream.reset();
  }
}

}  // namespace

// Uses the steady clock in milliseconds, so a change of the system time cannot distort the
// intervals measured since a switch.
LiveStoreImpl::LiveStoreImpl(DriftwingService& service, AbstractStore* parent)
    : LiveStoreImpl(service, parent, [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
      }) {}

// The clock must count in milliseconds, because passFrame compares its differences with kDiscardMs
// and kSelectionSettledMs.
LiveStoreImpl::LiveStoreImpl(DriftwingService& service, AbstractStore* parent, Clock clock)
    : LiveStore(parent), _service(service), _clock(std::move(clock)) {
  // A new choice forgets an earlier downgrade: going from a degraded AQ to HQ and back to AQ
  // selects the main stream again. The flag must be cleared before updateQuality evaluates the
  // selection.
  connect(this, &LiveStore::qualityChanged, this, [this] {
    _qualityDegraded = false;
    updateQuality();
  });
  connect(this, &LiveStore::muteVideoChanged, this, [this](bool muted) {
    if (_videoStream) {
      _videoStream->muteVideo(muted);
    }
  });
  // While stopped nothing is sent, since a live request would replace the stop request. The next
  // play builds its requests from the values valid then.
  const auto updateVideo = [this] {
    if (_videoStream && _playing.value()) {
      _videoStream->update(liveRequest(Kind::kVideo));
    }
  };
  connect(this, &LiveStore::muteFiguresChanged, this, updateVideo);
  connect(this, &LiveStore::mutePirMotionChanged, this, updateVideo);
  connect(this, &LiveStore::muteRadarMotionChanged, this, updateVideo);
  connect(this, &LiveStore::hasStatisticsChanged, this, updateVideo);
  // Muting acts twice: the handle is silenced, and the new request no longer asks for audio.
  connect(this, &LiveStore::muteAudioChanged, this, [this](bool muted) {
    if (_audioStream && _playing.value()) {
      _audioStream->muteAudio(muted);
      _audioStream->update(liveRequest(Kind::kAudio));
    }
  });
  // No request is needed here, because the microphone flag in liveRequest does not depend on this
  // mute.
  connect(this, &LiveStore::muteMicrophoneChanged, this, [this](bool muted) {
    if (_audioStream && _playing.value()) {
      _audioStream->muteMicrophone(muted);
    }
  });
  const auto updateAudio = [this] {
    if (_audioStream && _playing.value()) {
      _audioStream->update(liveRequest(Kind::kAudio));
    }
  };
  connect(this, &LiveStore::hasMicrophoneChanged, this, updateAudio);
  connect(this, &LiveStore::hasAccessToSoundChanged, this, updateAudio);
  // The streams are released while the application still exists, and _quitting then turns any
  // later play into a no-op.
  if (auto* application = QCoreApplication::instance()) {
    connect(application, &QCoreApplication::aboutToQuit, this, [this] {
      reset();
      _quitting = true;
    });
  }
}

// The callbacks capture this, so both handles must be cut off before the members are destroyed.
LiveStoreImpl::~LiveStoreImpl() {
  release(_videoStream);
  release(_audioStream);
}

void LiveStoreImpl::play(QString spaceLocator, QString videoEdgeId, QString channelId, QString mediaDeviceId) {
  if (_quitting) {
    return;
  }
  // Repeating the call for what is already playing must not restart it. After stop the same
  // arguments do start again, because _playing is false.
  if (_playing.value() && spaceLocator == _spaceLocator && videoEdgeId == _videoEdgeId && channelId == _channelId &&
      mediaDeviceId == _mediaDeviceId) {
    return;
  }
  // A call without an edge or channel is ignored and leaves current playback as it is.
  if (videoEdgeId.isEmpty() || channelId.isEmpty()) {
    return;
  }
  _spaceLocator = std::move(spaceLocator);
  _videoEdgeId = std::move(videoEdgeId);
  _channelId = std::move(channelId);
  _mediaDeviceId = std::move(mediaDeviceId);
  qDebug() << "LiveStoreImpl::play";
  Q_EMIT clearFigures();
  // The selection and _playing must be set before a request is built: liveRequest takes the stream
  // type from the one and allows statistics depending on the other.
  _mainStream = mainStreamSelected();
  _playing = true;
  _connecting = true;
  _failed = false;

  release(_audioStream);
  _audioStream = _service.createStream(liveRequest(Kind::kAudio));
  // The service hands out no stream after its shutdown: there is then simply no audio.
  if (_audioStream) {
    _audioStream->muteAudio(muteAudio());
  } else {
    qWarning() << "No audio stream for" << _videoEdgeId << _channelId;
  }
  createVideoStream();

  // Starts the period in which passFrame first discards frames and then reports their origin as
  // unknown.
  _switchStart = _clock();
  _awaitingFirstFrame = true;
  postForceRequest();
}

void LiveStoreImpl::createVideoStream() {
  release(_videoStream);
  // Must happen before the callbacks are installed, as the error callback captures the number. If
  // an error of stream 4 is handled once stream 5 exists, the numbers differ and it is ignored.
  ++_videoStreamNumber;
  _videoStream = _service.createStream(liveRequest(Kind::kVideo));
  if (!_videoStream) {
    // Without a stream nothing will ever connect: the cell stays in its connecting state.
    qWarning() << "No video stream for" << _videoEdgeId << _channelId;
    _connecting = true;
    return;
  }
  IStream& stream = *_videoStream;
  stream.setCodecSupportedChangedCallback([this](Orvo::Driftwing::CodecSupport status) {
    queueCall(this, [this, status] { Q_EMIT codecSupportChanged(status); });
  });
  stream.muteAudio(muteAudio());
  stream.muteVideo(muteVideo());
  installVideoCallbacks(stream);
  // Read only now that the status callback is in place: a handle joining a stream already
  // connected reports so once, on the streaming thread, and a report before the callback is lost.
  updateConnecting();
}

void LiveStoreImpl::installVideoCallbacks(IStream& stream) {
  stream.setVideoFrameCallback([this](Orvo::Driftwing::FramePointer frame) { putFrame(std::move(frame)); });
  // As with the metadata below, the input is checked when the queued call runs, so a report
  // already under way is dropped if statistics were switched off meanwhile.
  stream.setStatisticsCallback([this](std::string report, std::string remoteDescription, int number) {
    queueCall(this, [this, report = std::move(report), remoteDescription = std::move(remoteDescription), number] {
      if (hasStatistics()) {
        Q_EMIT statisticsChanged(report, remoteDescription, number, true);
      }
    });
  });
  stream.setThumbnailCallback([this](Orvo::Driftwing::Thumbnail thumbnail) {
    QImage image;
    // Data that does not decode as an image is skipped without a signal.
    if (image.loadFromData(QByteArrayView(thumbnail.data))) {
      Q_EMIT thumbnailFrame(image);
    }
  });
  stream.setFiguresCallback([this](Orvo::Driftwing::Figures figures) {
    queueCall(this, [this, figures = std::move(figures)] {
      // Figures queued before a stop or a mute must not appear after clearFigures has been
      // emitted.
      if (!muteFigures() && _playing.value()) {
        Q_EMIT figuresData(figures);
      }
    });
  });
  stream.setPirMotionCallback([this](Orvo::Driftwing::PirMotion motion) {
    queueCall(this, [this, motion = std::move(motion)] {
      if (!mutePirMotion() && _playing.value()) {
        Q_EMIT pirMotionData(motion);
      }
    });
  });
  stream.setRadarMotionCallback([this](Orvo::Driftwing::RadarMotion motion) {
    queueCall(this, [this, motion = std::move(motion)] {
      if (!muteRadarMotion() && _playing.value()) {
        Q_EMIT radarMotionData(motion);
      }
    });
  });
  stream.setQualityReportCallback([this](Orvo::Driftwing::QualityReport report) {
    queueCall(this, [this, report] { onQualityReport(report); });
  });
  // The reported value is ignored; updateConnecting asks the current handle instead, so a late
  // report cannot bring back an outdated state.
  stream.setConnectionStatusCallback([this](bool) { queueCall(this, [this] { updateConnecting(); }); });
  stream.setConnectionErrorCallback([this, number = _videoStreamNumber](Orvo::Driftwing::ConnectionError error) {
    queueCall(this, [this, number, error] { onConnectionError(number, error); });
  });
}

void LiveStoreImpl::onConnectionError(quint64 streamNumber, Orvo::Driftwing::ConnectionError error) {
  // An error of a stream already replaced, or reaching a stopped store, is no longer ours.
  if (!_playing.value() || streamNumber != _videoStreamNumber) {
    return;
  }
  qWarning().noquote() << "Live stream of" << _videoEdgeId << _channelId << "failed:"
                       << QString::fromUtf8(Orvo::Driftwing::connectionErrorName(error));
  // Both flags change together, so that a failed stream does not also count as connecting.
  // updateConnecting withdraws the failure once the stream is connected.
  _failed = true;
  _connecting = false;
}

// The handles stay alive with a request that asks for no media; the next play, reset or the
// destructor releases them.
void LiveStoreImpl::stop() {
  Q_EMIT clearFigures();
  if (_videoStream) {
    _videoStream->update(stopRequest(Kind::kVideo));
    _videoStream->muteVideo(true);
  }
  if (_audioStream) {
    _audioStream->muteAudio(true);
    _audioStream->update(stopRequest(Kind::kAudio));
  }
  // From here on passFrame drops frames that were still waiting in the mailbox.
  _playing = false;
  _connecting = false;
  _failed = false;
  _qualityDegraded = false;
}

// Unlike stop this sends no request, it just lets the handles go. It can be called repeatedly or
// before any play.
void LiveStoreImpl::reset() {
  Q_EMIT clearFigures();
  release(_videoStream);
  release(_audioStream);
  _playing = false;
  _connecting = false;
  _failed = false;
  _qualityDegraded = false;
}

bool LiveStoreImpl::isPlaying() const {
  return _playing.value();
}

bool LiveStoreImpl::isConnecting() const {
  return _connecting.value();
}

bool LiveStoreImpl::hasFailed() const {
  return _failed.value();
}

// A downgrade affects AQ alone: a degraded AQ gives the sub stream, while HQ stays on the main
// stream regardless.
bool LiveStoreImpl::mainStreamSelected() const {
  const QString selected = quality();
  return (selected == QLatin1String("AQ") && !_qualityDegraded) || selected == QLatin1String("HQ");
}

// Edge "e1" and channel "2" give "e1_2-live-video" and "e1_2-live-audio". Live and stop requests
// share these ids, so both address the same stream.
std::string LiveStoreImpl::streamId(Kind kind) const {
  return _videoEdgeId.toStdString() + "_" + _channelId.toStdString() +
         (kind == Kind::kAudio ? "-live-audio" : "-live-video");
}

// Describes the complete wanted state, not a change, so any input can be applied by sending the
// result again.
StreamRequestData LiveStoreImpl::liveRequest(Kind kind) const {
  StreamRequestData request;
  request.id = streamId(kind);
  request.videoEdgeId = _videoEdgeId.toStdString();
  request.channelId = _channelId.toStdString();
  request.mediaDeviceGuid = _mediaDeviceId.toStdString();
  request.spaceId = _spaceLocator.toStdString();
  request.requestId = kRequestId;
  request.streamType = _mainStream ? kMainStream : kSubStream;
  request.live = true;
  // The audio request ends here and carries no video, metadata or statistics.
  if (kind == Kind::kAudio) {
    request.audio = hasAudio() && !muteAudio() && hasAccessToSound();
    request.microphone = hasMicrophone() && hasAccessToSound();
    return request;
  }
  request.video = true;
  // The metadata kinds are combined as bits, so figures and PIR motion can be requested together.
  // With no kind wanted the field keeps its default.
  if (hasObjectDetection() && !muteFigures()) {
    request.metadata |= StreamRequestData::kMetadataFigures;
  }
  if (!mutePirMotion()) {
    request.metadata |= StreamRequestData::kMetadataPirMotion;
  }
  if (!muteRadarMotion()) {
    request.metadata |= StreamRequestData::kMetadataRadarMotion;
  }
  request.statistics = _playing.value() && hasStatistics();
  return request;
}

// Leaves the audio, microphone, video, metadata and statistics fields at their defaults, which is
// what makes it a request to idle.
StreamRequestData LiveStoreImpl::stopRequest(Kind kind) const {
  StreamRequestData request;
  request.id = streamId(kind);
  request.videoEdgeId = _videoEdgeId.toStdString();
  request.channelId = _channelId.toStdString();
  request.requestId = kRequestId;
  request.streamType = _mainStream ? kMainStream : kSubStream;
  request.live = true;
  return request;
}

void LiveStoreImpl::updateQuality() {
  if (!_playing.value()) {
    return;
  }
  qDebug() << "update quality";
  const bool selected = mainStreamSelected();
  // Not every change of quality changes the stream: from HQ to an undegraded AQ both select main,
  // and nothing is sent.
  if (selected == _mainStream) {
    return;
  }
  // Must precede the requests below, which take their stream type from it.
  _mainStream = selected;
  _awaitingFirstFrame = true;
  _switchStart = _clock();
  if (_videoStream) {
    _videoStream->update(liveRequest(Kind::kVideo));
  }
  if (_audioStream) {
    _audioStream->update(liveRequest(Kind::kAudio));
  }
  postForceRequest();
}

void LiveStoreImpl::onQualityReport(const Orvo::Driftwing::QualityReport& report) {
  if (report.requestId != kRequestId || report.quality != kLowStreamingQuality) {
    return;
  }
  // With AQ on the main stream a low report sets the flag, and updateQuality moves to the sub
  // stream. A second report finds _mainStream false, but the flag stays set and nothing is sent
  // again. It lasts until the quality changes or playback is stopped or reset.
  _qualityDegraded = _qualityDegraded || (_mainStream && quality() == QLatin1String("AQ"));
  updateQuality();
}

void LiveStoreImpl::updateConnecting() {
  const bool connected = _videoStream && _videoStream->isConnected();
  // The failure must be cleared before _connecting is computed. After an error the result is
  // false; once connected, a later loss of the connection makes it true again.
  if (connected) {
    _failed = false;
  }
  // After a failure nothing is awaited until the stream connects again.
  _connecting = !connected && !_failed.value();
}

void LiveStoreImpl::postForceRequest() {
  queueCall(this, [this] {
    // The handle is looked up when the call runs, since a reset may have released it or a play
    // replaced it by then.
    if (_videoStream) {
      _videoStream->forceRequest();
    }
  });
}

// Keeps just the newest frame when the main thread falls behind. If A, B and C arrive before
// drainFrame runs, A posts the call, B and C replace the content, and C alone is shown.
void LiveStoreImpl::putFrame(Orvo::Driftwing::FramePointer frame) {
  bool wasEmpty = false;
  {
    std::lock_guard lock(_frameMailboxMutex);
    wasEmpty = !_frameMailbox;
    // The replaced frame, if any, goes here, under the lock: that only drops a reference.
    _frameMailbox = std::move(frame);
  }
  if (wasEmpty) {
    queueCall(this, [this] { drainFrame(); });
  }
}

void LiveStoreImpl::drainFrame() {
  Orvo::Driftwing::FramePointer frame;
  {
    std::lock_guard lock(_frameMailboxMutex);
    frame = std::move(_frameMailbox);
    // The slot must be empty afterwards, because putFrame posts a new drainFrame only when it
    // finds it so. The frame is passed on outside the lock, so receivers do not hold up the
    // streaming thread.
    _frameMailbox.reset();
  }
  if (frame) {
    passFrame(std::move(frame));
  }
}

void LiveStoreImpl::passFrame(Orvo::Driftwing::FramePointer frame) {
  if (!_playing.value()) {
    return;
  }
  const std::optional<qint64> sinceSwitch =
      _switchStart ? std::optional<qint64>(_clock() - *_switchStart) : std::nullopt;
  // After a start or switch, a frame at 49 ms is dropped, one at 50 ms is passed without an
  // origin, and one at 1000 ms is passed with it.
  if (sinceSwitch && *sinceSwitch <= kDiscardMs) {
    qDebug() << "Discard frame";
    return;
  }
  if (_awaitingFirstFrame) {
    qDebug() << "Time to first frame" << sinceSwitch.value_or(0);
    _awaitingFirstFrame = false;
  }
  std::optional<bool> main;
  if (!sinceSwitch || *sinceSwitch >= kSelectionSettledMs) {
    // Ends the timing, so later frames skip both checks and carry the origin directly until the
    // next start or switch.
    _switchStart.reset();
    main = _mainStream;
  }
  Q_EMIT videoFrame(std::move(frame), main);
}

}  // namespace desktop::videowall
