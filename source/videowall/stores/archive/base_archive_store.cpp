/*
 * Implements the part of an archive store that does not depend on where the recording comes from.
 * Bindings derive the display and permission properties from the timeline, the key frames, the
 * position and the zone. Searches go from findActivity, which looks up one item, to
 * findPlayableActivity, which skips what cannot be played, and on to user seeks and border jumps,
 * which end in seek(). The store also lends its timeline and key frames to the simultaneous
 * playback service as raw pointers, so they have to be taken back before the store goes away.
 */
#include "base_archive_store.h"

#include "videowall/components/time_zone/time_zone_provider.h"
#include "videowall/configuration/environment.h"
#include "videowall/services/ai_reminder_service/source_id.h"
#include "videowall/services/simultaneous_playback_service/i_simultaneous_playback_service.h"
#include "videowall/stores/player/ai_reminder_store.h"
#include "videowall/stores/player/report_store.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace desktop::videowall {

namespace {

// The same value that marks unknown playable seconds in ActivityInfo, so a border search can
// return such a field directly and still mean that nothing was found.
constexpr long long kNone = Timeline::kTimelineEnd;

// Serves both as the bounds of an unlimited search and as the interval reported when everything
// has to be refreshed.
const Timeline::Interval kWholeTimeline(0, Timeline::kTimelineEnd);

SourceId toSourceId(const QSourceId& id) {
  return SourceId{id.spaceId, id.videoEdgeId, id.channelId};
}

// Cuts the fraction off towards zero: 12.9 gives 12. Unlike floor, it turns -0.5 into 0.
long long wholeSeconds(double seconds) {
  return static_cast<long long>(seconds);
}

}  // namespace

BaseArchiveStore::BaseArchiveStore(AbstractStore* parent, const QSourceId& sourceId, bool disableAiReminder,
                                   ISimultaneousPlaybackService& service)
    : ArchiveStore(parent), _sourceId(sourceId), _simultaneousPlaybackService(service) {
  // Set before filterMaskChanged is connected below; otherwise this first value would already
  // start a seek on a half-built store.
  setFilterMask(Timeline::kAllKinds);
  setIsEdgeSupportsDirectExport(false);
  setUpBindings();
  // Seeking to the current second again lets playback find its place under the new filter.
  // Position 100.7 seeks to 100. In simultaneous playback the position is shared, so a single
  // player must not move on its own.
  connect(this, &ArchiveStore::filterMaskChanged, this, [this] {
    if (!isSimultaneousPlaybackActive()) {
      seek(std::floor(positionTimestamp()));
    }
  });
  // A virtual call in a constructor reaches this class's version, not a subclass's. With both
  // flags still false it yields 0.5x to 8x.
  updateAvailablePlaybackSpeeds(getEdgeAvailableVideoPlaybackSpeed());
  connect(this, &ArchiveStore::isMonoChannelChanged, this,
          [this] { updateAvailablePlaybackSpeeds(getEdgeAvailableVideoPlaybackSpeed()); });
  connect(this, &ArchiveStore::isCloudArchiveChanged, this,
          [this] { updateAvailablePlaybackSpeeds(getEdgeAvailableVideoPlaybackSpeed()); });
  setLocale(QLocale(QStringLiteral("en_EN")));
  setHardLimitExceeded(false);
  connect(this, &ArchiveStore::timelineUpdated, this, &BaseArchiveStore::simultaneousActivityUpdate);
  // The order matters. The flag keeps the destructor away from the service, disconnecting stops
  // later signals from reaching listeners during shutdown, and the pointers are returned before
  // beforeDelete tears down the subclass's state.
  connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
    _quitting = true;
    disconnect();
    releaseSimultaneousPointers();
    beforeDelete();
  });
  if (!disableAiReminder) {
    createAiReminderStore();
  }
  // Also covers a pause made while the button is held. The speed is restored without starting
  // playback, because setPlaySpeed calls play() only while playing.
  connect(this, &ArchiveStore::isPlayingChanged, this, &BaseArchiveStore::finishPressAndHoldSpeedUp);
  connect(this, &ArchiveStore::visibilityChanged, this, [this](const QString& value) {
    if (value == QStringLiteral("windowed")) {
      finishPressAndHoldSpeedUp();
    }
  });
  // Queued, so the handler runs from the event loop after the code that changed the flag has
  // finished. By then the flag may have changed again.
  connect(this, &ArchiveStore::isLoadingChanged, this, &BaseArchiveStore::onIsLoadingChanged, Qt::QueuedConnection);
}

BaseArchiveStore::~BaseArchiveStore() {
  // After the quit notice the service may be gone; the notice already took the pointers back.
  if (!_quitting) {
    releaseSimultaneousPointers();
  }
}

// Replaces the registered pointers with null, since the service would otherwise keep the addresses
// of members that are about to be destroyed. A player the service does not know is left alone.
void BaseArchiveStore::releaseSimultaneousPointers() {
  const QString id = uniquePlayerId();
  if (_simultaneousPlaybackService.containsPlayer(id)) {
    _simultaneousPlaybackService.updatePlayerActivityTimeline(id, nullptr, nullptr);
  }
}

// A binding is recomputed when a bindable property it read last time changes. Plain members such
// as the timeline and the key frames do not report changes, so bindings that use them also read
// _timelineRevision, which has to be changed along with them.
void BaseArchiveStore::setUpBindings() {
  bindableRange().setBinding([this] {
    const Timeline::Interval range = _timelineRange.value();
    return QSizeF(static_cast<double>(range.lower()), static_cast<double>(range.upper()));
  });
  bindableLoadingRange().setBinding([this] {
    const Timeline::Interval range = _loadingInterval.value();
    return QSizeF(static_cast<double>(range.lower()), static_cast<double>(range.upper()));
  });
  // The zone is looked up for the moment shown, not for now. Position 12.345 becomes 12345 ms and
  // asks for the zone at second 12.
  bindablePositionString().setBinding([this] {
    const auto ms = static_cast<long long>(positionTimestamp() * 1000);
    const QTimeZone zone = getVideoTimeZone(ms / 1000);
    return locale().toString(QDateTime::fromMSecsSinceEpoch(ms, zone), timeFormat(environment::debugTimeline()));
  });
  bindableCanReport().setBinding([this] {
    const std::optional<ActivityInfo> current = _currentActivity.value();
    return current && current->kind != Timeline::kOffline && current->kind != Timeline::kVideoScenario &&
           current->kind != Timeline::kRing && !hardLimitExceeded();
  });
  bindableCanPlay().setBinding([this] {
    // The value is not needed; reading it makes the binding run again when the timeline changes.
    _timelineRevision.value();
    const bool found =
        findPlayableActivity(static_cast<Timestamp>(std::floor(positionTimestamp())), true, false).has_value();
    // If nothing was found, the other two properties are not read and their changes do not trigger
    // the binding. That is enough, as the result stays false until the position, the filter or the
    // timeline changes.
    return found && !isLoading() && !hardLimitExceeded();
  });
  // The border search itself reads the position and the timeline revision, so this flag follows
  // both as playback moves on.
  bindableCanJumpToNextActivityBorder().setBinding([this] {
    filterMask();
    return findNextActivityBorder(true) != kNone && !isLoading();
  });
  bindableCanJumpToPreviousActivityBorder().setBinding([this] {
    filterMask();
    return findNextActivityBorder(false) != kNone && !isLoading();
  });
  bindableActivity().setBinding([this] { return describeActivity(); });
  bindableIsPlayingEmptyInterval().setBinding([this] { return isSimultaneousDummyPlayer(); });
}

// In Qt's formats the AP mark also switches hh to the 12-hour clock: 15:04:05 becomes 03:04:05 PM.
QString BaseArchiveStore::timeFormat(bool withMilliseconds) const {
  QString format = locale().dateFormat(QLocale::ShortFormat);
  format += withMilliseconds ? QStringLiteral(" hh:mm:ss:zzz") : QStringLiteral(" hh:mm:ss");
  if (useAmPm()) {
    format += QStringLiteral(" AP");
  }
  return format;
}

QVariantMap BaseArchiveStore::describeActivity() const {
  const std::optional<ActivityInfo> current = _currentActivity.value();
  if (!current) {
    const QString none = QStringLiteral("NONE");
    return {{"type", none}, {"timestampBegin", none}, {"timestampEnd", none}};
  }
  // Clipped to the shown day, whose bounds the computer's own clock gives.
  const QDate day = QDateTime::fromSecsSinceEpoch(wholeSeconds(positionTimestamp()), _timeZone.value()).date();
  const Timeline::Interval dayInterval(day.startOfDay().toSecsSinceEpoch(), day.endOfDay().toSecsSinceEpoch());
  // For example, an activity from 22:00 to 02:00 seen at 23:00 is shown as 22:00 to 23:59:59,
  // provided the store's zone matches the computer's.
  Timeline::Interval shown = current->interval & dayInterval;
  // The day is named in the store's zone but bounded in the computer's, so the two may not overlap
  // at all. The full interval is then shown instead of an empty one.
  if (boost::icl::is_empty(shown)) {
    shown = current->interval;
  }
  const QString format = timeFormat(false);
  // Each end gets its own zone, so an activity across a clock change shows the right local time at
  // both ends. The clamp protects the cast: a negative second would turn into a huge unsigned
  // number.
  const auto text = [&](long long second) {
    const QTimeZone zone = _timeZoneMap.value().getTimezone(static_cast<unsigned long long>(std::max(second, 0LL)),
                                                            _timeZone.value());
    return locale().toString(QDateTime::fromSecsSinceEpoch(second, zone), format);
  };
  return {{"type", QString::fromLatin1(Timeline::kindName(current->kind))},
          {"timestampBegin", text(shown.lower())},
          {"timestampEnd", text(shown.upper())}};
}

// The signals are connected after creation has succeeded, so a failure leaves no half-wired
// reminder and aiReminderStore() stays null.
void BaseArchiveStore::createAiReminderStore() {
  AiReminderStore* reminder = nullptr;
  try {
    reminder = context()->createStore<AiReminderStore>(this, toSourceId(_sourceId));
  } catch (const std::runtime_error&) {
    // The context logged the missing factory; the archive plays on without the reminder.
    return;
  }
  setAiReminderStore(reminder);
  reminder->bindableVisibility().setBinding([this] { return visibility(); });
  connect(reminder, &AiReminderStore::show, this, &ArchiveStore::showControls);
  // The reminder depends on the play state and on the kind of the current activity, so both
  // changes lead to the same update.
  connect(this, &ArchiveStore::isPlayingChanged, this, &BaseArchiveStore::updateAiReminderData);
  connect(this, &ArchiveStore::activityChanged, this, &BaseArchiveStore::updateAiReminderData);
}

// Nothing is recalculated here, because getActivities and the searches read the setting at each
// call. The signal tells listeners that earlier results are out of date.
void BaseArchiveStore::toggleSmartBuffer() {
  environment::setSmartActivityBuffer(!environment::smartActivityBuffer());
  Q_EMIT timelineUpdated(kWholeTimeline);
}

void BaseArchiveStore::setPrePostBuffers(int preBuffer, int postBuffer) {
  _preBuffer = preBuffer;
  _postBuffer = postBuffer;
  // The smart thresholds are the complement to 10: buffers of 3 and 4 seconds give thresholds of 7
  // and 6, while the static buffers below get 3 and 4 as they are.
  _timeline.setSmartPrePostThreshold(10 - preBuffer, 10 - postBuffer);
  _timeline.setStaticBuffers(preBuffer, postBuffer);
  Q_EMIT timelineUpdated(kWholeTimeline);
}

Timeline::TimelineItems BaseArchiveStore::getActivities(Timeline::Interval interval, int mask) {
  return _timeline.getItems(interval, mask, environment::smartActivityBuffer());
}

void BaseArchiveStore::setCutOfflineThreshold(int seconds) {
  _timeline.setCutOfflineThreshold(seconds);
}

QTimeZone BaseArchiveStore::getTimeZone() const {
  return _timeZone.value();
}

QTimeZone BaseArchiveStore::getVideoTimeZone(int64_t seconds) {
  return _timeZoneMap.value().getTimezone(static_cast<unsigned long long>(std::max<int64_t>(seconds, 0)),
                                          _timeZone.value());
}

void BaseArchiveStore::setTimeZone(const QString& id) {
  // The id is compared first to save the lookup, and the zone afterwards: two ids can lead to the
  // same zone, and then the signal is not sent.
  if (id == _timeZoneId) {
    return;
  }
  _timeZoneId = id;
  const QTimeZone zone = VideoWall::Components::TimeZone::TimeZoneProvider::getTimeZone(id.toUtf8());
  if (zone != _timeZone.value()) {
    _timeZone.setValue(zone);
    Q_EMIT timeZoneChanged();
  }
}

// The map is copied, changed and set again. Changing it in place would bypass the property, and
// bindings such as the position text would not be renewed. Negative limits become 0 because the
// map counts in unsigned seconds.
void BaseArchiveStore::trimTZMap(const long long& from, const long long& to) {
  VideoWall::Components::TimeZone::TimeZoneMap map = _timeZoneMap.value();
  map.trim(static_cast<unsigned long long>(std::max(from, 0LL)), static_cast<unsigned long long>(std::max(to, 0LL)));
  _timeZoneMap.setValue(map);
  Q_EMIT timeZoneMapUpdated();
}

void BaseArchiveStore::extendTZMap(const std::vector<Orvo::Driftwing::Timezone>& entries) {
  VideoWall::Components::TimeZone::TimeZoneMap map = _timeZoneMap.value();
  map.addEntries(entries);
  _timeZoneMap.setValue(map);
  Q_EMIT timeZoneMapUpdated();
}

// Adding a calendar day rather than 86400 seconds lands on midnight even when the clocks change
// and the day has 23 or 25 hours.
void BaseArchiveStore::moveToNextDay() {
  start(InitialTime{_targetDay.addDays(1), std::nullopt, std::nullopt}, false);
}

void BaseArchiveStore::moveToPreviousDay() {
  start(InitialTime{_targetDay.addDays(-1), std::nullopt, std::nullopt}, false);
}

const Timeline::Container::IntervalSet& BaseArchiveStore::getIFrames() const {
  return _iFrames;
}

const Timeline::Container::IntervalSet& BaseArchiveStore::getAudioFrames() const {
  return _audioFrames;
}

QDateTime BaseArchiveStore::getTargetDay() const {
  return _targetDay;
}

QSourceId BaseArchiveStore::getSourceId() const {
  return _sourceId;
}

std::optional<ArchiveStore::ActivityInfo> BaseArchiveStore::getCurrentActivity() const {
  return _currentActivity.value();
}

// Narrows the activity to the seconds covered by key frames and leaves both values at kNone if no
// key-frame interval overlaps it.
ArchiveStore::ActivityInfo BaseArchiveStore::withPlayableBounds(const Timeline::TimelineItem& item) const {
  ActivityInfo info{item.first, item.second, kNone, kNone};
  const auto [first, last] = _iFrames.equal_range(item.first);
  if (first == last) {
    return info;
  }
  // Key-frame intervals may reach beyond the activity, so both ends are clipped. Activity [100,
  // 200) with frames [90, 120) and [150, 230) gives 100 and 199; the final - 1 turns the excluded
  // end into the last second inside.
  info.firstPlayable = std::max(first->lower(), item.first.lower());
  info.lastPlayable = std::min(std::prev(last)->upper(), item.first.upper()) - 1;
  return info;
}

std::optional<ArchiveStore::ActivityInfo> BaseArchiveStore::findActivity(Timestamp t, bool forward,
                                                                         bool visibleOnly) {
  Timeline::Interval bounds = kWholeTimeline;
  if (visibleOnly) {
    const QSizeF visible = visibleRange();
    // visibleRange keeps its left edge in width and its right edge in height. Rounding outwards
    // keeps partly visible seconds in the search.
    bounds = Timeline::Interval(static_cast<long long>(std::floor(visible.width())),
                                static_cast<long long>(std::ceil(visible.height())));
  }
  const std::optional<Timeline::TimelineItem> item =
      _timeline.find(t, forward, filterMask(), bounds, environment::smartActivityBuffer());
  if (!item) {
    return std::nullopt;
  }
  return withPlayableBounds(*item);
}

// Walks from one activity to the next until one can be played. Before the first key frames arrive,
// an activity other than offline is accepted without playable seconds, so callers must be ready
// for kNone in the result.
std::optional<ArchiveStore::ActivityInfo> BaseArchiveStore::findPlayableActivity(Timestamp t, bool forward,
                                                                                 bool visibleOnly) {
  std::optional<ActivityInfo> r = findActivity(t, forward, visibleOnly);
  while (r) {
    if (r->kind != Timeline::kOffline && (_iFrames.empty() || r->firstPlayable != kNone)) {
      return r;
    }
    // The upper end is excluded, so it is already the first second after the activity; going back,
    // the second before the lower end is needed.
    const Timestamp next = forward ? r->interval.upper() : r->interval.lower() - 1;
    // A search that cannot move on has run out.
    if ((forward && (next <= t || next == Timeline::kTimelineEnd)) || (!forward && (next >= t || next < 0))) {
      return std::nullopt;
    }
    // The check above guarantees that t has moved strictly in the search direction, so the loop
    // cannot revisit an activity and must end.
    t = next;
    r = findActivity(t, forward, visibleOnly);
  }
  return std::nullopt;
}

// Turns a picked time into one that can be played. A time on or between the playable bounds of its
// activity is used as a whole second; otherwise the nearest candidate before or after it wins.
void BaseArchiveStore::userSeek(double timestamp) {
  const long long t = wholeSeconds(timestamp);
  _playOnWake = false;
  Q_EMIT userSeekOccurred();
  const Timeline::Interval playing = playingInterval();
  // With nothing being played the interval is empty, and the seek does not count as leaving it.
  _seekOutsidePlayingInterval = !boost::icl::is_empty(playing) && !Timeline::contains(playing, t);

  std::optional<ActivityInfo> forwardCandidate;
  std::optional<ActivityInfo> backwardCandidate;
  const std::optional<ActivityInfo> r = findActivity(t, true, true);
  // A forward search may return an activity that begins after t, so finding one does not yet mean
  // that t lies in it.
  const bool inActivity = r && r->interval.lower() <= t;
  // There is no key frame to aim at here, so the time is passed on unchanged, fraction included.
  if (inActivity && (r->kind == Timeline::kOffline || _iFrames.empty())) {
    seek(timestamp);
    return;
  }
  // t lies in an activity but before its first key frame, so that frame is the forward choice. The
  // opposite direction is searched over the whole timeline, not just the visible part.
  if (inActivity && r->firstPlayable != kNone && r->firstPlayable > t) {
    forwardCandidate = r;
    backwardCandidate = findPlayableActivity(t, false, false);
  } else if (inActivity && r->firstPlayable != kNone && r->lastPlayable >= t) {
    seek(static_cast<double>(t));
    return;
  } else if (inActivity && r->firstPlayable != kNone) {
    // t lies behind the last key frame of its activity, the mirror image of the first case.
    backwardCandidate = r;
    forwardCandidate = findPlayableActivity(t, true, false);
  } else {
    // t lies in a gap or in an activity without key frames. Only visible activities are
    // considered, so a click does not carry the user to something off screen.
    forwardCandidate = findPlayableActivity(t, true, true);
    backwardCandidate = findPlayableActivity(t, false, true);
  }

  // A seek inside the interval being played should stay inside it. If this removes both
  // candidates, the time is used exactly as given.
  if (Timeline::contains(playing, t)) {
    if (backwardCandidate && !Timeline::contains(playing, backwardCandidate->lastPlayable)) {
      backwardCandidate.reset();
    }
    if (forwardCandidate && !Timeline::contains(playing, forwardCandidate->firstPlayable)) {
      forwardCandidate.reset();
    }
  }
  const auto forwardTarget = [](const ActivityInfo& a) {
    return a.firstPlayable != kNone ? a.firstPlayable : a.interval.lower();
  };
  const auto backwardTarget = [](const ActivityInfo& a) {
    return a.lastPlayable != kNone ? a.lastPlayable : a.interval.upper() - 1;
  };
  if (!forwardCandidate && !backwardCandidate) {
    seek(timestamp);
  } else if (!backwardCandidate) {
    seek(static_cast<double>(forwardTarget(*forwardCandidate)));
  } else if (!forwardCandidate) {
    seek(static_cast<double>(backwardTarget(*backwardCandidate)));
  } else {
    // The nearer target wins and a tie goes forward, because the comparison is strict. For t = 150
    // with targets 145 and 155 the result is 155; with 147 and 155 it is 147.
    const long long backward =
        _iFrames.empty() ? backwardCandidate->interval.upper() - 1 : backwardTarget(*backwardCandidate);
    const long long forward = _iFrames.empty() ? forwardCandidate->interval.lower() : forwardTarget(*forwardCandidate);
    seek(static_cast<double>(std::llabs(t - backward) < std::llabs(forward - t) ? backward : forward));
  }
}

// Returns the nearest playable start or end strictly beyond the position, or kNone. Without key
// frames both bounds equal kNone, so no border is reported in either direction.
long long BaseArchiveStore::findNextActivityBorder(bool forward) {
  _timelineRevision.value();
  const long long t = static_cast<long long>(std::floor(positionTimestamp()));
  // The search point moves from activity to activity, while t stays fixed as the point a border
  // has to lie beyond.
  long long from = t;
  std::optional<ActivityInfo> r = findPlayableActivity(from, forward, false);
  while (r) {
    if (forward) {
      // With playable seconds 100 to 199, a position of 50 leads to 100, 150 leads to 199, and 199
      // moves on to the next activity.
      if (r->firstPlayable > t) {
        return r->firstPlayable;
      }
      if (r->lastPlayable > t) {
        return r->lastPlayable;
      }
      if (r->interval.upper() <= from || r->interval.upper() == Timeline::kTimelineEnd) {
        break;
      }
      from = r->interval.upper();
    } else {
      // Going back, the end is met before the start: with the same activity, 250 leads to 199, 199
      // leads to 100, and 100 moves on to the previous activity.
      if (r->lastPlayable < t) {
        return r->lastPlayable;
      }
      if (r->firstPlayable < t) {
        return r->firstPlayable;
      }
      if (r->interval.lower() - 1 >= from || r->interval.lower() <= 0) {
        break;
      }
      from = r->interval.lower() - 1;
    }
    r = findPlayableActivity(from, forward, false);
  }
  return kNone;
}

// Unlike a user's seek, the target is already a playable second, so it goes straight to seek(). If
// no border exists nothing changes and no signal is sent.
void BaseArchiveStore::jumpToActivityBorder(bool forward) {
  const long long border = findNextActivityBorder(forward);
  if (border == kNone) {
    return;
  }
  _playOnWake = false;
  seek(static_cast<double>(border));
  Q_EMIT returnToBounds(true);
}

void BaseArchiveStore::jumpToNextActivityBorder() {
  jumpToActivityBorder(true);
}

void BaseArchiveStore::jumpToPreviousActivityBorder() {
  jumpToActivityBorder(false);
}

std::set<double> BaseArchiveStore::getEdgeAvailableVideoPlaybackSpeed() const {
  std::set<double> speeds{0.5, 1.0, 1.5, 2.0};
  if (!isMonoChannel() && !isCloudArchive()) {
    speeds.insert({4.0, 8.0});
  }
  return speeds;
}

// The set sorts the speeds and removes duplicates, so 4x and 8x appear once even if the caller
// passed them too. One decimal is always written, as in "0.5x" and "16.0x".
void BaseArchiveStore::updateAvailablePlaybackSpeeds(std::set<double> speeds) {
  QVariantList list;
  if (environment::extendedPlaybackSpeeds()) {
    speeds.insert({4.0, 8.0, 16.0, 32.0});
    list.append(QVariantMap{{"playingSpeed", QStringLiteral("iframesOnly")}});
  }
  for (const double speed : speeds) {
    list.append(QVariantMap{{"playingSpeed", QString::number(speed, 'f', 1) + QLatin1Char('x')}});
  }
  setAvailablePlaybackSpeeds(list);
}

double BaseArchiveStore::getPlaySpeed() const {
  return _playSpeed;
}

// The new value is stored before the signal, as handlers read it through getPlaySpeed. The last
// step calls play() again so that running playback picks up the speed; a paused player stays
// paused.
void BaseArchiveStore::setPlaySpeed(double speed) {
  if (_pressAndHoldActive) {
    return;
  }
  _playSpeed = speed;
  Q_EMIT playSpeedChanged();
  _simultaneousPlaybackService.updatePlayingSpeed(_playSpeed);
  if (isPlaying()) {
    play();
  }
}

bool BaseArchiveStore::getIFramesOnly() const {
  return _iFramesOnly;
}

void BaseArchiveStore::startPressAndHoldSpeedUp() {
  if (!isPlaying() || visibility() == QStringLiteral("windowed")) {
    return;
  }
  if (_playSpeed < 2.0 && !_pressAndHoldActive) {
    _speedBeforePressAndHold = _playSpeed;
    // The flag is set after this call, because setPlaySpeed refuses changes while it is set. A
    // speed of 1.5 is saved, raised to 2.0 and restored on release.
    setPlaySpeed(2.0);
    _pressAndHoldActive = true;
  }
}

void BaseArchiveStore::finishPressAndHoldSpeedUp() {
  if (!_pressAndHoldActive) {
    return;
  }
  // Cleared first, or the next call would be refused and the higher speed would stay. It also ends
  // a nested call at once if restarting playback changes the play state.
  _pressAndHoldActive = false;
  setPlaySpeed(_speedBeforePressAndHold);
}

// Leaves out the call to the service and to play(), and is not held back by a press-and-hold
// speed-up.
void BaseArchiveStore::simultaneousPlaySpeedUpdate(double speed) {
  _playSpeed = speed;
  Q_EMIT playSpeedChanged();
}

void BaseArchiveStore::simultaneousOnlyIFramesPlayUpdate(bool on) {
  _iFramesOnly = on;
  Q_EMIT iFramesOnlyChanged();
}

void BaseArchiveStore::setPrimary(QString spaceId, QString videoEdgeId, QString channelId) {
  _primarySpaceId = std::move(spaceId);
  _primaryVideoEdgeId = std::move(videoEdgeId);
  _primaryChannelId = std::move(channelId);
}

void BaseArchiveStore::simultaneousDummyPlayerSetup() {
  // The check makes repeated calls harmless: figures are cleared once on entry and not again with
  // each call.
  if (!isSimultaneousDummyPlayer()) {
    setIsSimultaneousDummyPlayer(true);
    Q_EMIT clearFigures();
  }
}

void BaseArchiveStore::simultaneousDummyPlayerClenUp() {
  if (isSimultaneousDummyPlayer()) {
    setIsSimultaneousDummyPlayer(false);
  }
}

void BaseArchiveStore::simultaneousActivityUpdate() {
  // The service receives the addresses of the members, not copies, so it sees later changes and
  // depends on releaseSimultaneousPointers at the end.
  _simultaneousPlaybackService.updatePlayerActivityTimeline(uniquePlayerId(), &_timeline, &_iFrames);
}

void BaseArchiveStore::simultaneousPlaybackActiveStatusUpdate(bool active) {
  if (isSimultaneousPlaybackActive() == active) {
    return;
  }
  setIsSimultaneousPlaybackActive(active);
  std::set<double> speeds = getEdgeAvailableVideoPlaybackSpeed();
  if (active) {
    // Key-frame playback is switched off on joining, and the speeds offered become those of the
    // service instead of this edge's own.
    simultaneousOnlyIFramesPlayUpdate(false);
    speeds = _simultaneousPlaybackService.getAvailableVideoPlaybackSpeeds();
  }
  simultaneousPlaySpeedUpdate(_simultaneousPlaybackService.getPlayingSpeed());
  updateAvailablePlaybackSpeeds(speeds);
  if (!active) {
    return;
  }
  const auto positionMs = static_cast<long long>(positionTimestamp() * 1000);
  // The first player to find the service without a configuration supplies the common position and
  // play state.
  if (!_simultaneousPlaybackService.isServiceConfigured()) {
    _simultaneousPlaybackService.configureSimultaneousService(uniquePlayerId(), positionMs, isPlaying());
  }
  // A store that has not started has no timeline worth sharing yet, so it joins without reporting
  // data or a loaded state.
  if (_started.value()) {
    simultaneousActivityUpdate();
    _simultaneousPlaybackService.updatePlayerArchiveLoadedStatus(uniquePlayerId(), !isLoading(), positionMs);
  }
}

void BaseArchiveStore::simultaneousPositionUpdate(int64_t positionMs, bool skipWhenLoaded, bool animate) {
  // A real player that has loaded moves its own position. Dummy players and players still loading
  // have to follow the shared one.
  if (!isSimultaneousDummyPlayer() && !isLoading() && skipWhenLoaded) {
    return;
  }
  // Set before the position so that handlers of the position change already know whether to
  // animate it.
  setAnimateCursor(animate);
  setPositionTimestamp(static_cast<double>(positionMs) / 1000.0);
  const long long second = wholeSeconds(positionTimestamp());
  std::optional<ActivityInfo> r = findActivity(second, true, false);
  // The forward search may have returned a later activity. In a gap there is no current one, so
  // the result is dropped.
  if (r && !Timeline::contains(r->interval, second)) {
    r.reset();
  }
  _currentActivity.setValue(r);
  // setValue reports nothing when the new value equals the old one; the explicit notify makes
  // dependants run in that case as well.
  _currentActivity.notify();
  if (!animate) {
    Q_EMIT clearFigures();
  }
}

void BaseArchiveStore::updateAiReminderData() {
  if (AiReminderStore* reminder = aiReminderStore()) {
    const std::optional<ActivityInfo> current = _currentActivity.value();
    reminder->update(isPlaying(), current ? std::optional<Timeline::Kind>(current->kind) : std::nullopt);
  }
}

void BaseArchiveStore::openReportPopup() {
  const std::optional<ActivityInfo> current = getCurrentActivity();
  if (reportStore() || !current) {
    return;
  }
  // Playback is stopped before the position is read below, so the report refers to the moment at
  // which the picture stands still.
  if (isPlaying()) {
    togglePlay();
  }
  const long long p = wholeSeconds(positionTimestamp());
  const QDateTime dt = QDateTime::fromSecsSinceEpoch(p, getVideoTimeZone(p));
  ReportStore* report = nullptr;
  try {
    report = context()->createStore<ReportStore>(this, toSourceId(_sourceId), dt, p, current->interval, current->kind,
                                                 isCloudArchive(), windowId());
  } catch (const std::runtime_error&) {
    // The context logged the missing factory; a popup that cannot open must not end the program.
    return;
  }
  setReportStore(report);
}

void BaseArchiveStore::closeReportPopup() {
  if (ReportStore* report = reportStore()) {
    // Deleted from the event loop rather than at once, since the call may come from the popup that
    // still uses this store.
    report->deleteLater();
    setReportStore(nullptr);
  }
}

// Confirms and removes the reminder before the report opens. Without a reminder, a current
// activity or an object kind nothing happens, and the reminder stays.
void BaseArchiveStore::openReportPopupAfterAiReminder(bool isPositive) {
  AiReminderStore* reminder = aiReminderStore();
  const std::optional<ActivityInfo> current = getCurrentActivity();
  if (!reminder || !current || !reminder->isObjectKind(current->kind)) {
    return;
  }
  reminder->confirm(isPositive);
  reminder->deleteLater();
  // Must be null before openReportPopup: that call may pause playback, and the play-state change
  // would otherwise update a reminder already marked for deletion.
  setAiReminderStore(nullptr);
  openReportPopup();
  // Checked again because opening can fail. If a popup was already open, that one receives the
  // type.
  if (ReportStore* report = reportStore()) {
    report->setReportType(isPositive ? ReportType::Type::Positive : ReportType::Type::Negative);
  }
}

// Nothing is needed at this level; it is the target of the queued connection made in the
// constructor.
void BaseArchiveStore::onIsLoadingChanged() {}

// Returns the day the caller has to open, or nothing if that day is already the target and the
// request was handled here. The target day itself is not changed, so the caller must do that.
std::optional<QDateTime> BaseArchiveStore::dayToOpen(const InitialTime& time, bool play) {
  _startPlay = play;
  const QDateTime moment =
      time.time.isValid() ? time.time : QDateTime::currentDateTimeUtc().toTimeZone(_timeZone.value());
  const QDateTime day(moment.date(), QTime(0, 0), moment.timeZone());
  // The comparison is between moments, so the same date in a zone with another offset counts as a
  // different day and is opened anew.
  if (day != _targetDay) {
    return day;
  }
  // On the open day a request without a position leaves the current one untouched. With one, 100.7
  // is shown at once and the seek goes to 100.
  if (time.positionTimestamp) {
    setPositionTimestamp(*time.positionTimestamp);
    seek(std::floor(positionTimestamp()));
  }
  return std::nullopt;
}

}  // namespace desktop::videowall
