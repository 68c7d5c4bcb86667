// The player store's archive path: opening, making and closing the cell's archive store.

#include "player_store.h"

#include "live_store.h"
#include "player_store_log.h"
#include "videowall/configuration/environment.h"
#include "videowall/services/settings_service/settings_service.h"
#include "videowall/services/store_context_service/store_factories/archive_store_factory.h"
#include "videowall/stores/archive/archive_store.h"
#include "videowall/stores/player/figures_store.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <google/protobuf/util/time_util.h>
#include "videowall/stores/archive/export_store.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include <stdexcept>

namespace desktop::videowall {

namespace {

using google::protobuf::util::TimeUtil;

const QString kArchiveMode = QStringLiteral("archive");

// Microseconds of a position, cut toward zero and held within what a protobuf timestamp can carry
// (years 1 to 9999); not a number counts as the epoch.
int64_t toMicros(double seconds) {
  // The first and last whole second of that range. At the upper end the product is about 2.5e17
  // microseconds, well inside int64_t, so the clamp also keeps the cast below from overflowing;
  // infinities end up on a bound.
  constexpr double kFirst = -62135596800.0;
  constexpr double kLast = 253402300799.0;
  // Tested first because not a number compares false with both bounds: clamp would hand it
  // through, and casting it to an integer is undefined.
  if (std::isnan(seconds)) {
    return 0;
  }
  // Clamp, scale, then cut: 1.5 becomes 1500000, and -0.0000015 becomes -1, not -2.
  return static_cast<int64_t>(std::trunc(std::clamp(seconds, kFirst, kLast) * 1e6));
}

// Edges whose offline stretches shorter than 30 s are not drawn: they sleep between events.
bool cutsShortOfflines(const QString& edgeType) {
  return edgeType == u"DOORBELL" || edgeType == u"INDOOR" || edgeType == u"BATTERY_MODEL_28";
}

}  // namespace

// Picks the start from three sources in turn: this cell's own recent position, the shared one from
// the settings, then the present moment. The own position is used even when
// disableArchivePosSave() is set, as saveArchivePosition keeps writing it; the flag only shuts out
// the shared one.
void PlayerStore::openArchive() {
  // Whole seconds only; the nanos of the timestamp are dropped.
  const auto seconds = [](const google::protobuf::Timestamp& time) { return static_cast<double>(time.seconds()); };
  ArchiveStore::InitialTime initialTime;
  if (const std::optional<ArchivePosition> own = getSavedArchivePosition()) {
    // The cell returns where it was.
    initialTime = {QDateTime::fromSecsSinceEpoch(own->cursor_timestamp().seconds(), _timeZone),
                   seconds(own->cursor_timestamp()), seconds(own->timeline_left_timestamp())};
  } else if (const ArchivePosition* shared = disableArchivePosSave() ? nullptr : getArchivePosition();
             shared && shared->timeline_left_timestamp().seconds() >= 1 && shared->cursor_timestamp().seconds() >= 1) {
    // Where any cell was lately.
    initialTime = {QDateTime::fromSecsSinceEpoch(shared->cursor_timestamp().seconds(), _timeZone),
                   seconds(shared->cursor_timestamp()), seconds(shared->timeline_left_timestamp())};
  } else {
    // Only the date is filled in here; the two numeric fields keep the defaults of InitialTime.
    initialTime.time = QDateTime::currentDateTimeUtc().toTimeZone(_timeZone);
  }
  openArchive(initialTime, false);
}

// Opens at a given instant with the timeline's left edge at midnight of that day in the cell's
// zone, not in UTC. At UTC+2, 1700000000000 is 00:13:20 local time, so the cursor is 1700000000
// and the left edge 1699999200, 800 seconds earlier.
void PlayerStore::openArchive(long long mSecsTimestampUtc) {
  const QDateTime target = QDateTime::fromMSecsSinceEpoch(mSecsTimestampUtc, _timeZone);
  const QDateTime midnight(target.date(), QTime(0, 0), _timeZone);
  openArchive(ArchiveStore::InitialTime{target, static_cast<double>(target.toSecsSinceEpoch()),
                                        static_cast<double>(midnight.toSecsSinceEpoch())},
              false);
}

// The other overloads and the wake-up path end here. The order matters: initArchive makes the
// store, makeSimultaneousPlaybackSetup registers it with the group, and only then is it started.
void PlayerStore::openArchive(const ArchiveStore::InitialTime& initialTime, bool playOnStart) {
  liveStore()->reset();
  setIsLoading(false);
  // Set before the access checks, so that a refused cell stays in archive mode;
  // onHasAccessToArchiveChanged and onHasArchiveChanged act only in that mode and can open the
  // archive later.
  setMode(kArchiveMode);
  if (!hasAccessToArchive() || !hasArchive()) {
    closeArchive();
    return;
  }
  initArchive();
  makeSimultaneousPlaybackSetup();
  ArchiveStore* archive = archiveStore();
  // Still null when initArchive could not create the store.
  if (!archive) {
    return;
  }
  // In a running group both initialTime and playOnStart are ignored: onSimultaneousArchiveOpen
  // starts the archive at the group's position with play off.
  if (isSimultaneousPlaybackSupported() && _simultaneousPlaybackService &&
      _simultaneousPlaybackService->isPlaybackActive()) {
    // A running group decides where the cell opens.
    onSimultaneousArchiveOpen(_simultaneousPlaybackService->getSimultaneousTimelineData(),
                              static_cast<double>(_simultaneousPlaybackService->getSimultaneousPositionMsecs()));
  } else {
    archive->start(initialTime, playOnStart);
  }
}

// Replaces whatever archive the cell has with a new, wired but not yet started one; openArchive
// starts it. If creation throws, archiveStore() stays null, because closeArchive has already
// cleared it.
void PlayerStore::initArchive() {
  setIsCloudArchive(isCloudArchiveSource());
  closeArchive();
  const QSourceId key{spaceLocator(), edgeID(), channelGUID()};
  const bool noReminder = disableAiReminder() || environment::isAiReportReminderOff();
  const bool cloud = isCloudArchive();
  ArchiveStore* archive = nullptr;
  // Only std::runtime_error and its subclasses are absorbed; other exceptions travel on to the
  // caller.
  try {
    archive = context()->createStore<ArchiveStore>(this, key, noReminder,
                                                   cloud ? ArchiveStoreFactory::kCloud : ArchiveStoreFactory::kWebRtc);
  } catch (const std::runtime_error&) {
    // The context logged why; the cell stays in archive mode without an archive.
    return;
  }
  if (cloud) {
    // Sums both rates and scales by 1000: a main rate of 2000 and an audio rate of 64 give
    // 2064000. The archive is the context object of both connections, so they cannot outlive it.
    const auto updateBitrate = [this, archive] { archive->setMainBitrate((mainBitrate() + audioBitrate()) * 1000U); };
    _archiveBitrateConnections[0] = connect(this, &IPlayerStore::mainBitrateChanged, archive, updateBitrate);
    _archiveBitrateConnections[1] = connect(this, &IPlayerStore::audioBitrateChanged, archive, updateBitrate);
    // The signals report only later changes, so the present sum is handed over once by hand,
    // before the store is published.
    updateBitrate();
    setArchiveStore(archive);
    setHasStatistics(false);
  } else {
    setArchiveStore(archive);
  }
  ExportStore* exports = exportStore();
  exports->setCloudArchive(cloud);
  archive->setPrimary(primaryEdgeID(), primaryChannelGUID(), primaryEdgeType());
  initGenericStore(archive);
  // Bindings instead of copies let the archive follow later changes of the cell's bindable
  // properties. Writing a plain value to one of these on the archive would drop its binding.
  archive->bindableUseAmPm().setBinding([this] { return useAmPm(); });
  archive->bindableLocale().setBinding([this] { return locale(); });
  archive->bindableWindowId().setBinding([this] { return windowId(); });
  archive->bindableVisibility().setBinding([this] { return visibility(); });
  archive->bindableUniquePlayerId().setBinding([this] { return uniquePlayerId(); });
  archive->bindableIsMonoChannel().setBinding([this] { return isMonoChannel(); });
  // Decided once per archive from the primary edge's type; a later change of type takes effect
  // only with the next initArchive.
  if (cutsShortOfflines(primaryEdgeType())) {
    archive->setCutOfflineThreshold(30);
  }
  // The mask lives in the cell because the archive store is replaced on each opening. It is
  // restored before filterMaskChanged is connected below, so the restore itself is not reported
  // back.
  archive->setFilterMask(_savedFilterMask);
  archive->setTimeZone(_timeZoneName);
  // This handler and the next two each write a single field of the position; saveArchivePosition
  // applies that write to the cell's copy and, where allowed, to the shared one.
  connect(archive, &ArchiveStore::positionTimestampChanged, this, [this](double seconds) {
    saveArchivePosition([seconds](ArchivePosition& position) {
      *position.mutable_cursor_timestamp() = TimeUtil::MicrosecondsToTimestamp(toMicros(seconds));
    });
  });
  connect(archive, &ArchiveStore::currentTimelineLeftTimestampChanged, this, [this](double seconds) {
    saveArchivePosition([seconds](ArchivePosition& position) {
      *position.mutable_timeline_left_timestamp() = TimeUtil::MicrosecondsToTimestamp(toMicros(seconds));
    });
  });
  connect(archive, &ArchiveStore::currentZoomLevelChanged, this, [this](int zoom) {
    saveArchivePosition([zoom](ArchivePosition& position) { position.set_zoom_level(static_cast<uint32_t>(zoom)); });
  });
  connect(archive, &ArchiveStore::filterMaskChanged, this, [this](int mask) { _savedFilterMask = mask; });
  connect(archive, &ArchiveStore::showControls, this, &IPlayerStore::showControls);
  connect(archive, &ArchiveStore::requestEdgeWakeUp, this, &PlayerStore::onWakeUpRequested);
  if (FiguresStore* figures = figuresStore()) {
    connectArchiveFigures(*archive, *figures);
  }
  // Seeds the export store with the present value; the connection after it carries the changes.
  exports->setIsEdgeSupportsDirectExport(archive->isEdgeSupportsDirectExport());
  connect(archive, &ArchiveStore::isEdgeSupportsDirectExportChanged, exports,
          &ExportStore::setIsEdgeSupportsDirectExport);
  // The archive plays within the interval being chosen for export.
  archive->bindablePlayingInterval().setBinding([exports] {
    // Reading both ends inside the binding makes it run again when either changes. Ends of 1000
    // and 5000 give that interval; equal or reversed ends, such as 5000 and 5000, give a default
    // Interval.
    const qint64 start = exports->startDateTs();
    const qint64 end = exports->endDateTs();
    return start < end ? Timeline::Interval(start, end) : Timeline::Interval();
  });
  exports->setStore(archive);
  // From here the cell's loading state mirrors the archive's. The lambda holds a raw pointer,
  // which is why closeArchive sets a plain value before it lets the archive go.
  bindableIsLoading().setBinding([archive] { return archive->isLoading(); });
  update();
  setMuteMicrophone(true);
  // Cleared before openArchive goes on to makeSimultaneousPlaybackSetup, which turns away a cell
  // whose edge is asleep.
  setIsEdgeSleeping(false);
  scheduleSleeping();
}

// Lets the figures overlay follow the archive: new data is drawn, a clear request empties it, and
// it pauses and resumes with playback.
void PlayerStore::connectArchiveFigures(ArchiveStore& archive, FiguresStore& figures) {
  connect(&archive, &ArchiveStore::figuresData, &figures, &FiguresStore::update);
  connect(&archive, &ArchiveStore::clearFigures, &figures, &FiguresStore::clear);
  // With figures as the context object, the connection ends when either store is destroyed, so the
  // captured reference is not used after that.
  connect(&archive, &ArchiveStore::isPlayingChanged, &figures,
          [&figures](bool playing) { playing ? figures.resume() : figures.pause(); });
}

// Applies write to the cell's own position and then, unless saving is disabled or there are no
// settings, to the shared one. The callback can therefore run twice and must give the same result
// on both. Each call renews saved_at for the whole position, even if only the zoom changed.
void PlayerStore::saveArchivePosition(const std::function<void(ArchivePosition&)>& write) {
  // Read once, so both copies carry the same saved_at.
  const google::protobuf::Timestamp now = TimeUtil::MillisecondsToTimestamp(_now().toMSecsSinceEpoch());
  write(*_localArchivePosition);
  *_localArchivePosition->mutable_saved_at() = now;
  if (disableArchivePosSave() || !_settingsService) {
    return;
  }
  ArchivePosition& shared = *_settingsService->persistedSettings()->mutable_ui()->mutable_archive_position();
  write(shared);
  *shared.mutable_saved_at() = now;
}

bool PlayerStore::isFresh(const ArchivePosition& position) const {
  // A position never saved counts as saved at the epoch.
  const std::chrono::milliseconds age(_now().toMSecsSinceEpoch() - TimeUtil::TimestampToMilliseconds(position.saved_at()));
  // The limit is inclusive: an age of exactly kArchivePositionLifetime still counts as fresh.
  return age <= kArchivePositionLifetime;
}

// Hands out a copy, and only if it is fresh and both timestamps are above zero. A cell that has
// saved just its zoom level has a cursor of 0 and so gets nullopt.
std::optional<PlayerStore::ArchivePosition> PlayerStore::getSavedArchivePosition() const {
  const ArchivePosition& own = *_localArchivePosition;
  if (!isFresh(own) || own.cursor_timestamp().seconds() <= 0 || own.timeline_left_timestamp().seconds() <= 0) {
    return std::nullopt;
  }
  return own;
}

// Despite being const, this edits the settings: a missing or stale shared position is cleared
// before null is returned. A non-null result points into the settings message, so use it at once
// and do not keep it.
PlayerStore::ArchivePosition* PlayerStore::getArchivePosition() const {
  if (!_settingsService) {
    return nullptr;
  }
  auto* ui = _settingsService->persistedSettings()->mutable_ui();
  if (ui->has_archive_position() && isFresh(ui->archive_position())) {
    return ui->mutable_archive_position();
  }
  ui->clear_archive_position();
  return nullptr;
}

// The own zoom level counts only if getSavedArchivePosition accepts the whole position and the
// level is not 0, the protobuf default for a field never set. A shared level of 0 is raised to 1,
// which is also the final fallback.
int PlayerStore::initialTimelineZoomLevel() const {
  if (const std::optional<ArchivePosition> own = getSavedArchivePosition(); own && own->zoom_level() != 0) {
    return static_cast<int>(own->zoom_level());
  }
  if (const ArchivePosition* shared = getArchivePosition(); shared && !disableArchivePosSave()) {
    return std::max(1, static_cast<int>(shared->zoom_level()));
  }
  return 1;
}

void PlayerStore::onHasAccessToArchiveChanged(bool hasAccess) {
  if (mode() != kArchiveMode) {
    return;
  }
  // openArchive checks access and availability itself, so gaining access while hasArchive() is
  // false ends in closeArchive.
  hasAccess ? openArchive() : closeArchive();
}

void PlayerStore::onHasArchiveChanged(bool available) {
  if (mode() != kArchiveMode) {
    return;
  }
  // The mirror case: an archive that appears while access is denied is not opened either.
  available ? openArchive() : closeArchive();
}

// Does nothing without an archive, so it can be called repeatedly. The mode is left alone; only
// the store and its ties to the playback group go.
void PlayerStore::closeArchive() {
  ArchiveStore* archive = archiveStore();
  if (!archive) {
    return;
  }
  setIsLoading(false);
  // The archive lives on until its deferred deletion, so its bitrate updates are cut now. Entries
  // that hold no live connection, as with a WebRTC archive, just make disconnect return false.
  for (QMetaObject::Connection& connection : _archiveBitrateConnections) {
    disconnect(connection);
  }
  archive->beforeDelete();
  // Deletion is deferred because this can run inside a signal of the same archive:
  // requestEdgeWakeUp leads through onWakeUpRequested, openArchive and initArchive to here.
  // Deleting at once would destroy the sender during its own emission.
  archive->deleteLater();
  // Cleared before the clean-up, so a service signal arriving meanwhile finds no archive in the
  // guarded handlers.
  setArchiveStore(nullptr);
  makeSimultaneousPlaybackCleanUp();
}

// Enters the cell into the simultaneous-playback group and connects both sides. When a condition
// fails it returns before touching the archive or the service, and the cell plays alone.
void PlayerStore::makeSimultaneousPlaybackSetup() {
  ArchiveStore* archive = archiveStore();
  ISimultaneousPlaybackService* service = _simultaneousPlaybackService;
  // A cloud archive can join with its edge offline; a WebRTC one needs the edge online. The
  // containsPlayer test keeps a cell from being added, and its signals connected, twice.
  if (!isSimultaneousPlaybackSupported() || !archive || !service || !(isCloudArchive() || isEdgeOnline()) ||
      exportStore()->exportMode() || isEdgeSleeping() || service->containsPlayer(uniquePlayerId())) {
    return;
  }
  archive->simultaneousPause();
  ISimultaneousPlaybackService::SimultaneousPlayer player;
  player.type = ISimultaneousPlaybackService::kLoading;
  player.archiveType =
      isCloudArchive() ? ISimultaneousPlaybackService::kCloudArchive : ISimultaneousPlaybackService::kWebrtcArchive;
  // Seconds to milliseconds: 12.5 becomes 12500.
  player.positionMsecs = static_cast<std::int64_t>(archive->positionTimestamp() * 1000);
  player.availableSpeeds = archive->getEdgeAvailableVideoPlaybackSpeed();
  player.windowId = windowId();
  service->addActivePlayer(uniquePlayerId(), player);
  // Kept in a variable so that the seeding decision and the status given to the archive below
  // agree. When the group is already active its view is left as it is.
  const bool active = service->isPlaybackActive();
  if (!active) {
    // The first cell seeds the group's timeline view.
    service->updateTimelineVisibleRange(archive->visibleRange());
    service->updateTimelineZoomValue(initialTimelineZoomLevel());
    service->updateTimelineLeftTimestamp(archive->currentTimelineLeftTimestamp());
    service->updateTimelineFilterMask(archive->filterMask());
    service->updatePlayingSpeed(archive->getPlaySpeed());
  }
  // Connected after the seeding, so signals the service raises during it do not come back to this
  // cell's new handlers.
  makeSimultaneousPlaybackConnections();
  // The archive is told both states directly, since it was not listening when the service last
  // announced them.
  archive->simultaneousPlaybackActiveStatusUpdate(active);
  archive->simultaneousPlayingStatusUpdate(service->isArchivePlaying());
}

// Leaves the group and applies again, so the conditions in makeSimultaneousPlaybackSetup are
// judged afresh: a WebRTC cell whose edge went offline is not added back.
void PlayerStore::onSimultaneousPlaybackStateUpdateRequested() {
  if (!archiveStore() || disableSimultaneousPlayback() || !isSimultaneousPlaybackSupported()) {
    return;
  }
  makeSimultaneousPlaybackCleanUp();
  makeSimultaneousPlaybackSetup();
  if (_simultaneousPlaybackService && _simultaneousPlaybackService->isPlaybackActive()) {
    onSimultaneousArchiveOpen(_simultaneousPlaybackService->getSimultaneousTimelineData(),
                              static_cast<double>(_simultaneousPlaybackService->getSimultaneousPositionMsecs()));
  }
}

// Needs a non-null archive and service, which makeSimultaneousPlaybackSetup has checked. First the
// archive's view changes are sent to the service, then the service's commands are routed back to
// the archive.
void PlayerStore::makeSimultaneousPlaybackConnections() {
  ArchiveStore* archive = archiveStore();
  ISimultaneousPlaybackService* service = _simultaneousPlaybackService;
  // Stores the handle for makeSimultaneousPlaybackCleanUp; a failed connect converts to false and
  // is not stored.
  const auto keep = [this](QMetaObject::Connection connection) {
    if (connection) {
      _simultaneousConnections.push_back(std::move(connection));
    }
  };
  using Service = ISimultaneousPlaybackService;
  keep(connect(archive, &ArchiveStore::visibleRangeChanged, service, &Service::updateTimelineVisibleRange));
  keep(connect(archive, &ArchiveStore::currentZoomLevelChanged, service, &Service::updateTimelineZoomValue));
  keep(connect(archive, &ArchiveStore::filterMaskChanged, service, &Service::updateTimelineFilterMask));
  keep(connect(archive, &ArchiveStore::isTimelineDraggingChanged, service, &Service::updateTimelineDragStatus));
  keep(connect(archive, &ArchiveStore::currentTimelineLeftTimestampChanged, service,
               &Service::updateTimelineLeftTimestamp));
  keep(connect(archive, &ArchiveStore::returnToBounds, service, &Service::requestSimultaneousReturnToBounds));

  // Every reaction needs the archive store; a signal naming a player acts only on this one.
  const auto onArchive = [this](auto action) {
    return [this, action](auto&&... args) {
      if (ArchiveStore* current = archiveStore()) {
        action(*current, args...);
      }
    };
  };
  // The leading id is compared and removed: an action is given only the remaining arguments, and
  // another cell's id has no effect.
  const auto own = [this](auto action) {
    return [this, action](const QString& id, auto&&... args) {
      ArchiveStore* current = archiveStore();
      if (current && id == uniquePlayerId()) {
        action(*current, args...);
      }
    };
  };
  keep(connect(service, &Service::syncTimelineView, this,
               onArchive([this](ArchiveStore&, Service::TimelineSyncData data) { onTimelineUpdateRequested(data); })));
  keep(connect(service, &Service::simultaneousCalendarJump, this,
               onArchive([this](ArchiveStore&, Service::TimelineSyncData data, int64_t msecs) {
                 onSimultaneousArchiveOpen(data, static_cast<double>(msecs));
               })));
  keep(connect(service, &Service::simultaneousPlayingStatusUpdate, this,
               own([](ArchiveStore& a, bool playing) { a.simultaneousPlayingStatusUpdate(playing); })));
  keep(connect(service, &Service::syncAllPlayersPlayingStatus, this,
               onArchive([](ArchiveStore& a, bool playing) { a.simultaneousPlayingStatusUpdate(playing); })));
  keep(connect(service, &Service::syncAllPlayersPosition, this,
               onArchive([](ArchiveStore& a, int64_t msecs) { a.simultaneousPositionUpdate(msecs, false, false); })));
  keep(connect(service, &Service::simultaneousPlayerPositionUpdate, this,
               own([](ArchiveStore& a, int64_t msecs, bool isTruePlayer, bool animate) {
                 // The flag is passed on inverted: for the true player the archive gets false, the
                 // same value syncAllPlayersPosition passes above.
                 a.simultaneousPositionUpdate(msecs, !isTruePlayer, animate);
               })));
  keep(connect(service, &Service::simultaneousSeek, this,
               own([](ArchiveStore& a, int64_t msecs, bool ignore) { a.simultaneousSeek(msecs, ignore); })));
  keep(connect(service, &Service::togglePlayStandalonePlayer, this,
               onArchive([](ArchiveStore& a) { a.togglePlay(); })));
  keep(connect(service, &Service::simultaneousPlay, this,
               own([](ArchiveStore& a, double speed, bool ignore) { a.simultaneousPlay(speed, ignore); })));
  keep(connect(service, &Service::simultaneousPause, this, own([](ArchiveStore& a) { a.simultaneousPause(); })));
  keep(connect(service, &Service::syncAllPlayersSimultaneousPlaybackStatus, this,
               onArchive([](ArchiveStore& a, bool active) { a.simultaneousPlaybackActiveStatusUpdate(active); })));
  keep(connect(service, &Service::simultaneousPlaybackStatusUpdate, this,
               own([](ArchiveStore& a, bool active) { a.simultaneousPlaybackActiveStatusUpdate(active); })));
  keep(connect(service, &Service::simultaneousDummyPlayerSet, this,
               own([](ArchiveStore& a) { a.simultaneousDummyPlayerSetup(); })));
  keep(connect(service, &Service::simultaneousDummyPlayerReset, this,
               own([](ArchiveStore& a) { a.simultaneousDummyPlayerClenUp(); })));
  keep(connect(service, &Service::availableVideoPlaybackSpeedsChanged, this,
               onArchive([](ArchiveStore& a, std::set<double> speeds) { a.updateAvailablePlaybackSpeeds(speeds); })));
  keep(connect(service, &Service::simultaneousVideoPlaybackSpeedChanged, this,
               onArchive([](ArchiveStore& a, double speed) { a.simultaneousPlaySpeedUpdate(speed); })));
  keep(connect(service, &Service::setStandalonePlayerVideoPlaybackSpeed, this,
               onArchive([](ArchiveStore& a, double speed) { a.setPlaySpeed(speed); })));
}

// Undoes the group setup. The player is removed from the service whether or not it had joined, and
// the list ends empty for the next setup.
void PlayerStore::makeSimultaneousPlaybackCleanUp() {
  if (_simultaneousPlaybackService) {
    _simultaneousPlaybackService->removeActivePlayer(uniquePlayerId());
  }
  for (QMetaObject::Connection& connection : _simultaneousConnections) {
    // Needed before clear(): destroying a Connection handle does not break the connection it
    // stands for.
    disconnect(connection);
  }
  _simultaneousConnections.clear();
}

// Starts the archive, paused, at the group's position. A position of 1700000005500 ms with a left
// edge of 1700000000 starts at 1700000005.5 s, while the date is taken from the left edge.
void PlayerStore::onSimultaneousArchiveOpen(ISimultaneousPlaybackService::TimelineSyncData data, double positionMsecs) {
  ArchiveStore* archive = archiveStore();
  if (!archive || !_simultaneousPlaybackService) {
    return;
  }
  const QDateTime target =
      QDateTime::fromSecsSinceEpoch(static_cast<long long>(data.leftTimestamp), QTimeZone::UTC).toTimeZone(_timeZone);
  archive->start(ArchiveStore::InitialTime{target, positionMsecs / 1000.0, data.leftTimestamp}, false);
  // start() receives only times here; the group's filter and zoom reach the archive through
  // onTimelineUpdateRequested once the service syncs.
  _simultaneousPlaybackService->requestTimelineSync();
}

// Brings the archive's timeline in line with the group's, touching only what differs. The
// archive's own changes are forwarded to the service, so passing on equal values would invite
// needless rounds between the two.
void PlayerStore::onTimelineUpdateRequested(ISimultaneousPlaybackService::TimelineSyncData data) {
  ArchiveStore* archive = archiveStore();
  if (!archive) {
    return;
  }
  if (archive->filterMask() != data.filterMask) {
    archive->setFilterMask(data.filterMask);
  }
  if (archive->currentZoomLevel() != data.zoomValue) {
    Q_EMIT archive->updateZoom(data.zoomValue);
  }
  const double left = archive->currentTimelineLeftTimestamp();
  // Not a number is unequal even to itself, so if either side holds it the left edge is always
  // sent.
  if (left != data.leftTimestamp || std::isnan(left) || std::isnan(data.leftTimestamp)) {
    Q_EMIT archive->updateTimelineLeftTs(data.leftTimestamp);
  }
}

// Reopens the archive at the requested time once a sleeping, power-managed edge is to be woken;
// otherwise the request is ignored.
void PlayerStore::onWakeUpRequested(ArchiveStore::InitialTime time, bool play, bool alignPosition) {
  if (!_powerManagementEnabled || !isEdgeSleeping()) {
    return;
  }
  // Cleared first, so a repeated request returns at the check above.
  setIsEdgeSleeping(false);
  openArchive(time, play);
  if (alignPosition) {
    // Fetched anew because openArchive has replaced the store that sent the request, and may have
    // left none.
    if (ArchiveStore* archive = archiveStore()) {
      Q_EMIT archive->returnToBounds(true);
    }
  }
}

}  // namespace desktop::videowall
