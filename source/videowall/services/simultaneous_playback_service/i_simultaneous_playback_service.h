#pragma once

#include "videowall/services/service.h"
#include "videowall/timeline/container.h"

#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>
#include <set>

namespace desktop::videowall {

// Runs the archives of several cells of a window on one common time: a seek, play, pause or speed
// change on one player acts on all, and every timeline shows the same stretch with the same zoom
// and filter. Players are addressed by their unique player id; signals carrying an id are meant for
// that player only.
class ISimultaneousPlaybackService : public Service {
  Q_OBJECT

public:
  enum PlayerType : std::int32_t {
    kLoading = 0,
    kDummy = 1,
    kWaiting = 2,
    kDefault = 3,
    kSimultaneousMaster = 4,
  };

  enum ArchiveType : std::int32_t {
    kWebrtcArchive = 0,
    kCloudArchive = 1,
  };

  // One registered archive player; the service keeps its own copy.
  struct SimultaneousPlayer {
    PlayerType type = kLoading;
    ArchiveType archiveType = kWebrtcArchive;
    std::int64_t positionMsecs = -1;
    std::optional<Timeline::Interval> activity;
    // Steady-clock ms of the last position report as a true player; -1 since the last seek or play.
    std::int64_t lastPositionUpdate = -1;
    double playingSpeed = 1.0;
    std::set<double> availableSpeeds{1.0};
    // Both point into the player's archive store, which removes its player before destroying them.
    Timeline::Container* timeline = nullptr;
    Timeline::Container::IntervalSet* iFrames = nullptr;
    QString windowId;
  };

  // The timeline view every synchronised timeline shows.
  struct TimelineSyncData {
    std::int32_t filterMask = 0;
    std::int32_t zoomValue = 0;
    double leftTimestamp = 0.0;
  };

  using Service::Service;

  virtual bool isServiceConfigured() const = 0;
  virtual bool isPlaybackActive() const = 0;
  virtual bool isArchivePlaying() const = 0;
  virtual double getPlayingSpeed() const = 0;
  virtual std::set<double> getAvailableVideoPlaybackSpeeds() const = 0;
  virtual TimelineSyncData getSimultaneousTimelineData() const = 0;
  virtual std::int64_t getSimultaneousPositionMsecs() const = 0;
  virtual bool hasPlayerInWindow(QString windowId) const = 0;
  virtual void updateTimelineDragStatus(bool isDragging) = 0;
  virtual void updateTimelineVisibleRange(QSizeF range) = 0;
  virtual void updateTimelineLeftTimestamp(double leftTimestamp) = 0;
  virtual void updateTimelineZoomValue(int zoomValue) = 0;
  virtual void updateTimelineFilterMask(int filterMask) = 0;
  virtual void updateSimultaneousPlayerPosition(QString uniquePlayerId, long long msecs, bool isTruePlayer) = 0;
  virtual void updatePlayingSpeed(double speed) = 0;
  virtual void updatePlayerActivityTimeline(QString uniquePlayerId, Timeline::Container* timeline,
                                            Timeline::Container::IntervalSet* iFrames) = 0;
  virtual void updatePlayerArchiveLoadedStatus(QString uniquePlayerId, bool isLoaded, long long msecs) = 0;
  virtual void requestTimelineSync() = 0;
  virtual void requestSimultaneousReturnToBounds(bool forward) = 0;
  virtual void requestSimultaneousCalendarJump(long long msecs) = 0;
  virtual void requestSimultaneousSeek(long long msecs) = 0;
  virtual void requestSimultaneousPlay(double speed) = 0;
  virtual void requestSimultaneousPause() = 0;
  virtual void configureSimultaneousService(QString uniquePlayerId, long long msecs, bool isPlaying) = 0;
  virtual void togglePlay() = 0;
  virtual void applyPlayingSpeed() = 0;
  virtual void addActivePlayer(QString uniquePlayerId, ISimultaneousPlaybackService::SimultaneousPlayer player) = 0;
  virtual void removeActivePlayer(QString uniquePlayerId) = 0;
  virtual bool containsPlayer(QString uniquePlayerId) const = 0;
  virtual void advancePosition(long long msecs) = 0;

Q_SIGNALS:
  void syncAllPlayersSimultaneousPlaybackStatus(bool isActive);
  void syncAllPlayersPlayingStatus(bool isPlaying);
  void syncAllPlayersPosition(int64_t msecs);
  void syncTimelineView(ISimultaneousPlaybackService::TimelineSyncData data);
  void simultaneousPlayingStatusUpdate(QString uniquePlayerId, bool isPlaying);
  void simultaneousPlaybackStatusUpdate(QString uniquePlayerId, bool isActive);
  void simultaneousPlayerPositionUpdate(QString uniquePlayerId, int64_t msecs, bool isTruePlayer, bool applyAnimation);
  void simultaneousSeek(QString uniquePlayerId, int64_t msecs, bool ignoreNextStatus);
  void simultaneousPlay(QString uniquePlayerId, double playSpeed, bool ignoreNextStatus);
  void simultaneousPause(QString uniquePlayerId);
  void simultaneousCalendarJump(ISimultaneousPlaybackService::TimelineSyncData simultaneousTimelineData,
                                int64_t positionMsecs);
  void simultaneousVideoPlaybackSpeedChanged(double videoPlaybackSpeed);
  void availableVideoPlaybackSpeedsChanged(std::set<double> availableVideoPlaybackSpeeds);
  void simultaneousDummyPlayerSet(QString uniquePlayerId);
  void simultaneousDummyPlayerReset(QString uniquePlayerId);
  void togglePlayStandalonePlayer();
  void setStandalonePlayerVideoPlaybackSpeed(double videoPlaybackSpeed);
  void simultaneousPlayersChanged();
};

}  // namespace desktop::videowall
