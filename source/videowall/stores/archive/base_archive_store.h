#pragma once

#include "archive_store.h"
#include "videowall/components/time_zone/time_zone_map.h"

#include <QObjectBindableProperty>
#include <QTimeZone>

#include <optional>
#include <set>
#include <vector>

namespace desktop::videowall {

class ISimultaneousPlaybackService;

// What the cloud and the video-edge archive stores share: the channel's timeline and its activity
// queries, the time zones and the day shown, the derived properties, the snapping seek and the
// border jumps, the speeds, the simultaneous-playback hooks and the report popups. The concrete
// stores supply the media side and fill the timeline.
class BaseArchiveStore : public ArchiveStore {
  Q_OBJECT

public:
  // Without disableAiReminder the AI reminder store is made through the store context; a missing
  // factory leaves the store without one.
  BaseArchiveStore(AbstractStore* parent, const QSourceId& sourceId, bool disableAiReminder,
                   ISimultaneousPlaybackService& service);
  ~BaseArchiveStore() override;

  void toggleSmartBuffer() override;
  void setPrePostBuffers(int preBuffer, int postBuffer) override;
  Timeline::TimelineItems getActivities(Timeline::Interval interval, int mask) override;
  std::optional<ActivityInfo> findPlayableActivity(Timestamp t, bool forward, bool visibleOnly) override;
  std::optional<ActivityInfo> getCurrentActivity() const override;
  QTimeZone getVideoTimeZone(int64_t seconds) override;
  void setTimeZone(const QString& id) override;
  QTimeZone getTimeZone() const override;
  void userSeek(double timestamp) override;
  void moveToNextDay() override;
  void moveToPreviousDay() override;
  void jumpToNextActivityBorder() override;
  void jumpToPreviousActivityBorder() override;
  const Timeline::Container::IntervalSet& getIFrames() const override;
  const Timeline::Container::IntervalSet& getAudioFrames() const override;
  QDateTime getTargetDay() const override;
  QSourceId getSourceId() const override;
  void openReportPopupAfterAiReminder(bool isPositive) override;
  void openReportPopup() override;
  void closeReportPopup() override;
  double getPlaySpeed() const override;
  void setPlaySpeed(double speed) override;
  bool getIFramesOnly() const override;
  void simultaneousPlaySpeedUpdate(double speed) override;
  void simultaneousOnlyIFramesPlayUpdate(bool on) override;
  void simultaneousPositionUpdate(int64_t positionMs, bool skipWhenLoaded, bool animate) override;
  void simultaneousPlaybackActiveStatusUpdate(bool active) override;
  void simultaneousActivityUpdate() override;
  void simultaneousDummyPlayerSetup() override;
  void simultaneousDummyPlayerClenUp() override;
  void setPrimary(QString spaceId, QString videoEdgeId, QString channelId) override;
  void setCutOfflineThreshold(int seconds) override;
  void updateAvailablePlaybackSpeeds(std::set<double> speeds) override;
  std::set<double> getEdgeAvailableVideoPlaybackSpeed() const override;
  void startPressAndHoldSpeedUp() override;
  void finishPressAndHoldSpeedUp() override;

  std::optional<ActivityInfo> findActivity(Timestamp t, bool forward, bool visibleOnly);
  // kTimelineEnd when there is no border in that direction.
  long long findNextActivityBorder(bool forward);
  void trimTZMap(const long long& from, const long long& to);
  void extendTZMap(const std::vector<Orvo::Driftwing::Timezone>& entries);

protected:
  virtual void jumpToActivityBorder(bool forward);
  // The service keeps pointers into this store's timeline and key frames: take them back before
  // either goes away.
  void releaseSimultaneousPointers();
  // Remembers whether to play once started. A moment on the day already open only moves the
  // position there and gives nothing; otherwise gives the day to open.
  std::optional<QDateTime> dayToOpen(const InitialTime& time, bool play);

  QSourceId _sourceId;
  QDateTime _targetDay;
  bool _rangeReachesNow = false;
  Timeline::Container _timeline;
  Q_OBJECT_BINDABLE_PROPERTY(BaseArchiveStore, Timeline::Interval, _loadingInterval)
  Q_OBJECT_BINDABLE_PROPERTY(BaseArchiveStore, Timeline::Interval, _timelineRange)
  Q_OBJECT_BINDABLE_PROPERTY(BaseArchiveStore, VideoWall::Components::TimeZone::TimeZoneMap, _timeZoneMap)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(BaseArchiveStore, QTimeZone, _timeZone, QTimeZone::UTC)
  QString _timeZoneId = QStringLiteral("UTC");
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(BaseArchiveStore, bool, _activitiesLoaded, false)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(BaseArchiveStore, bool, _videoTimelineLoaded, false)
  Q_OBJECT_BINDABLE_PROPERTY(BaseArchiveStore, std::optional<ActivityInfo>, _currentActivity)
  Timeline::Container::IntervalSet _iFrames;
  Timeline::Container::IntervalSet _audioFrames;
  bool _seekOutsidePlayingInterval = false;
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(BaseArchiveStore, int, _timelineRevision, 0)
  ISimultaneousPlaybackService& _simultaneousPlaybackService;
  double _playSpeed = 1.0;
  double _speedBeforePressAndHold = 1.0;
  bool _iFramesOnly = false;
  QString _primarySpaceId;
  QString _primaryVideoEdgeId;
  QString _primaryChannelId;
  bool _isMainQuality = false;
  bool _qualityDowngraded = false;
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(BaseArchiveStore, bool, _started, false)
  int _preBuffer = 0;
  int _postBuffer = 0;
  bool _quitting = false;
  bool _pressAndHoldActive = false;
  bool _startPlay = false;
  bool _playOnWake = false;

protected slots:
  virtual void onIsLoadingChanged();

private slots:
  void updateAiReminderData();

private:
  void setUpBindings();
  void createAiReminderStore();
  QVariantMap describeActivity() const;
  QString timeFormat(bool withMilliseconds) const;
  ActivityInfo withPlayableBounds(const Timeline::TimelineItem& item) const;
};

}  // namespace desktop::videowall
