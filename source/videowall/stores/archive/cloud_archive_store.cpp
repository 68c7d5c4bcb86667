/*
 * Plays a channel's archive from cloud fragments: it opens a day, turns fragment lists into a
 * seconds timeline, fetches the bytes just ahead of the position and drives a player with them.
 * start() launches archiveLoop(), and updateLoadingStatus() ends a load once the timelines are in.
 * The player then reports positions to onPlayerPositionChanged(), which moves from activity to
 * activity and calls updatePlaybackData() to fetch and evict. Activities and positions are in
 * seconds, fragments in microseconds, and intervals are half-open. While simultaneous playback is
 * active, play, pause and seek become requests to the service, whose simultaneous* calls work the
 * player.
 */
#include "cloud_archive_store.h"

#include "videowall/checks/checks.h"
#include "videowall/cloud_archive/av_fragment_loader.h"
#include "videowall/cloud_archive/metadata_loader.h"
#include "videowall/cloud_archive/player.h"
#include "videowall/services/cloud_archive_storage_service/i_cloud_archive_storage_service.h"
#include "videowall/services/cloud_service/cloud_service.h"
#include "videowall/services/service_container.h"
#include "videowall/services/simultaneous_playback_service/i_simultaneous_playback_service.h"

#include "coro_utils/spawn.h"
#include "qt_asio/executor.h"
#include "qt_asio/sleep.h"

#include <QDebug>
#include <QNetworkAccessManager>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

extern "C" {
#include <libavutil/frame.h>
}

namespace desktop::videowall {

namespace {

constexpr long long kDay = 86400;

// Converts seconds to microseconds, dropping any fraction of a microsecond. Huge values such as an
// open timeline end are clamped, because converting a double that does not fit into long long is
// undefined. The limit itself rounds up to 2^63 as a double, hence >= and not >.
long long toMicros(double seconds) {
  const double micros = seconds * 1e6;
  if (micros >= static_cast<double>(std::numeric_limits<long long>::max())) {
    return std::numeric_limits<long long>::max();
  }
  return static_cast<long long>(micros);
}

// The first fragment whose end is after p.
CloudArchiveStore::FragmentMap::const_iterator firstEndingAfter(const CloudArchiveStore::FragmentMap& map, long long p) {
  // The fragment found may also start after p, so callers compare its lower bound with p to tell a
  // hit from a gap. With fragments [0 s, 4 s) and [6 s, 10 s), both 5 s and 7 s give the second
  // one.
  return std::find_if(map.begin(), map.end(), [p](const auto& segment) { return segment.first.upper() > p; });
}

}  // namespace

CloudArchiveStore::CloudArchiveStore(AbstractStore* parent, const QSourceId& sourceId, bool disableAiReminder,
                                     ISimultaneousPlaybackService& simultaneousPlayback,
                                     ICloudArchiveStorageService& storage,
                                     FindAllCloudArchiveVideoFragmentsInfoService& videoFragmentsInfo,
                                     FindAllCloudArchiveMetadataFragmentsInfoService& metadataFragmentsInfo,
                                     const ServiceContainer& services)
    : BaseArchiveStore(parent, sourceId, disableAiReminder, simultaneousPlayback),
      _sleep(&QtAsio::sleep),
      _networkManager(new QNetworkAccessManager),
      _storage(storage),
      _videoFragmentsInfoService(videoFragmentsInfo),
      _metadataFragmentsInfoService(metadataFragmentsInfo) {
  setIsCloudArchive(true);
  setPrePostBuffers(5, 5);
  // The manager has no parent. QObject emits destroyed before it deletes its children, and
  // deleteLater waits for the event loop, so the manager outlives the loaders that hold a
  // reference to it.
  connect(this, &QObject::destroyed, _networkManager, &QObject::deleteLater);
  _mainLoader = new Orvo::CloudArchive::AVFragmentLoader(*_networkManager, services, true, this);
  _subLoader = new Orvo::CloudArchive::AVFragmentLoader(*_networkManager, services, false, this);
  _activitiesLoader = new Orvo::CloudArchive::MetadataLoader(*_networkManager, services, QStringLiteral("A"), this);
  _figuresLoader = new Orvo::CloudArchive::MetadataLoader(*_networkManager, services, QStringLiteral("Figures"), this);
  // A cloud on this machine over a plain link is a stand-in (the demo's, a test's): its fragments come over
  // plain http from this machine too. A real cloud's only over https.
  const CloudService* cloud = services.get<CloudService>();
  const bool loopbackHttp = cloud && !cloud->configuration().useSsl && cloud->configuration().isLoopback();
  _mainLoader->setLoopbackHttpAllowed(loopbackHttp);
  _subLoader->setLoopbackHttpAllowed(loopbackHttp);
  _activitiesLoader->setLoopbackHttpAllowed(loopbackHttp);
  _figuresLoader->setLoopbackHttpAllowed(loopbackHttp);

  for (auto* loader : {_mainLoader, _subLoader}) {
    const bool main = loader == _mainLoader;
    connect(loader, &Orvo::CloudArchive::AVFragmentLoader::streamFailed, this, [this] { _avStreamFailed = true; });
    // Connected before updatePlaybackData on the same signal: Qt runs slots in connection order,
    // so the new bytes are recorded before the next pass decides what to fetch and what to drop.
    connect(loader, &Orvo::CloudArchive::AVFragmentLoader::fragmentDownloaded, this,
            [this, main](quint64 id, QByteArray data) { onVideoFragmentDownloadFinished(main, id, std::move(data)); });
    connect(loader, &Orvo::CloudArchive::AVFragmentLoader::fragmentDownloaded, this,
            &CloudArchiveStore::updatePlaybackData);
    connect(loader, &Orvo::CloudArchive::AVFragmentLoader::fragmentNotFound, this,
            [this, main](quint64 id) { onVideoFragmentNotFound(main, id); });
    connect(loader, &Orvo::CloudArchive::AVFragmentLoader::fragmentDownloadError, this,
            [this, main](quint64 id) { onVideoFragmentDownloadError(main, id); });
    connect(loader, &Orvo::CloudArchive::AVFragmentLoader::hardLimitExceeded, this,
            &CloudArchiveStore::onHardLimitExceeded);
    // With _abrMan as the context the connection ends when that member is destroyed, which happens
    // before the loaders are deleted as children of this store.
    connect(loader, &Orvo::CloudArchive::AVFragmentLoader::fragmentProgress, &_abrMan,
            [this](qint64 ms, quint32 bytes) { _abrMan.onSegmentDownloaded(std::chrono::milliseconds(ms), bytes); });
  }
  for (auto* loader : {_figuresLoader, _activitiesLoader}) {
    connect(loader, &Orvo::CloudArchive::MetadataLoader::streamFinished, this, [this] { _loaderRestartEvent.set(); });
  }
  connect(_activitiesLoader, &Orvo::CloudArchive::MetadataLoader::fragmentDownloaded, this,
          &CloudArchiveStore::onActivityFragmentDownloadFinished);
  connect(_activitiesLoader, &Orvo::CloudArchive::MetadataLoader::fragmentDownloadError, this,
          &CloudArchiveStore::onActivityFragmentDownloadError);
  connect(_activitiesLoader, &Orvo::CloudArchive::MetadataLoader::fragmentNotFound, this,
          &CloudArchiveStore::onActivityFragmentNotFound);
  connect(_figuresLoader, &Orvo::CloudArchive::MetadataLoader::fragmentDownloaded, this,
          &CloudArchiveStore::onFiguresFragmentDownloadFinished);
  connect(_figuresLoader, &Orvo::CloudArchive::MetadataLoader::fragmentDownloadError, this,
          &CloudArchiveStore::onFiguresFragmentDownloadError);
  connect(_figuresLoader, &Orvo::CloudArchive::MetadataLoader::fragmentNotFound, this,
          &CloudArchiveStore::onFiguresFragmentNotFound);
  connect(this, &ArchiveStore::qualityChanged, this, &CloudArchiveStore::onQualityChanged);

  _player = new Orvo::CloudArchive::Player(this);
  connect(_player, &Orvo::CloudArchive::Player::videoFrame, this,
          [this](double position, std::shared_ptr<AVFrame> frame) {
            // The figures for this position are drawn before the frame is handed on.
            drawFigures(position);
            Q_EMIT videoFrame(std::move(frame), std::optional<bool>(_isMainQuality));
          });
  connect(_player, &Orvo::CloudArchive::Player::positionChanged, this, &CloudArchiveStore::onPlayerPositionChanged);
  connect(_player, &Orvo::CloudArchive::Player::segmentPlayEnded, this,
          [this](Orvo::CloudArchive::FragmentInterval interval) {
            // Rounds up to a whole second because the timeline does the same with recordings: a
            // fragment ending at 99.4 s is reported as 100, which reaches the activity's end and
            // lets playback move on.
            onPlayerPositionChanged(std::ceil(static_cast<double>(interval.upper().count()) / 1e6));
          });
  connect(_player, &Orvo::CloudArchive::Player::needGoPrevSegment, this,
          [this](Orvo::CloudArchive::FragmentInterval interval) {
            qCritical() << "Need go prev segment";
            // One microsecond before the segment's start is the last instant that can belong to an
            // earlier one.
            goPreviousSegment(static_cast<double>(interval.lower().count() - 1) / 1e6);
          });
  const auto applyMute = [this] { _player->mute(muteAudio() || !hasAccessToSound()); };
  connect(this, &ArchiveStore::muteAudioChanged, this, applyMute);
  connect(this, &ArchiveStore::hasAccessToSoundChanged, this, applyMute);
  applyMute();
  // A timeline that grew may now cover a position that had no activity, so an idle store seeks to
  // where it already is. During a load this does nothing, since updateLoadingStatus() emits the
  // signal before it clears the loading flag and onIsLoadingChanged() does the seek.
  connect(this, &ArchiveStore::timelineUpdated, this, [this] {
    if (!isLoading() && !isPlaying() && !_currentActivity.value()) {
      seek(positionTimestamp());
    }
  });
  connect(&_abrMan, &Orvo::CloudArchive::AbrMan::isMainChanged, this, &CloudArchiveStore::onAbrMainChanged);
  _abrMan.setPlaybackRate(getPlaySpeed());
  connect(&_playbackLimitTimer, &QTimer::timeout, this, [this] {
    qCritical() << "Playback limit reached";
    pause();
  });
  connect(_mainLoader, &Orvo::CloudArchive::AVFragmentLoader::playbackLimit, _mainLoader,
          [this](qint64 seconds) { onSoftPlaybackLimit(seconds); });
  connect(this, &ArchiveStore::userSeekOccurred, this, &CloudArchiveStore::onUserSeek);

  bindableCanJumpToNextActivityBorder().setBinding([this] {
    return findNextActivityBorder(true).has_value() && !isLoading() && !hardLimitExceeded();
  });
  bindableCanJumpToPreviousActivityBorder().setBinding([this] {
    return findNextActivityBorder(false).has_value() && !isLoading() && !hardLimitExceeded();
  });
  _playbackLimitTimer.setSingleShot(true);
  // Zero means that no limit is set: restartLimitTimer() leaves such a timer stopped.
  _playbackLimitTimer.setInterval(0);
}

CloudArchiveStore::~CloudArchiveStore() {
  // beforeDelete() cancels the loop as well; this covers a store destroyed without that call.
  _archiveLoop.cancel();
}

void CloudArchiveStore::beforeDelete() {
  finishPressAndHoldSpeedUp();
  releaseSimultaneousPointers();
  _archiveLoop.cancel();
}

// An offline stretch is an activity too, so having a current activity does not mean there is
// something to play.
bool CloudArchiveStore::hasVideo(const std::optional<ActivityInfo>& activity) const {
  return activity && activity->kind != Timeline::kOffline;
}

// In a gap there is no current activity, and the end of the last one looked up stands in, so the
// search for the next activity still has a starting point.
long long CloudArchiveStore::currentActivityEnd() const {
  const std::optional<ActivityInfo> current = _currentActivity.value();
  return current ? current->interval.upper() : _lastActivityEnd;
}

const CloudArchiveStore::FragmentMap& CloudArchiveStore::getAVFragmentsInfo() const {
  return _isMainQuality ? _mainFragments : _subFragments;
}

// Anything other than HQ, or AQ while the bitrate manager favours main, gives the sub stream.
bool CloudArchiveStore::selectMainQuality() const {
  const QString q = quality();
  return q == QStringLiteral("HQ") || (q == QStringLiteral("AQ") && _abrMan.isMain());
}

void CloudArchiveStore::selectQuality() {
  _isMainQuality = selectMainQuality();
}

void CloudArchiveStore::start(InitialTime time, bool play) {
  if (_quitting) {
    return;
  }
  VIDEOWALL_CHECK_RETURN(_sourceId.isValid(), "Empty sourceId");
  const std::optional<QDateTime> opened = dayToOpen(time, play);
  if (!opened) {
    return;
  }
  const QDateTime& day = *opened;
  qDebug() << "cloud archive open " << day;
  selectQuality();
  _targetDay = day;
  setIsLoading(true);
  const long long dayStart = day.toSecsSinceEpoch();
  // Covers the day before, the day itself and the day after: a day starting at 864000 gives
  // [777600, 1036800).
  updateTimelineRange(Timeline::Interval(dayStart - kDay, dayStart + 2 * kDay));
  if (time.positionTimestamp) {
    setPositionTimestamp(*time.positionTimestamp);
    if (time.timelineLeftTimestamp) {
      setInitialTimelineLeftTimestamp(*time.timelineLeftTimestamp);
    }
  } else if (!_started.value()) {
    setPositionTimestamp(static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    setInitialTimelineLeftTimestamp(static_cast<double>(dayStart));
  }
  Q_EMIT timelineNeedsReload();
  // The loop is spawned once; opening another day later changes the range and the loading flag
  // that are set above.
  if (!_started.value()) {
    _archiveLoop = CoroUtils::spawn(QtAsio::Executor<true>(this), archiveLoop());
    setCurrentTimelineLeftTimestamp(initialTimelineLeftTimestamp());
    _started.setValue(true);
  }
}

// Replaces the recording kind with the fragments of the quality in use. Bounds are widened to
// whole seconds, so [1.2 s, 3.4 s) becomes [1, 4). The timeline can therefore claim up to a second
// at either side where no fragment exists, and seek() has to cope with that.
void CloudArchiveStore::rebuildRecordingKind() {
  _timeline.subtract(Timeline::kPermanentRecord);
  for (const auto& segment : getAVFragmentsInfo()) {
    const auto lower = static_cast<long long>(std::floor(static_cast<double>(segment.first.lower()) / 1e6));
    const auto upper = static_cast<long long>(std::ceil(static_cast<double>(segment.first.upper()) / 1e6));
    _timeline.add(Timeline::Interval(lower, upper), Timeline::kPermanentRecord);
  }
}

void CloudArchiveStore::onQualityChanged() {
  if (!_started.value()) {
    return;
  }
  qDebug() << "quality changed";
  // Must come first: the player's preference and the rebuilt timeline below both read
  // _isMainQuality.
  selectQuality();
  const QString q = quality();
  _player->setPreferredQuality(q == QStringLiteral("AQ") ? Orvo::CloudArchive::Quality::Auto
                               : _isMainQuality          ? Orvo::CloudArchive::Quality::Main
                                                         : Orvo::CloudArchive::Quality::Sub);
  rebuildRecordingKind();
  Q_EMIT timelineUpdated(Timeline::Interval(0, Timeline::kTimelineEnd));
  _timelineRevision.setValue(_timelineRevision.value() + 1);
  // Raising and dropping the flag sends onIsLoadingChanged() through both of its branches: the
  // player is paused, then sought to the same position in the new quality and restarted if it was
  // playing.
  setIsLoading(true);
  setIsLoading(false);
}

// Switches stream in automatic quality without a reload. If the other stream covers the position,
// playback carries on and only the fetching changes; otherwise it seeks to the next playable
// activity, or to the same position when there is none.
void CloudArchiveStore::onAbrMainChanged(bool main) {
  if (quality() != QStringLiteral("AQ")) {
    return;
  }
  _isMainQuality = main;
  (main ? _subLoader : _mainLoader)->cancel();
  rebuildRecordingKind();
  Q_EMIT timelineUpdated(Timeline::Interval(0, Timeline::kTimelineEnd));
  const auto p = static_cast<long long>(positionTimestamp());
  const std::optional<ActivityInfo> a = findPlayableActivity(p, true, false);
  if (a && Timeline::contains(a->interval, p)) {
    _currentActivity.setValue(a);
    _lastActivityEnd = a->interval.upper();
    updatePlaybackData();
  } else {
    seek(a ? static_cast<double>(a->interval.lower()) : positionTimestamp());
  }
}

// Decides which fragments to fetch and which bytes to keep. It collects playable seconds ahead of
// the position, skipping gaps, asks the loaders for the fragments that overlap them and evicts the
// video outside. It runs again on position reports and on each video download, so it has to
// tolerate fragments already held.
void CloudArchiveStore::updatePlaybackData() {
  const bool main = selectMainQuality();
  const FragmentMap& fragments = fragmentsOf(main);
  QHash<uint64_t, FragmentEntry>& states = statesOf(main);

  // Ten seconds of playing time, measured in footage: 10 at normal speed, 80 at 8x, and 3 at 0.25x
  // after rounding up.
  const auto window = static_cast<long long>(std::ceil(getPlaySpeed() * 10));
  const auto p0 = static_cast<long long>(positionTimestamp());
  boost::icl::interval_set<long long, std::less, Timeline::Interval> set;
  long long sum = 0;
  long long t = p0;
  while (sum < window) {
    const std::optional<ActivityInfo> a = findPlayableActivity(t, true, false);
    if (!a) {
      break;
    }
    const Timeline::Interval part(std::max(a->interval.lower(), p0), a->interval.upper());
    if (!Timeline::isEmpty(part)) {
      set.add(part);
      sum += part.upper() - part.lower();
    }
    // An activity that does not end beyond t would be found again and again, so the loop stops
    // here.
    if (a->interval.upper() <= t) {
      break;
    }
    t = a->interval.upper();
  }
  // Trims the excess off the last part. From 100 with a window of 10, activities [95, 104) and
  // [200, 230) add 4 and 30 seconds; the excess of 24 moves the cut to 206 and leaves [100, 104)
  // and [200, 206). The sum was below the window before the last part was added, so the cut falls
  // inside that part.
  if (sum > window && !set.empty()) {
    const long long cut = std::prev(set.end())->upper() - (sum - window);
    set -= Timeline::Interval(cut, Timeline::kTimelineEnd);
  }

  std::vector<quint64> videoIds;
  std::vector<quint64> figuresIds;
  // One fragment can overlap two of the wanted intervals, for instance when it spans the gap
  // between them.
  const auto addOnce = [](std::vector<quint64>& ids, uint64_t id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
      ids.push_back(id);
    }
  };
  for (const Timeline::Interval& interval : set) {
    const long long t0 = toMicros(static_cast<double>(interval.lower()));
    const long long t1 = toMicros(static_cast<double>(interval.upper()));
    if (!muteFigures()) {
      for (const FragmentInfo& info : _figuresFragmentsInfo) {
        if (std::max(info.start, t0) >= std::min(info.end, t1)) {
          continue;
        }
        FragmentEntry& entry = _figuresFragmentStates[info.id];
        // In state 1 an entry is skipped only while its bounds still match the listed fragment;
        // one whose bounds have changed is taken up again.
        if (entry.state == 3 || (entry.state == 1 && entry.start == info.start && entry.end == info.end)) {
          continue;
        }
        // Local storage is tried before the network. A successful read sets the flag, so if this
        // fragment is needed again it goes to the loader.
        if (!entry.flag) {
          const QByteArray cached =
              _storage.loadFragment(info.id, QStringLiteral("Figures"), _sourceId.videoEdgeId, _sourceId.channelId);
          if (!cached.isEmpty()) {
            qCritical() << "Use cached figure file" << cached.size();
            entry.data = cached;
            entry.flag = true;
            entry.state = 1;
            parseFigures(info.id);
            continue;
          }
        }
        addOnce(figuresIds, info.id);
      }
    }
    for (auto it = firstEndingAfter(fragments, t0); it != fragments.end() && it->first.lower() < t1; ++it) {
      // A fragment without an id cannot be requested, although it still counts on the timeline.
      if (!it->second.id) {
        continue;
      }
      const int state = states[*it->second.id].state;
      // State 0 is also what eviction leaves behind, so a dropped fragment is requested again when
      // the window returns to it.
      if (state == 0 || state == 2) {
        addOnce(videoIds, *it->second.id);
      }
    }
  }
  // Downloaded bytes are held only around the position: one fragment behind up to the window ahead.
  const long long p0Micros = toMicros(static_cast<double>(p0));
  auto behind = firstEndingAfter(fragments, p0Micros);
  if (behind != fragments.begin()) {
    --behind;
  }
  // With fragments [0, 4), [4, 8) and [8, 12) in seconds and the position at 9, this is 4 s. The
  // minimum matters when the position lies before the first fragment, and an empty map falls back
  // to the position itself.
  const long long keepFrom = behind == fragments.end() ? p0Micros : std::min(behind->first.lower(), p0Micros);
  const long long keepTo = set.empty() ? p0Micros + 1 : toMicros(static_cast<double>(std::prev(set.end())->upper()));
  // The upper bound is at least one microsecond past the position, which keeps the interval from
  // being empty when nothing playable lies ahead.
  evictVideoBytes(MicroInterval(keepFrom, std::max(keepTo, p0Micros + 1)));

  (main ? _mainLoader : _subLoader)->load(videoIds);
  _figuresLoader->load(figuresIds);
}

// Drops held bytes of both qualities outside the given interval; a fragment that overlaps it even
// partly stays whole. The player must let go of the fragment together with the store, and the
// state returns to 0 so that updatePlaybackData() can ask for it again. Entries in other states
// are left as they are.
void CloudArchiveStore::evictVideoBytes(MicroInterval keep) {
  for (const bool main : {true, false}) {
    QHash<uint64_t, FragmentEntry>& states = statesOf(main);
    for (const auto& segment : fragmentsOf(main)) {
      if (!segment.second.id || std::max(segment.first.lower(), keep.lower()) < std::min(segment.first.upper(), keep.upper())) {
        continue;
      }
      const auto found = states.find(*segment.second.id);
      if (found != states.end() && found->state == 1) {
        found->state = 0;
        found->data.clear();
        _player->removeFragment(*segment.second.id, main);
      }
    }
  }
}

// Counts both video qualities; figure data is not included.
long long CloudArchiveStore::heldVideoBytes() const {
  long long total = 0;
  for (const auto* states : {&_mainFragmentStates, &_subFragmentStates}) {
    for (const FragmentEntry& entry : *states) {
      total += entry.data.size();
    }
  }
  return total;
}

// Returns a copy and uses find(), so asking about an unknown id does not create an entry as
// operator[] would.
std::optional<CloudArchiveStore::FragmentEntry> CloudArchiveStore::fragmentEntry(bool main, uint64_t id) const {
  const auto& states = main ? _mainFragmentStates : _subFragmentStates;
  const auto found = states.find(id);
  return found == states.end() ? std::nullopt : std::optional<FragmentEntry>(*found);
}

// Handles each position the player reports. In order: finish a pending step back, snap to the
// activity's end where filtered footage would follow, tell the service, keep to the playing
// interval, then move to the next activity or just advance the cursor.
void CloudArchiveStore::onPlayerPositionChanged(double position) {
  // First report after a step back. If the frame lies before the activity found from there, it is
  // in a gap: at 49.9 with the next activity at [60, 80), 49 is below 60 and the step continues
  // into the previous segment.
  if (_goPrevFramePending) {
    _goPrevFramePending = false;
    const std::optional<ActivityInfo> a = findPlayableActivity(static_cast<long long>(position), true, false);
    if (!a) {
      return;
    }
    if (static_cast<long long>(position) < a->interval.lower()) {
      goPreviousSegment(position);
      return;
    }
    _currentActivity.setValue(a);
    _lastActivityEnd = a->interval.upper();
  }
  if (filterMask() != Timeline::kAllKinds) {
    const FragmentMap& fragments = getAVFragmentsInfo();
    const long long p = toMicros(position);
    auto it = firstEndingAfter(fragments, p);
    // With a filter on, a fragment may run out just before its activity's end while the next
    // fragment starts at or after that end. For an activity ending at 100, a fragment ending at
    // 99.5 and the next at 100.2, position 99.499999 becomes 100, so the end-of-activity branch
    // below is taken. The tolerance of 2 microseconds absorbs the truncation in toMicros().
    if (it != fragments.end() && it->first.lower() <= p && std::llabs(it->first.upper() - p) <= 2) {
      ++it;
      if (it != fragments.end() &&
          static_cast<double>(currentActivityEnd()) <= static_cast<double>(it->first.lower()) / 1e6) {
        position = static_cast<double>(currentActivityEnd());
      }
    }
  }
  _simultaneousPlaybackService.updateSimultaneousPlayerPosition(uniquePlayerId(),
                                                               static_cast<long long>(position * 1000), true);
  // The service moves the cursor in this mode; this store just keeps its own player supplied.
  if (isSimultaneousPlaybackActive()) {
    updatePlaybackData();
    return;
  }
  const std::optional<ActivityInfo> current = _currentActivity.value();
  const long long end = currentActivityEnd();
  const Timeline::Interval playing = playingInterval();
  if (!Timeline::isEmpty(playing)) {
    if (position >= static_cast<double>(end)) {
      const std::optional<ActivityInfo> next = findPlayableActivity(end, true, false);
      if (!next || !Timeline::contains(playing, next->interval.lower())) {
        pause();
        // The cursor is set to the boundary once; reports that still arrive after the pause do not
        // move it. The flag also makes togglePlay() start the playing interval again instead of
        // resuming at its end.
        if (!_seekOutsidePlayingInterval) {
          setPositionTimestamp(static_cast<double>(end));
          _seekOutsidePlayingInterval = true;
        }
        return;
      }
    }
    if (!Timeline::contains(playing, static_cast<long long>(position))) {
      pause();
      if (!_seekOutsidePlayingInterval) {
        setPositionTimestamp(static_cast<double>(playing.upper()));
        _seekOutsidePlayingInterval = true;
      }
      return;
    }
  }
  if (position >= static_cast<double>(end)) {
    const std::optional<ActivityInfo> found = findActivity(end, true, false);
    if (found && hasVideo(current)) {
      const Timeline::Interval& c = current->interval;
      const Timeline::Interval& f = found->interval;
      const bool overlap = c.lower() < c.upper() && c.lower() < f.upper() && f.lower() < f.upper() && f.lower() < c.upper();
      // Overlapping or touching activities are continuous footage, so the current one is swapped
      // without a seek. From [10, 20) to [20, 35) the player runs on; if the next began at 25, the
      // code below would seek there.
      if (overlap || f.lower() == c.upper()) {
        _currentActivity.setValue(found);
        _lastActivityEnd = f.upper();
        setPositionTimestamp(position);
        return;
      }
    }
    const std::optional<ActivityInfo> next = findPlayableActivity(end, true, false);
    if (!next) {
      pause();
      setPositionTimestamp(static_cast<double>(end));
      _currentActivity.setValue(std::nullopt);
      return;
    }
    seek(static_cast<double>(next->interval.lower()));
  } else if (current) {
    setPositionTimestamp(position);
  }
  updatePlaybackData();
}

// Moves the cursor to the given second even when nothing is recorded there, then places the player
// on the nearest suitable frame. It does not start playback, but stops it when the target has no
// video.
void CloudArchiveStore::seek(double seconds) {
  if (isSimultaneousPlaybackActive()) {
    _simultaneousPlaybackService.requestSimultaneousSeek(static_cast<long long>(std::floor(seconds) * 1000));
    _goPrevFramePending = false;
    return;
  }
  std::optional<ActivityInfo> a = findActivity(static_cast<long long>(std::floor(seconds)), true, false);
  // The search looks forward, so the activity may start after the target. Seeking to 50 with the
  // next one at [60, 80) remembers 80 as the end but leaves no current activity.
  if (a) {
    _lastActivityEnd = a->interval.upper();
  }
  if (a && !Timeline::contains(a->interval, static_cast<long long>(seconds))) {
    a.reset();
  }
  if (!hasVideo(a) && isPlaying()) {
    togglePlay();
  }
  _currentActivity.setValue(a);
  setAnimateCursor(false);
  setPositionTimestamp(seconds);
  _goPrevFramePending = false;
  Q_EMIT clearFigures();
  if (!hasVideo(a)) {
    return;
  }
  const FragmentMap& fragments = getAVFragmentsInfo();
  const long long p = toMicros(seconds);
  const auto f = firstEndingAfter(fragments, p);
  const double activityStart = static_cast<double>(a->interval.lower());
  // The timeline can hold an activity while the chosen quality has no fragments at all; then there
  // is nothing to show.
  if (fragments.empty()) {
    _currentActivity.setValue(std::nullopt);
    if (isPlaying()) {
      togglePlay();
    }
    return;
  }
  if (f != fragments.end() && f->first.lower() <= p) {
    _player->seek(seconds);
  } else if (f == fragments.begin()) {
    _player->seek(std::max(activityStart, static_cast<double>(f->first.lower()) / 1e6));
  } else {
    const auto e = std::prev(f);
    // The target is in a gap between fragments. With e = [10 s, 20 s), f = [30 s, 40 s) and a
    // target of 25, an activity from 15 shows e's last instant, 19.999999, while one from 22 has
    // nothing in e and goes on to 30.
    if (toMicros(activityStart) < e->first.upper() || f == fragments.end()) {
      // After the last fragment there is nothing later to go to: stay on the last frame before.
      _player->seek(static_cast<double>(e->first.upper() - 1) / 1e6);
    } else {
      _player->seek(std::max(activityStart, static_cast<double>(f->first.lower()) / 1e6));
    }
  }
  if (isPlaying()) {
    Q_EMIT returnToBounds(true);
  }
}

void CloudArchiveStore::togglePlay() {
  if (isPlaying()) {
    pause();
    return;
  }
  if (!canPlay()) {
    return;
  }
  const Timeline::Interval playing = playingInterval();
  const std::optional<ActivityInfo> current = _currentActivity.value();
  const double position = positionTimestamp();
  if (!Timeline::isEmpty(playing)) {
    // Resumes in place only from inside the playing interval and inside an activity with video.
    // Otherwise playback starts over at the first playable part: for interval [100, 200) and
    // activity [90, 130) that is 100.
    const bool resume = !_seekOutsidePlayingInterval && Timeline::contains(playing, static_cast<long long>(position)) &&
                        position != static_cast<double>(playing.upper()) &&
                        position < static_cast<double>(currentActivityEnd()) && hasVideo(current);
    if (!resume) {
      const std::optional<ActivityInfo> first = findPlayableActivity(playing.lower(), true, false);
      const Timeline::Interval overlap = first ? first->interval & playing : Timeline::Interval(0, 0);
      if (!Timeline::isEmpty(overlap)) {
        _seekOutsidePlayingInterval = false;
        seek(static_cast<double>(overlap.lower()));
      } else {
        _currentActivity.setValue(std::nullopt);
      }
    }
  } else if (!hasVideo(current)) {
    if (const std::optional<ActivityInfo> next =
            findPlayableActivity(static_cast<long long>(std::floor(position)), true, false)) {
      seek(static_cast<double>(next->interval.lower()));
    } else {
      _currentActivity.setValue(std::nullopt);
    }
  }
  // The seeks above set or clear the current activity, so this test tells whether they found
  // something to play.
  if (_currentActivity.value()) {
    updatePlaybackData();
    play();
    Q_EMIT returnToBounds(true);
  }
}

void CloudArchiveStore::restartLimitTimer() {
  if (_playbackLimitTimer.interval() != 0) {
    _playbackLimitTimer.start();
  }
}

void CloudArchiveStore::play() {
  if (isSimultaneousPlaybackActive()) {
    _simultaneousPlaybackService.requestSimultaneousPlay(getPlaySpeed());
    return;
  }
  restartLimitTimer();
  _player->play(getPlaySpeed());
  setIsPlaying(true);
}

// Past the hard limit the store stops its own player even in simultaneous mode, instead of asking
// the service.
void CloudArchiveStore::pause() {
  if (isSimultaneousPlaybackActive() && !hardLimitExceeded()) {
    _simultaneousPlaybackService.requestSimultaneousPause();
    return;
  }
  _playbackLimitTimer.stop();
  _player->pause();
  setIsPlaying(false);
}

void CloudArchiveStore::onSoftPlaybackLimit(qint64 seconds) {
  qCritical() << "set soft playback limit" << seconds;
  if (seconds <= 0) {
    // Not a limit the cloud can mean: what is set stays.
    return;
  }
  // The timer counts in int milliseconds (about 24.8 days): a longer limit is as good as none, and must
  // not wrap round to a short one.
  constexpr qint64 kLongestMs = std::numeric_limits<int>::max();
  // The comparison divides the maximum instead of multiplying seconds, which could overflow. 60
  // gives 60000 ms; anything above 2147483 seconds gets the maximum.
  _playbackLimitTimer.setInterval(static_cast<int>(seconds > kLongestMs / 1000 ? kLongestMs : seconds * 1000));
  // Playback that began while no limit was set has no running timer, so it is started now.
  if (isPlaying()) {
    restartLimitTimer();
  }
}

// A seek by the user starts the countdown afresh, so the limit runs from the latest such action.
void CloudArchiveStore::onUserSeek() {
  if (isPlaying()) {
    restartLimitTimer();
  }
}

void CloudArchiveStore::onHardLimitExceeded() {
  // Set before pause(), which checks it to bypass the service.
  setHardLimitExceeded(true);
  pause();
  _player->stop();
}

void CloudArchiveStore::advancePosition(int seconds) {
  if (isPlaying()) {
    restartLimitTimer();
  }
  const auto t = static_cast<long long>(positionTimestamp() + seconds);
  const std::optional<ActivityInfo> a = findPlayableActivity(t, seconds > 0, false);
  if (!a) {
    return;
  }
  // A target in a gap goes to the near edge of the activity in the direction of travel. From 95.6,
  // +10 gives 105, or 130 if the next activity is [130, 150). From 135, -10 gives 125, and with
  // [100, 120) behind it lands on 119, since the end is exclusive.
  const long long target = Timeline::contains(a->interval, t) ? t : seconds > 0 ? a->interval.lower() : a->interval.upper() - 1;
  seek(static_cast<double>(target));
  Q_EMIT returnToBounds(true);
}

void CloudArchiveStore::advanceFrame(bool forward) {
  if (isSimultaneousPlaybackActive()) {
    return;
  }
  if (isPlaying()) {
    togglePlay();
  }
  if (forward) {
    const FragmentMap& fragments = getAVFragmentsInfo();
    const long long p = toMicros(positionTimestamp());
    const auto f = firstEndingAfter(fragments, p);
    // The position is on the fragment's last microsecond, where seek() may have left it. If the
    // next fragment starts beyond the current activity, stepping would enter footage outside it,
    // so the end is reported as a position and the usual move to the next activity follows.
    if (f != fragments.end() && f->first.lower() <= p && f->first.upper() == p + 1) {
      const auto next = std::next(f);
      if (next != fragments.end() &&
          static_cast<double>(next->first.lower()) / 1e6 >= static_cast<double>(currentActivityEnd())) {
        onPlayerPositionChanged(static_cast<double>(currentActivityEnd()));
        return;
      }
    }
    _player->step();
  } else if (filterMask() == Timeline::kAllKinds) {
    _player->goPreviousFrame(positionTimestamp());
    _goPrevFramePending = true;
  }
}

void CloudArchiveStore::setPlaySpeed(double speed) {
  BaseArchiveStore::setPlaySpeed(speed);
  // Reads the speed back from the base so that the bitrate manager follows the value in force.
  _abrMan.setPlaybackRate(getPlaySpeed());
}

void CloudArchiveStore::setIFramesOnly(bool /*value*/) {}

void CloudArchiveStore::setMainBitrate(uint32_t bitrate) {
  _abrMan.setMainBitrate(bitrate);
}

void CloudArchiveStore::sleepEdge() {}

void CloudArchiveStore::simultaneousPlayingStatusUpdate(bool playing) {
  setIsPlaying(playing && !hardLimitExceeded());
}

void CloudArchiveStore::simultaneousSeek(int64_t msecs, bool /*ignoreNextStatus*/) {
  // Integer division drops the milliseconds, 12700 becoming 12, in line with the whole seconds
  // that seek() requests. The player is addressed directly because seek() would send the request
  // back to the service.
  _player->seek(static_cast<double>(msecs / 1000));
}

void CloudArchiveStore::simultaneousPlay(double speed, bool /*ignoreNextStatus*/) {
  restartLimitTimer();
  if (!hardLimitExceeded()) {
    _player->play(speed);
  }
}

void CloudArchiveStore::simultaneousPause() {
  _playbackLimitTimer.stop();
  _player->pause();
}

// Ends a load once the activities, the video timeline and the metadata timelines have all arrived.
// An empty loading interval means that no load is under way.
void CloudArchiveStore::updateLoadingStatus() {
  const Timeline::Interval loading = _loadingInterval.value();
  if (Timeline::isEmpty(loading) || !_activitiesLoaded.value() || !_videoTimelineLoaded.value() ||
      !_metadataTimelinesLoaded.value()) {
    return;
  }
  if (_avStreamFailed) {
    // The loaders restart; the interval stays loading so that the next pass completes it.
    _avStreamFailed = false;
    _loaderRestartEvent.set();
    return;
  }
  _loadingInterval.setValue(Timeline::Interval(0, 0));
  // Listeners get the new timeline before the loading flag drops, so the seek in
  // onIsLoadingChanged() works on complete data.
  Q_EMIT timelineUpdated(loading);
  setIsLoading(false);
}

void CloudArchiveStore::onIsLoadingChanged() {
  _simultaneousPlaybackService.updatePlayerArchiveLoadedStatus(uniquePlayerId(), !isLoading(),
                                                               static_cast<long long>(positionTimestamp() * 1000));
  // Only the player is paused; isPlaying() keeps its value, which is how the code below knows to
  // restart after the load.
  if (isSimultaneousPlaybackActive() || isLoading()) {
    _player->pause();
    return;
  }
  seek(positionTimestamp());
  if (isPlaying()) {
    // The first call pauses and clears the playing flag, the second goes through the full start
    // with its checks against the new timeline. If the seek above found no video, it has already
    // stopped playback and this branch is not entered.
    togglePlay();
    togglePlay();
  } else if (_startPlay) {
    togglePlay();
  }
  // The wish to play belongs to one opening; later loads must not start playback by themselves.
  _startPlay = false;
}

}  // namespace desktop::videowall
