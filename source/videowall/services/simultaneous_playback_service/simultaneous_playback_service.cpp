/*
 * Keeps several archive players on one common time by tracking each one's type, position and
 * current activity and steering them through signals. Position reports drive playback: a report
 * may change the master, wake placeholders whose footage has begun, or park a player whose own
 * footage has ended. A seek sorts the players into true ones and placeholders again and then picks
 * a new master. The group's time is the master's position or, without a master, the smallest
 * positive one. A receiver may add or remove players, so loops that emit walk a copy of the ids
 * and look players up again.
 */
#include "simultaneous_playback_service.h"

#include "videowall/configuration/environment.h"
#include "videowall/logger/init_logger.h"

#include <spdlog/spdlog.h>

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace desktop::videowall {

namespace {

constexpr std::int64_t kDriftLimitMsecs = 5000;
// How long the view stays put after a timeline change or the end of a drag before playback may
// scroll it.
constexpr auto kInteractionHold = std::chrono::seconds(5);

// Half-open: for [10, 20) second 19 is inside, while 20 already belongs to whatever follows.
bool holds(const Timeline::Interval& interval, long long second) {
  return interval.lower() <= second && second < interval.upper();
}

// Also true for reversed bounds, which clipping two disjoint intervals in findOverJumpedActivity
// produces.
bool isEmpty(const Timeline::Interval& interval) {
  return !(interval.lower() < interval.upper());
}

// Both non-empty and overlapping, or the second starting where the first ends.
bool contiguous(const Timeline::Interval& first, const Timeline::Interval& second) {
  // The order of the arguments matters for touching intervals: [10, 20) followed by [20, 30) is
  // contiguous, the same two swapped are not.
  if (isEmpty(first) || isEmpty(second)) {
    return false;
  }
  return (first.lower() < second.upper() && second.lower() < first.upper()) || second.lower() == first.upper();
}

// The second a step to `second` lands on within an activity: the nearest playable one at or after it
// (before it going back), or the first (last) playable one of an activity that does not hold it.
std::optional<long long> playableSecond(const Timeline::Interval& activity,
                                        const Timeline::Container::IntervalSet& playable, long long second,
                                        bool forward) {
  // With activity [100, 200) and playable parts [110, 120) and [150, 160), a forward step to 130
  // gives 150 and a backward one gives 119. A forward step to 90, outside the activity, gives 110.
  const bool inside = holds(activity, second);
  if (forward) {
    for (const Timeline::Interval& part : playable) {
      if (!inside) {
        return part.lower();
      }
      if (part.upper() > second) {
        return std::max(part.lower(), second);
      }
    }
  } else {
    for (auto it = playable.rbegin(); it != playable.rend(); ++it) {
      if (!inside) {
        // Upper bounds are exclusive, so the last playable second is one less.
        return it->upper() - 1;
      }
      if (it->lower() <= second) {
        return std::min(it->upper() - 1, second);
      }
    }
  }
  // Reached when nothing playable lies in the asked direction or the set is empty; advancePosition
  // then moves its target past the whole activity.
  return std::nullopt;
}

const char* archiveTypeName(int type) {
  switch (type) {
    case ISimultaneousPlaybackService::kWebrtcArchive:
      return "kWebrtcArchive";
    case ISimultaneousPlaybackService::kCloudArchive:
      return "kCloudArchive";
    default:
      return "";
  }
}

}  // namespace

SimultaneousPlaybackService::SimultaneousPlaybackService(QObject* parent, Clock clock)
    : ISimultaneousPlaybackService(parent), _clock(std::move(clock)), _log(namedLogger("simultaneous_playback_service")) {
  _log->set_level(spdlog::level::info);
}

SimultaneousPlaybackService::~SimultaneousPlaybackService() = default;

// The types whose position reports are accepted and which group play and pause address; the others
// are moved along with the group's time.
bool SimultaneousPlaybackService::isTruePlayer(PlayerType type) {
  return type == kDefault || type == kSimultaneousMaster;
}

// The table is indexed by the enum value, so its order must match PlayerType. A value outside the
// range gives an empty string.
const char* SimultaneousPlaybackService::typeName(int type) {
  static constexpr const char* kNames[] = {"kLoading", "kDummy", "kWaiting", "kDefault", "kSimultaneousMaster"};
  return type >= 0 && type <= kSimultaneousMaster ? kNames[type] : "";
}

// Null for an unknown id. Don't keep the pointer across a signal: a receiver may remove the player
// and leave it dangling.
SimultaneousPlaybackService::SimultaneousPlayer* SimultaneousPlaybackService::find(const QString& id) {
  const auto found = _players.find(id);
  return found == _players.end() ? nullptr : &found->second;
}

const SimultaneousPlaybackService::SimultaneousPlayer* SimultaneousPlaybackService::find(const QString& id) const {
  const auto found = _players.find(id);
  return found == _players.end() ? nullptr : &found->second;
}

// A snapshot for loops that emit, since a receiver adding or removing a player would otherwise
// change the map under the iteration.
QStringList SimultaneousPlaybackService::ids() const {
  QStringList result;
  for (const auto& [id, player] : _players) {
    result.append(id);
  }
  return result;
}

// The copy is a snapshot, but its timeline and iFrames pointers still refer to the live archive
// store.
std::optional<ISimultaneousPlaybackService::SimultaneousPlayer> SimultaneousPlaybackService::player(
    const QString& uniquePlayerId) const {
  const SimultaneousPlayer* found = find(uniquePlayerId);
  return found ? std::optional<SimultaneousPlayer>(*found) : std::nullopt;
}

std::int64_t SimultaneousPlaybackService::nowMsecs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(_clock().time_since_epoch()).count();
}

// Adds the time passed since the last report: 60000 ms reported 400 ms ago reads as 60400. It
// means nothing while lastPositionUpdate is -1, so both callers check that first.
std::int64_t SimultaneousPlaybackService::approximatePosition(const SimultaneousPlayer& player) const {
  return player.positionMsecs + (nowMsecs() - player.lastPositionUpdate);
}

std::string SimultaneousPlaybackService::date(std::int64_t msecs) const {
  return QDateTime::fromMSecsSinceEpoch(msecs).toString(Qt::TextDate).toStdString();
}

// Dates the last interaction back by the whole hold, so that returnToTimelineVisibleRange may move
// the view once the clock goes on. It also fills in the time where a drag had cleared it.
void SimultaneousPlaybackService::holdReturnOff() {
  _lastInteraction = _clock() - kInteractionHold;
}

// ---- Queries ----

bool SimultaneousPlaybackService::isServiceConfigured() const {
  return _configured;
}

// Tells whether the players form a group, not whether they are running: a paused group is active
// too.
bool SimultaneousPlaybackService::isPlaybackActive() const {
  return _modeActive && !_players.empty();
}

bool SimultaneousPlaybackService::isArchivePlaying() const {
  return _playing;
}

double SimultaneousPlaybackService::getPlayingSpeed() const {
  return _playingSpeed;
}

std::set<double> SimultaneousPlaybackService::getAvailableVideoPlaybackSpeeds() const {
  return _availableSpeeds;
}

ISimultaneousPlaybackService::TimelineSyncData SimultaneousPlaybackService::getSimultaneousTimelineData() const {
  return TimelineSyncData{_filterMask, _zoomValue, _leftTimestamp};
}

bool SimultaneousPlaybackService::containsPlayer(QString uniquePlayerId) const {
  return _players.contains(uniquePlayerId);
}

bool SimultaneousPlaybackService::hasPlayerInWindow(QString windowId) const {
  return std::any_of(_players.begin(), _players.end(),
                     [&](const auto& entry) { return entry.second.windowId == windowId; });
}

// ---- Registry ----

void SimultaneousPlaybackService::addActivePlayer(QString uniquePlayerId, SimultaneousPlayer player) {
  // A known id keeps its stored state; the newly passed player is dropped.
  if (_players.contains(uniquePlayerId)) {
    return;
  }
  const int archiveType = player.archiveType;
  _players.emplace(uniquePlayerId, std::move(player));
  _log->info("New player added {} {}", uniquePlayerId.toStdString(), archiveTypeName(archiveType));
  if (!_modeActive && _players.size() >= 2) {
    _modeActive = true;
    Q_EMIT syncAllPlayersSimultaneousPlaybackStatus(true);
    _log->info("Mode is active now");
  }
  recomputeSpeeds();
  // A newcomer brings the whole group to a stop at normal speed. This comes after recomputeSpeeds
  // because updatePlayingSpeed clamps to the speeds the players now have in common.
  if (isPlaybackActive()) {
    updatePlayingSpeed(1.0);
    requestSimultaneousPause();
  }
  Q_EMIT simultaneousPlayersChanged();
}

void SimultaneousPlaybackService::removeActivePlayer(QString uniquePlayerId) {
  if (!find(uniquePlayerId)) {
    return;
  }
  // Read while the player is still registered: if it is the master, its position goes with it, and
  // the seek below needs the time the group stood at.
  const std::int64_t group = getSimultaneousPositionMsecs();
  Q_EMIT simultaneousPlaybackStatusUpdate(uniquePlayerId, false);
  Q_EMIT simultaneousPlayingStatusUpdate(uniquePlayerId, false);
  // Looked up again because a receiver of the two signals above may already have removed the
  // player.
  if (const SimultaneousPlayer* player = find(uniquePlayerId); player && _playing && isTruePlayer(player->type)) {
    Q_EMIT simultaneousPause(uniquePlayerId);
  }
  if (_players.erase(uniquePlayerId) == 0) {
    return;  // a receiver removed it meanwhile
  }
  _log->info("Player removed {}", uniquePlayerId.toStdString());
  // The master has gone and no true player can take over. Seeking to the old group time sorts the
  // remaining placeholders again, so one with footage there can become a true player and master.
  if (isPlaybackActive() && !isSimultaneousMasterPlayerSet() && !setSimultaneousMasterPlayer()) {
    requestSimultaneousSeek(group);
    requestSimultaneousPause();
  }
  if (_modeActive && _players.size() <= 1) {
    _modeActive = false;
    _configured = false;
    Q_EMIT syncAllPlayersSimultaneousPlaybackStatus(false);
    _log->info("Mode is not active now");
  }
  // The last remaining player keeps the shared view and filter; they are reset once the registry
  // is empty.
  if (_players.empty()) {
    _log->info("Reset current simultaneous timeline data to default");
    _filterMask = Timeline::kAllKinds;
    _zoomValue = 1;
    _visibleRange = QSizeF(-1.0, -1.0);
    _leftTimestamp = -1.0;
    _playing = false;
    _availableSpeeds = {1.0};
    updatePlayingSpeed(1.0);
  }
  recomputeSpeeds();
  Q_EMIT simultaneousPlayersChanged();
}

void SimultaneousPlaybackService::configureSimultaneousService(QString uniquePlayerId, long long msecs, bool isPlaying) {
  _log->info("Simultaneous configuration requested from {}", uniquePlayerId.toStdString());
  SimultaneousPlayer* player = find(uniquePlayerId);
  if (!player) {
    _log->error("No {} player found for simultaneous setup", uniquePlayerId.toStdString());
    return;
  }
  // Records the state without emitting anything, so the players learn of it through later
  // requests.
  player->positionMsecs = msecs;
  _playing = isPlaying;
  _configured = true;
}

void SimultaneousPlaybackService::updatePlayerActivityTimeline(QString uniquePlayerId, Timeline::Container* timeline,
                                                               Timeline::Container::IntervalSet* iFrames) {
  SimultaneousPlayer* player = find(uniquePlayerId);
  // A store taking its pointers back passes null for both: a null timeline reads as no activity.
  if (player && (timeline || !iFrames)) {
    // A timeline without iFrames is accepted, while iFrames without a timeline leave both pointers
    // as they were.
    player->timeline = timeline;
    player->iFrames = iFrames;
  }
}

void SimultaneousPlaybackService::recomputeSpeeds() {
  if (_players.empty()) {
    return;
  }
  // Starts from one player's set and narrows it by each in turn: {0.5, 1, 2} and {1, 2, 4} leave
  // {1, 2}.
  std::set<double> speeds = _players.begin()->second.availableSpeeds;
  for (const auto& [id, player] : _players) {
    std::set<double> both;
    std::set_intersection(speeds.begin(), speeds.end(), player.availableSpeeds.begin(), player.availableSpeeds.end(),
                          std::inserter(both, both.begin()));
    speeds = std::move(both);
    // Nothing in common falls back to normal speed. The loop can stop here, since a further player
    // could only keep {1.0} or empty it again.
    if (speeds.empty()) {
      speeds = {1.0};
      break;
    }
  }
  _availableSpeeds = speeds;
  Q_EMIT availableVideoPlaybackSpeedsChanged(_availableSpeeds);
}

void SimultaneousPlaybackService::updatePlayingSpeed(double speed) {
  if (speed == _playingSpeed) {
    return;
  }
  if (isPlaybackActive()) {
    if (_availableSpeeds.empty()) {
      _availableSpeeds = {1.0};
    }
    // The set is sorted, so its ends are the lowest and highest speed: with {1, 2, 4} a request
    // for 8 becomes 4 and one for 0.5 becomes 1. It must not be empty here, hence the fallback
    // above. Outside group mode the speed is taken unclamped.
    const double clamped = std::clamp(speed, *_availableSpeeds.begin(), *_availableSpeeds.rbegin());
    if (clamped != speed) {
      _log->error("{} speed is not supported - using {} speed instead", speed, clamped);
      speed = clamped;
    }
  }
  _playingSpeed = speed;
  Q_EMIT simultaneousVideoPlaybackSpeedChanged(_playingSpeed);
}

// A paused group is sent nothing: the stored speed goes out when togglePlay next starts it.
void SimultaneousPlaybackService::applyPlayingSpeed() {
  if (!isPlaybackActive()) {
    Q_EMIT setStandalonePlayerVideoPlaybackSpeed(_playingSpeed);
  } else if (_playing) {
    requestSimultaneousPlay(_playingSpeed);
  }
}

// ---- Timeline view ----

void SimultaneousPlaybackService::updateTimelineLeftTimestamp(double leftTimestamp) {
  // An unchanged value stops here, so a timeline that reports a synced value back does not set off
  // another round of syncs.
  if (leftTimestamp == _leftTimestamp) {
    return;
  }
  _leftTimestamp = leftTimestamp;
  requestTimelineSync();
}

void SimultaneousPlaybackService::updateTimelineZoomValue(int zoomValue) {
  if (zoomValue == _zoomValue) {
    return;
  }
  _zoomValue = zoomValue;
  requestTimelineSync();
}

void SimultaneousPlaybackService::updateTimelineFilterMask(int filterMask) {
  if (filterMask == _filterMask) {
    return;
  }
  _filterMask = filterMask;
  requestTimelineSync();
  // The filter decides which activities getPlayerActivity can find, so each player may have gained
  // or lost footage where it stands. The types are judged afresh, and the group is left paused.
  if (isPlaybackActive()) {
    if (_playing) {
      requestSimultaneousPause();
    }
    updateCurrentPlayersType();
  }
}

void SimultaneousPlaybackService::updateTimelineVisibleRange(QSizeF range) {
  // The size serves as a pair of edges in seconds: width is the left end of the visible stretch
  // and height the right one. A range with an edge at or below zero is ignored.
  if (range.width() > 0 && range.height() > 0 && range != _visibleRange) {
    _visibleRange = range;
  }
}

void SimultaneousPlaybackService::updateTimelineDragStatus(bool isDragging) {
  if (isDragging == _dragging) {
    return;
  }
  _dragging = isDragging;
  // The hold counts from the end of the drag, so a long drag does not use it up.
  if (isDragging) {
    _lastInteraction.reset();
  } else {
    _lastInteraction = _clock();
  }
}

void SimultaneousPlaybackService::requestTimelineSync() {
  // Every sync counts as an interaction, including one sent by returnToTimelineVisibleRange, so
  // the view rests for the hold after following playback as well.
  _lastInteraction = _clock();
  Q_EMIT syncTimelineView(getSimultaneousTimelineData());
}

void SimultaneousPlaybackService::returnToTimelineVisibleRange(std::int64_t positionMsecs) {
  if (_dragging || !_lastInteraction) {
    return;
  }
  const double p = static_cast<double>(positionMsecs) / 1000.0;
  // For a visible range of 1000 to 1100 the margin is 10: a position between 1010 and 1090 leaves
  // the view alone, while one at 1095 moves the left edge to 1085.
  const double margin = (_visibleRange.height() - _visibleRange.width()) * 0.1;
  if (_visibleRange.width() + margin < p && p < _visibleRange.height() - margin) {
    return;
  }
  if (*_lastInteraction + kInteractionHold >= _clock()) {
    return;
  }
  _leftTimestamp = p - margin;
  requestTimelineSync();
}

void SimultaneousPlaybackService::requestSimultaneousReturnToBounds(bool /*leftSideJump*/) {
  if (!isPlaybackActive()) {
    return;
  }
  // An explicit request should not wait out the hold left by a recent zoom or drag.
  holdReturnOff();
  returnToTimelineVisibleRange(getSimultaneousPositionMsecs());
}

// ---- Activity search ----

std::optional<Timeline::Interval> SimultaneousPlaybackService::getPlayerActivity(const QString& id, long long seconds,
                                                                                 bool forward, bool iFramesOnly) const {
  // Steps from one timeline item to the next until one qualifies. The result need not hold the
  // asked second: a forward search from within a gap returns the activity after it, so callers
  // that need the second itself check with holds.
  const SimultaneousPlayer* player = find(id);
  if (!player || !player->timeline) {
    return std::nullopt;
  }
  // Just WebRTC archives are held to iFrames, and then only if the set has entries; while it is
  // null or empty, no activity is skipped for lack of them.
  const bool strict = player->archiveType == kWebrtcArchive && iFramesOnly;
  const bool smart = environment::smartActivityBuffer();
  long long at = seconds;
  for (;;) {
    const std::optional<Timeline::TimelineItem> item = player->timeline->find(at, forward, _filterMask, smart);
    if (!item) {
      return std::nullopt;
    }
    const Interval interval = item->first;
    const bool skip = item->second == Timeline::kOffline ||
                      (strict && player->iFrames && !player->iFrames->empty() &&
                       player->iFrames->find(interval) == player->iFrames->end());
    if (!skip) {
      _log->trace("{} player activity found [{} - {}]", id.toStdString(), date(interval.lower() * 1000),
                  date(interval.upper() * 1000));
      return interval;
    }
    // Goes on at the exclusive upper bound, or at the second before the lower one: past an offline
    // [100, 200) the search resumes at 200 forward and at 99 backward.
    const long long next = forward ? interval.upper() : interval.lower() - 1;
    // A search that cannot move on has run out.
    if ((forward && next <= at) || (!forward && (next >= at || next < 0))) {
      return std::nullopt;
    }
    at = next;
  }
}

Timeline::Interval SimultaneousPlaybackService::getPlayerIFramesBorders(const QString& id, Interval interval) const {
  const SimultaneousPlayer* player = find(id);
  if (!player) {
    return interval;
  }
  // A cloud archive counts as playable throughout, so its interval comes back unchanged, as does a
  // WebRTC one with no iFrames to go by.
  if (player->archiveType == kCloudArchive) {
    _log->trace("{} player iFrame borders [{} - {}] for interval [{} - {}]", id.toStdString(),
                date(interval.lower() * 1000), date(interval.upper() * 1000), date(interval.lower() * 1000),
                date(interval.upper() * 1000));
    return interval;
  }
  if (!player->iFrames || player->iFrames->empty()) {
    return interval;
  }
  const auto [first, last] = player->iFrames->equal_range(interval);
  if (first == last) {
    return interval;
  }
  // Here the upper border is the last playable second itself: interval [100, 200) with iFrames
  // from 110 to 150 gives 110 and 149.
  const Interval borders(std::max(interval.lower(), first->lower()),
                         std::min(interval.upper(), std::prev(last)->upper()) - 1);
  _log->trace("{} player iFrame borders [{} - {}] for interval [{} - {}]", id.toStdString(),
              date(borders.lower() * 1000), date(borders.upper() * 1000), date(interval.lower() * 1000),
              date(interval.upper() * 1000));
  return borders;
}

std::optional<SimultaneousPlaybackService::ActivityToPlay> SimultaneousPlaybackService::getActivityToPlay(
    std::int64_t positionMsecs, bool forward) const {
  std::optional<ActivityToPlay> result;
  for (const auto& [id, player] : _players) {
    const std::optional<Interval> a = getPlayerActivity(id, positionMsecs / 1000, forward, true);
    if (!a) {
      continue;
    }
    // Going forward the activity that starts first wins, going back the one that ends last. On a
    // tie the player visited first keeps its place.
    if (result && (forward ? a->lower() >= result->activity.lower() : a->upper() <= result->activity.upper())) {
      continue;
    }
    // For a WebRTC archive without iFrames this set stays empty. requestSimultaneousPlay takes
    // that as nothing to play, and advancePosition steps past the activity.
    IntervalSet playable;
    if (player.archiveType == kCloudArchive) {
      playable.add(*a);
    } else if (player.iFrames && !player.iFrames->empty()) {
      playable = *player.iFrames & IntervalSet(*a);
    }
    result = ActivityToPlay{*a, std::move(playable)};
  }
  return result;
}

std::optional<std::pair<QString, Timeline::Interval>> SimultaneousPlaybackService::findOverJumpedActivity(
    Interval gap) const {
  _log->debug("Looking for missed activity [{} - {}]", date(gap.lower() * 1000), date(gap.upper() * 1000));
  std::optional<std::pair<QString, Interval>> result;
  for (const auto& [id, player] : _players) {
    std::optional<Interval> candidate;
    if (player.type == kWaiting) {
      // A waiting player still has the rest of its footage to show, so its candidate starts where
      // it stopped: parked at 130 in [100, 200), it offers [130, 200).
      const long long own = player.positionMsecs / 1000;
      if (const std::optional<Interval> a = getPlayerActivity(id, own, true, true)) {
        candidate = holds(*a, own) ? Interval(own, a->upper()) : *a;
      }
    } else if (player.type == kDummy) {
      // A dummy has no stopping place of its own to resume from, so the search starts at the gap.
      candidate = getPlayerActivity(id, gap.lower(), true, true);
    }
    if (!candidate) {
      continue;
    }
    // Just the part inside the gap was missed: gap [120, 180) and candidate [100, 150) leave [120,
    // 150). Of several such parts the earliest is returned.
    const Interval inside(std::max(candidate->lower(), gap.lower()), std::min(candidate->upper(), gap.upper()));
    if (isEmpty(inside)) {
      continue;
    }
    _log->debug("Found {} {} player activity [{} - {}]", id.toStdString(), typeName(player.type),
                date(inside.lower() * 1000), date(inside.upper() * 1000));
    if (!result || inside.lower() < result->second.lower()) {
      result = std::make_pair(id, inside);
    }
  }
  return result;
}

// ---- Group position and master ----

std::int64_t SimultaneousPlaybackService::getSimultaneousPositionMsecs() const {
  // -1 stands for no known time. A position of zero counts as unknown too, both for the master and
  // in the search for the smallest.
  std::int64_t result = -1;
  if (const std::optional<QString> master = masterId()) {
    const std::int64_t position = find(*master)->positionMsecs;
    result = position > 0 ? position : -1;
  } else {
    for (const auto& [id, player] : _players) {
      if (player.positionMsecs > 0 && (result == -1 || player.positionMsecs < result)) {
        result = player.positionMsecs;
      }
    }
  }
  _log->debug("Finding masterPlayer position - {} ", date(result));
  return result;
}

std::optional<QString> SimultaneousPlaybackService::masterId() const {
  for (const auto& [id, player] : _players) {
    if (player.type == kSimultaneousMaster) {
      return id;
    }
  }
  return std::nullopt;
}

bool SimultaneousPlaybackService::isSimultaneousMasterPlayerSet() const {
  return masterId().has_value();
}

// Demotes the present master first, so that it competes as a default player and at most one master
// is left. The true player furthest behind wins: of 5000 and 3000 ms the second is chosen, and an
// unknown -1 loses to a known position. Returns false, leaving no master, if there is no true
// player.
bool SimultaneousPlaybackService::setSimultaneousMasterPlayer() {
  for (auto& [id, player] : _players) {
    if (player.type == kSimultaneousMaster) {
      player.type = kDefault;
    }
  }
  SimultaneousPlayer* candidate = nullptr;
  for (auto& [id, player] : _players) {
    if (!isTruePlayer(player.type)) {
      continue;
    }
    if (!candidate || (player.positionMsecs != -1 &&
                       (candidate->positionMsecs == -1 || player.positionMsecs < candidate->positionMsecs))) {
      candidate = &player;
    }
  }
  if (!candidate) {
    _log->error("New masterPlayer cannot be set");
    return false;
  }
  candidate->type = kSimultaneousMaster;
  return true;
}

void SimultaneousPlaybackService::updateSimultaneousMasterPlayer(const QString& id) {
  SimultaneousPlayer* player = find(id);
  if (!player) {
    return;
  }
  const std::optional<QString> master = masterId();
  if (!master) {
    player->type = kSimultaneousMaster;
    return;
  }
  SimultaneousPlayer* old = find(*master);
  // The master has not reported since the last seek or play, so there is no report to extrapolate
  // from and the roles stay as they are.
  if (old->lastPositionUpdate == -1) {
    return;
  }
  // The comparison uses the master's estimated present position: if it reported 10000 ms 300 ms
  // ago, a player now reporting 10200 is behind its 10300 and takes over.
  if (player->positionMsecs < approximatePosition(*old)) {
    _log->debug("{} replacing {} as new masterPlayer", id.toStdString(), master->toStdString());
    player->type = kSimultaneousMaster;
    old->type = kDefault;
  }
}

void SimultaneousPlaybackService::synchronizePlayer(const QString& id) {
  const std::optional<QString> master = masterId();
  SimultaneousPlayer* player = find(id);
  if (!master || !player || find(*master)->lastPositionUpdate == -1) {
    return;
  }
  const std::int64_t masterPosition = approximatePosition(*find(*master));
  const std::int64_t difference = std::llabs(masterPosition - player->positionMsecs);
  // Too far ahead and too far behind are treated alike: at 54000 ms against an estimated 60000 the
  // player is parked as waiting. playDummyPlayers can wake it once the master's time has reached
  // its position and it has footage there.
  if (difference > kDriftLimitMsecs) {
    _log->error("{} player position {} | {} master position - {} | Difference with master is {}", id.toStdString(),
                date(player->positionMsecs), master->toStdString(), date(masterPosition), difference);
    makeDummy(id, kWaiting);
  }
}

// ---- Placeholders ----

void SimultaneousPlaybackService::updateDummyPlayersPosition(std::int64_t positionMsecs, bool applyAnimation) {
  for (const QString& id : ids()) {
    SimultaneousPlayer* player = find(id);
    if (!player) {
      continue;
    }
    // A waiting player parked ahead of the group stays where it is until the group's time reaches
    // it; from then on it is moved along as a dummy. A loading player ahead of the group is left
    // alone in the same way.
    if (player->type == kWaiting && player->positionMsecs <= positionMsecs) {
      player->type = kDummy;
      Q_EMIT simultaneousPlayerPositionUpdate(id, positionMsecs, false, applyAnimation);
    } else if (player->type == kDummy ||
               (player->type == kLoading && player->positionMsecs <= positionMsecs)) {
      Q_EMIT simultaneousPlayerPositionUpdate(id, positionMsecs, false, applyAnimation);
    }
  }
}

void SimultaneousPlaybackService::playDummyPlayers(std::int64_t positionMsecs) {
  if (!_playing) {
    return;
  }
  const long long s = positionMsecs / 1000;
  for (const QString& id : ids()) {
    SimultaneousPlayer* player = find(id);
    if (!player || (player->type != kDummy && player->type != kWaiting) || player->positionMsecs > positionMsecs) {
      continue;
    }
    const std::optional<Interval> a = getPlayerActivity(id, s, true, true);
    // The search may return an activity that starts later; the player wakes when the activity
    // holds the present second.
    if (!a || !holds(*a, s)) {
      continue;
    }
    // Worked out before the type is overwritten. A waiting player that stopped inside this very
    // activity plays on from its own position, while any other is first moved to the group's time.
    const bool inPlace = player->type == kWaiting && holds(*a, player->positionMsecs / 1000);
    player->type = kDefault;
    // An old report time must not be extrapolated from, should this player become master before it
    // reports again.
    player->lastPositionUpdate = -1;
    player->activity = *a;
    Q_EMIT simultaneousDummyPlayerReset(id);
    if (!inPlace) {
      if (SimultaneousPlayer* again = find(id)) {
        again->positionMsecs = positionMsecs;
      }
      Q_EMIT simultaneousSeek(id, positionMsecs, true);
    }
    playAlong(id);
  }
}

void SimultaneousPlaybackService::playAlong(const QString& id) {
  if (SimultaneousPlayer* player = find(id)) {
    player->playingSpeed = _playingSpeed;
    Q_EMIT simultaneousPlay(id, _playingSpeed, true);
  }
}

void SimultaneousPlaybackService::updateCurrentPlayersType() {
  if (_playing) {
    requestSimultaneousPause();
  }
  // Read before the loop, which may turn the master into a dummy; the group's time would then come
  // from some other player halfway through.
  const std::int64_t group = getSimultaneousPositionMsecs();
  for (const QString& id : ids()) {
    SimultaneousPlayer* player = find(id);
    if (!player || player->type == kLoading) {
      continue;
    }
    // A dummy is judged at the group's time, the others at the position where they themselves
    // stand.
    const std::int64_t reference = player->type == kDummy ? group : player->positionMsecs;
    const std::optional<Interval> a = getPlayerActivity(id, reference / 1000, true, true);
    player->activity = a;
    const bool inside = a && holds(*a, reference / 1000);
    if (player->type == kDummy && inside) {
      player->type = kDefault;
      Q_EMIT simultaneousDummyPlayerReset(id);
      Q_EMIT simultaneousPlayerPositionUpdate(id, reference, true, false);
      Q_EMIT simultaneousSeek(id, reference, false);
    } else if (player->type == kWaiting) {
      Q_EMIT simultaneousPlayerPositionUpdate(id, reference, false, false);
    } else if ((player->type == kDefault || player->type == kSimultaneousMaster) && !inside) {
      // A default player waits at its own position. The old master's position was the group's
      // time, so it becomes a dummy that moves along with the group.
      player->type = player->type == kDefault ? kWaiting : kDummy;
      Q_EMIT simultaneousDummyPlayerSet(id);
      Q_EMIT simultaneousPlayerPositionUpdate(id, reference, false, false);
    }
  }
  // Chosen once all types are settled. There may be no candidate; requestSimultaneousPlay then
  // looks for the next activity itself.
  setSimultaneousMasterPlayer();
}

// ---- Reports ----

void SimultaneousPlaybackService::updatePlayerArchiveLoadedStatus(QString uniquePlayerId, bool isLoaded,
                                                                  long long msecs) {
  SimultaneousPlayer* player = find(uniquePlayerId);
  if (!player) {
    _log->error("Cannot update {} player loaded status", uniquePlayerId.toStdString());
    return;
  }
  _log->info("Archive loaded status for {} player - {} - is updated to {}", uniquePlayerId.toStdString(),
             typeName(player->type), isLoaded);
  // A player outside a group needs no sorting and is master as soon as it has loaded. Within a
  // group a loaded report matters while the type is kLoading; a repeated one changes nothing.
  if (!isPlaybackActive()) {
    player->type = isLoaded ? kSimultaneousMaster : kLoading;
    player->positionMsecs = msecs;
  } else if (!isLoaded) {
    leaveGroupWhileLoading(uniquePlayerId);
  } else if (player->type == kLoading) {
    joinGroupOnLoad(uniquePlayerId);
  }
}

void SimultaneousPlaybackService::leaveGroupWhileLoading(const QString& id) {
  SimultaneousPlayer* player = find(id);
  // Read before the type changes, because a master that is loading no longer supplies the group's
  // time.
  const std::int64_t group = getSimultaneousPositionMsecs();
  const PlayerType type = player->type;
  player->type = kLoading;
  if (type == kWaiting || type == kDefault) {
    if (_playing) {
      Q_EMIT simultaneousPause(id);
    }
    // A player behind the group is shown at the group's time; one parked ahead of it keeps its
    // position.
    if (const SimultaneousPlayer* again = find(id); again && group > again->positionMsecs) {
      Q_EMIT simultaneousPlayerPositionUpdate(id, group, false, false);
    }
  } else if (type == kSimultaneousMaster) {
    if (_playing) {
      Q_EMIT simultaneousPause(id);
    }
    // The group's time passes to the new master, so the placeholders have to move there. With no
    // true player left, a running group is paused.
    if (setSimultaneousMasterPlayer()) {
      updateDummyPlayersPosition(getSimultaneousPositionMsecs(), false);
    } else if (_playing) {
      requestSimultaneousPause();
    }
  }
}

void SimultaneousPlaybackService::joinGroupOnLoad(const QString& id) {
  SimultaneousPlayer* player = find(id);
  // Joins as a placeholder and stays one unless it turns out to have footage at the group's time.
  player->type = kDummy;
  Q_EMIT simultaneousDummyPlayerSet(id);
  const std::int64_t group = getSimultaneousPositionMsecs();
  player = find(id);
  if (!player) {
    return;
  }
  if (group == -1) {
    _log->error("Invalid simultaneousMaster position");
    return;
  }
  const std::optional<Interval> a = getPlayerActivity(id, group / 1000, true, true);
  player->activity = a;
  player->lastPositionUpdate = -1;
  player->positionMsecs = group;
  if (a && holds(*a, group / 1000)) {
    player->type = kDefault;
    Q_EMIT simultaneousDummyPlayerReset(id);
    // The group may have consisted of placeholders alone; this player then becomes its master.
    if (!isSimultaneousMasterPlayerSet()) {
      setSimultaneousMasterPlayer();
    }
    Q_EMIT simultaneousSeek(id, group, true);
    if (_playing) {
      playAlong(id);
    }
  }
  if (const SimultaneousPlayer* again = find(id)) {
    Q_EMIT simultaneousPlayerPositionUpdate(id, again->positionMsecs, isTruePlayer(again->type), false);
  }
}

void SimultaneousPlaybackService::updateSimultaneousPlayerPosition(QString uniquePlayerId, long long msecs,
                                                                   bool isPlaying) {
  const QString id = uniquePlayerId;
  SimultaneousPlayer* player = find(id);
  // Reports from placeholders are dropped, so a late one cannot overwrite the position at which a
  // player was parked.
  if (!player || !isTruePlayer(player->type)) {
    return;
  }
  player->positionMsecs = msecs;
  player->lastPositionUpdate = nowMsecs();
  if (!isPlaybackActive()) {
    return;
  }
  if (player->type != kSimultaneousMaster) {
    updateSimultaneousMasterPlayer(id);
  }
  _log->debug("{} player position update {} {} {}", id.toStdString(), date(msecs), typeName(player->type),
              archiveTypeName(player->archiveType));
  if (!player->activity) {
    return;
  }
  // Copied, because the calls below emit signals and may change or remove the player's entry.
  const Interval a = *player->activity;
  const long long s = msecs / 1000;
  const bool inside = holds(a, s);
  // The master's time wakes placeholders, and does so while it lies inside the master's own
  // footage; past the end, the gap handling below decides who goes on.
  if (player->type == kSimultaneousMaster && inside) {
    playDummyPlayers(msecs);
    if (!find(id)) {
      return;
    }
  }
  // The first search accepts an activity without iFrames, so footage that adjoins this one still
  // counts as a continuation. Beyond a real gap the next activity must pass the stricter search.
  std::optional<Interval> following = getPlayerActivity(id, a.upper(), true, false);
  if (following && !contiguous(a, *following)) {
    following = getPlayerActivity(id, a.upper(), true, true);
  }
  // Either the end is reached with nothing after it, or the player has stopped although the group
  // is running; both end its turn.
  if ((!following && s >= a.upper()) || (_playing && !isPlaying)) {
    stopAtActivityEnd(id, msecs, inside);
    return;
  }
  bool isContiguous = following && contiguous(a, *following);
  if (s >= a.upper() && !isContiguous && following) {
    // True means that the gap has been dealt with and this player must not move on to its next
    // activity.
    if (handOverAtGap(id, a, *following)) {
      return;
    }
    isContiguous = false;
  }
  applyPositionUpdate(id, s, a, following, isContiguous, inside);
}

// The type is set before the signals go out, so a position report sent in reply is already ignored
// as a placeholder's.
void SimultaneousPlaybackService::makeDummy(const QString& id, PlayerType type) {
  if (SimultaneousPlayer* player = find(id)) {
    player->type = type;
  }
  Q_EMIT simultaneousDummyPlayerSet(id);
  Q_EMIT simultaneousPause(id);
}

void SimultaneousPlaybackService::stopAtActivityEnd(const QString& id, long long msecs, bool inside) {
  const SimultaneousPlayer* player = find(id);
  if (!player) {
    return;
  }
  if (player->type == kSimultaneousMaster) {
    makeDummy(id, kDummy);
    Q_EMIT simultaneousPlayerPositionUpdate(id, msecs, false, inside);
    // The true player furthest behind takes over and the placeholders move to its time. With none
    // left, they are put at the reported position and the group pauses.
    if (setSimultaneousMasterPlayer()) {
      updateDummyPlayersPosition(getSimultaneousPositionMsecs(), false);
    } else {
      _log->error("Nothing to play - pausing");
      updateDummyPlayersPosition(msecs, inside);
      requestSimultaneousPause();
    }
  } else if (player->type == kDefault) {
    // A default player running out does not stop the others; it waits at the position it last
    // reported.
    makeDummy(id, kWaiting);
    Q_EMIT simultaneousPlayerPositionUpdate(id, msecs, false, inside);
  }
}

bool SimultaneousPlaybackService::handOverAtGap(const QString& id, const Interval& a, const Interval& following) {
  SimultaneousPlayer* player = find(id);
  if (!player) {
    return true;
  }
  if (player->type == kDefault) {
    // Parked at the end of its footage with the next activity noted: after [100, 200) it waits at
    // 200000 ms. Returning false lets applyPositionUpdate send that position out.
    player->positionMsecs = a.upper() * 1000;
    player->activity = following;
    makeDummy(id, kWaiting);
    if (const SimultaneousPlayer* again = find(id)) {
      _log->debug("Set {} as {}", id.toStdString(), typeName(again->type));
    }
    return false;
  }
  if (player->type != kSimultaneousMaster) {
    return false;
  }
  // Searched before this master becomes a dummy, since the search covers dummies and could
  // otherwise find the master itself.
  const std::optional<std::pair<QString, Interval>> missed = findOverJumpedActivity(Interval(a.upper(), following.lower()));
  // If the master jumped to its next activity, a default player that has not got there yet would
  // be left behind. With the next activity at 500, a default player at 350 becomes master instead
  // and this one steps back.
  if (playerBehind(following.lower())) {
    makeDummy(id, kDummy);
    if (SimultaneousPlayer* again = find(id)) {
      again->positionMsecs = a.upper() * 1000;
      again->activity = following;
      _log->debug("Prevent master seek, set {} as {}", id.toStdString(), typeName(again->type));
    }
    setSimultaneousMasterPlayer();
    Q_EMIT simultaneousPlayerPositionUpdate(id, getSimultaneousPositionMsecs(), false, false);
    return true;
  }
  // Nobody else has footage in the gap, so the master may jump straight to its own next activity.
  if (!missed) {
    return false;
  }
  const auto& [otherId, m] = *missed;
  _log->debug("Restoring {} to play missed activity [{} - {}]", otherId.toStdString(), date(m.lower() * 1000),
              date(m.upper() * 1000));
  // The missed part lies within the gap, so it is contiguous exactly when it starts where the
  // master's footage ended; otherwise time is skipped and the move is not animated.
  const bool animate = contiguous(a, m);
  player->positionMsecs = a.upper() * 1000;
  player->activity = following;
  makeDummy(id, kDummy);
  playMissedActivity(otherId, m, animate);
  return true;
}

bool SimultaneousPlaybackService::playerBehind(long long second) const {
  return std::any_of(_players.begin(), _players.end(), [second](const auto& entry) {
    return entry.second.type == kDefault && entry.second.positionMsecs / 1000 <= second;
  });
}

void SimultaneousPlaybackService::playMissedActivity(const QString& id, const Interval& missed, bool animate) {
  SimultaneousPlayer* player = find(id);
  if (!player) {
    return;
  }
  // Must be read before position and type are overwritten. A waiting player already standing where
  // the missed part begins can play on without a seek.
  const bool inPlace = player->type == kWaiting && holds(missed, player->positionMsecs / 1000);
  player->activity = missed;
  player->lastPositionUpdate = -1;
  player->positionMsecs = missed.lower() * 1000;
  // The caller has already turned the old master into a dummy, so this leaves a single master.
  player->type = kSimultaneousMaster;
  Q_EMIT simultaneousDummyPlayerReset(id);
  Q_EMIT simultaneousPlayerPositionUpdate(id, missed.lower() * 1000, true, animate);
  updateDummyPlayersPosition(missed.lower() * 1000, animate);
  if (!inPlace) {
    Q_EMIT simultaneousSeek(id, missed.lower() * 1000, true);
  }
  playAlong(id);
}

void SimultaneousPlaybackService::applyPositionUpdate(const QString& id, long long s, const Interval& a,
                                                      const std::optional<Interval>& following, bool isContiguous,
                                                      bool inside) {
  SimultaneousPlayer* player = find(id);
  if (!player) {
    return;
  }
  // During a seek the positions are replaced one player at a time, so a drift check would compare
  // an old position with a new one. The check may park the player and emits, hence the fresh
  // lookup.
  if (player->type == kDefault && _playing && !_seekInProgress) {
    synchronizePlayer(id);
    player = find(id);
    if (!player) {
      return;
    }
  }
  bool animate = inside;
  if (s >= a.upper() && _playing) {
    _log->debug("Applying {} position update", typeName(player->type));
    // Parked a moment ago by handOverAtGap or synchronizePlayer: its stopping position is sent
    // out, but it does not move on to the next activity.
    if (player->type == kWaiting) {
      Q_EMIT simultaneousPlayerPositionUpdate(id, player->positionMsecs, false, true);
      return;
    }
    if (!isTruePlayer(player->type) || !following) {
      return;
    }
    if (!isContiguous) {
      const Interval borders = getPlayerIFramesBorders(id, *following);
      // Across a gap the player jumps to the first playable second: for [500, 600) with iFrames
      // from 510 to 600 it seeks to 510000 ms. If the borders leave no range, the start of the
      // activity is used.
      player->positionMsecs = (borders.lower() < borders.upper() ? borders.lower() : following->lower()) * 1000;
      Q_EMIT simultaneousSeek(id, player->positionMsecs, false);
      player = find(id);
      if (!player) {
        return;
      }
    }
    // Contiguous footage plays on without a seek; what changes is the activity that later reports
    // are measured against.
    player->activity = *following;
    Q_EMIT simultaneousPlayerPositionUpdate(id, player->positionMsecs, true, isContiguous);
    animate = isContiguous;
  } else {
    Q_EMIT simultaneousPlayerPositionUpdate(id, player->positionMsecs, isTruePlayer(player->type), inside);
  }
  player = find(id);
  // Placeholders and the visible range follow the master alone, so reports from default players do
  // not pull them about.
  if (player && player->type == kSimultaneousMaster) {
    const std::int64_t position = player->positionMsecs;
    updateDummyPlayersPosition(position, animate);
    if (_playing) {
      returnToTimelineVisibleRange(position);
    }
  }
}

// ---- Transport ----

void SimultaneousPlaybackService::requestSimultaneousSeek(long long msecs) {
  _log->info("Seek to {} is requested", date(msecs));
  // Suspends the drift check in applyPositionUpdate until each player has its new position.
  _seekInProgress = true;
  holdReturnOff();
  Q_EMIT syncAllPlayersPosition(msecs);
  for (const QString& id : ids()) {
    seekPlayer(id, msecs);
  }
  // Chosen after all players are sorted, since a player handled late in the loop can still become
  // a true one or stop being one.
  setSimultaneousMasterPlayer();
  if (!isSimultaneousMasterPlayerSet()) {
    _log->warn("Seek was made to offline activity or empty timeline");
    if (_playing) {
      requestSimultaneousPause();
    }
  }
  _seekInProgress = false;
}

void SimultaneousPlaybackService::seekPlayer(const QString& id, long long msecs) {
  SimultaneousPlayer* player = find(id);
  if (!player) {
    return;
  }
  const long long s = msecs / 1000;
  const std::optional<Interval> a = getPlayerActivity(id, s, true, true);
  player->activity = a;
  // Nothing may be extrapolated from a report made before the seek.
  player->lastPositionUpdate = -1;
  player->playingSpeed = _playingSpeed;
  player->positionMsecs = msecs;
  // The position is stored even so, which lets a loading player count towards the group's time;
  // joinGroupOnLoad sorts it later.
  if (player->type == kLoading) {
    return;
  }
  bool playable = false;
  // An activity alone is not enough: the search may return a later one, and a WebRTC part may lack
  // iFrames. In [100, 200) with iFrames from 110 to 150, second 105 is not playable.
  if (a) {
    const Interval borders = getPlayerIFramesBorders(id, *a);
    playable = borders.lower() <= s && s <= borders.upper();
  }
  if (playable && isTruePlayer(player->type)) {
    Q_EMIT simultaneousSeek(id, msecs, _playing);
  } else if (playable) {
    _log->debug("{} is not dummy now", id.toStdString());
    player->type = kDefault;
    Q_EMIT simultaneousDummyPlayerReset(id);
    Q_EMIT simultaneousSeek(id, msecs, _playing);
    // This player was a placeholder when the group was started, so it needs a play signal of its
    // own.
    if (const SimultaneousPlayer* again = find(id); again && _playing) {
      Q_EMIT simultaneousPlay(id, again->playingSpeed, true);
    }
  } else if (player->type != kDummy) {
    _log->debug("{} is dummy now", id.toStdString());
    makeDummy(id, kDummy);
  }
}

void SimultaneousPlaybackService::requestSimultaneousPlay(double speed) {
  _log->info("Play with {} speed is requested", speed);
  updatePlayingSpeed(speed);
  // While paused, timelines may have been replaced, and updatePlayerActivityTimeline just stores
  // the pointers, so the types are judged again before starting.
  if (!_playing) {
    updateCurrentPlayersType();
  }
  std::int64_t position = getSimultaneousPositionMsecs();
  // Nobody has footage at the present time. The seek to the start of the next playable part turns
  // players with footage there into true ones and picks a master.
  if (!isSimultaneousMasterPlayerSet()) {
    const std::optional<ActivityToPlay> next = getActivityToPlay(position, true);
    if (!next || next->playable.empty()) {
      _log->error("No activities to play");
      return;
    }
    position = next->playable.begin()->lower() * 1000;
    requestSimultaneousSeek(position);
  }
  holdReturnOff();
  returnToTimelineVisibleRange(position);
  // Set after the seek above, which would otherwise send play signals to woken players before the
  // loop below does.
  _playing = true;
  Q_EMIT syncAllPlayersPlayingStatus(true);
  for (const QString& id : ids()) {
    SimultaneousPlayer* player = find(id);
    if (!player || !isTruePlayer(player->type)) {
      continue;
    }
    player->playingSpeed = _playingSpeed;
    // Clears report times from before the pause, which would otherwise count the paused time as
    // played.
    player->lastPositionUpdate = -1;
    Q_EMIT simultaneousPlay(id, _playingSpeed, true);
  }
}

void SimultaneousPlaybackService::requestSimultaneousPause() {
  _log->info("Pause is requested");
  // Cleared before the signals go out: a player reporting that it has stopped would otherwise be
  // taken by updateSimultaneousPlayerPosition for one that ran out of footage.
  _playing = false;
  Q_EMIT syncAllPlayersPlayingStatus(false);
  for (const QString& id : ids()) {
    if (const SimultaneousPlayer* player = find(id); player && isTruePlayer(player->type)) {
      Q_EMIT simultaneousPause(id);
    }
  }
}

void SimultaneousPlaybackService::togglePlay() {
  _log->info("togglePlay is requested");
  if (_players.size() == 1) {
    Q_EMIT togglePlayStandalonePlayer();
  } else if (_playing) {
    requestSimultaneousPause();
  } else {
    requestSimultaneousPlay(_playingSpeed);
  }
}

void SimultaneousPlaybackService::requestSimultaneousCalendarJump(long long msecs) {
  _log->info("Calendar jump requested to {}", date(msecs));
  if (_playing) {
    requestSimultaneousPause();
  }
  // Places the target a tenth of the visible width in from the left: with a range of 1000 to 1100
  // and a target of 5000 s the left edge becomes 4990.
  _leftTimestamp = static_cast<double>(msecs) / 1000.0 - 0.1 * (_visibleRange.height() - _visibleRange.width());
  Q_EMIT simultaneousCalendarJump(getSimultaneousTimelineData(), msecs);
  requestSimultaneousSeek(msecs);
}

void SimultaneousPlaybackService::advancePosition(long long msecs) {
  if (msecs == 0) {
    return;
  }
  const bool forward = msecs > 0;
  const std::int64_t start = getSimultaneousPositionMsecs();
  std::int64_t target = start + msecs;
  std::optional<long long> result;
  // Each round takes the nearest activity in the asked direction. One without a playable second is
  // stepped over, so after [100, 200) the target becomes 200000 ms forward or 99000 backward. The
  // loop ends with a playable second or when no activity is left.
  while (!result) {
    _log->debug("Advance position from {} to {}, forward: {}", date(start), date(target), forward);
    const std::optional<ActivityToPlay> r = getActivityToPlay(target, forward);
    if (!r) {
      _log->error("No activity for advance position");
      return;
    }
    result = playableSecond(r->activity, r->playable, target / 1000, forward);
    if (!result) {
      target = (forward ? r->activity.upper() : r->activity.lower() - 1) * 1000;
    }
  }
  requestSimultaneousSeek(*result * 1000);
  // Receivers of the seek's signals may have changed the timeline and started the hold again, so
  // it is lifted once more before the view follows.
  holdReturnOff();
  returnToTimelineVisibleRange(*result * 1000);
}

}  // namespace desktop::videowall
