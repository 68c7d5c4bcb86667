#pragma once

#include "videowall/components/statistics/statistics.h"
#include "videowall/services/simultaneous_playback_service/i_simultaneous_playback_service.h"
#include "videowall/stores/archive/archive_store.h"
#include "videowall/stores/player/i_player_store.h"

#include <streaming_interface.h>

#include <coro_utils/cancelable.h>

#include <boost/asio/awaitable.hpp>

#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>
#include <QProperty>
#include <QTimeZone>
#include <QTimer>
#include <QVideoFrame>

#include <vector>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct AVFrame;
struct PlayerSourceData;

namespace orvo::desktop::videowall::v1::settings {
class PersistedUI_ArchivePosition;
class PersistedUI_PlayerSettings;
}

namespace VideoWall::Components::VideoProcessing {
class TextureManager;
}

namespace desktop::videowall {

class CalendarService;
class ChannelPreviewService;
class FiguresStore;
class DriftwingService;
class ISimultaneousPlaybackService;
class ISystemPermissionsService;
class PowerManagementService;
class PowerManagementSubscription;
class ScreenshotService;
class SettingsService;
class SleepToken;

// The store behind one video cell: chooses which source of the channel is shown, plays it live
// through its live store with a quality that follows how large the cell is shown, feeds the decoded
// frames into the cell's video sink, shows the stored preview until the first frame and tells when
// the picture is loading. Everything runs on the main thread.
class PlayerStore : public IPlayerStore {
  Q_OBJECT

public:
  // The kinds of source of a channel, with their texts in QML and in the persisted settings.
  enum PlayerSourceType : std::uint32_t {
    kUnknownSource = 0,
    kPrimarySource = 1,
    kNvrSource = 2,
    kCloudArchiveSource = 3,
  };
  static QString sourceTypeText(std::uint32_t type);
  // 0 for any text but the three of the known kinds.
  static PlayerSourceType sourceTypeOf(const QString& text);

  // The streaming service is accepted and not used: the live store streams. The simultaneous-playback
  // and calendar services may be null.
  PlayerStore(ChannelPreviewService* channelPreviewService, DriftwingService* driftwingService,
              SettingsService* settingsService, ISystemPermissionsService* systemPermissionsService,
              ISimultaneousPlaybackService* simultaneousPlaybackService, CalendarService* calendarService,
              ScreenshotService* screenshotService, PowerManagementService* powerManagementService,
              const std::chrono::milliseconds& bootDelay, AbstractStore* parent);
  ~PlayerStore() override;

  void init(const std::string& spaceLocator, const QString& primaryEdgeID, const QString& primaryChannelGUID,
            std::shared_ptr<IPlayerSourcesRepository> repository,
            std::optional<PlayerStartOptions> startOptions) override;
  // Resets the live store; the cell shows no loading indicator.
  void closeLive();
  // Opens the archive at the given day and position, playing once loaded when playOnStart is set.
  void openArchive(const ArchiveStore::InitialTime& initialTime, bool playOnStart);

  Q_INVOKABLE void openLive() override;
  Q_INVOKABLE void openArchive() override;
  Q_INVOKABLE void openArchive(long long mSecsTimestampUtc) override;
  Q_INVOKABLE void closeArchive() override;
  Q_INVOKABLE void savePlayerMode() override;
  Q_INVOKABLE void restorePlayerMode() override;
  Q_INVOKABLE void stop() override;
  Q_INVOKABLE void reset() override;
  Q_INVOKABLE void showPreview() override;
  Q_INVOKABLE void selectSource(int index) override;
  Q_INVOKABLE void toggleMicro() override;
  Q_INVOKABLE void muteMicro() override;
  Q_INVOKABLE void requestMicroPermission() override;
  Q_INVOKABLE void prepareScreenshot() override;
  Q_INVOKABLE void discardScreenshot() override;
  Q_INVOKABLE void saveScreenshot(const QUrl& fileUrl) override;
  Q_INVOKABLE void openCalendarPopup() override;
  Q_INVOKABLE void openCalendarPopup(qlonglong utcTimeStamp, bool leftSideJump) override;
  // Opens the calendar at that moment of the recording's time zone; a moment picked there opens the
  // archive. Where the timeline shows it (leftSideJump) is the archive store's.
  void openCalendarPopup(const QDateTime& dateTime, bool leftSideJump);
  Q_INVOKABLE void closeCalendarPopup() override;
  Q_INVOKABLE void openAccessRequestPopup() override;
  Q_INVOKABLE void closeAccessRequestPopup() override;
  int initialTimelineZoomLevel() const override;
  void releaseVideoSinkRhiResources() override;
  void wakeUpEdge() override;
  QString getSourceType() const override;
  void setSourceType(QString sourceType) override;

  // The recording time zone of the selected source.
  QTimeZone timeZone() const;

  // Where this cell's archive was lately, when saved within the last ten minutes with a cursor and a
  // left edge; and the position any cell of the program saved within the last ten minutes (a stale one
  // is dropped from the settings when asked for).
  using ArchivePosition = orvo::desktop::videowall::v1::settings::PersistedUI_ArchivePosition;
  std::optional<ArchivePosition> getSavedArchivePosition() const;
  ArchivePosition* getArchivePosition() const;
  // The wall clock the positions are saved and judged by.
  using Clock = std::function<QDateTime()>;
  void setClock(Clock clock) { _now = std::move(clock); }

public Q_SLOTS:
  void setMute(bool mute) override;

private Q_SLOTS:
  void onVisibilityChanged();
  void onCodecSupportChanged(Orvo::Driftwing::CodecSupport status);
  void sleepEdge();
  void onPtzModeChanged();
  void onExportModeChanged(bool isActive);
  void onHasAccessToExportArchiveChanged(bool hasAccess);
  void onWakeUpRequested(desktop::videowall::ArchiveStore::InitialTime time, bool play, bool alignPosition);

private:
  using PlayerSettings = orvo::desktop::videowall::v1::settings::PersistedUI_PlayerSettings;

  // Live and archive stores alike show their pictures, statistics and codec state through this store
  // and follow its sound, picture and quality settings.
  template <typename Store>
  void initGenericStore(Store* store) {
    connect(store, &Store::videoFrame, this, &PlayerStore::onFrame);
    connect(store, &Store::statisticsChanged, this, &PlayerStore::onStatistics);
    connect(store, &Store::codecSupportChanged, this, &PlayerStore::onCodecSupportChanged);
    // A player in a window without focus is always silent.
    store->bindableMuteAudio().setBinding([this] { return muteAudio() || !inActiveWindow(); });
    store->bindableMuteVideo().setBinding([this] { return muteVideo(); });
    store->bindableMuteFigures().setBinding([this] { return muteFigures(); });
    store->bindableQuality().setBinding([this] { return quality(); });
    store->bindableHasAudio().setBinding([this] { return hasAudio(); });
    store->bindableHasObjectDetection().setBinding([this] { return hasObjectDetection(); });
    store->bindableHasStatistics().setBinding([this] { return hasStatistics(); });
    store->bindableHasAccessToSound().setBinding([this] { return hasAccessToSound(); });
  }
  // The steps of construction, in their order: what a cell shows before its source is known, its live
  // and export stores, the reactions to its own properties, and the loading state until a picture.
  void setInitialProperties();
  void createLiveStore();
  void createExportStore();
  void connectModeReactions();
  void bindScreenshotAndArchiveSwitch();
  void setUpStallWatch();
  void connectPictureReactions();
  void connectArchiveReactions();
  void connectEdgeWakeUps();
  // Makes the archive store of the selected source; none when the context cannot make one.
  void initArchive();
  // Joins the cell's archive to its window's simultaneous playback, and leaves it.
  void makeSimultaneousPlaybackSetup();
  void makeSimultaneousPlaybackConnections();
  void makeSimultaneousPlaybackCleanUp();
  // Leaves the window's simultaneous playback and joins it again as the cell's state now allows.
  void onSimultaneousPlaybackStateUpdateRequested();
  void onSimultaneousArchiveOpen(ISimultaneousPlaybackService::TimelineSyncData data, double positionMsecs);
  void onTimelineUpdateRequested(ISimultaneousPlaybackService::TimelineSyncData data);
  void onHasAccessToArchiveChanged(bool hasAccess);
  void onHasArchiveChanged(bool available);
  // Positions older than this are not returned to.
  static constexpr std::chrono::minutes kArchivePositionLifetime{10};
  bool isFresh(const ArchivePosition& position) const;
  // Writes a field of the archive position into the cell's own and, unless disabled, the shared one.
  void saveArchivePosition(const std::function<void(ArchivePosition&)>& write);
  // Feeds the figures store from the archive store as from the live store.
  void connectArchiveFigures(ArchiveStore& archive, FiguresStore& figures);
  void update();
  // The steps of an update from the repository: the selected source's properties, whether its edge
  // sleeps, and its recording time zone.
  void applySource(const PlayerSourceData& primary, const PlayerSourceData& current);
  void updatePowerManagement(const PlayerSourceData& primary, const PlayerSourceData& current);
  void updateTimeZone(const QString& name);
  void updateAvailableSources(const QList<PlayerSourceData>& sources);
  // The source of those listed that the saved settings or the start options ask for, or without
  // either the first online recorder.
  std::optional<int> preferredSourceIndex(const QVariantList& available) const;
  void scheduleBooting();
  void updateWindowedQuality();
  void onFrame(std::shared_ptr<AVFrame> frame, std::optional<bool> main);
  // Every picture the sink gets goes through its window's pacer, in the order given.
  void showOnSink(QVideoSink* sink, const QVideoFrame& frame);
  void onStatistics(const std::string& json, const std::string& text, int number, bool live);
  void onVideoSinkChanged();
  void onIsCodecSupportedChanged();
  void onHasAccessToLiveChanged();
  void updateAspectRatio();
  void updateMainStreamSize(QSize size);
  void bindLiveLoading();
  void onStallTick();
  // The persisted entry of the primary channel; null when there is none (or no settings service).
  PlayerSettings* playerSettings() const;
  void createPowerManagementSubscription();
  void dropPowerManagementSubscription();
  void scheduleSleeping();
  bool shouldSleepEdge() const;
  void reportUnavailable(const char* what) const;
  void onHasAccessToPtzChanged(bool hasAccess);
  void initPtzStore(PtzStore& store) const;
  void onMuteFiguresChanged(bool mute);
  void setCurrentFrame(std::shared_ptr<AVFrame> frame);
  // Fills the open calendar with the days that have recordings.
  boost::asio::awaitable<void> requestCalendar();
  // Shows the stored preview `jpeg`, decoded off the main thread, unless the stream's first picture came first.
  boost::asio::awaitable<void> showStoredPreview(std::string jpeg);

  ChannelPreviewService* _channelPreviewService;
  SettingsService* _settingsService;
  ISystemPermissionsService* _systemPermissionsService;
  ScreenshotService* _screenshotService;
  ISimultaneousPlaybackService* _simultaneousPlaybackService;
  PowerManagementService* _powerManagementService;
  CalendarService* _calendarService;
  const bool _powerManagementEnabled;
  const bool _winEnhancements;

  std::string _spaceLocatorUtf8;
  std::shared_ptr<IPlayerSourcesRepository> _repository;
  bool _notInitialized = true;
  PlayerSourceType _sourceKind = kUnknownSource;
  std::optional<PlayerStartOptions> _startOptions;
  bool _powerManaged = false;
  QString _timeZoneName;
  QTimeZone _timeZone = QTimeZone::UTC;

  QTimer _bootTimer;
  QTimer _stallTimer;
  QElapsedTimer _lastFrameTimer;
  QProperty<bool> _stalled{true};

  std::shared_ptr<VideoWall::Components::VideoProcessing::TextureManager> _textureManager;
  QVideoFrame _lastVideoFrame;
  // Whether the last frame was one that nothing can show: the video is unsupported until a frame can be shown.
  bool _unshowableFrame = false;
  std::shared_ptr<AVFrame> _currentFrame;
  // Whether _currentFrame holds a frame, for the bindings that depend on it.
  QProperty<bool> _hasFrame{false};
  std::shared_ptr<AVFrame> _pendingScreenshotFrame;
  int _ptzPresetsLimit = 0;
  VideoWall::Components::Statistics _statistics;
  std::shared_ptr<SleepToken> _sleepToken;
  QString _previousVisibility;
  QString _savedPlayerMode;
  CoroUtils::Cancelable _calendarRequest;
  // The decode of the stored preview; a newer one drops it.
  CoroUtils::Cancelable _previewDecode;
  std::unique_ptr<ArchivePosition> _localArchivePosition;
  // The timeline's activity filter, kept across the archive stores of this cell until live opens.
  int _savedFilterMask = 255;
  Clock _now;

  QMetaObject::Connection _sinkDestroyedConnection;
  QMetaObject::Connection _sinkFrameConnection;
  std::shared_ptr<PowerManagementSubscription> _powerSubscription;
  QMetaObject::Connection _powerSleepConnection;
  QMetaObject::Connection _powerWakeUpConnection;
  QMetaObject::Connection _archiveBitrateConnections[2];
  std::vector<QMetaObject::Connection> _simultaneousConnections;
};

}  // namespace desktop::videowall
