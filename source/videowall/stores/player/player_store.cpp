/*
 * Runs one video cell: picks a source of a channel, plays it live or from the archive, and puts
 * decoded pictures on the video sink. update() reads the sources from the repository, chooses one
 * and copies its data into properties; the handlers connected in the constructor react to those
 * changes, so much of the control flow runs through signals instead of direct calls. The mode
 * property says whether the live or the archive path is in force, and visibility, access and sleep
 * handlers branch on it. Loading and screenshot availability are bindings over state that the
 * frame path writes. init() must follow construction, as update() returns at once without a
 * repository.
 */
#include "player_store.h"

#include "player_store_log.h"
#include "videowall/checks/checks.h"
#include "videowall/components/time_zone/time_zone_provider.h"
#include "videowall/components/video_processing/frame_pacer.h"
#include "videowall/components/video_processing/texture_manager.h"
#include "videowall/components/video_processing/video_buffer.h"
#include "videowall/components/video_processing/video_processing_utils.h"
#include "videowall/configuration/environment.h"
#include "videowall/repositories/player_data_repository/i_player_sources_repository.h"
#include "videowall/services/channel_preview_service/channel_preview_service.h"
#include "videowall/services/channel_preview_service/picture_off_the_main_thread.h"
#include "videowall/services/platform_service/sleep_token.h"
#include "videowall/services/power_management_service/power_management_service.h"
#include "videowall/services/request_services/calendar_request.h"
#include "videowall/services/screenshot_service/screenshot_service.h"
#include "videowall/services/settings_service/settings_service.h"
#include "videowall/services/simultaneous_playback_service/i_simultaneous_playback_service.h"
#include "videowall/services/system_permissions_service/i_system_permissions_service.h"
#include "videowall/services/video_widget_ui_service/q_source_id.h"
#include "videowall/stores/archive/archive_store.h"
#include "videowall/stores/archive/export_store.h"
#include "videowall/stores/automation/automation_control_store.h"
#include "videowall/stores/player/figures_store.h"
#include "videowall/stores/player/i_calendar_store.h"
#include "videowall/stores/player/live_store.h"
#include "videowall/stores/player/ptz_store.h"
#include "videowall/stores/player/request_access_in_space_store.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <coro_utils/spawn.h>
#include <qt_asio/executor.h>

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantMap>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <stdexcept>
#include <utility>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace desktop::videowall {

namespace {

using VideoWall::Components::VideoProcessing::TextureManager;
using VideoWall::Components::VideoProcessing::VideoBuffer;

const QString kLive = QStringLiteral("live");
const QString kArchive = QStringLiteral("archive");
const QString kWindowed = QStringLiteral("windowed");
const QString kExpanded = QStringLiteral("expanded");

// Together these two decide how late a stall shows. With the last frame 600 ms before a tick, that
// tick sees 600 < 2500 and passes, and the next one at about 3600 ms reports the stall. So it
// appears roughly 2.5 to 5.5 seconds after the last frame, give or take the coarse timer.
constexpr std::chrono::milliseconds kStallCheckInterval{3000};
constexpr qint64 kStallThresholdMs = 2500;
// The picture shape while the main stream's size is unknown.
const QSize kFallbackAspectRatio{14, 9};

// Without a sub stream there is nothing to choose between, so mainStream is ignored and the result
// is fixed. With one, true gives "AQ" and false gives "LQ".
QString qualityFor(bool hasSubStream, bool mainStream) {
  if (!hasSubStream) {
    return QStringLiteral("HQ");
  }
  return mainStream ? QStringLiteral("AQ") : QStringLiteral("LQ");
}

}  // namespace

// These texts are written to the persisted settings and into the entries of availableSources().
// Changing one makes sourceTypeOf() read an older saved choice as unknown, and the saved
// preference is then ignored.
QString PlayerStore::sourceTypeText(std::uint32_t type) {
  switch (type) {
    case kPrimarySource:
      return QStringLiteral("primary_source");
    case kNvrSource:
      return QStringLiteral("nvr_source");
    case kCloudArchiveSource:
      return QStringLiteral("cloud_archive_source");
    default:
      return QStringLiteral("unknown_source");
  }
}

// Searches through sourceTypeText() instead of keeping a second table, so the two directions
// cannot drift apart. Any text outside the three known ones, the empty string included, gives
// kUnknownSource.
PlayerStore::PlayerSourceType PlayerStore::sourceTypeOf(const QString& text) {
  for (const PlayerSourceType type : {kPrimarySource, kNvrSource, kCloudArchiveSource}) {
    if (text == sourceTypeText(type)) {
      return type;
    }
  }
  return kUnknownSource;
}

// The order of the steps matters. Initial values are set before the reactions are connected, so
// they do not set off handlers that expect a source, and the live store is made before the
// handlers that use it can run.
PlayerStore::PlayerStore(ChannelPreviewService* channelPreviewService, DriftwingService* /*driftwingService*/,
                         SettingsService* settingsService, ISystemPermissionsService* systemPermissionsService,
                         ISimultaneousPlaybackService* simultaneousPlaybackService,
                         CalendarService* calendarService, ScreenshotService* screenshotService,
                         PowerManagementService* powerManagementService, const std::chrono::milliseconds& bootDelay,
                         AbstractStore* parent)
    : IPlayerStore(parent),
      _channelPreviewService(channelPreviewService),
      _settingsService(settingsService),
      _systemPermissionsService(systemPermissionsService),
      _screenshotService(screenshotService),
      _simultaneousPlaybackService(simultaneousPlaybackService),
      _powerManagementService(powerManagementService),
      _calendarService(calendarService),
      _powerManagementEnabled(environment::videoWallPowerManagement()),
      _winEnhancements(environment::winEnhancements()) {
  VIDEOWALL_CHECK(context(), "A player store needs a store context");
  setIsAccessRequestPossible(context()->applicationType() == 0);

  setProperty("qmlEngine", QVariant::fromValue(static_cast<QObject*>(getEngineObject(this))));
  _sleepToken = SleepToken::create();

  // While this timer runs, updatePowerManagement() reports an archive even if the source lists
  // none yet. A single-shot timer is already inactive when it fires, so the update() it calls
  // works out hasArchive from the source alone.
  _bootTimer.setSingleShot(true);
  _bootTimer.setInterval(bootDelay);
  connect(&_bootTimer, &QTimer::timeout, this, &PlayerStore::update);

  setInitialProperties();
  createLiveStore();
  createExportStore();
  connectModeReactions();
  bindScreenshotAndArchiveSwitch();
  setUpStallWatch();
  connectPictureReactions();

  // The address tells apart the players alive at the same moment. It may come back after a player
  // is destroyed, so the id must not be stored beyond the player's life.
  setUniquePlayerId(QString::number(reinterpret_cast<quintptr>(this)));

  _localArchivePosition = std::make_unique<ArchivePosition>();
  _now = [] { return QDateTime::currentDateTimeUtc(); };
  connectArchiveReactions();
  if (_powerManagementEnabled) {
    connectEdgeWakeUps();
  }
}

// Access and online flags start out granted and are replaced by the source's values in
// applySource(). Sound, figures and microphone start muted.
void PlayerStore::setInitialProperties() {
  setChannelName(QStringLiteral("Fake Camera"));
  setIsEdgeOnline(true);
  setIsChannelOnline(true);
  setHasAudio(true);
  setHasAccessToLive(true);
  setHasAccessToArchive(true);
  setHasAccessToSound(true);
  setHasAccessToPtz(true);
  setHasAccessToExportArchive(true);
  setMuteAudio(true);
  setMuteFigures(true);
  setMuteMicrophone(true);
  setIsCodecSupported(true);
  // The bindings capture the bare pointer, so the context has to live as long as they can be
  // evaluated.
  StoreContext* storeContext = context().get();
  bindableUseAmPm().setBinding([storeContext] { return storeContext->amPm(); });
  bindableLocale().setBinding([storeContext] { return storeContext->locale(); });
}

// Microphone state flows down from the player to the live store and the failure state flows back
// up, both as bindings. A plain write to one of these bound properties would end its binding and
// cut that link.
void PlayerStore::createLiveStore() {
  auto* live = context()->createStore<LiveStore>(this);
  setLiveStore(live);
  initGenericStore(live);
  live->bindableHasMicrophone().setBinding([this] { return hasMicrophone(); });
  live->bindableMuteMicrophone().setBinding([this] { return muteMicrophone(); });
  bindableHasLiveError().setBinding([live] { return live->hasFailed(); });
}

// The export store gets its window, name and bitrates by binding, so a change of source made
// during its life reaches it without a further call.
void PlayerStore::createExportStore() {
  auto* exports = context()->createStore<ExportStore>(this);
  setExportStore(exports);
  exports->bindableWindowId().setBinding([this] { return windowId(); });
  exports->bindableChannelName().setBinding([this] { return channelName(); });
  exports->bindableAudioBitrate().setBinding([this] { return audioBitrate(); });
  exports->bindableMainBitrate().setBinding([this] { return mainBitrate(); });
  exports->bindableSubBitrate().setBinding([this] { return subBitrate(); });
  connect(exports, &ExportStore::exportModeChanged, this, &PlayerStore::onExportModeChanged);
  connect(this, &IPlayerStore::hasAccessToExportArchiveChanged, this, &PlayerStore::onHasAccessToExportArchiveChanged);
}

void PlayerStore::connectModeReactions() {
  // PTZ and automation control belong to the mode they were opened in, so a switch between live
  // and archive closes both.
  connect(this, &IPlayerStore::modeChanged, this, [this] {
    setPtzMode(false);
    setAutomationControlMode(false);
  });
  connect(this, &IPlayerStore::ptzModeChanged, this, &PlayerStore::onPtzModeChanged);
  connect(this, &IPlayerStore::automationControlModeChanged, this, [this](bool open) {
    if (AutomationControlStore* automation = automationControlStore()) {
      open ? automation->openAutomationControl() : automation->closeAutomationControl();
    }
  });
  connect(this, &IPlayerStore::hasAccessToPtzChanged, this, &PlayerStore::onHasAccessToPtzChanged);
  // Going offline closes PTZ, but coming back online does not open it again.
  connect(this, &IPlayerStore::isChannelOnlineChanged, this, [this](bool online) {
    if (!online) {
      setPtzMode(false);
    }
  });
  connect(this, &IPlayerStore::muteFiguresChanged, this, &PlayerStore::onMuteFiguresChanged);
}

void PlayerStore::bindScreenshotAndArchiveSwitch() {
  // The binding is evaluated again when a property it has read changes. The frame itself is a
  // plain shared pointer that cannot be observed, which is why _hasFrame mirrors it.
  bindableIsScreenshotEnabled().setBinding([this] {
    const bool base = _hasFrame.value() && isCodecSupported() && !isLoading() && !isEdgeSleeping();
    if (mode() == kLive) {
      return base && hasAccessToLive() && !isZombieChannel();
    }
    // In the archive only a picture of a recording can be taken.
    const ArchiveStore* archive = archiveStore();
    if (mode() != kArchive || !archive || !base || !hasAccessToArchive() || archive->hardLimitExceeded()) {
      return false;
    }
    // No activity at the current position and an activity of kind 0 both give false.
    const std::optional<ArchiveStore::ActivityInfo> activity = archive->getCurrentActivity();
    return activity && activity->kind != 0;
  });
  // A cloud archive can be reached while the edge is offline; for other sources the edge must be
  // online and have an archive.
  bindableIsArchiveSwitchSupported().setBinding(
      [this] { return isCloudArchiveSource() || (isEdgeOnline() && hasArchive()); });
}

// The cell starts as stalled and loading, so it shows loading before anything plays. The timer is
// only configured here: openLive() or the first shown frame starts it.
void PlayerStore::setUpStallWatch() {
  _stalled = true;
  _stallTimer.setInterval(kStallCheckInterval);
  _stallTimer.setTimerType(Qt::VeryCoarseTimer);
  connect(&_stallTimer, &QTimer::timeout, this, &PlayerStore::onStallTick);
  setIsLoading(true);
}

void PlayerStore::connectPictureReactions() {
  connect(this, &IPlayerStore::visibilityChanged, this, &PlayerStore::onVisibilityChanged);
  connect(this, &IPlayerStore::mainStreamInWindowedChanged, this, &PlayerStore::updateWindowedQuality);
  connect(this, &IPlayerStore::hasAccessToLiveChanged, this, &PlayerStore::onHasAccessToLiveChanged);
  connect(this, &IPlayerStore::videoSinkChanged, this, &PlayerStore::onVideoSinkChanged);
  // The text and the data it is built from go together, so statistics turned on again do not
  // continue from the earlier run.
  connect(this, &IPlayerStore::hasStatisticsChanged, this, [this](bool value) {
    if (!value) {
      setVideoStatistics({});
      _statistics.clear();
    }
  });
  connect(this, &IPlayerStore::isCodecSupportedChanged, this, &PlayerStore::onIsCodecSupportedChanged);
}

void PlayerStore::connectArchiveReactions() {
  connect(this, &IPlayerStore::hasAccessToArchiveChanged, this, &PlayerStore::onHasAccessToArchiveChanged);
  connect(this, &IPlayerStore::hasArchiveChanged, this, &PlayerStore::onHasArchiveChanged);
  connect(this, &IPlayerStore::isEdgeOnlineChanged, this, &PlayerStore::onSimultaneousPlaybackStateUpdateRequested);
  // A sleeping cell leaves the group: the setup refuses a sleeping edge.
  connect(this, &IPlayerStore::isEdgeSleepingChanged, this, [this](bool sleeping) {
    if (sleeping) {
      onSimultaneousPlaybackStateUpdateRequested();
    }
  });
}

// wakeUpEdge() returns at once unless the edge sleeps, so these frequent signals cost little.
// Changes made by code count as well: a quality set by update() or onVisibilityChanged() wakes a
// sleeping edge just as a click does.
void PlayerStore::connectEdgeWakeUps() {
  // The user interacting with the cell wakes a sleeping edge.
  connect(this, &IPlayerStore::qualityChanged, this, &PlayerStore::wakeUpEdge);
  connect(this, &IPlayerStore::muteMicrophoneChanged, this, &PlayerStore::wakeUpEdge);
  connect(this, &IPlayerStore::muteAudioChanged, this, &PlayerStore::wakeUpEdge);
  connect(this, &IPlayerStore::ptzModeChanged, this, &PlayerStore::wakeUpEdge);
}

// Child objects are deleted by the QObject base destructor, after this class's members are gone. A
// signal from a child at that point would run a handler on destroyed members, hence the
// disconnects while the store is still whole.
PlayerStore::~PlayerStore() {
  qCDebug(player_store) << "Player store dtor" << primaryChannelGUID();
  // The children go only after this store's own members: nothing of theirs may reach it meanwhile.
  if (LiveStore* live = liveStore()) {
    disconnect(live, nullptr, this, nullptr);
  }
  // The archive's playing interval follows the export store, which goes first among the children.
  if (ArchiveStore* archive = archiveStore()) {
    // Writing the value back is not idle: a plain write ends the property's binding and keeps the
    // value, so the interval is no longer evaluated against an export store that has been deleted.
    archive->setPlayingInterval(archive->playingInterval());
  }
  if (ExportStore* exports = exportStore()) {
    disconnect(exports, nullptr, this, nullptr);
  }
  makeSimultaneousPlaybackCleanUp();
}

// The locator and the two primary ids come first, because the settings lookup, the power
// subscription and the repository query below all use them as their key.
void PlayerStore::init(const std::string& spaceLocator, const QString& primaryEdgeID,
                       const QString& primaryChannelGUID, std::shared_ptr<IPlayerSourcesRepository> repository,
                       std::optional<PlayerStartOptions> startOptions) {
  _spaceLocatorUtf8 = spaceLocator;
  setSpaceLocator(QString::fromStdString(_spaceLocatorUtf8));
  setPrimaryChannelGUID(primaryChannelGUID);
  setPrimaryEdgeID(primaryEdgeID);
  _startOptions = std::move(startOptions);
  qCDebug(player_store) << "Player store init" << this->primaryChannelGUID();

  _repository = std::move(repository);
  if (_repository) {
    connect(_repository.get(), &IPlayerSourcesRepository::updated, this, &PlayerStore::update);
  }

  // Makes sure an entry exists, so that the later savings of source and picture size have
  // somewhere to go. The lookup before it keeps a second init() with the same ids from adding a
  // duplicate.
  if (!playerSettings() && _settingsService) {
    PlayerSettings* entry = _settingsService->persistedSettings()->mutable_ui()->add_player_settings();
    entry->set_video_edge_id(this->primaryEdgeID().toStdString());
    entry->set_channel_id(this->primaryChannelGUID().toStdString());
  }

  createPowerManagementSubscription();

  // The flag stays true during this first update(). That keeps selectSource() from calling
  // update() again or opening a stream, and lets updatePowerManagement() start the boot delay. A
  // repeated init() skips this step and relies on the repository's signal.
  if (_notInitialized) {
    update();
    _notInitialized = false;
  }

  auto* automation = context()->createStore<AutomationControlStore>(this, this->spaceLocator());
  setAutomationControlStore(automation);
  connect(automation, &AutomationControlStore::isEnabledChanged, this, [this](bool enabled) {
    if (!enabled) {
      setAutomationControlMode(false);
    }
  });
}

// Each early return leaves the properties as they were, so an empty list or one without a primary
// source does not wipe a cell that is already playing.
void PlayerStore::update() {
  if (!_repository) {
    return;
  }
  const QList<PlayerSourceData> sources = _repository->listSources(spaceLocator(), primaryEdgeID(), primaryChannelGUID());
  if (sources.isEmpty()) {
    return;
  }
  const auto primary = std::find_if(sources.begin(), sources.end(),
                                    [](const PlayerSourceData& source) { return source.sourceKind == kPrimarySource; });
  if (primary == sources.end()) {
    return;
  }
  // Has to come before the search for the current source, as it may change edgeID() and
  // channelGUID(), which that search compares with.
  updateAvailableSources(sources);
  const auto current = std::find_if(sources.begin(), sources.end(), [this](const PlayerSourceData& source) {
    return source.videoEdgeId == edgeID() && source.channelId == channelGUID();
  });
  if (current == sources.end()) {
    return;
  }
  applySource(*primary, *current);
  updatePowerManagement(*primary, *current);
  // Tested after applySource(), which sets hasSubStream(). A source with a single stream is moved
  // to "HQ" whatever quality was chosen for the previous one.
  if (!hasSubStream()) {
    setQuality(QStringLiteral("HQ"));
  }
  updateTimeZone(current->timezoneId);
  updateMainStreamSize(current->mainResolution);
}

// Name, audio and primary edge type describe the camera and come from the primary source; access,
// online state, bitrates and PTZ data come from the source being played. The microphone needs
// both: audio on the primary and a speaker on the current source.
void PlayerStore::applySource(const PlayerSourceData& primary, const PlayerSourceData& current) {
  // Each setter notifies at once, so a reaction to an earlier property sees the older values of the
  // later ones.
  setPrimaryEdgeType(primary.videoEdgeType);
  setIsChannelOnline(current.isChannelOnline);
  setIsEdgeOnline(current.isEdgeOnline);
  setIsMonoChannel(current.isMonoChannel);
  setIsZombieChannel(current.isZombieChannel);
  // In live mode a change here runs openLive() or reset() immediately. openLive() also tests
  // isZombieChannel(), so that flag has to be set first, or the decision would rest on its
  // previous value.
  setHasAccessToLive(current.hasAccessToLive);
  setHasAccessToArchive(current.hasAccessToArchive);
  setHasAccessToExportArchive(current.hasAccessToExportArchive);
  setHasAccessToSound(current.hasAccessToSound);
  setHasAccessToPtz(current.hasAccessToPtz);
  setHasAudio(primary.hasAudio);
  setHasMicrophone(primary.hasAudio && current.hasSpeaker);
  setHasSubStream(current.hasSubStream);
  setChannelName(primary.channelName);
  setHasObjectDetection(current.hasObjectDetection);
  setHasRingDetector(current.hasRingDetector);
  setPtzFlags(current.ptzFlags);
  _ptzPresetsLimit = current.ptzMaxPresets;
  setEdgeType(current.videoEdgeType);
  setAudioBitrate(current.audioBitrate);
  setMainBitrate(current.mainBitrate);
  setSubBitrate(current.subBitrate);
}

// A primary source with a pause interval marks the camera as power managed. During the boot delay
// the archive is assumed to exist: with hasArchive false and the timer running the property is
// true, and the update() at the timer's end sets it to false if the source still lists none.
void PlayerStore::updatePowerManagement(const PlayerSourceData& primary, const PlayerSourceData& current) {
  _powerManaged = primary.pauseInterval.has_value();
  if (!_powerManaged) {
    _bootTimer.stop();
  } else if (_notInitialized) {
    // Here only the first update() starts the delay; later ones would keep restarting it. A change
    // of source starts it from selectSource().
    scheduleBooting();
  }
  setHasArchive(isCloudArchiveSource() || current.hasArchive || _bootTimer.isActive());
}

// Sources are refreshed often while the zone seldom changes, so an unchanged name stops here and
// an open archive is not disturbed.
void PlayerStore::updateTimeZone(const QString& name) {
  if (name == _timeZoneName) {
    return;
  }
  _timeZoneName = name;
  const QTimeZone zone = VideoWall::Components::TimeZone::TimeZoneProvider::getTimeZone(_timeZoneName.toUtf8());
  if (zone != _timeZone) {
    _timeZone = zone;
  }
  // An archive already shown follows the edge's new zone (its days and hours are the edge's).
  if (ArchiveStore* archive = archiveStore()) {
    archive->setTimeZone(_timeZoneName);
  }
}

// Rebuilds the list of displayed sources and keeps the current choice if it is still among them.
// The map keys are read back by preferredSourceIndex() and selectSource(), so they must be changed
// in all three places.
void PlayerStore::updateAvailableSources(const QList<PlayerSourceData>& sources) {
  QVariantList available;
  bool selectedFound = false;
  for (const PlayerSourceData& source : sources) {
    if (!source.isDisplayed) {
      continue;
    }
    available.append(QVariantMap{{QStringLiteral("name"), source.videoEdgeName},
                                 {QStringLiteral("edgeID"), source.videoEdgeId},
                                 {QStringLiteral("channelGUID"), source.channelId},
                                 {QStringLiteral("isEdgeOnline"), source.isEdgeOnline},
                                 {QStringLiteral("type"), sourceTypeText(source.sourceKind)}});
    // The kind is compared too, so a source that keeps its ids but changes its kind counts as gone
    // and a new choice is made.
    selectedFound = selectedFound || (source.videoEdgeId == edgeID() && source.channelId == channelGUID() &&
                                      source.sourceKind == static_cast<int>(_sourceKind));
  }
  setAvailableSources(available);
  if (selectedFound) {
    return;
  }

  // Clearing the ids does two jobs: selectSource() cannot mistake the new choice for the current
  // one and return early, and ids still empty afterwards show that nothing was selected.
  setEdgeID({});
  setChannelGUID({});
  if (const std::optional<int> index = preferredSourceIndex(available)) {
    selectSource(*index);
  }
  if (channelGUID().isEmpty() || edgeID().isEmpty()) {
    qCCritical(player_store) << " Correct source was not found";
    // Takes the first displayed source as a last resort. With an empty list selectSource() ignores
    // the index and the ids stay empty.
    selectSource(0);
  }
}

// Returns an index into the given list, not into the repository's sources, which may also hold
// hidden ones. A complete preference must match exactly, with no fall back to a recorder. Without
// one the first recorder that is online wins: for a primary source, an offline recorder and an
// online recorder the result is 2.
std::optional<int> PlayerStore::preferredSourceIndex(const QVariantList& available) const {
  QString preferredEdge;
  QString preferredChannel;
  PlayerSourceType preferredType = kUnknownSource;
  if (const PlayerSettings* entry = playerSettings()) {
    preferredEdge = QString::fromStdString(entry->source_video_edge_id());
    preferredChannel = QString::fromStdString(entry->source_channel_id());
    preferredType = sourceTypeOf(QString::fromStdString(entry->source_type()));
  }
  // Start options replace the saved choice as a whole. If they are incomplete, the saved values
  // are not used to fill the gaps and the recorder rule applies.
  if (_startOptions) {
    preferredEdge = _startOptions->edgeId;
    preferredChannel = _startOptions->channelGuid;
    // The round trip through text turns a number outside the known kinds into kUnknownSource,
    // which then counts as no preference.
    preferredType = sourceTypeOf(sourceTypeText(_startOptions->sourceType));
  }
  const bool hasPreferred = !preferredEdge.isEmpty() && !preferredChannel.isEmpty() && preferredType != kUnknownSource;

  for (int index = 0; index < available.size(); ++index) {
    const QVariantMap entry = available.at(index).toMap();
    const PlayerSourceType type = sourceTypeOf(entry.value(QStringLiteral("type")).toString());
    const bool chosen =
        hasPreferred ? entry.value(QStringLiteral("edgeID")).toString() == preferredEdge &&
                           entry.value(QStringLiteral("channelGUID")).toString() == preferredChannel &&
                           type == preferredType
                     : type == kNvrSource && entry.value(QStringLiteral("isEdgeOnline")).toBool();
    if (chosen) {
      return index;
    }
  }
  return std::nullopt;
}

// The index refers to availableSources() as it stands now. The list and the entry are held as
// local copies, because update() below may replace the property while they are still in use.
void PlayerStore::selectSource(int index) {
  const QVariantList sources = availableSources();
  if (index < 0 || index >= sources.size()) {
    return;
  }
  const QVariantMap entry = sources.at(index).toMap();
  const QString type = entry.value(QStringLiteral("type")).toString();
  const QString edge = entry.value(QStringLiteral("edgeID")).toString();
  const QString channel = entry.value(QStringLiteral("channelGUID")).toString();
  // Selecting the source already in use must not restart its stream or mute its microphone.
  if (edge == edgeID() && channel == channelGUID() && type == getSourceType()) {
    return;
  }

  setEdgeID(edge);
  setChannelGUID(channel);
  setSourceType(type);
  // Derived from _sourceKind, so it has to follow setSourceType().
  setIsCloudArchiveSource(_sourceKind == kCloudArchiveSource);
  // An open microphone would otherwise carry over to the newly chosen source.
  setMuteMicrophone(true);
  // Skipped during the first update(), which is the caller then and applies the source itself.
  // Later the nested update() finds the new selection in the list and refreshes the properties
  // before the stream is opened below.
  if (!_notInitialized) {
    scheduleBooting();
    update();
  }
  setIsSimultaneousPlaybackSupported(_simultaneousPlaybackService != nullptr && !disableSimultaneousPlayback());
  // Reopens whatever the cell was showing, now from the new source. An empty mode means nothing
  // has been opened yet, so choosing a source does not start playback by itself.
  if (!mode().isEmpty() && !_notInitialized) {
    if (mode() == kLive) {
      openLive();
    } else if (mode() == kArchive) {
      openArchive();
    }
  }
  // An open PTZ store still points at the previous edge and channel, so it is given the new ids.
  if (PtzStore* ptz = ptzStore()) {
    initPtzStore(*ptz);
  }
  // Stored under the primary ids, so preferredSourceIndex() finds the choice again the next time
  // this camera is opened.
  if (!disableSourceSave()) {
    if (PlayerSettings* persisted = playerSettings()) {
      persisted->set_source_video_edge_id(edgeID().toStdString());
      persisted->set_source_channel_id(channelGUID().toStdString());
      persisted->set_source_type(getSourceType().toStdString());
    }
  }
}

QString PlayerStore::getSourceType() const {
  return sourceTypeText(_sourceKind);
}

// The text is reduced to a kind before it is stored, so an unrecognised one reads back as
// "unknown_source" and not as it was passed in.
void PlayerStore::setSourceType(QString sourceType) {
  if (sourceType == getSourceType()) {
    return;
  }
  _sourceKind = sourceTypeOf(sourceType);
  Q_EMIT sourceTypeChanged();
}

QTimeZone PlayerStore::timeZone() const {
  return _timeZone;
}

// Only a power-managed camera played directly needs time to boot; a recorder or cloud source
// answers for itself. A call while the delay runs starts it over.
void PlayerStore::scheduleBooting() {
  if (!_powerManaged || _sourceKind != kPrimarySource) {
    return;
  }
  qCDebug(player_store) << "schedule booting" << _bootTimer.interval() << edgeID() << channelGUID();
  _bootTimer.start();
}

// Serves both as the switch from archive to live and as the restart after a change of source, a
// return of access or a wake-up. The archive is closed first, and the mode is set before the
// preview, because showStoredPreview() drops its picture outside live mode.
void PlayerStore::openLive() {
  closeArchive();
  _localArchivePosition->Clear();
  _savedFilterMask = 255;
  setMode(kLive);
  if (hasAccessToLive() && !isZombieChannel()) {
    showPreview();
    // Gives the new stream its own grace period. Without the restart the next tick would measure
    // from the last frame before the switch and could report a stall at once.
    _lastFrameTimer.restart();
    _stallTimer.start();
    liveStore()->play(spaceLocator(), edgeID(), channelGUID(), QString());
    // Needed on each opening, as closeLive() writes the loading property directly and so ends the
    // earlier binding.
    bindLiveLoading();
    setIsEdgeSleeping(false);
    scheduleSleeping();
  } else {
    // Without access, or for a zombie channel, the mode is still live but the stream is reset, so
    // nothing of an earlier source goes on playing.
    closeLive();
  }
}

// A stall counts as loading only while the live store plays, whereas connecting counts regardless
// of frames. For example, a playing stream without frames past the threshold is loading, and the
// next shown frame clears _stalled and ends it.
void PlayerStore::bindLiveLoading() {
  LiveStore* live = liveStore();
  // A failed stream is not loading: the cell shows the failure until the stream connects again.
  bindableIsLoading().setBinding([this, live] {
    return !live->hasFailed() && ((_stalled.value() && live->isPlaying()) || live->isConnecting());
  });
}

void PlayerStore::closeLive() {
  liveStore()->reset();
  // This plain write also ends the binding made by bindLiveLoading(), so later changes in the live
  // store cannot switch loading back on for a closed stream.
  setIsLoading(false);
}

// Unlike reset(), this keeps the mode and the power subscription. A frame that still arrives
// afterwards starts both timers again through onFrame().
void PlayerStore::stop() {
  qCDebug(player_store) << "Player store stop";
  _stallTimer.stop();
  _lastFrameTimer.invalidate();
  liveStore()->stop();
  closeArchive();
}

// Returns the cell to live mode without playing. The power subscription goes as well;
// scheduleSleeping() makes a new one when playback is opened again.
void PlayerStore::reset() {
  qCDebug(player_store) << "Player store reset";
  setMode(kLive);
  _stallTimer.stop();
  _lastFrameTimer.invalidate();
  liveStore()->reset();
  closeArchive();
  dropPowerManagementSubscription();
}

void PlayerStore::setMute(bool mute) {
  setMuteAudio(mute);
}

// Adapts quality, mode, figures and panels to how the cell is shown. The rules compare the new
// visibility with _previousVisibility, which is empty before the first change.
void PlayerStore::onVisibilityChanged() {
  const QString current = visibility();
  if (current == kWindowed) {
    setPtzMode(false);
    setMuteMicrophone(true);
  }
  // Quality is worked out anew on entering the windowed view, on expanding from it and on the
  // first change. Going from fullscreen back to expanded keeps the quality the user had there.
  const bool recompute = current == kWindowed ||
                         (current == kExpanded && (_previousVisibility == kWindowed || _previousVisibility.isEmpty())) ||
                         _previousVisibility.isEmpty();
  if (recompute) {
    // With a sub stream, a windowed cell gets "LQ" unless mainStreamInWindowed() asks for the main
    // stream, and an expanded one gets "AQ".
    setQuality(qualityFor(hasSubStream(), current == kExpanded || mainStreamInWindowed()));
  }
  // Without simultaneous playback the archive is not carried into or out of the windowed view:
  // crossing that border in either direction returns the cell to live.
  if (!isSimultaneousPlaybackSupported() && mode() == kArchive &&
      (current == kWindowed || _previousVisibility == kWindowed)) {
    openLive();
  }
  // Figures are hidden in the windowed view; the change signal creates or deletes their store in
  // onMuteFiguresChanged().
  setMuteFigures(current == kWindowed);
  // Stored only after the tests above, which need the old value.
  _previousVisibility = current;

  AutomationControlStore* automation = automationControlStore();
  if (isAutomationControlEnabled() && (current == kExpanded || current == u"fullscreen") && automation) {
    automation->updateEnableStatus();
  } else {
    setAutomationControlMode(false);
  }
}

void PlayerStore::updateWindowedQuality() {
  if (visibility() == kWindowed) {
    setQuality(qualityFor(hasSubStream(), mainStreamInWindowed()));
  }
}

// Takes one decoded picture through format check, bookkeeping and display. The flag main says
// whether it belongs to the main stream, and a missing value is treated as not main.
void PlayerStore::onFrame(std::shared_ptr<AVFrame> frame, std::optional<bool> main) {
  QVideoSink* sink = videoSink();
  if (!sink) {
    qCCritical(player_store) << "no video sink";
    return;
  }
  QRhi* rhi = sink->rhi();
  auto buffer = std::make_unique<VideoBuffer>(frame, rhi);
  if (buffer->qtFormat() == QVideoFrameFormat::Format_Invalid) {
    // Nothing can show these pixels: the cell says so instead of staying black as if it played.
    qCWarning(player_store) << "Unsupported pixel format of the live video:"
                            << av_get_pix_fmt_name(static_cast<AVPixelFormat>(frame->format));
    // Remembers that support was withdrawn here and not by onCodecSupportChanged(). Only then may
    // the next showable frame restore it; otherwise a stray frame could overrule the status
    // reported by the stream.
    _unshowableFrame = true;
    setIsCodecSupported(false);
    return;
  }
  if (_unshowableFrame) {
    _unshowableFrame = false;
    setIsCodecSupported(true);
  }
  // Set only after the format check, so screenshots are taken from pictures that could be shown.
  setCurrentFrame(frame);
  _lastFrameTimer.restart();
  // The watch may be off, for instance after stop(). Once pictures come, it has to run so that a
  // later gap is noticed.
  if (!_stallTimer.isActive()) {
    _stallTimer.start();
  }
  _stalled = false;
  if (_powerSubscription && shouldSleepEdge()) {
    _powerSubscription->startSleepCountdown();
  }

  // The texture manager is made from the sink's QRhi with the first frame that has one and is then
  // handed to the following frames until releaseVideoSinkRhiResources() drops it. A frame without
  // a QRhi goes on without a manager if none exists yet, and the next frame tries again.
  if (_winEnhancements || !_textureManager) {
    if (rhi) {
      if (!_textureManager) {
        _textureManager = std::make_shared<TextureManager>(rhi);
      }
      buffer->setTextureManager(_textureManager);
    }
  } else {
    buffer->setTextureManager(_textureManager);
  }
  // The buffer's format carries its size, pixel format and colour space, transfer and range.
  _lastVideoFrame = QVideoFrame(std::move(buffer));
  // The frame is kept as well as shown: onVideoSinkChanged() replays it on a new sink, and the
  // preview stays away while it is valid.
  showOnSink(sink, _lastVideoFrame);
  // The sub stream may have another size, so only main stream frames may set the picture shape.
  if (main.value_or(false)) {
    updateAspectRatio();
  }
}

// Video, previews and blank pictures all take this route, so that a sink with a pacer gets none of
// them past it.
void PlayerStore::showOnSink(QVideoSink* sink, const QVideoFrame& frame) {
  if (auto* pacer = VideoWall::Components::VideoProcessing::FramePacer::of(sink)) {
    pacer->deliver(sink, frame);
  } else {
    sink->setVideoFrame(frame);
  }
}

// Learns the real shape from a live main stream frame. Saving it lets updateMainStreamSize() give
// the cell the right shape at the next start, before any frame has come.
void PlayerStore::updateAspectRatio() {
  const QSize size = _lastVideoFrame.size();
  if (aspectRatio() == size || mode() != kLive) {
    return;
  }
  if (PlayerSettings* entry = playerSettings()) {
    entry->set_main_stream_width(static_cast<std::uint32_t>(size.width()));
    entry->set_main_stream_height(static_cast<std::uint32_t>(size.height()));
  }
  setAspectRatio(size);
}

// The size saved from a real frame goes first, then the one the source reports, then the fallback.
// A saved 1920x1080 wins over a reported 640x360; with nothing saved and 0x0 reported the result
// is 14x9. The test for less than 1 also catches a default QSize, which is -1x-1.
void PlayerStore::updateMainStreamSize(QSize size) {
  if (mode() == kArchive) {
    return;
  }
  if (const PlayerSettings* entry = playerSettings();
      entry && entry->main_stream_width() != 0 && entry->main_stream_height() != 0) {
    size = QSize(static_cast<int>(entry->main_stream_width()), static_cast<int>(entry->main_stream_height()));
  }
  if (size.width() < 1 || size.height() < 1) {
    size = kFallbackAspectRatio;
  }
  setAspectRatio(size);
}

// An invalid timer means no frame has been timed, which counts as a stall. The flag is not cleared
// here: a shown frame does that, so loading ends with the picture and not with the next tick.
void PlayerStore::onStallTick() {
  if (_lastFrameTimer.isValid() && _lastFrameTimer.elapsed() < kStallThresholdMs) {
    return;
  }
  _stalled = true;
}

// The old sink's connections go first. Otherwise its frames would still change hasCurrentFrame
// after the cell has moved to another sink.
void PlayerStore::onVideoSinkChanged() {
  disconnect(_sinkDestroyedConnection);
  disconnect(_sinkFrameConnection);
  QVideoSink* sink = videoSink();
  if (!sink) {
    return;
  }
  _sinkDestroyedConnection = connect(sink, &QObject::destroyed, this, [this](QObject* object) {
    // By the time destroyed() is emitted the QVideoSink part is gone, so the object is only
    // compared by address and never used as a sink.
    if (static_cast<QObject*>(videoSink()) == object) {
      setVideoSink(nullptr);
    }
  });
  // Connected before the pictures below are sent, so that hasCurrentFrame follows them too.
  _sinkFrameConnection = connect(sink, &QVideoSink::videoFrameChanged, this,
                                 [this](const QVideoFrame& frame) { setHasCurrentFrame(frame.isValid()); });
  // The new sink may still hold a picture from elsewhere, so it is blanked before this player's
  // last frame, if any, is put back.
  showOnSink(sink, QVideoFrame());
  if (_lastVideoFrame.isValid()) {
    showOnSink(sink, _lastVideoFrame);
  }
}

// Fills the cell with a stored picture until the first video frame. Once a frame has been kept,
// the preview is skipped, as it would replace a newer picture with an older one.
void PlayerStore::showPreview() {
  QVideoSink* sink = videoSink();
  if (!hasAccessToLive() || _lastVideoFrame.isValid() || !isCodecSupported() || !sink) {
    return;
  }
  if (!_channelPreviewService) {
    qCWarning(player_store) << "ChannelPreviewService is not available";
    return;
  }
  std::optional<ChannelPreviewService::Preview> preview =
      _channelPreviewService->getPreview(spaceLocator(), edgeID(), channelGUID());
  // The chosen source may have no stored picture of its own, for instance a recorder, so the
  // camera's primary source is tried next. When both are the same, a second lookup would find
  // nothing new.
  if (!preview && (edgeID() != primaryEdgeID() || channelGUID() != primaryChannelGUID())) {
    preview = _channelPreviewService->getPreview(spaceLocator(), primaryEdgeID(), primaryChannelGUID());
  }
  if (!preview) {
    qCWarning(player_store) << "No preview found in storage for" << spaceLocator() << primaryEdgeID()
                            << primaryChannelGUID();
    return;
  }
  const auto& thumbnail = preview->thumbnail;
  if (thumbnail.format() != orvo::video::v1::metadata::Thumbnail::JPEG) {
    qCWarning(player_store) << "Unsupported thumbnail format for" << spaceLocator() << edgeID() << channelGUID()
                            << ": expected JPEG, got"
                            << QString::fromStdString(orvo::video::v1::metadata::Thumbnail::Format_Name(thumbnail.format()));
    return;
  }
  _previewDecode = CoroUtils::spawn(QtAsio::Executor<true>(this), showStoredPreview(thumbnail.data()));
}

// The bytes are taken by value, so the coroutine owns them while it is suspended and does not
// depend on the preview object of its caller.
boost::asio::awaitable<void> PlayerStore::showStoredPreview(std::string jpeg) {
  const QImage image = co_await pictureOffTheMainThread(jpeg);
  if (image.isNull()) {
    qCWarning(player_store) << "Failed to load image from data for" << spaceLocator() << edgeID() << channelGUID();
  }
  // The state is read after the wait, not before it: meanwhile the sink may have been replaced,
  // real video may have arrived or the cell may have gone to the archive. In each case the preview
  // has lost its place.
  QVideoSink* sink = videoSink();
  if (!sink || _lastVideoFrame.isValid() || mode() != kLive) {
    co_return;
  }
  showOnSink(sink, VideoWall::Components::VideoProcessing::imageToVideoFrame(image));
}

void PlayerStore::onStatistics(const std::string& json, const std::string& text, int number, bool live) {
  // Reports of the stream just left may still arrive after a switch, so one that does not match
  // the current mode is dropped.
  if (live != (mode() == kLive)) {
    return;
  }
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json));
  // Malformed JSON gives a null document, which is not an array, so the previous text stays on
  // screen.
  if (document.isArray()) {
    setVideoStatistics(_statistics.buildStatisticsString(document.array(), text, number));
  }
}

void PlayerStore::onCodecSupportChanged(Orvo::Driftwing::CodecSupport status) {
  setIsCodecSupported(status == Orvo::Driftwing::CodecSupport::kSupported);
}

void PlayerStore::onIsCodecSupportedChanged() {
  if (!isCodecSupported() && videoSink()) {
    // An empty frame removes the last picture, which would otherwise stand there as if the video
    // were still playing.
    showOnSink(videoSink(), QVideoFrame());
  }
  setMuteAudio(!isCodecSupported());
}

// In archive mode a change of live access has no effect until the user goes back, as openLive()
// tests it again. Losing it in live mode runs the full reset(), which also drops the power
// subscription.
void PlayerStore::onHasAccessToLiveChanged() {
  qCDebug(player_store) << "hasAccessToLive changed to" << (hasAccessToLive() ? "true" : "false");
  if (mode() != kLive) {
    return;
  }
  if (hasAccessToLive()) {
    openLive();
  } else {
    reset();
  }
}

// Entries are keyed by the primary ids, so the sources of one camera share an entry. The pointer
// leads into the persisted settings themselves: writes through it change them directly, and
// callers look it up anew instead of keeping it. It is null without a settings service or a
// matching entry, and callers must test for that.
PlayerStore::PlayerSettings* PlayerStore::playerSettings() const {
  if (!_settingsService) {
    return nullptr;
  }
  const std::string edge = primaryEdgeID().toStdString();
  const std::string channel = primaryChannelGUID().toStdString();
  for (PlayerSettings& entry : *_settingsService->persistedSettings()->mutable_ui()->mutable_player_settings()) {
    if (entry.video_edge_id() == edge && entry.channel_id() == channel) {
      return &entry;
    }
  }
  return nullptr;
}

// The last frame goes along with the manager, because its buffer was given that manager.
// Afterwards no screenshot can be taken until the next frame, which also creates a new manager if
// its sink has a QRhi.
void PlayerStore::releaseVideoSinkRhiResources() {
  _textureManager.reset();
  _lastVideoFrame = QVideoFrame();
  setCurrentFrame(nullptr);
}

// Frame and flag must change together. The screenshot binding watches _hasFrame, so a direct write
// to _currentFrame would leave it with an outdated answer.
void PlayerStore::setCurrentFrame(std::shared_ptr<AVFrame> frame) {
  _currentFrame = std::move(frame);
  _hasFrame = _currentFrame != nullptr;
}

// Subscribes under the primary ids, so a change of source does not need a new subscription. The
// old connections are cut before the new ones are made, and a null subscription leaves the player
// without sleep handling.
void PlayerStore::createPowerManagementSubscription() {
  if (!_powerManagementEnabled || !_powerManagementService) {
    return;
  }
  _powerSubscription = _powerManagementService->subscribe(
      QSourceId{spaceLocator(), primaryEdgeID(), primaryChannelGUID()}, _repository);
  disconnect(_powerSleepConnection);
  disconnect(_powerWakeUpConnection);
  if (!_powerSubscription) {
    return;
  }
  _powerSleepConnection =
      connect(_powerSubscription.get(), &PowerManagementSubscription::sleep, this, &PlayerStore::sleepEdge);
  _powerWakeUpConnection =
      connect(_powerSubscription.get(), &PowerManagementSubscription::wakeUp, this, &PlayerStore::wakeUpEdge);
}

// Disconnecting first matters if the subscription is shared: it may outlive this pointer and must
// no longer put this cell to sleep.
void PlayerStore::dropPowerManagementSubscription() {
  disconnect(_powerSleepConnection);
  disconnect(_powerWakeUpConnection);
  _powerSubscription.reset();
}

void PlayerStore::scheduleSleeping() {
  if (!_powerManagementEnabled) {
    return;
  }
  setIsEdgeSleeping(false);
  if (!_powerSubscription) {
    // The subscription may be missing after reset(), which drops it.
    createPowerManagementSubscription();
  }
  if (_powerSubscription && shouldSleepEdge()) {
    _powerSubscription->scheduleSleeping();
  }
}

// True for a power-managed camera in live mode, or in its own archive without an export. It is
// false for a recorder's or cloud archive, during an archive export and before a mode is set.
bool PlayerStore::shouldSleepEdge() const {
  if (!_powerManaged) {
    return false;
  }
  if (mode() == kLive) {
    return true;
  }
  // A recorder's archive does not need the camera awake; an export does.
  return mode() == kArchive && archiveStore() && _sourceKind == kPrimarySource && !exportMode();
}

// The mode stays as it is, and that is how wakeUpEdge() knows what to reopen. Live playback is
// closed completely, while the archive store remains and is told to sleep.
void PlayerStore::sleepEdge() {
  if (isEdgeSleeping()) {
    return;
  }
  if (mode() == kLive) {
    setIsEdgeSleeping(true);
    closeLive();
  } else if (mode() == kArchive && shouldSleepEdge()) {
    setIsEdgeSleeping(true);
    archiveStore()->sleepEdge();
  }
}

void PlayerStore::wakeUpEdge() {
  if (!_powerManagementEnabled || !isEdgeSleeping()) {
    return;
  }
  // Cleared before reopening, because opening changes properties that are themselves connected to
  // this method. Those nested calls then see an edge that is awake and return.
  setIsEdgeSleeping(false);
  if (mode() == kArchive) {
    openArchive();
  } else {
    openLive();
  }
}

// Keeps the PTZ store in step with the mode: it is created when PTZ opens on an online channel
// with access, and removed in the other cases, including when the mode is on but access is
// missing.
void PlayerStore::onPtzModeChanged() {
  if (ptzMode() && hasAccessToPtz() && isChannelOnline()) {
    if (ptzStore()) {
      return;
    }
    auto* store = context()->createStore<PtzStore>(this);
    // Initialised before it is published, so whoever reacts to the property finds a store with its
    // ids set.
    initPtzStore(*store);
    setPtzStore(store);
    return;
  }
  if (PtzStore* store = ptzStore()) {
    // Deletion is deferred, since this may run from inside a call of the store itself, while the
    // property becomes null right away.
    store->deleteLater();
    setPtzStore(nullptr);
  }
}

// Called for a new store and again by selectSource() when the source changes. With ptzFlags() of
// 0x47 the mask leaves 0x07, the lower three capabilities.
void PlayerStore::initPtzStore(PtzStore& store) const {
  // Only the six capability bits are the PTZ store's.
  store.init(_spaceLocatorUtf8, edgeID().toStdString(), channelGUID().toStdString(), windowId(),
             std::bitset<6>(ptzFlags() & 0x3fu), _ptzPresetsLimit);
}

void PlayerStore::onExportModeChanged(bool isActive) {
  qCInfo(player_store) << "Export mode changed to" << (isActive ? "true" : "false");
  // First, as whether the edge may sleep again depends on it.
  setExportMode(isActive);
  if (isActive) {
    // The edge must stay awake for the whole export.
    if (_powerSubscription) {
      // Locked before the wake-up, so that the edge cannot be sent back to sleep while the archive
      // is being reopened.
      _powerSubscription->lockSleeping();
    }
    wakeUpEdge();
  } else if (_powerSubscription) {
    _powerSubscription->unlockSleeping();
    setIsEdgeSleeping(false);
    if (shouldSleepEdge()) {
      _powerSubscription->scheduleSleeping();
    }
  }
  // Runs for the start and the end of an export, since both may change whether the cell takes part
  // in group playback.
  onSimultaneousPlaybackStateUpdateRequested();
}

// Losing the right ends a running export; regaining it does not start one again.
void PlayerStore::onHasAccessToExportArchiveChanged(bool hasAccess) {
  qCDebug(player_store) << "hasAccessToExport changed to" << (hasAccess ? "true" : "false");
  if (!hasAccess && exportMode()) {
    closeCalendarPopup();
    exportStore()->closeExport();
  }
}

void PlayerStore::onHasAccessToPtzChanged(bool hasAccess) {
  qCDebug(player_store) << "hasAccessToPtz changed to" << hasAccess;
  if (!hasAccess) {
    setPtzMode(false);
  }
}

// The figures store exists only while figures are shown. Deleting it also removes the connections
// made below, so the live and archive stores need no clean-up.
void PlayerStore::onMuteFiguresChanged(bool mute) {
  if (mute) {
    if (FiguresStore* figures = figuresStore()) {
      figures->deleteLater();
      setFiguresStore(nullptr);
    }
    return;
  }
  if (figuresStore()) {
    return;
  }
  auto* figures = new FiguresStore(this);
  figures->setLineFigureAllowed(environment::lineFigures());
  figures->enableDebugFigures(environment::debugDetector());
  figures->enableLineCrossingFigures(true);
  figures->enableObjectFigures(true);
  connect(liveStore(), &LiveStore::figuresData, figures, &FiguresStore::update);
  connect(liveStore(), &LiveStore::clearFigures, figures, &FiguresStore::clear);
  // An archive that is already open has to be connected here, as the figures store is newer than
  // it.
  if (ArchiveStore* archive = archiveStore()) {
    connectArchiveFigures(*archive, *figures);
  }
  setFiguresStore(figures);
}

void PlayerStore::reportUnavailable(const char* what) const {
  qCWarning(player_store) << what << "is not available in this player";
}

void PlayerStore::savePlayerMode() {
  _savedPlayerMode = mode();
}

// Returns to the archive only if that was the saved mode and simultaneous playback is supported;
// any other saved value, the empty one included, leads to live.
void PlayerStore::restorePlayerMode() {
  if (_savedPlayerMode.isEmpty()) {
    qCCritical(player_store) << "There is no saved player mode to restore";
  }
  if (_savedPlayerMode == kArchive && isSimultaneousPlaybackSupported()) {
    // The cell follows the group's or the shared position, not where it was before it was hidden.
    _localArchivePosition->Clear();
    openArchive();
  } else {
    openLive();
  }
  // A saved mode serves one restore; the next needs another savePlayerMode().
  _savedPlayerMode.clear();
}

// Without permission the state stays muted and a signal asks the interface to handle the request,
// so the microphone does not look open while it cannot record.
void PlayerStore::toggleMicro() {
  if (!hasMicrophone()) {
    return;
  }
  if (!_systemPermissionsService || !_systemPermissionsService->hasMicrophonePermission()) {
    Q_EMIT openRequestMicrophonePermissions();
    return;
  }
  setMuteMicrophone(!muteMicrophone());
}

void PlayerStore::muteMicro() {
  setMuteMicrophone(true);
}

void PlayerStore::requestMicroPermission() {
  if (!_systemPermissionsService) {
    return;
  }
  // The answer may come after this player is gone.
  _systemPermissionsService->requestMicrophonePermission([player = QPointer<PlayerStore>(this)] {
    if (player) {
      player->setMuteMicrophone(!player->muteMicrophone());
    }
  });
}

void PlayerStore::prepareScreenshot() {
  QDateTime time = QDateTime::currentDateTime();
  // A picture of the archive is named after the moment it shows, in that moment's recording zone.
  if (ArchiveStore* archive = archiveStore(); archive && mode() == kArchive) {
    // The position carries fractions of a second, and rounding down names the second being shown:
    // 100.9 becomes 100.
    const auto second = static_cast<int64_t>(std::floor(archive->positionTimestamp()));
    time = QDateTime::fromSecsSinceEpoch(second, archive->getVideoTimeZone(second));
  }
  if (!_currentFrame) {
    qCWarning(player_store) << "Invalid frame for screenshot";
    return;
  }
  // Holds on to the frame of this moment. Playback continues behind the file dialog, and without
  // this share the saved picture would be whichever one is current when the dialog closes.
  _pendingScreenshotFrame = _currentFrame;
  Q_EMIT openScreenshotFileDialog(_screenshotService->path(channelName(), context()->locale(), time, "png"));
}

void PlayerStore::discardScreenshot() {
  _pendingScreenshotFrame.reset();
}

void PlayerStore::saveScreenshot(const QUrl& fileUrl) {
  // An invalid URL is treated as a cancelled dialog: the held frame is released without an error.
  if (!fileUrl.isValid()) {
    discardScreenshot();
    return;
  }
  if (!_pendingScreenshotFrame) {
    qCWarning(player_store) << "Invalid frame for screenshot";
    return;
  }
  _screenshotService->save(_pendingScreenshotFrame, fileUrl, [self = QPointer<PlayerStore>(this)](bool written) {
    if (self && !written) {
      Q_EMIT self->screenshotFailed();
    }
  });
  discardScreenshot();
}

// Opens at the archive's position, or at the present moment outside the archive, expressed in the
// edge's time zone so that the marked day matches its recordings.
void PlayerStore::openCalendarPopup() {
  QDateTime moment = QDateTime::currentDateTimeUtc();
  if (const ArchiveStore* archive = archiveStore(); archive && mode() == kArchive) {
    moment = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::floor(archive->positionTimestamp())),
                                           QTimeZone::UTC);
  }
  openCalendarPopup(moment.toTimeZone(_timeZone), true);
}

void PlayerStore::openCalendarPopup(qlonglong utcTimeStamp, bool leftSideJump) {
  openCalendarPopup(QDateTime::fromSecsSinceEpoch(utcTimeStamp, QTimeZone::UTC).toTimeZone(_timeZone), leftSideJump);
}

void PlayerStore::openCalendarPopup(const QDateTime& dateTime, bool leftSideJump) {
  // A calendar opened again replaces the one still shown.
  if (ICalendarStore* previous = calendarStore()) {
    previous->deleteLater();
  }
  auto* calendar = context()->createStore<ICalendarStore>(this);
  calendar->init(dateTime);
  if (ArchiveStore* archive = archiveStore(); archive && archive->isPlaying()) {
    // The call toggles, so it is made only for a playing archive; a paused one would start.
    archive->togglePlay();
  }
  // The side to jump to is captured when the calendar opens, as the signal brings only the date.
  // The archive store is read after openArchive(), which may create it, and can still be null.
  connect(calendar, &ICalendarStore::jumpToDate, this, [this, leftSideJump](const QDateTime& date) {
    openArchive(date.toMSecsSinceEpoch());
    ArchiveStore* archive = archiveStore();
    if (!archive) {
      return;
    }
    // A group moves together: the service takes the whole group to the day.
    if (isSimultaneousPlaybackSupported() && _simultaneousPlaybackService && archive->isSimultaneousPlaybackActive()) {
      _simultaneousPlaybackService->requestSimultaneousCalendarJump(date.toMSecsSinceEpoch());
    } else {
      Q_EMIT archive->returnToBounds(leftSideJump);
    }
  });
  // Published before the request starts, because requestCalendar() delivers its records to
  // calendarStore().
  setCalendarStore(calendar);
  _calendarRequest = CoroUtils::spawn(QtAsio::Executor<true>(this), requestCalendar());
}

void PlayerStore::closeCalendarPopup() {
  // Cancelled first, so that an answer still on its way has no closed calendar to look for.
  _calendarRequest.cancel();
  if (ICalendarStore* calendar = calendarStore()) {
    calendar->deleteLater();
    setCalendarStore(nullptr);
  }
}

// A missing service is thrown into the same handler as a failed request. Either way the calendar
// stays open, just without records.
boost::asio::awaitable<void> PlayerStore::requestCalendar() {
  qCDebug(player_store) << "Request calendar";
  try {
    if (!_calendarService) {
      throw std::runtime_error("No calendar service");
    }
    const CalendarService::Request request =
        calendarRequest(spaceLocator(), edgeID(), channelGUID(), isCloudArchiveSource());
    const CalendarService::Response response = co_await _calendarService->loadCalendar(request);
    const std::optional<QVariantMap> records = calendarRecords(response);
    // Looked up after the wait, since the user may have closed or reopened the calendar in the
    // meantime.
    if (ICalendarStore* calendar = calendarStore(); records && calendar) {
      qCDebug(player_store) << "Calendar data" << *records;
      calendar->updateRecords(*records);
    }
  } catch (const std::exception& error) {
    qCDebug(player_store) << "cal req error" << error.what();
  }
}

// The request names the primary edge and channel, not the source being played, so it asks for the
// camera whichever source is selected.
void PlayerStore::openAccessRequestPopup() {
  if (!isAccessRequestPossible()) {
    return;
  }
  // A popup opened again replaces the one still shown.
  closeAccessRequestPopup();
  auto* store = context()->createStore<RequestAccessInSpaceStore>(this);
  connect(store, &RequestAccessInSpaceStore::closeAccessRequestPopup, this, &PlayerStore::closeAccessRequestPopup);
  store->init(windowId(), _spaceLocatorUtf8, primaryEdgeID(), primaryChannelGUID());
  setRequestAccessInSpaceStore(store);
}

// Does nothing when no popup is shown, so openAccessRequestPopup() can call it without a test.
void PlayerStore::closeAccessRequestPopup() {
  if (RequestAccessInSpaceStore* store = requestAccessInSpaceStore()) {
    // The popup may close from inside the store's own request.
    disconnect(store, nullptr, this, nullptr);
    store->deleteLater();
    setRequestAccessInSpaceStore(nullptr);
  }
}


}  // namespace desktop::videowall
