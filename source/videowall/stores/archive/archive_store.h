/*
 * Forms the interface between an archive player's user interface and the code that plays recorded
 * video. State is held in Qt bindable properties: C++ code can install bindings on them, and QML
 * learns of changes through the notify signals. The operations are pure virtual, so a subclass
 * decides how to seek, play and search. Control comes in through the methods and setters, and
 * results go back as property changes and signals. The methods for simultaneous playback take
 * positions in milliseconds, whereas the properties and the other position arguments count in
 * seconds.
 */
#pragma once

#include "videowall/services/video_widget_ui_service/q_source_id.h"
#include "videowall/stores/framework/abstract_store.h"
#include "videowall/timeline/container.h"

#include "orvo/video/v1/metadata/metadata.pb.h"

#include <streaming_interface.h>

#include <QBindable>
#include <QDateTime>
#include <QLocale>
#include <QMetaType>
#include <QObjectBindableProperty>
#include <QSizeF>
#include <QString>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Declared at global scope on purpose: inside the namespace below this would name a different,
// unrelated type.
class ThumbnailStore;

namespace desktop::videowall {

// A forward declaration is enough for the pointers used here. The meta-object code needs the
// complete types, which the Q_MOC_INCLUDE lines in the class give it without making every user of
// this header include them.
class AiReminderStore;
class ReportStore;

// The archive of one channel as the cell's QML and its player store see it: the recorded range and
// day, the activities, the playback position, speed and state. The property values live here; the
// archive sources fill them and implement the operations.
class ArchiveStore : public AbstractStore {
  Q_OBJECT
  Q_MOC_INCLUDE("videowall/stores/player/ai_reminder_store.h")
  Q_MOC_INCLUDE("videowall/stores/player/report_store.h")
  Q_MOC_INCLUDE("videowall/stores/archive/thumbnail_store.h")
  QML_ELEMENT
  QML_UNCREATABLE("ArchiveStore is not creatable")
  Q_PROPERTY(bool muteAudio READ muteAudio WRITE setMuteAudio NOTIFY muteAudioChanged BINDABLE bindableMuteAudio FINAL)
  Q_PROPERTY(bool muteVideo READ muteVideo WRITE setMuteVideo NOTIFY muteVideoChanged BINDABLE bindableMuteVideo FINAL)
  Q_PROPERTY(bool muteFigures READ muteFigures WRITE setMuteFigures NOTIFY muteFiguresChanged BINDABLE bindableMuteFigures FINAL)
  Q_PROPERTY(QString quality READ quality WRITE setQuality NOTIFY qualityChanged BINDABLE bindableQuality FINAL)
  Q_PROPERTY(bool hasAudio READ hasAudio WRITE setHasAudio NOTIFY hasAudioChanged BINDABLE bindableHasAudio FINAL)
  Q_PROPERTY(bool hasObjectDetection READ hasObjectDetection WRITE setHasObjectDetection NOTIFY hasObjectDetectionChanged BINDABLE bindableHasObjectDetection FINAL)
  Q_PROPERTY(bool hasStatistics READ hasStatistics WRITE setHasStatistics NOTIFY hasStatisticsChanged BINDABLE bindableHasStatistics FINAL)
  Q_PROPERTY(bool hasAccessToSound READ hasAccessToSound WRITE setHasAccessToSound NOTIFY hasAccessToSoundChanged BINDABLE bindableHasAccessToSound FINAL)
  Q_PROPERTY(QSizeF range READ range WRITE setRange NOTIFY rangeChanged BINDABLE bindableRange FINAL)
  Q_PROPERTY(QSizeF loadingRange READ loadingRange WRITE setLoadingRange NOTIFY loadingRangeChanged BINDABLE bindableLoadingRange FINAL)
  Q_PROPERTY(QSizeF visibleRange READ visibleRange WRITE setVisibleRange NOTIFY visibleRangeChanged BINDABLE bindableVisibleRange FINAL)
  Q_PROPERTY(QString visibility READ visibility WRITE setVisibility NOTIFY visibilityChanged BINDABLE bindableVisibility FINAL)
  Q_PROPERTY(double positionTimestamp READ positionTimestamp WRITE setPositionTimestamp NOTIFY positionTimestampChanged BINDABLE bindablePositionTimestamp FINAL)
  Q_PROPERTY(QString positionString READ positionString WRITE setPositionString NOTIFY positionStringChanged BINDABLE bindablePositionString FINAL)
  Q_PROPERTY(bool isSimultaneousPlaybackActive READ isSimultaneousPlaybackActive WRITE setIsSimultaneousPlaybackActive NOTIFY isSimultaneousPlaybackActiveChanged BINDABLE bindableIsSimultaneousPlaybackActive FINAL)
  Q_PROPERTY(bool isSimultaneousDummyPlayer READ isSimultaneousDummyPlayer WRITE setIsSimultaneousDummyPlayer NOTIFY isSimultaneousDummyPlayerChanged BINDABLE bindableIsSimultaneousDummyPlayer FINAL)
  Q_PROPERTY(bool isTimelineDragging READ isTimelineDragging WRITE setIsTimelineDragging NOTIFY isTimelineDraggingChanged BINDABLE bindableIsTimelineDragging FINAL)
  Q_PROPERTY(double initialTimelineLeftTimestamp READ initialTimelineLeftTimestamp WRITE setInitialTimelineLeftTimestamp NOTIFY initialTimelineLeftTimestampChanged BINDABLE bindableInitialTimelineLeftTimestamp FINAL)
  Q_PROPERTY(double currentTimelineLeftTimestamp READ currentTimelineLeftTimestamp WRITE setCurrentTimelineLeftTimestamp NOTIFY currentTimelineLeftTimestampChanged BINDABLE bindableCurrentTimelineLeftTimestamp FINAL)
  Q_PROPERTY(bool isPlayingEmptyInterval READ isPlayingEmptyInterval WRITE setIsPlayingEmptyInterval NOTIFY isPlayingEmptyIntervalChanged BINDABLE bindableIsPlayingEmptyInterval FINAL)
  Q_PROPERTY(int currentZoomLevel READ currentZoomLevel WRITE setCurrentZoomLevel NOTIFY currentZoomLevelChanged BINDABLE bindableCurrentZoomLevel FINAL)
  Q_PROPERTY(int filterMask READ filterMask WRITE setFilterMask NOTIFY filterMaskChanged BINDABLE bindableFilterMask FINAL)
  Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading NOTIFY isLoadingChanged BINDABLE bindableIsLoading FINAL)
  Q_PROPERTY(bool isPlaying READ isPlaying WRITE setIsPlaying NOTIFY isPlayingChanged BINDABLE bindableIsPlaying FINAL)
  Q_PROPERTY(bool canPlay READ canPlay WRITE setCanPlay NOTIFY canPlayChanged BINDABLE bindableCanPlay FINAL)
  Q_PROPERTY(bool canJumpToPreviousActivityBorder READ canJumpToPreviousActivityBorder WRITE setCanJumpToPreviousActivityBorder NOTIFY canJumpToPreviousActivityBorderChanged BINDABLE bindableCanJumpToPreviousActivityBorder FINAL)
  Q_PROPERTY(bool canJumpToNextActivityBorder READ canJumpToNextActivityBorder WRITE setCanJumpToNextActivityBorder NOTIFY canJumpToNextActivityBorderChanged BINDABLE bindableCanJumpToNextActivityBorder FINAL)
  Q_PROPERTY(QVariantMap activity READ activity WRITE setActivity NOTIFY activityChanged BINDABLE bindableActivity FINAL)
  Q_PROPERTY(bool animateCursor READ animateCursor WRITE setAnimateCursor NOTIFY animateCursorChanged BINDABLE bindableAnimateCursor FINAL)
  Q_PROPERTY(Timeline::Interval playingInterval READ playingInterval WRITE setPlayingInterval NOTIFY playingIntervalChanged BINDABLE bindablePlayingInterval FINAL)
  Q_PROPERTY(bool canReport READ canReport WRITE setCanReport NOTIFY canReportChanged BINDABLE bindableCanReport FINAL)
  Q_PROPERTY(bool iFramesPlaySupported READ iFramesPlaySupported WRITE setIFramesPlaySupported NOTIFY iFramesPlaySupportedChanged BINDABLE bindableIFramesPlaySupported FINAL)
  Q_PROPERTY(bool isEdgeSupportsDirectExport READ isEdgeSupportsDirectExport WRITE setIsEdgeSupportsDirectExport NOTIFY isEdgeSupportsDirectExportChanged BINDABLE bindableIsEdgeSupportsDirectExport FINAL)
  Q_PROPERTY(bool useAmPm READ useAmPm WRITE setUseAmPm NOTIFY useAmPmChanged BINDABLE bindableUseAmPm FINAL)
  Q_PROPERTY(QLocale locale READ locale WRITE setLocale NOTIFY localeChanged BINDABLE bindableLocale FINAL)
  Q_PROPERTY(QString uniquePlayerId READ uniquePlayerId WRITE setUniquePlayerId NOTIFY uniquePlayerIdChanged BINDABLE bindableUniquePlayerId FINAL)
  Q_PROPERTY(QString windowId READ windowId WRITE setWindowId NOTIFY windowIdChanged BINDABLE bindableWindowId FINAL)
  Q_PROPERTY(desktop::videowall::ReportStore* reportStore READ reportStore WRITE setReportStore NOTIFY reportStoreChanged BINDABLE bindableReportStore FINAL)
  Q_PROPERTY(desktop::videowall::AiReminderStore* aiReminderStore READ aiReminderStore WRITE setAiReminderStore NOTIFY aiReminderStoreChanged BINDABLE bindableAiReminderStore FINAL)
  Q_PROPERTY(ThumbnailStore* thumbnailStore READ thumbnailStore WRITE setThumbnailStore NOTIFY thumbnailStoreChanged)
  Q_PROPERTY(bool isCloudArchive READ isCloudArchive WRITE setIsCloudArchive NOTIFY isCloudArchiveChanged BINDABLE bindableIsCloudArchive FINAL)
  Q_PROPERTY(bool isMonoChannel READ isMonoChannel WRITE setIsMonoChannel NOTIFY isMonoChannelChanged BINDABLE bindableIsMonoChannel FINAL)
  Q_PROPERTY(QVariantList availablePlaybackSpeeds READ availablePlaybackSpeeds WRITE setAvailablePlaybackSpeeds NOTIFY availablePlaybackSpeedsChanged BINDABLE bindableAvailablePlaybackSpeeds FINAL)
  Q_PROPERTY(bool isConnected READ isConnected WRITE setIsConnected NOTIFY isConnectedChanged BINDABLE bindableIsConnected FINAL)
  Q_PROPERTY(bool hardLimitExceeded READ hardLimitExceeded WRITE setHardLimitExceeded NOTIFY hardLimitExceededChanged BINDABLE bindableHardLimitExceeded FINAL)
  Q_PROPERTY(double playSpeed READ getPlaySpeed WRITE setPlaySpeed NOTIFY playSpeedChanged)
  Q_PROPERTY(bool iFramesOnly READ getIFramesOnly WRITE setIFramesOnly NOTIFY iFramesOnlyChanged)

public:
  // Whole seconds since the epoch, where the activity searches start.
  using Timestamp = long long;

  // Where a store opens: the day of `time` (invalid: today in the store's zone), and optionally the
  // position and, with it, the timeline's left edge.
  struct InitialTime {
    // The day is worked out from the date and the zone of this value; the time of day plays no
    // part. 15:30 and 00:00 of one date in one zone therefore open the same day.
    QDateTime time;
    // Seconds since the epoch, possibly with a fraction. If the day is already open, the base
    // store shows this value and seeks to the whole second below it: 100.7 is set as the position
    // and 100 is sought.
    std::optional<double> positionTimestamp;
    std::optional<double> timelineLeftTimestamp;

    // QDateTime compares moments, so two values that name the same instant in different zones are
    // equal here. An empty optional equals only another empty one.
    bool operator==(const InitialTime&) const = default;
  };

  // One activity of the timeline; the playable pair is the first and last second inside it that hold
  // a key frame, kTimelineEnd for both when none is known.
  struct ActivityInfo {
    // Seconds since the epoch with the upper end excluded: an activity [100, 200) has 199 as its
    // last second. Code that seeks to the end must therefore use upper() - 1.
    Timeline::Interval interval;
    // The default is the one kind that findPlayableActivity skips outright, so an info nobody
    // filled in does not pass for something to play.
    Timeline::Kind kind = Timeline::kOffline;
    // Compare with kTimelineEnd before using it as a position. Example: key frames [90, 120) and
    // [150, 180) in an activity [100, 200) give 100, because the start is clipped to the activity.
    long long firstPlayable = Timeline::kTimelineEnd;
    // Inclusive, unlike the interval's upper end: in the example above it is 179. Seconds between
    // the two values may still lack a key frame, here 120 to 149.
    long long lastPlayable = Timeline::kTimelineEnd;

    // Compares the playable pair too, so an activity whose interval stays the same but which gains
    // key frames counts as changed.
    bool operator==(const ActivityInfo&) const = default;
  };

  explicit ArchiveStore(AbstractStore* parent);

  // The accessors from here on come in threes. Reading a bindable property inside a binding makes
  // that binding depend on it, while assigning a plain value to a property removes a binding
  // installed on it. Check for a binding before calling a setter: the base store computes several
  // of these properties itself.
  bool muteAudio() const;
  void setMuteAudio(bool value);
  QBindable<bool> bindableMuteAudio();
  bool muteVideo() const;
  void setMuteVideo(bool value);
  QBindable<bool> bindableMuteVideo();
  bool muteFigures() const;
  void setMuteFigures(bool value);
  QBindable<bool> bindableMuteFigures();
  QString quality() const;
  void setQuality(const QString& value);
  QBindable<QString> bindableQuality();
  bool hasAudio() const;
  void setHasAudio(bool value);
  QBindable<bool> bindableHasAudio();
  bool hasObjectDetection() const;
  void setHasObjectDetection(bool value);
  QBindable<bool> bindableHasObjectDetection();
  bool hasStatistics() const;
  void setHasStatistics(bool value);
  QBindable<bool> bindableHasStatistics();
  bool hasAccessToSound() const;
  void setHasAccessToSound(bool value);
  QBindable<bool> bindableHasAccessToSound();
  // A QSizeF serves as a pair of seconds, not as a size: width is the lower bound and height the
  // upper bound. A range from 1000 to 5000 is QSizeF(1000, 5000). The base store binds it to its
  // timeline range.
  QSizeF range() const;
  void setRange(const QSizeF& value);
  QBindable<QSizeF> bindableRange();
  // The same pair, lower bound in width and upper bound in height, bound by the base store to the
  // interval being loaded.
  QSizeF loadingRange() const;
  void setLoadingRange(const QSizeF& value);
  QBindable<QSizeF> bindableLoadingRange();
  // The same pair again, for the part of the timeline on screen. A search limited to visible
  // activities widens it to whole seconds: 100.4 to 200.2 becomes [100, 201).
  QSizeF visibleRange() const;
  void setVisibleRange(const QSizeF& value);
  QBindable<QSizeF> bindableVisibleRange();
  // The value "windowed" has an effect on playback: switching to it ends a press-and-hold
  // speed-up, and while it is set a new one does not start. The reminder store's visibility is
  // bound to this one.
  QString visibility() const;
  void setVisibility(const QString& value);
  QBindable<QString> bindableVisibility();
  // Seconds with a fraction. Searches use the floor and the displayed text uses milliseconds, so
  // 12.75 searches from second 12 and is shown as 12750 ms.
  double positionTimestamp() const;
  void setPositionTimestamp(double value);
  QBindable<double> bindablePositionTimestamp();
  // Computed by a binding from the position, the locale, the AM/PM choice and the zone in force at
  // that moment, so a change in one of them renews the text.
  QString positionString() const;
  void setPositionString(const QString& value);
  QBindable<QString> bindablePositionString();
  // While this is true, a change of the filter does not make this store seek. Change it through
  // simultaneousPlaybackActiveStatusUpdate, which also exchanges the speeds and registers the
  // player with the service.
  bool isSimultaneousPlaybackActive() const;
  void setIsSimultaneousPlaybackActive(bool value);
  QBindable<bool> bindableIsSimultaneousPlaybackActive();
  // A store in this state follows position updates from simultaneous playback even when it has
  // finished loading.
  bool isSimultaneousDummyPlayer() const;
  void setIsSimultaneousDummyPlayer(bool value);
  QBindable<bool> bindableIsSimultaneousDummyPlayer();
  bool isTimelineDragging() const;
  void setIsTimelineDragging(bool value);
  QBindable<bool> bindableIsTimelineDragging();
  double initialTimelineLeftTimestamp() const;
  void setInitialTimelineLeftTimestamp(double value);
  QBindable<double> bindableInitialTimelineLeftTimestamp();
  double currentTimelineLeftTimestamp() const;
  void setCurrentTimelineLeftTimestamp(double value);
  QBindable<double> bindableCurrentTimelineLeftTimestamp();
  // Bound by the base store to isSimultaneousDummyPlayer, so the two always agree as long as
  // nobody assigns this one directly.
  bool isPlayingEmptyInterval() const;
  void setIsPlayingEmptyInterval(bool value);
  QBindable<bool> bindableIsPlayingEmptyInterval();
  int currentZoomLevel() const;
  void setCurrentZoomLevel(int value);
  QBindable<int> bindableCurrentZoomLevel();
  // Bit mask of the activity kinds to search and show. It starts at 0 and the base store's
  // constructor sets it to all kinds. A later change makes the store seek to the current whole
  // second again, unless simultaneous playback is active.
  int filterMask() const;
  void setFilterMask(int value);
  QBindable<int> bindableFilterMask();
  // While true it holds canPlay and both jump flags at false.
  bool isLoading() const;
  void setIsLoading(bool value);
  QBindable<bool> bindableIsLoading();
  // A change in either direction ends a press-and-hold speed-up and refreshes the reminder. The
  // setter records the state; play() and pause() are the commands.
  bool isPlaying() const;
  void setIsPlaying(bool value);
  QBindable<bool> bindableIsPlaying();
  // Computed: true when a playable activity exists at or after the position, nothing is loading
  // and the hard limit is not exceeded.
  bool canPlay() const;
  void setCanPlay(bool value);
  QBindable<bool> bindableCanPlay();
  // Computed from the same border search that the jump itself runs, so the flag is false exactly
  // when there is no border to go to or loading is under way.
  bool canJumpToPreviousActivityBorder() const;
  void setCanJumpToPreviousActivityBorder(bool value);
  QBindable<bool> bindableCanJumpToPreviousActivityBorder();
  bool canJumpToNextActivityBorder() const;
  void setCanJumpToNextActivityBorder(bool value);
  QBindable<bool> bindableCanJumpToNextActivityBorder();
  // Text ready for display under the keys type, timestampBegin and timestampEnd. Without a current
  // activity the three keys are still present and each holds "NONE".
  QVariantMap activity() const;
  void setActivity(const QVariantMap& value);
  QBindable<QVariantMap> bindableActivity();
  bool animateCursor() const;
  void setAnimateCursor(bool value);
  QBindable<bool> bindableAnimateCursor();
  // An empty interval means that no limit applies. Otherwise a user's seek that lands inside it
  // drops targets lying outside, and one that lands outside it is remembered as such.
  Timeline::Interval playingInterval() const;
  void setPlayingInterval(const Timeline::Interval& value);
  QBindable<Timeline::Interval> bindablePlayingInterval();
  // Computed: needs a current activity of a kind other than offline, video scenario or ring, and a
  // hard limit that is not exceeded.
  bool canReport() const;
  void setCanReport(bool value);
  QBindable<bool> bindableCanReport();
  bool iFramesPlaySupported() const;
  void setIFramesPlaySupported(bool value);
  QBindable<bool> bindableIFramesPlaySupported();
  bool isEdgeSupportsDirectExport() const;
  void setIsEdgeSupportsDirectExport(bool value);
  QBindable<bool> bindableIsEdgeSupportsDirectExport();
  // Adds the AM/PM mark to the displayed times, which in Qt's formats also turns the hours from
  // the 24-hour to the 12-hour clock.
  bool useAmPm() const;
  void setUseAmPm(bool value);
  QBindable<bool> bindableUseAmPm();
  QLocale locale() const;
  void setLocale(const QLocale& value);
  QBindable<QLocale> bindableLocale();
  // The key under which this store talks to the simultaneous playback service. Timeline pointers
  // are registered and taken back under it, so it must not change between those two steps.
  QString uniquePlayerId() const;
  void setUniquePlayerId(const QString& value);
  QBindable<QString> bindableUniquePlayerId();
  QString windowId() const;
  void setWindowId(const QString& value);
  QBindable<QString> bindableWindowId();
  // Null while no report popup is open, and that is also the lock: openReportPopup does nothing
  // while a store is set here.
  desktop::videowall::ReportStore* reportStore() const;
  void setReportStore(desktop::videowall::ReportStore* value);
  QBindable<desktop::videowall::ReportStore*> bindableReportStore();
  // Null when the reminder is disabled, when it could not be created, and after the user has
  // answered it. Test it before use.
  desktop::videowall::AiReminderStore* aiReminderStore() const;
  void setAiReminderStore(desktop::videowall::AiReminderStore* value);
  QBindable<desktop::videowall::AiReminderStore*> bindableAiReminderStore();
  // Besides describing the source, a true value removes the 4x and 8x speeds that the edge would
  // otherwise offer.
  bool isCloudArchive() const;
  void setIsCloudArchive(bool value);
  QBindable<bool> bindableIsCloudArchive();
  bool isMonoChannel() const;
  void setIsMonoChannel(bool value);
  QBindable<bool> bindableIsMonoChannel();
  // Each entry is a map with the key playingSpeed and a text such as "1.5x", or "iframesOnly" for
  // key-frame playback. The numbers are not included.
  QVariantList availablePlaybackSpeeds() const;
  void setAvailablePlaybackSpeeds(const QVariantList& value);
  QBindable<QVariantList> bindableAvailablePlaybackSpeeds();
  bool isConnected() const;
  void setIsConnected(bool value);
  QBindable<bool> bindableIsConnected();
  // Blocks both playing and reporting through the bindings of canPlay and canReport.
  bool hardLimitExceeded() const;
  void setHardLimitExceeded(bool value);
  QBindable<bool> bindableHardLimitExceeded();

  // Kept as an ordinary pointer without a bindable. A C++ binding that reads it records no
  // dependency and must rely on thumbnailStoreChanged instead.
  ThumbnailStore* thumbnailStore() const;
  void setThumbnailStore(ThumbnailStore* value);

  // Flips a setting kept in the environment rather than in this object, so other code that reads
  // the setting sees the change too.
  Q_INVOKABLE virtual void toggleSmartBuffer() = 0;
  // Both values go to the timeline twice: unchanged as static buffers and subtracted from 10 as
  // smart thresholds. Values from 0 to 10 keep the thresholds from going negative.
  Q_INVOKABLE virtual void setPrePostBuffers(int preBuffer, int postBuffer) = 0;
  // Items are taken from the timeline at the time of the call, with the current smart-buffer
  // setting. Ask again after timelineUpdated.
  virtual Timeline::TimelineItems getActivities(Timeline::Interval interval, int mask) = 0;
  // Going forward, the activity around t may itself be the result, so compare its lower bound with
  // t if you need to know. As long as no key frames are known, the playable pair of the result can
  // still be kTimelineEnd.
  virtual std::optional<ActivityInfo> findPlayableActivity(Timestamp t, bool forward, bool visibleOnly) = 0;
  virtual std::optional<ActivityInfo> getCurrentActivity() const = 0;
  // The zone in force for the recording at that second, which can differ from getTimeZone() where
  // the map has an entry. Negative seconds are looked up as 0.
  virtual QTimeZone getVideoTimeZone(int64_t seconds) = 0;
  virtual void setTimeZone(const QString& id) = 0;
  // The store's own zone, used to decide which day is today and as the fallback for
  // getVideoTimeZone.
  virtual QTimeZone getTimeZone() const = 0;
  // Moving to the neighbouring day also goes through here, with play set to false and no position.
  virtual void start(ArchiveStore::InitialTime time, bool play) = 0;
  // The base store calls this when the application is about to quit, after the store's own signals
  // have been disconnected. An implementation must not count on a signal reaching a listener at
  // that point.
  virtual void beforeDelete() = 0;
  // For positions picked by a person: the target may move to the nearest second that can be
  // played. Use seek() when the position is already decided.
  Q_INVOKABLE virtual void userSeek(double timestamp) = 0;
  // The target is used as given. Callers in the base store mostly pass whole seconds; a user's
  // seek passes the fraction where no key frame guides it.
  virtual void seek(double timestamp) = 0;
  // Also called while already playing, because a change of speed takes effect through it. An
  // implementation has to accept the repeated call.
  virtual void play() = 0;
  virtual void pause() = 0;
  Q_INVOKABLE virtual void togglePlay() = 0;
  Q_INVOKABLE virtual void moveToNextDay() = 0;
  Q_INVOKABLE virtual void moveToPreviousDay() = 0;
  // A border is the first or last playable second of an activity, not the end of its interval.
  // From inside an activity the next border is therefore its own last playable second.
  Q_INVOKABLE virtual void jumpToNextActivityBorder() = 0;
  Q_INVOKABLE virtual void jumpToPreviousActivityBorder() = 0;
  // Refers to the store's own set, not to a copy, so the contents change as the archive loads and
  // the reference is valid only while the store lives.
  virtual const Timeline::Container::IntervalSet& getIFrames() const = 0;
  virtual const Timeline::Container::IntervalSet& getAudioFrames() const = 0;
  // Midnight at the start of the open day, in the zone the day was opened with.
  virtual QDateTime getTargetDay() const = 0;
  virtual QSourceId getSourceId() const = 0;
  Q_INVOKABLE virtual void advanceFrame(bool forward) = 0;
  Q_INVOKABLE virtual void advancePosition(int seconds) = 0;
  Q_INVOKABLE virtual void openReportPopupAfterAiReminder(bool isPositive) = 0;
  Q_INVOKABLE virtual void openReportPopup() = 0;
  Q_INVOKABLE virtual void closeReportPopup() = 0;
  virtual double getPlaySpeed() const = 0;
  // Has no effect during a press-and-hold speed-up. Otherwise it also passes the speed on to the
  // simultaneous playback service.
  virtual void setPlaySpeed(double speed) = 0;
  virtual bool getIFramesOnly() const = 0;
  virtual void setIFramesOnly(bool on) = 0;
  // The receiving side of setPlaySpeed: it takes over the speed and signals it but reports nothing
  // back to the service, which would otherwise be updated by its own update.
  virtual void simultaneousPlaySpeedUpdate(double speed) = 0;
  virtual void simultaneousOnlyIFramesPlayUpdate(bool on) = 0;
  // The position is in milliseconds. With skipWhenLoaded a real player that has finished loading
  // ignores the call and keeps its own position.
  virtual void simultaneousPositionUpdate(int64_t positionMs, bool skipWhenLoaded, bool animate) = 0;
  virtual void simultaneousPlaybackActiveStatusUpdate(bool active) = 0;
  // Hands the service pointers to this store's timeline and key frames. The base store runs it on
  // every timelineUpdated.
  virtual void simultaneousActivityUpdate() = 0;
  virtual void simultaneousDummyPlayerSetup() = 0;
  virtual void simultaneousDummyPlayerClenUp() = 0;
  virtual void simultaneousPlayingStatusUpdate(bool isPlaying) = 0;
  virtual void simultaneousSeek(int64_t positionMs, bool ignoreNextStatus) = 0;
  virtual void simultaneousPlay(double speed, bool ignoreNextStatus) = 0;
  virtual void simultaneousPause() = 0;
  virtual void setPrimary(QString spaceId, QString videoEdgeId, QString channelId) = 0;
  virtual void setCutOfflineThreshold(int seconds) = 0;
  // Replaces the offered list. The set is taken by value because extra speeds may be added to it
  // before the list is built.
  virtual void updateAvailablePlaybackSpeeds(std::set<double> speeds) = 0;
  virtual std::set<double> getEdgeAvailableVideoPlaybackSpeed() const = 0;
  virtual void setMainBitrate(uint32_t bitrate) = 0;
  // Works only while playing, outside the windowed view and below 2x. finishPressAndHoldSpeedUp
  // restores the former speed and may be called without a matching start.
  Q_INVOKABLE virtual void startPressAndHoldSpeedUp() = 0;
  Q_INVOKABLE virtual void finishPressAndHoldSpeedUp() = 0;
  virtual void sleepEdge() = 0;

signals:
  // The bindable properties below emit these signals themselves when a value changes and pass the
  // new value along.
  void muteAudioChanged(bool value);
  void muteVideoChanged(bool value);
  void muteFiguresChanged(bool value);
  void qualityChanged(const QString& value);
  void hasAudioChanged(bool value);
  void hasObjectDetectionChanged(bool value);
  void hasStatisticsChanged(bool value);
  void hasAccessToSoundChanged(bool value);
  void rangeChanged(const QSizeF& value);
  void loadingRangeChanged(const QSizeF& value);
  void visibleRangeChanged(const QSizeF& value);
  void visibilityChanged(const QString& value);
  void positionTimestampChanged(double value);
  void positionStringChanged(const QString& value);
  void isSimultaneousPlaybackActiveChanged(bool value);
  void isSimultaneousDummyPlayerChanged(bool value);
  void isTimelineDraggingChanged(bool value);
  void initialTimelineLeftTimestampChanged(double value);
  void currentTimelineLeftTimestampChanged(double value);
  void isPlayingEmptyIntervalChanged(bool value);
  void currentZoomLevelChanged(int value);
  void filterMaskChanged(int value);
  void isLoadingChanged(bool value);
  void isPlayingChanged(bool value);
  void canPlayChanged(bool value);
  void canJumpToPreviousActivityBorderChanged(bool value);
  void canJumpToNextActivityBorderChanged(bool value);
  void activityChanged(const QVariantMap& value);
  void animateCursorChanged(bool value);
  void playingIntervalChanged(const Timeline::Interval& value);
  void canReportChanged(bool value);
  void iFramesPlaySupportedChanged(bool value);
  void isEdgeSupportsDirectExportChanged(bool value);
  void useAmPmChanged(bool value);
  void localeChanged(const QLocale& value);
  void uniquePlayerIdChanged(const QString& value);
  void windowIdChanged(const QString& value);
  void reportStoreChanged(desktop::videowall::ReportStore* value);
  void aiReminderStoreChanged(desktop::videowall::AiReminderStore* value);
  void isCloudArchiveChanged(bool value);
  void isMonoChannelChanged(bool value);
  void availablePlaybackSpeedsChanged(const QVariantList& value);
  void isConnectedChanged(bool value);
  void hardLimitExceededChanged(bool value);
  void thumbnailStoreChanged(ThumbnailStore* value);
  // The interval tells which part changed. Switching buffers reports the whole timeline, since
  // items anywhere may have new bounds.
  void timelineUpdated(Timeline::Interval interval);
  // The zones recorded along the video changed; timeZoneChanged instead reports a change of the
  // store's own zone.
  void timeZoneMapUpdated();
  void timeZoneChanged();
  void updateTimelineLeftTs(double timelineLeftTimestamp);
  void updateZoom(int zoomLevel);
  void videoFrame(Orvo::Driftwing::FramePointer frame, std::optional<bool> main);
  void figuresData(orvo::video::v1::metadata::Figures figures);
  // Asks for drawn figures to be removed, for instance when the position jumps without animation
  // and they no longer match the picture.
  void clearFigures();
  // The base store sends true after a jump to a border in either direction.
  void returnToBounds(bool leftSideJump);
  void statisticsChanged(std::string first, std::string second, int number, bool flag);
  // Carries no value, so a handler reads getPlaySpeed(). The speed must be stored before the
  // signal is emitted.
  void playSpeedChanged();
  void iFramesOnlyChanged();
  // Sent before the seek begins, so a handler still sees the old position.
  void userSeekOccurred();
  void codecSupportChanged(Orvo::Driftwing::CodecSupport status);
  void showControls();
  // The argument type is written with its full name because Qt records signal signatures as text
  // and matches the type by that name.
  void requestEdgeWakeUp(desktop::videowall::ArchiveStore::InitialTime time, bool play, bool alignPosition);

private:
  // Each macro ties a value to its change signal. The form with arguments gives the starting
  // value, needed for numbers, flags and pointers; the other form starts from the type's default,
  // such as an empty string.
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _muteAudio, false, &ArchiveStore::muteAudioChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _muteVideo, false, &ArchiveStore::muteVideoChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _muteFigures, false, &ArchiveStore::muteFiguresChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ArchiveStore, QString, _quality, &ArchiveStore::qualityChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _hasAudio, false, &ArchiveStore::hasAudioChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _hasObjectDetection, false, &ArchiveStore::hasObjectDetectionChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _hasStatistics, false, &ArchiveStore::hasStatisticsChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _hasAccessToSound, false, &ArchiveStore::hasAccessToSoundChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ArchiveStore, QSizeF, _range, &ArchiveStore::rangeChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ArchiveStore, QSizeF, _loadingRange, &ArchiveStore::loadingRangeChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ArchiveStore, QSizeF, _visibleRange, &ArchiveStore::visibleRangeChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ArchiveStore, QString, _visibility, &ArchiveStore::visibilityChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, double, _positionTimestamp, 0.0, &ArchiveStore::positionTimestampChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ArchiveStore, QString, _positionString, &ArchiveStore::positionStringChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _isSimultaneousPlaybackActive, false, &ArchiveStore::isSimultaneousPlaybackActiveChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _isSimultaneousDummyPlayer, false, &ArchiveStore::isSimultaneousDummyPlayerChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _isTimelineDragging, false, &ArchiveStore::isTimelineDraggingChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, double, _initialTimelineLeftTimestamp, 0.0, &ArchiveStore::initialTimelineLeftTimestampChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, double, _currentTimelineLeftTimestamp, 0.0, &ArchiveStore::currentTimelineLeftTimestampChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _isPlayingEmptyInterval, false, &ArchiveStore::isPlayingEmptyIntervalChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, int, _currentZoomLevel, 0, &ArchiveStore::currentZoomLevelChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, int, _filterMask, 0, &ArchiveStore::filterMaskChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _isLoading, false, &ArchiveStore::isLoadingChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _isPlaying, false, &ArchiveStore::isPlayingChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _canPlay, false, &ArchiveStore::canPlayChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _canJumpToPreviousActivityBorder, false, &ArchiveStore::canJumpToPreviousActivityBorderChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _canJumpToNextActivityBorder, false, &ArchiveStore::canJumpToNextActivityBorderChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ArchiveStore, QVariantMap, _activity, &ArchiveStore::activityChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _animateCursor, false, &ArchiveStore::animateCursorChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ArchiveStore, Timeline::Interval, _playingInterval, &ArchiveStore::playingIntervalChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _canReport, false, &ArchiveStore::canReportChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _iFramesPlaySupported, false, &ArchiveStore::iFramesPlaySupportedChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _isEdgeSupportsDirectExport, false, &ArchiveStore::isEdgeSupportsDirectExportChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _useAmPm, false, &ArchiveStore::useAmPmChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ArchiveStore, QLocale, _locale, &ArchiveStore::localeChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ArchiveStore, QString, _uniquePlayerId, &ArchiveStore::uniquePlayerIdChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ArchiveStore, QString, _windowId, &ArchiveStore::windowIdChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, desktop::videowall::ReportStore*, _reportStore, nullptr, &ArchiveStore::reportStoreChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, desktop::videowall::AiReminderStore*, _aiReminderStore, nullptr, &ArchiveStore::aiReminderStoreChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _isCloudArchive, false, &ArchiveStore::isCloudArchiveChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _isMonoChannel, false, &ArchiveStore::isMonoChannelChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ArchiveStore, QVariantList, _availablePlaybackSpeeds, &ArchiveStore::availablePlaybackSpeedsChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _isConnected, false, &ArchiveStore::isConnectedChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ArchiveStore, bool, _hardLimitExceeded, false, &ArchiveStore::hardLimitExceededChanged)
  ThumbnailStore* _thumbnailStore = nullptr;
};

}  // namespace desktop::videowall

// Lets the type travel in a QVariant and through queued connections. It stands outside the
// namespace because the macro specialises a Qt template, which has to happen at global scope.
Q_DECLARE_METATYPE(desktop::videowall::ArchiveStore::InitialTime)
Q_DECLARE_METATYPE(Timeline::Interval)
