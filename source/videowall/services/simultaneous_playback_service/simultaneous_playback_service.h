#pragma once

#include "i_simultaneous_playback_service.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace spdlog {
class logger;
}

namespace desktop::videowall {

// Keeps the archive players of a window's cells on one common time: elects the master (the true
// player furthest behind), holds back players that drift or run out of activity, hands over at gaps,
// and turns seek, play, pause, calendar and step requests into per-player signals.
//
// Receivers of its signals may add or remove players; every loop walks a snapshot of the ids and
// looks each record up again after every emission.
//
// No meta-object of its own: it declares nothing for Qt, and the container knows it only under its
// interface.
class SimultaneousPlaybackService : public ISimultaneousPlaybackService {
public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  explicit SimultaneousPlaybackService(QObject* parent, Clock clock = &std::chrono::steady_clock::now);
  ~SimultaneousPlaybackService() override;

  bool isServiceConfigured() const override;
  bool isPlaybackActive() const override;
  bool isArchivePlaying() const override;
  double getPlayingSpeed() const override;
  std::set<double> getAvailableVideoPlaybackSpeeds() const override;
  TimelineSyncData getSimultaneousTimelineData() const override;
  std::int64_t getSimultaneousPositionMsecs() const override;
  bool hasPlayerInWindow(QString windowId) const override;
  void updateTimelineDragStatus(bool isDragging) override;
  void updateTimelineVisibleRange(QSizeF range) override;
  void updateTimelineLeftTimestamp(double leftTimestamp) override;
  void updateTimelineZoomValue(int zoomValue) override;
  void updateTimelineFilterMask(int filterMask) override;
  void updateSimultaneousPlayerPosition(QString uniquePlayerId, long long msecs, bool isPlaying) override;
  void updatePlayingSpeed(double speed) override;
  void updatePlayerActivityTimeline(QString uniquePlayerId, Timeline::Container* timeline,
                                    Timeline::Container::IntervalSet* iFrames) override;
  void updatePlayerArchiveLoadedStatus(QString uniquePlayerId, bool isLoaded, long long msecs) override;
  void requestTimelineSync() override;
  void requestSimultaneousReturnToBounds(bool leftSideJump) override;
  void requestSimultaneousCalendarJump(long long msecs) override;
  void requestSimultaneousSeek(long long msecs) override;
  void requestSimultaneousPlay(double speed) override;
  void requestSimultaneousPause() override;
  void configureSimultaneousService(QString uniquePlayerId, long long msecs, bool isPlaying) override;
  void togglePlay() override;
  void applyPlayingSpeed() override;
  void addActivePlayer(QString uniquePlayerId, SimultaneousPlayer player) override;
  void removeActivePlayer(QString uniquePlayerId) override;
  bool containsPlayer(QString uniquePlayerId) const override;
  void advancePosition(long long msecs) override;

  // The record of a player, for tests and diagnostics; none for an unknown id.
  std::optional<SimultaneousPlayer> player(const QString& uniquePlayerId) const;

  static bool isTruePlayer(PlayerType type);
  static const char* typeName(int type);

private:
  using Interval = Timeline::Interval;
  using IntervalSet = Timeline::Container::IntervalSet;

  struct ActivityToPlay {
    Interval activity;
    IntervalSet playable;
  };

  SimultaneousPlayer* find(const QString& id);
  const SimultaneousPlayer* find(const QString& id) const;
  QStringList ids() const;
  std::int64_t nowMsecs() const;
  std::int64_t approximatePosition(const SimultaneousPlayer& player) const;
  std::optional<Interval> getPlayerActivity(const QString& id, long long seconds, bool forward, bool iFramesOnly) const;
  Interval getPlayerIFramesBorders(const QString& id, Interval interval) const;
  std::optional<ActivityToPlay> getActivityToPlay(std::int64_t positionMsecs, bool forward) const;
  std::optional<std::pair<QString, Interval>> findOverJumpedActivity(Interval gap) const;
  bool isSimultaneousMasterPlayerSet() const;
  std::optional<QString> masterId() const;
  bool setSimultaneousMasterPlayer();
  void updateSimultaneousMasterPlayer(const QString& id);
  void synchronizePlayer(const QString& id);
  void updateDummyPlayersPosition(std::int64_t positionMsecs, bool applyAnimation);
  void playDummyPlayers(std::int64_t positionMsecs);
  // Plays a player that exists at the group's speed.
  void playAlong(const QString& id);
  // A player's part of a group seek: a true player seeks, one with nothing to show there waits as a
  // stand-in, a stand-in that can play there plays again.
  void seekPlayer(const QString& id, long long msecs);
  // An archive that loads again waits as a stand-in; a loaded one joins the group where it is.
  void leaveGroupWhileLoading(const QString& id);
  void joinGroupOnLoad(const QString& id);
  // The parts of a true player's position report: a player that cannot play on pauses as a stand-in;
  // at a gap the master may hand over; otherwise the position is applied and the stand-ins follow.
  void makeDummy(const QString& id, PlayerType type);
  void stopAtActivityEnd(const QString& id, long long msecs, bool inside);
  // True when the report is fully handled.
  bool handOverAtGap(const QString& id, const Interval& a, const Interval& following);
  // Whether a true player other than the master stands at or before that second.
  bool playerBehind(long long second) const;
  // Makes the player that has the activity a gap jumps over the master and plays it from its start.
  void playMissedActivity(const QString& id, const Interval& missed, bool animate);
  void applyPositionUpdate(const QString& id, long long s, const Interval& a, const std::optional<Interval>& following,
                           bool isContiguous, bool inside);
  void updateCurrentPlayersType();
  void returnToTimelineVisibleRange(std::int64_t positionMsecs);
  void recomputeSpeeds();
  void holdReturnOff();
  std::string date(std::int64_t msecs) const;

  Clock _clock;
  std::shared_ptr<spdlog::logger> _log;
  int _filterMask = Timeline::kAllKinds;
  int _zoomValue = 1;
  QSizeF _visibleRange{-1.0, -1.0};
  bool _dragging = false;
  double _leftTimestamp = -1.0;
  bool _configured = false;
  bool _modeActive = false;
  std::set<double> _availableSpeeds{1.0};
  double _playingSpeed = 1.0;
  bool _playing = false;
  bool _seekInProgress = false;
  std::map<QString, SimultaneousPlayer> _players;
  std::optional<std::chrono::steady_clock::time_point> _lastInteraction;
};

}  // namespace desktop::videowall
