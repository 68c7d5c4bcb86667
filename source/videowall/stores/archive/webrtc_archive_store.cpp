/*
 * Runs archive playback for one source over separate audio/video, thumbnail and activity streams.
 * start picks a range around the requested day and opens the streams; their replies arrive on
 * other threads and are posted to the main thread, where the video timeline and the activity
 * batches fill the shared _timeline. Two loaded flags track that work, and once both are set and
 * the connection is up, isLoading drops and playback is sought to the current position. After
 * that, status messages move the cursor and decide when to jump to the next activity or pause.
 * Each request takes a new sequence number, and timelines, activity batches, playback statuses and
 * quality reports carrying another number are dropped.
 */
#include "webrtc_archive_store.h"

#include "activity_span.h"
#include "thumbnail_store.h"
#include "video_timeline_intervals.h"
#include "videowall/checks/checks.h"
#include "videowall/services/driftwing_service/driftwing_service.h"
#include "videowall/services/simultaneous_playback_service/i_simultaneous_playback_service.h"
#include "videowall/stores/framework/queued_call.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <utility>

namespace desktop::videowall {

namespace {

using Orvo::Driftwing::StreamRequestData;

// Timeline positions are whole seconds, while stream seeks, ranges and statuses use milliseconds,
// which is why factors of 1000 appear wherever the two meet.
constexpr long long kDay = 86400;
constexpr int32_t kStatePlaying = 1;
constexpr int32_t kStatePaused = 2;
constexpr int32_t kLowQuality = 3;

// Numbers the stores of the process for their stream keys.
quint64 nextStreamKeyNumber() {
  // Relaxed order is enough: the numbers only have to differ, and nothing else is published
  // through this counter.
  static std::atomic<quint64> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// Moves work from a stream's thread to the main thread. The token is tested when the queued call
// runs, not when it is queued, so calls still waiting when the store dies do nothing. The lock is
// only a test and does not keep the store alive during work, so the store has to be destroyed on
// the main thread too.
template <typename Work>
void WebRtcArchiveStore::post(const Liveness& alive, Work work) {
  // The application object outlives every store; the token decides on the main thread.
  queueCall(QCoreApplication::instance(), [alive, work = std::move(work)]() mutable {
    if (alive.lock()) {
      work();
    }
  });
}

WebRtcArchiveStore::WebRtcArchiveStore(AbstractStore* parent, const QSourceId& sourceId, bool disableAiReminder,
                                       ISimultaneousPlaybackService& service, DriftwingService& driftwingService)
    : BaseArchiveStore(parent, sourceId, disableAiReminder, service),
      _driftwingService(driftwingService),
      _streamKeyNumber(nextStreamKeyNumber()) {
  setPrePostBuffers(5, 4);
  auto* thumbnails = new ThumbnailStore(QStringLiteral("thumbnailProvider%1").arg(_streamKeyNumber));
  thumbnails->setParent(this);
  _thumbnails = thumbnails;
  setThumbnailStore(thumbnails);
  // Without an engine the provider is not registered and _engine stays unset, so the destructor
  // leaves the thumbnail store to its parent, this object.
  if (QQmlEngine* engine = getEngineObject(this)) {
    engine->addImageProvider(thumbnails->getProviderId(), thumbnails);
    _engine = engine;
  }
  // Loading lasts from start until both replies are in and the connection is up. A started store
  // with its video timeline but no activities yet is still loading, and one that loses its
  // connection is loading again.
  bindableIsLoading().setBinding([this] {
    if (_videoTimelineLoaded.value() && _activitiesLoaded.value() && isConnected()) {
      return false;
    }
    return _started.value();
  });
  connect(this, &ArchiveStore::isConnectedChanged, this, [this](bool connected) {
    if (!connected) {
      onDisconnected();
    }
  });
  // Nothing streams before start: the request follows these properties once the stream is open.
  connect(this, &ArchiveStore::qualityChanged, this, [this] {
    // A newly chosen quality cancels an earlier downgrade, so "AQ" gets another try at the main
    // stream.
    _qualityDowngraded = false;
    if (_avStream) {
      setupAVStream();
    }
  });
  connect(this, &ArchiveStore::muteVideoChanged, this, [this](bool muted) {
    if (_avStream) {
      _avStream->muteVideo(muted);
    }
  });
  // These signals may fire without changing what is requested; setupAVStream compares with the
  // last request and then returns early.
  const auto updateOpenStream = [this] {
    if (_avStream) {
      setupAVStream();
    }
  };
  connect(this, &ArchiveStore::hasAccessToSoundChanged, this, updateOpenStream);
  connect(this, &ArchiveStore::hasStatisticsChanged, this, updateOpenStream);
  connect(this, &ArchiveStore::muteAudioChanged, this, [this](bool muted) {
    if (_avStream) {
      _avStream->muteAudio(muted);
      setupAVStream();
    }
  });
}

// The token goes first, which turns calls already queued into no-ops; releasing the streams then
// stops new ones from being queued.
WebRtcArchiveStore::~WebRtcArchiveStore() {
  _alive.reset();
  releaseStreams();
  if (_engine && _thumbnails) {
    // The engine's reference is then the only owner: an image request in flight may outlive this.
    _thumbnails->setParent(nullptr);
    _engine->removeImageProvider(_thumbnails->getProviderId());
  }
  std::lock_guard lock(_frameMutex);
  _pendingFrame.reset();
}

// Absent streams are skipped, so this may run repeatedly: a restart, beforeDelete and the
// destructor all call it. The thumbnail store was handed its stream as well, so the first two
// follow up by giving it an empty one.
void WebRtcArchiveStore::releaseStreams() {
  // No callback of a stream runs once nullifyCallbacks returns, so none can reach this store.
  for (auto* stream : {&_avStream, &_thumbnailStream, &_activityStream}) {
    if (*stream) {
      (*stream)->nullifyCallbacks();
      stream->reset();
    }
  }
}

// The key stays the same for the life of the store and differs between stores: store 7 uses
// "archive-av-7" for each of its audio/video requests.
QString WebRtcArchiveStore::streamKey(const char* prefix) const {
  return QString::fromLatin1(prefix) + QString::number(_streamKeyNumber);
}

// "HQ" means the main stream, "AQ" means it until a downgrade, and any other value means the
// secondary one. createRequestData reads the result, so this has to run before a request is built.
void WebRtcArchiveStore::updateMainQuality() {
  const QString q = quality();
  _isMainQuality = q == QStringLiteral("HQ") || (q == QStringLiteral("AQ") && !_qualityDowngraded);
}

// Fills in what the three kinds of request share. The range is read from _timelineRange, so
// updateTimelineRange must have run first; callers add the id, the request number and what they
// want delivered.
StreamRequestData WebRtcArchiveStore::createRequestData() const {
  StreamRequestData request;
  request.numericId = StreamRequestData::kUnassignedNumericId;
  request.channelId = _sourceId.channelId.toStdString();
  request.videoEdgeId = _sourceId.videoEdgeId.toStdString();
  request.spaceId = _sourceId.spaceId.toStdString();
  request.streamType = _isMainQuality ? 1 : 2;
  const Timeline::Interval range = _timelineRange.value();
  request.archiveFrom = range.lower();
  request.archiveTo = range.upper();
  request.positionUpdateInterval = 250;
  return request;
}

// Brings the audio/video stream in line with the current properties: it builds a complete request,
// stops if nothing relevant changed, and otherwise updates or creates the stream and begins
// loading its timeline afresh.
void WebRtcArchiveStore::setupAVStream() {
  if (!_sourceId.isValid()) {
    return;
  }
  updateMainQuality();
  StreamRequestData request = createRequestData();
  // Audio is first requested when it is unmuted, and _audioRequested then keeps it in later
  // requests. Muting again therefore leaves the request unchanged and is handled by muteAudio on
  // the stream alone, without reloading the timeline.
  const bool audio = hasAudio() && hasAccessToSound() && (!muteAudio() || _audioRequested);
  request.audio = audio;
  request.video = true;
  request.statistics = hasStatistics();
  request.metadata = hasObjectDetection() ? StreamRequestData::kMetadataFigures : 0;
  request.id = streamKey("archive-av-").toStdString();
  request.requestId = ++_avRequestSeq;
  if (audio) {
    _audioRequested = true;
  }
  // The id and request number are left out of the comparison, since the number differs on each
  // call and would make every request look new.
  if (_avStream && request.streamType == _avRequest.streamType && request.video == _avRequest.video &&
      request.audio == _avRequest.audio && request.statistics == _avRequest.statistics &&
      request.metadata == _avRequest.metadata && request.archiveFrom == _avRequest.archiveFrom &&
      request.archiveTo == _avRequest.archiveTo) {
    // The number was taken before the comparison and is given back here. If request 4 is running,
    // this call made it 5; left at 5, every reply to request 4 would be dropped as outdated.
    --_avRequestSeq;
    return;
  }
  _avRequest = request;
  if (_avStream) {
    _avStream->update(request);
  } else {
    Orvo::Driftwing::IStream::StreamCallbacks callbacks;
    callbacks.onHello = [this, alive = Liveness(_alive)](Orvo::Driftwing::Hello hello) {
      post(alive, [this, hello] {
        setIsEdgeSupportsDirectExport(hello.supportsExportArchive);
        setIFramesPlaySupported(hello.supportsArchiveIframeOnlyPlay);
      });
    };
    _avStream = _driftwingService.createStream(request, std::move(callbacks));
    // _avRequest is already stored at this point, but the comparison above also needs a stream, so
    // the next call tries to create one again.
    if (!_avStream) {
      return;
    }
    installAVCallbacks(*_avStream);
    // The state is read once directly, so a stream that is already connected does not depend on a
    // later change notice.
    setIsConnected(_avStream->isConnected());
  }
  _timeline.subtract(Timeline::kPermanentRecord);
  _iFrames.clear();
  _audioFrames.clear();
  Q_EMIT timelineUpdated(_timelineRange.value());
  _loadingInterval.setValue(_timelineRange.value());
  _avStream->muteAudio(muteAudio());
  _videoTimelineLoaded.setValue(false);
  // Waits for the event loop, so the request is forced only after the current chain of calls has
  // finished. The stream may be released in between, hence the second test; the timer itself is
  // dropped if this object is destroyed.
  QTimer::singleShot(0, this, [this] {
    if (_avStream) {
      _avStream->forceRequest();
    }
  });
}

// These callbacks run on the stream's threads. They may touch only their arguments and the frame
// slot under its mutex; anything that reads or changes the store has to go through post.
void WebRtcArchiveStore::installAVCallbacks(Orvo::Driftwing::IStream& stream) {
  const Liveness alive(_alive);
  stream.setCodecSupportedChangedCallback([this, alive](Orvo::Driftwing::CodecSupport status) {
    post(alive, [this, status] { Q_EMIT codecSupportChanged(status); });
  });
  stream.setTimelineCallback([this, alive](Orvo::Driftwing::Timeline timeline) {
    // Built here, off the main thread: three days of short recordings make many intervals.
    VideoTimelineIntervals intervals = VideoTimelineIntervals::of(timeline);
    post(alive, [this, timeline = std::move(timeline), intervals = std::move(intervals)]() mutable {
      onVideoTimeline(timeline, intervals);
    });
  });
  // A slot for a single frame, where the newest wins. If three frames arrive before the main
  // thread gets to run, the first queues deliverFrame, the other two replace what is waiting, and
  // only the third is shown. A slow main thread thus skips frames instead of building up a queue.
  stream.setVideoFrameCallback([this, alive](Orvo::Driftwing::FramePointer frame) {
    bool wasEmpty = false;
    {
      std::lock_guard lock(_frameMutex);
      wasEmpty = !_pendingFrame;
      std::swap(_pendingFrame, frame);
    }
    // The frame that was waiting, if any, is released here, outside the lock.
    if (wasEmpty) {
      post(alive, [this] { deliverFrame(); });
    }
  });
  stream.setStatusCallback([this, alive](Orvo::Driftwing::Status status) {
    post(alive, [this, status] { onPlayerStatus(status); });
  });
  stream.setConnectionStatusCallback([this, alive](bool) {
    // The value passed to the callback is ignored: by the time this runs the stream may have
    // changed state or been released, so the present state is asked for.
    post(alive, [this] { setIsConnected(_avStream ? _avStream->isConnected() : false); });
  });
  stream.setStatisticsCallback([this, alive](std::string first, std::string second, int number) {
    post(alive, [this, first = std::move(first), second = std::move(second), number] {
      // Tested on delivery as well, because statistics can be switched off while the call is
      // queued.
      if (hasStatistics()) {
        Q_EMIT statisticsChanged(first, second, number, false);
      }
    });
  });
  stream.setQualityReportCallback([this, alive](Orvo::Driftwing::QualityReport report) {
    post(alive, [this, report] {
      if (report.requestId == _avRequestSeq && report.quality == kLowQuality) {
        // Only "AQ" on the main stream records a downgrade; setupAVStream then finds stream type 2
        // instead of 1 and sends an update. With "HQ" the flag stays as it was, the request comes
        // out unchanged and the call has no effect.
        _qualityDowngraded = _qualityDowngraded || (_isMainQuality && quality() == QStringLiteral("AQ"));
        setupAVStream();
      }
    });
  });
  // Figures go through the main thread like every other record, so receivers never see them on a
  // streaming thread.
  stream.setFiguresCallback([this, alive](Orvo::Driftwing::Figures figures) {
    post(alive, [this, figures = std::move(figures)] { Q_EMIT figuresData(figures); });
  });
}

void WebRtcArchiveStore::deliverFrame() {
  Orvo::Driftwing::FramePointer frame;
  {
    std::lock_guard lock(_frameMutex);
    // Taking the frame empties the slot, so the next arrival queues a new delivery. The signal is
    // emitted after unlocking, so slow receivers do not hold up the stream's thread.
    std::swap(frame, _pendingFrame);
  }
  if (frame) {
    Q_EMIT videoFrame(std::move(frame), _isMainQuality);
  }
}

// Unlike setupAVStream this compares nothing: each call sends a new request. The thumbnail store
// receives the stream together with the request number.
void WebRtcArchiveStore::setupThumbnailStream() {
  if (_quitting) {
    return;
  }
  StreamRequestData request = createRequestData();
  request.metadata = StreamRequestData::kMetadataThumbnail;
  request.id = streamKey("archive-thumbnail-").toStdString();
  request.requestId = ++_thumbnailRequestSeq;
  if (_thumbnailStream) {
    _thumbnailStream->update(request);
  } else {
    _thumbnailStream = _driftwingService.createStream(request);
  }
  if (_thumbnails) {
    _thumbnails->setThumbnailStream(_thumbnailStream, _thumbnailRequestSeq);
  }
}

void WebRtcArchiveStore::setupActivityStream() {
  if (_quitting) {
    return;
  }
  StreamRequestData request = createRequestData();
  request.metadata = StreamRequestData::kMetadataActivity;
  request.id = streamKey("archive-activity-").toStdString();
  request.requestId = ++_activityRequestSeq;
  if (_activityStream) {
    _activityStream->update(request);
  } else if ((_activityStream = _driftwingService.createStream(request))) {
    const Liveness alive(_alive);
    _activityStream->setTimelineCallback([this, alive](Orvo::Driftwing::Timeline timeline) {
      post(alive, [this, timeline = std::move(timeline)] { onActivityTimeline(timeline); });
    });
    _activityStream->setStatusCallback([this, alive](Orvo::Driftwing::Status status) {
      post(alive, [this, status] {
        // While a range is loading, a pause on this stream means the requested activities have all
        // been played out. With nothing loading, a pause says nothing new and is ignored.
        if (!Timeline::isEmpty(_loadingInterval.value()) && status.state == kStatePaused) {
          _activitiesLoaded.setValue(true);
          updateLoadingStatus();
        }
      });
    });
    _activityStream->setActivityCallback([this, alive](Orvo::Driftwing::ActivityBatch batch) {
      post(alive, [this, batch = std::move(batch)] { onActivityBatch(batch); });
    });
  }
  _activitiesLoaded.setValue(false);
}

// Moves the store to a new range and keeps whatever already lies inside it. Intervals include
// their lower bound and exclude the upper one, so clearing up to range.lower() and from
// range.upper() leaves exactly the range. Both loaded flags drop, so the caller has to send new
// requests for loading to finish.
void WebRtcArchiveStore::updateTimelineRange(Timeline::Interval range) {
  _loadingInterval.setValue(range);
  _timelineRange.setValue(range);
  const Timeline::Interval before(0, range.lower());
  const Timeline::Interval after(range.upper(), Timeline::kTimelineEnd);
  _timeline.clear(before);
  _timeline.clear(after);
  for (auto* set : {&_iFrames, &_audioFrames}) {
    *set -= before;
    *set -= after;
  }
  Q_EMIT timelineUpdated(range);
  trimTZMap(range.lower(), range.upper());
  const long long now = QDateTime::currentSecsSinceEpoch();
  // True when the present lies before the end of the range and the range begins less than a day
  // from now. The three days around today qualify; a range that ended last week does not.
  // onActivityTimeline uses this to decide how much to fetch.
  _rangeReachesNow = !Timeline::isEmpty(range) && range.lower() < now + kDay && now < range.upper();
  _activitiesLoaded.setValue(false);
  _videoTimelineLoaded.setValue(false);
  if (_thumbnails) {
    _thumbnails->clearThumbnails();
  }
}

void WebRtcArchiveStore::onVideoTimeline(const Orvo::Driftwing::Timeline& timeline,
                                         VideoTimelineIntervals& intervals) {
  if (!_avStream || timeline.requestId != _avRequestSeq) {
    return;
  }
  QElapsedTimer elapsed;
  elapsed.start();
  // Has to be read before the swaps below, after which these sets hold the store's previous
  // contents.
  const bool added = !intervals.recorded.empty() || !intervals.keyFrames.empty();
  // Type 2 replaces everything known, so the whole timeline is announced as changed and the time
  // zones start again from empty; other types only add. Swapping leaves the old sets in the posted
  // call, which frees them when it ends.
  if (timeline.updateType == 2) {
    _timeline.swapRecords(intervals.recorded);
    _iFrames.swap(intervals.keyFrames);
    _audioFrames.swap(intervals.audio);
    _timeZoneMap.setValue({});
    Q_EMIT timelineUpdated(Timeline::Interval(0, Timeline::kTimelineEnd));
  } else {
    _timeline.addRecords(intervals.recorded);
    _iFrames += intervals.keyFrames;
    _audioFrames += intervals.audio;
  }
  qDebug() << "Video tl" << elapsed.elapsed();
  // The first timeline of a request is announced by updateLoadingStatus, once the activities are
  // in too. Later additions announce only the span they cover.
  if (!_videoTimelineLoaded.value()) {
    _videoTimelineLoaded.setValue(true);
    updateLoadingStatus();
  } else if (added) {
    Q_EMIT timelineUpdated(Timeline::Interval(timeline.from, timeline.to));
  }
  extendTZMap(timeline.timezones);
  // Raised last, so whatever depends on the revision finds the intervals and the time zones
  // already up to date.
  _timelineRevision.setValue(_timelineRevision.value() + 1);
}

void WebRtcArchiveStore::onActivityTimeline(const Orvo::Driftwing::Timeline& timeline) {
  if (!_activityStream || timeline.requestId != _activityRequestSeq) {
    return;
  }
  qDebug() << "Activity timeline";
  if (timeline.updateType != 2) {
    _activityStream->play(0, false);
    return;
  }
  // If the range reaches the present the whole of it is fetched, otherwise only the part marked as
  // loading.
  Timeline::Interval fetch = _rangeReachesNow ? _timelineRange.value() : _loadingInterval.value();
  // An empty loading interval means loading had finished, so this timeline starts it over: all
  // activities go, recordings stay, and the full range is fetched. fetch must be set again here,
  // since it may have been taken from the empty interval.
  if (Timeline::isEmpty(_loadingInterval.value())) {
    _timeline.subtract(Timeline::kAllKinds & ~(1 << Timeline::kPermanentRecord));
    Q_EMIT timelineUpdated(Timeline::Interval(0, Timeline::kTimelineEnd));
    _activitiesLoaded.setValue(false);
    _loadingInterval.setValue(_timelineRange.value());
    fetch = _timelineRange.value();
  }
  // With no seconds marked there is nothing to play, so the flag is set at once instead of waiting
  // for a pause.
  if (timeline.seconds.empty()) {
    _activitiesLoaded.setValue(true);
    updateLoadingStatus();
    return;
  }
  _activityStream->playRange(static_cast<uint64_t>(fetch.lower()) * 1000, static_cast<uint64_t>(fetch.upper()) * 1000,
                             0, false);
}

void WebRtcArchiveStore::onActivityBatch(const Orvo::Driftwing::ActivityBatch& batch) {
  if (batch.requestId != _activityRequestSeq) {
    return;
  }
  QElapsedTimer elapsed;
  elapsed.start();
  // The bounds start crossed, so a batch with only empty spans leaves largest below smallest and
  // no change is announced.
  long long smallest = Timeline::kTimelineEnd;
  long long largest = 0;
  for (const Orvo::Driftwing::Activity& item : batch.activities) {
    const Orvo::Driftwing::ActivitySpan span = Orvo::Driftwing::ActivitySpan::of(item);
    if (span.empty()) {
      continue;
    }
    _timeline.add(Timeline::Interval(span.start, span.end), static_cast<int>(item.type));
    smallest = std::min<long long>(smallest, span.start);
    largest = std::max<long long>(largest, span.end);
  }
  qDebug() << "Activity batch" << elapsed.elapsed();
  // During loading the single announcement from updateLoadingStatus covers every batch, which
  // avoids a repaint for each one.
  if (largest >= smallest && Timeline::isEmpty(_loadingInterval.value())) {
    Q_EMIT timelineUpdated(Timeline::Interval(smallest, largest));
  }
  _timelineRevision.setValue(_timelineRevision.value() + 1);
}

// Called by whichever loader finishes; only the later of the two passes the test. The interval is
// emptied before the signal, so receivers already see loading as finished and a repeated call does
// nothing.
void WebRtcArchiveStore::updateLoadingStatus() {
  const Timeline::Interval loading = _loadingInterval.value();
  if (!Timeline::isEmpty(loading) && _activitiesLoaded.value() && _videoTimelineLoaded.value()) {
    _loadingInterval.setValue(Timeline::Interval(0, 0));
    Q_EMIT timelineUpdated(loading);
  }
}

// Forgets all that was loaded but keeps the streams. Marking the full range as loading again lets
// the replies after a reconnect take the same path as a first load.
void WebRtcArchiveStore::onDisconnected() {
  _loadingInterval.setValue(_timelineRange.value());
  // A player on its own stops; one in simultaneous playback follows the state of the group.
  setIsPlaying(isSimultaneousPlaybackActive() && _simultaneousPlaybackService.isArchivePlaying());
  _videoTimelineLoaded.setValue(false);
  _activitiesLoaded.setValue(false);
  _currentActivity.setValue(std::nullopt);
  _timeline.clear();
  _iFrames.clear();
  _audioFrames.clear();
  Q_EMIT timelineUpdated(Timeline::Interval(0, Timeline::kTimelineEnd));
  _timelineRevision.setValue(_timelineRevision.value() + 1);
}

void WebRtcArchiveStore::setMainBitrate(uint32_t /*bitrate*/) {}

// sleepEdge uses this too, so the store has to remain fit for another start. Clearing _started
// first makes seek return early from here on.
void WebRtcArchiveStore::beforeDelete() {
  finishPressAndHoldSpeedUp();
  _started.setValue(false);
  Q_EMIT clearFigures();
  releaseSimultaneousPointers();
  releaseStreams();
  if (_thumbnails) {
    _thumbnails->setThumbnailStream({}, 0);
  }
}

// ---- Playback control ----

void WebRtcArchiveStore::start(InitialTime time, bool play) {
  if (_quitting) {
    return;
  }
  // A sleeping edge turns the call into a wake-up request. wakeUpEdge clears the flag, so the
  // start that follows it gets through.
  if (_edgeSleeping) {
    wakeUpEdge(time);
    return;
  }
  VIDEOWALL_CHECK_RETURN(_sourceId.isValid(), "Empty sourceId");
  const std::optional<QDateTime> opened = dayToOpen(time, play);
  if (!opened) {
    return;
  }
  const QDateTime& day = *opened;
  qDebug() << "Archive store start" << day.toString(Qt::ISODate) << uniquePlayerId();
  _timelineRange.setValue(Timeline::Interval(0, 0));
  const bool wasStarted = _started.value();
  if (wasStarted) {
    Q_EMIT clearFigures();
    _qualityDowngraded = false;
    setIsPlaying(false);
    _timeline.clear();
    _iFrames.clear();
    _audioFrames.clear();
    Q_EMIT timelineUpdated(Timeline::Interval(0, Timeline::kTimelineEnd));
    _videoTimelineLoaded.setValue(false);
    _activitiesLoaded.setValue(false);
    _currentActivity.setValue(std::nullopt);
    setIsConnected(false);
    _audioRequested = false;
    setPlaySpeed(1.0);
    // Reopening the same day would build an unchanged request, and setupAVStream would return
    // early over a timeline that has just been cleared. Without a stream it has to create one and
    // load again.
    releaseStreams();
    if (_thumbnails) {
      _thumbnails->setThumbnailStream({}, 0);
      _thumbnails->clearThumbnails();
    }
  }
  updateMainQuality();
  _targetDay = day;
  const long long dayStart = day.toSecsSinceEpoch();
  // Covers the day before, the day itself and the day after: a day starting at 864000 gives 777600
  // to 1036800. This must come before the setup calls, which read the range.
  updateTimelineRange(Timeline::Interval(dayStart - kDay, dayStart + 2 * kDay));
  setupAVStream();
  setupThumbnailStream();
  setupActivityStream();
  // A given position wins. Without one, a restart leaves the cursor where it is, and a first start
  // puts it at the present with the left edge at the start of the day.
  if (time.positionTimestamp) {
    setPositionTimestamp(*time.positionTimestamp);
    if (time.timelineLeftTimestamp) {
      setInitialTimelineLeftTimestamp(*time.timelineLeftTimestamp);
    }
  } else if (!wasStarted) {
    setPositionTimestamp(static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    setInitialTimelineLeftTimestamp(static_cast<double>(dayStart));
  }
  if (!wasStarted) {
    setCurrentTimelineLeftTimestamp(initialTimelineLeftTimestamp());
  }
  // Set last, so on a first start isLoading turns true only when the range, the streams and the
  // position are in place.
  _started.setValue(true);
}

// When loading ends, the player is sought to the cursor, because the stream does not know that
// position yet. If it was playing, it is paused, sought and started again; in simultaneous
// playback only the service is told.
void WebRtcArchiveStore::onIsLoadingChanged() {
  const bool loading = isLoading();
  _simultaneousPlaybackService.updatePlayerArchiveLoadedStatus(uniquePlayerId(), !loading,
                                                               static_cast<long long>(positionTimestamp() * 1000));
  if (isSimultaneousPlaybackActive() || loading) {
    return;
  }
  _resumeAfterReload = isPlaying();
  if (_resumeAfterReload) {
    togglePlay();
  }
  seek(std::floor(positionTimestamp()));
  if (_resumeAfterReload || _startPlay) {
    togglePlay();
    // The next status may still describe the moment before the seek, so it is skipped.
    // _resumeAfterReload stays set until after togglePlay, which then does not ask the view to
    // return to the cursor.
    _skipNextStatus = true;
  }
  _startPlay = false;
  _resumeAfterReload = false;
}

// Also used while already playing, to pass a changed speed or key-frame mode to the stream. In
// simultaneous playback the service gets the request and isPlaying is left alone here.
void WebRtcArchiveStore::play() {
  if (_edgeSleeping) {
    _playOnWake = true;
    wakeUpEdge(std::nullopt);
    return;
  }
  if (isSimultaneousPlaybackActive()) {
    _simultaneousPlaybackService.requestSimultaneousPlay(getPlaySpeed());
    return;
  }
  if (_avStream) {
    setIsPlaying(true);
    _avStream->play(static_cast<float>(getPlaySpeed()), getIFramesOnly());
  }
}

void WebRtcArchiveStore::pause() {
  if (isSimultaneousPlaybackActive()) {
    _simultaneousPlaybackService.requestSimultaneousPause();
  } else if (_avStream) {
    _avStream->pause();
    setIsPlaying(false);
  }
}

// Pauses if playing; otherwise makes sure the cursor is on something playable before it starts.
void WebRtcArchiveStore::togglePlay() {
  if (_edgeSleeping) {
    _playOnWake = true;
    wakeUpEdge(std::nullopt);
    return;
  }
  if (!_avStream) {
    return;
  }
  if (isPlaying()) {
    pause();
    return;
  }
  if (!canPlay()) {
    return;
  }
  bool sought = false;
  const Timeline::Interval playing = playingInterval();
  const std::optional<ActivityInfo> current = _currentActivity.value();
  const bool inActivity = current && current->kind != Timeline::kOffline;
  if (!Timeline::isEmpty(playing)) {
    // With a playing interval, playback continues from the cursor only if that is inside the
    // interval and on an activity. Otherwise it starts at the first playable activity that
    // overlaps: for an interval of 100 to 200 and an activity of 80 to 150, at 100. If none
    // overlaps, the current activity is cleared and the test further down prevents playback.
    const bool keep = Timeline::contains(playing, static_cast<long long>(std::floor(positionTimestamp())));
    if (!_seekOutsidePlayingInterval && keep && inActivity) {
      sought = false;
    } else if (const std::optional<ActivityInfo> first = findPlayableActivity(playing.lower(), true, false);
               first && !Timeline::isEmpty(first->interval & playing)) {
      _seekOutsidePlayingInterval = false;
      seek(static_cast<double>((first->interval & playing).lower()));
      sought = true;
    } else {
      _currentActivity.setValue(std::nullopt);
    }
  } else if (!inActivity) {
    if (const std::optional<ActivityInfo> next =
            findPlayableActivity(static_cast<long long>(std::floor(positionTimestamp())), true, false)) {
      seek(static_cast<double>(next->firstPlayable));
      sought = true;
    } else {
      _currentActivity.setValue(std::nullopt);
    }
  }
  if (isSimultaneousPlaybackActive()) {
    play();
    return;
  }
  if (_currentActivity.value()) {
    if (!_skipNextStatus) {
      // The seek above ran while paused and so did not ask for a status to be skipped; that is
      // made up for here. A skip already pending is kept.
      _skipNextStatus = sought;
    }
    play();
    if (!_resumeAfterReload) {
      Q_EMIT returnToBounds(true);
    }
  }
}

void WebRtcArchiveStore::seek(double seconds) {
  if (_edgeSleeping) {
    _playOnWake = false;
    wakeUpEdge(seconds);
    return;
  }
  if (!_started.value()) {
    return;
  }
  const auto t = static_cast<long long>(std::floor(seconds));
  if (isSimultaneousPlaybackActive()) {
    _simultaneousPlaybackService.requestSimultaneousSeek(t * 1000);
    return;
  }
  // The search looks forward and may return a later activity. One that does not contain the second
  // asked for is discarded, so a seek into a gap leaves no current activity.
  std::optional<ActivityInfo> a = findActivity(t, true, false);
  if (a && !Timeline::contains(a->interval, t)) {
    a.reset();
  }
  const bool playable = a && a->kind != Timeline::kOffline;
  if (!playable && isPlaying()) {
    togglePlay();
    _skipNextStatus = true;
  }
  _currentActivity.setValue(a);
  setAnimateCursor(false);
  setPositionTimestamp(static_cast<double>(t));
  Q_EMIT clearFigures();
  // On a gap or an offline stretch only the cursor moves; the stream is not asked to seek there.
  if (playable) {
    _skipNextStatus = isPlaying();
    if (_avStream) {
      _avStream->seek(static_cast<uint64_t>(t) * 1000, false);
    }
    if (isPlaying()) {
      Q_EMIT returnToBounds(true);
    }
  }
}

void WebRtcArchiveStore::onPlayerStatus(const Orvo::Driftwing::Status& status) {
  // Drops statuses that arrive during loading, belong to another request, or carry a sync marker
  // older than the stream's present one.
  if (isLoading() || !_avStream || status.requestId != _avRequestSeq || status.syncMarker < _avStream->syncMarker()) {
    return;
  }
  if (_skipNextStatus) {
    _skipNextStatus = false;
    return;
  }
  const long long p = status.position;
  const long long pSeconds = p / 1000;
  // Comes before the return below, because the service needs the position of every player in the
  // group.
  _simultaneousPlaybackService.updateSimultaneousPlayerPosition(uniquePlayerId(), p, status.state == kStatePlaying);
  if (isSimultaneousPlaybackActive()) {
    return;
  }
  std::optional<ActivityInfo> current = _currentActivity.value();
  if (isPlaying() && !current) {
    togglePlay();
    return;
  }
  // The store's own state wins when the stream plays though it should be paused. The opposite case
  // is accepted as a stop.
  if (!isPlaying() && status.state == kStatePlaying) {
    pause();
    return;
  }
  if (isPlaying() && status.state == kStatePaused) {
    setIsPlaying(false);
  }
  const Timeline::Interval playing = playingInterval();
  if (!Timeline::isEmpty(playing) && current) {
    const long long end = current->interval.upper();
    if (pSeconds >= end) {
      const std::optional<ActivityInfo> next = findPlayableActivity(end, true, false);
      // Stops at the end of the current activity when no playable one begins within the playing
      // interval. With an interval of 100 to 200 and an activity ending at 150, a next one at 210
      // pauses at 150, while one at 170 falls through to the seek further down.
      if (!next || !Timeline::contains(playing, next->interval.lower())) {
        pause();
        if (!_seekOutsidePlayingInterval) {
          setPositionTimestamp(static_cast<double>(end));
        }
        // Makes the next togglePlay begin the interval again, and keeps repeated statuses from
        // moving the cursor a second time.
        _seekOutsidePlayingInterval = true;
        return;
      }
    }
    if (!Timeline::contains(playing, pSeconds)) {
      pause();
      if (!_seekOutsidePlayingInterval) {
        setPositionTimestamp(static_cast<double>(playing.upper()));
      }
      _seekOutsidePlayingInterval = true;
      return;
    }
  }
  if (isPlaying() && current && pSeconds >= current->interval.upper()) {
    const long long end = current->interval.upper();
    const std::optional<ActivityInfo> following = findActivity(end, true, false);
    // An activity that touches or overlaps the finished one takes over without a seek: after 100
    // to 150, one starting at 150 simply becomes current and the stream plays on. A gap needs a
    // seek to the next playable second.
    if (following && current->kind != Timeline::kOffline &&
        (following->interval.lower() <= end || !Timeline::isEmpty(following->interval & current->interval))) {
      _currentActivity.setValue(following);
      setAnimateCursor(true);
      setPositionTimestamp(static_cast<double>(p) / 1000.0);
      return;
    }
    if (const std::optional<ActivityInfo> next = findPlayableActivity(end, true, false)) {
      seek(static_cast<double>(next->firstPlayable));
    } else {
      pause();
      setPositionTimestamp(static_cast<double>(end));
      _currentActivity.setValue(std::nullopt);
    }
    return;
  }
  if (current) {
    const auto position = static_cast<long long>(static_cast<double>(p) / 1000.0);
    setAnimateCursor(Timeline::contains(current->interval, position));
    setPositionTimestamp(static_cast<double>(p) / 1000.0);
  }
}

// Steps by the given seconds but lands on a second that has a key frame, searching activity by
// activity. It prefers the key frame nearest to the goal on the near side, and takes one beyond it
// only if there is none before.
void WebRtcArchiveStore::advancePosition(int seconds) {
  if (seconds == 0 || _timeline.isEmpty()) {
    return;
  }
  _playOnWake = false;
  const bool forward = seconds > 0;
  const auto c = static_cast<long long>(std::floor(positionTimestamp()));
  // Leaves out the current second, so a step cannot end where it began.
  const Timeline::Interval window = forward ? Timeline::Interval(c + 1, Timeline::kTimelineEnd) : Timeline::Interval(0, c);
  const long long d = std::llabs(static_cast<long long>(seconds));
  long long target = c;
  bool done = false;
  long long from = c;
  std::optional<ActivityInfo> r = findPlayableActivity(from, forward, false);
  while (r && !done) {
    const Timeline::Interval clip = r->interval & window;
    const auto [first, last] = _iFrames.equal_range(clip);
    const auto visit = [&](const Timeline::Interval& keys) {
      const Timeline::Interval k = keys & clip;
      if (Timeline::isEmpty(k)) {
        return;
      }
      if (forward) {
        if (k.lower() > c + d) {
          target = target == c ? k.lower() : target;
          done = true;
          return;
        }
        // From 100 with a step of 10, key frames at 105 to 108 give 107, and the search goes on. A
        // run starting at 115 then ends it and 107 stays. A single run of 105 to 120 gives exactly
        // 110 and ends it at once.
        target = std::min(k.upper() - 1, c + d);
        done = k.upper() - 1 > c + d;
      } else {
        if (k.upper() - 1 < c - d) {
          target = target == c ? k.upper() - 1 : target;
          done = true;
          return;
        }
        target = std::max(k.lower(), c - d);
        done = k.lower() < c - d;
      }
    };
    if (forward) {
      for (auto it = first; it != last && !done; ++it) {
        visit(*it);
      }
    } else {
      for (auto it = last; it != first && !done;) {
        // last is one past the final match, so the iterator moves back before it is read.
        visit(*--it);
      }
    }
    const long long next = forward ? r->interval.upper() : r->interval.lower() - 1;
    // Each round must get strictly further from the start and stay within the timeline; otherwise
    // the search could return the same activity without end.
    if ((forward && (next <= from || next == Timeline::kTimelineEnd)) || (!forward && (next >= from || next < 0))) {
      break;
    }
    from = next;
    r = findPlayableActivity(from, forward, false);
  }
  if (target != c) {
    seek(static_cast<double>(target));
    Q_EMIT returnToBounds(true);
  }
}

void WebRtcArchiveStore::advanceFrame(bool forward) {
  if (_timeline.isEmpty()) {
    return;
  }
  _playOnWake = false;
  // From a pause, a forward step starts playback and at once pauses it again. A backward step, or
  // one made while playing, moves by key-frame seconds instead.
  if (forward && !isPlaying()) {
    togglePlay();
    togglePlay();
    return;
  }
  const auto x = static_cast<long long>(std::floor(positionTimestamp()));
  long long target = x;
  long long from = x;
  std::optional<ActivityInfo> r = findActivity(from, forward, false);
  while (r && target == x) {
    const auto [first, last] = _iFrames.equal_range(r->interval);
    if (forward) {
      for (auto it = first; it != last && target == x; ++it) {
        // From 100, a run of 98 to 103 gives 101. A run of 98 to 101 has no later second, so the
        // next run is tried. The backward branch mirrors this: 98 to 103 gives 99.
        const long long candidate = std::max(it->lower(), x + 1);
        if (candidate < it->upper()) {
          target = candidate;
        }
      }
    } else {
      for (auto it = last; it != first && target == x;) {
        --it;
        const long long candidate = std::min(it->upper() - 1, x - 1);
        if (candidate >= it->lower()) {
          target = candidate;
        }
      }
    }
    const long long next = forward ? r->interval.upper() : r->interval.lower() - 1;
    if ((forward && (next <= from || next == Timeline::kTimelineEnd)) || (!forward && (next >= from || next < 0))) {
      break;
    }
    from = next;
    r = findActivity(from, forward, false);
  }
  if (target != x) {
    seek(static_cast<double>(target));
    Q_EMIT returnToBounds(true);
  }
}

void WebRtcArchiveStore::setIFramesOnly(bool value) {
  _iFramesOnly = value;
  Q_EMIT iFramesOnlyChanged();
  // The mode is only passed along with play, so a running stream has to be told to play again.
  if (isPlaying()) {
    play();
  }
}

void WebRtcArchiveStore::sleepEdge() {
  // Set before pausing; pause does not test the flag, so it still reaches the stream.
  _edgeSleeping = true;
  pause();
  beforeDelete();
}

void WebRtcArchiveStore::wakeUpEdge(const std::optional<double>& position) {
  if (!_edgeSleeping) {
    return;
  }
  // Cleared before the signal, so a receiver that calls start from it is not sent back here.
  _edgeSleeping = false;
  const auto s = static_cast<long long>(position.value_or(positionTimestamp()));
  // The size object serves as a pair: width is the left edge in seconds and height the right one.
  // Rounding outwards counts partly visible seconds as visible. A position inside keeps the view
  // where it is; one outside becomes the new left edge.
  const QSizeF visible = visibleRange();
  const Timeline::Interval window(static_cast<long long>(std::floor(visible.width())),
                                  static_cast<long long>(std::ceil(visible.height())));
  const bool inside = Timeline::contains(window, s);
  const InitialTime time{QDateTime::fromSecsSinceEpoch(s, _timeZone.value()), static_cast<double>(s),
                         inside ? currentTimelineLeftTimestamp() : static_cast<double>(s)};
  Q_EMIT requestEdgeWakeUp(time, _playOnWake, !inside);
}

void WebRtcArchiveStore::wakeUpEdge(const ArchiveStore::InitialTime& time) {
  if (!_edgeSleeping) {
    return;
  }
  InitialTime filled = time;
  filled.positionTimestamp = positionTimestamp();
  filled.timelineLeftTimestamp = currentTimelineLeftTimestamp();
  _edgeSleeping = false;
  Q_EMIT requestEdgeWakeUp(filled, false, false);
}

void WebRtcArchiveStore::simultaneousPlayingStatusUpdate(bool playing) {
  setIsPlaying(playing);
}

// Carries out a seek decided by the service, already in milliseconds. It goes straight to the
// stream, because seek would hand the request back to the service.
void WebRtcArchiveStore::simultaneousSeek(int64_t msecs, bool ignoreNextStatus) {
  if (_avStream) {
    if (ignoreNextStatus) {
      _skipNextStatus = true;
    }
    _avStream->seek(static_cast<uint64_t>(msecs), false);
  }
}

void WebRtcArchiveStore::simultaneousPlay(double playSpeed, bool ignoreNextStatus) {
  if (_avStream) {
    if (ignoreNextStatus) {
      _skipNextStatus = true;
    }
    // Key-frame mode is switched off for simultaneous playback, whatever the store's own setting.
    _avStream->play(static_cast<float>(playSpeed), false);
  }
}

void WebRtcArchiveStore::simultaneousPause() {
  if (_avStream) {
    // isPlaying is left to simultaneousPlayingStatusUpdate, unlike in pause.
    _avStream->pause();
  }
}

}  // namespace desktop::videowall
