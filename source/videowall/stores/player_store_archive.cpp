// The player store's archive path: opening, making and closing the cell's archive store.

#include "player_store.h"

#include "archive_store.h"
#include "live_store.h"
#include "player_store_log.h"
#include "videowall/configuration/environment.h"
#include "videowall/services/store_context_service/store_factories/archive_store_factory.h"

#include <QDateTime>

#include <stdexcept>

namespace desktop::videowall {

namespace {

const QString kArchiveMode = QStringLiteral("archive");

// Edges whose offline stretches shorter than 30 s are not drawn: they sleep between events.
bool cutsShortOfflines(const QString& edgeType) {
  return edgeType == u"DOORBELL" || edgeType == u"INDOOR" || edgeType == u"BATTERY_MODEL_28";
}

}  // namespace

// Passes only the current moment, converted to the recording's zone, and leaves the other two
// values empty. The archive does not start playing by itself.
void PlayerStore::openArchive() {
  // Without a saved position the archive opens at the present day in the recording's zone.
  openArchive(ArchiveStore::InitialTime{QDateTime::currentDateTimeUtc().toTimeZone(_timeZone), std::nullopt,
                                        std::nullopt},
              false);
}

// Opens at a given moment, passing it in whole seconds together with the start of its day. For
// 1700000000000 ms in a UTC+2 zone the local time is 00:13:20 on 15 November 2023, so the position
// is 1700000000 and midnight is 800 seconds earlier, 1699999200.
void PlayerStore::openArchive(long long mSecsTimestampUtc) {
  const QDateTime target = QDateTime::fromMSecsSinceEpoch(mSecsTimestampUtc, _timeZone);
  // Midnight is taken in the recording's zone; the machine's own zone could place the moment on
  // another day.
  const QDateTime midnight(target.date(), QTime(0, 0), _timeZone);
  openArchive(ArchiveStore::InitialTime{target, static_cast<double>(target.toSecsSinceEpoch()),
                                        static_cast<double>(midnight.toSecsSinceEpoch())},
              false);
}

void PlayerStore::openArchive(const ArchiveStore::InitialTime& initialTime, bool playOnStart) {
  liveStore()->reset();
  setIsLoading(false);
  setMode(kArchiveMode);
  // The mode has already changed at this point, so a cell without access or without a recording
  // still ends up in archive mode, with any earlier archive closed.
  if (!hasAccessToArchive() || !hasArchive()) {
    closeArchive();
    return;
  }
  initArchive();
  // The store can be absent even now, as initArchive() returns without one when creation throws.
  if (ArchiveStore* archive = archiveStore()) {
    archive->start(initialTime, playOnStart);
  }
}

// The bindings keep following the player: each is evaluated again when a property it reads
// changes, so no further calls are needed. They capture the player by pointer, which therefore has
// to outlive the archive store.
void PlayerStore::initGenericStore(ArchiveStore* store) {
  connect(store, &ArchiveStore::videoFrame, this, &PlayerStore::onFrame);
  connect(store, &ArchiveStore::statisticsChanged, this, &PlayerStore::onStatistics);
  connect(store, &ArchiveStore::codecSupportChanged, this, &PlayerStore::onCodecSupportChanged);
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

void PlayerStore::initArchive() {
  // Set first, because the kind of factory and the bitrate handling below are chosen from it.
  setIsCloudArchive(isCloudArchiveSource());
  // The old store must go before a new one is set, otherwise its pointer would be overwritten and
  // it would never be told to shut down.
  closeArchive();
  const QSourceId key{spaceLocator(), edgeID(), channelGUID()};
  const bool noReminder = disableAiReminder() || environment::isAiReportReminderOff();
  const bool cloud = isCloudArchive();
  ArchiveStore* archive = nullptr;
  try {
    archive = context()->createStore<ArchiveStore>(this, key, noReminder,
                                                   cloud ? ArchiveStoreFactory::kCloud : ArchiveStoreFactory::kWebRtc);
  } catch (const std::runtime_error&) {
    // The context logged why; the cell stays in archive mode without an archive.
    return;
  }
  if (cloud) {
    // The sum of both bitrates times 1000: 2000 for video and 64 for audio give 2064000. The
    // connections use the archive as context, so they also end with it, and the handles are kept
    // so closeArchive() can cut them earlier.
    const auto updateBitrate = [this, archive] { archive->setMainBitrate((mainBitrate() + audioBitrate()) * 1000U); };
    _archiveBitrateConnections[0] = connect(this, &IPlayerStore::mainBitrateChanged, archive, updateBitrate);
    _archiveBitrateConnections[1] = connect(this, &IPlayerStore::audioBitrateChanged, archive, updateBitrate);
    // The connections fire only on later changes, so the present value is passed once by hand.
    updateBitrate();
    setArchiveStore(archive);
    setHasStatistics(false);
  } else {
    setArchiveStore(archive);
  }
  archive->setPrimary(primaryEdgeID(), primaryChannelGUID(), primaryEdgeType());
  initGenericStore(archive);
  archive->bindableUseAmPm().setBinding([this] { return useAmPm(); });
  archive->bindableLocale().setBinding([this] { return locale(); });
  archive->bindableWindowId().setBinding([this] { return windowId(); });
  archive->bindableVisibility().setBinding([this] { return visibility(); });
  archive->bindableUniquePlayerId().setBinding([this] { return uniquePlayerId(); });
  archive->bindableIsMonoChannel().setBinding([this] { return isMonoChannel(); });
  if (cutsShortOfflines(primaryEdgeType())) {
    archive->setCutOfflineThreshold(30);
  }
  archive->setTimeZone(_timeZoneName);
  connect(archive, &ArchiveStore::requestEdgeWakeUp, this, &PlayerStore::onWakeUpRequested);
  // The player's loading state now mirrors the archive's. The binding holds a raw pointer to the
  // archive and must be gone before that object is deleted; closeArchive() sees to it.
  bindableIsLoading().setBinding([archive] { return archive->isLoading(); });
  update();
  setMuteMicrophone(true);
  setIsEdgeSleeping(false);
}

// Does nothing when no archive is open, so callers need not check first.
void PlayerStore::closeArchive() {
  ArchiveStore* archive = archiveStore();
  if (!archive) {
    return;
  }
  // Writing a plain value removes the binding that initArchive() installed, so the loading state
  // no longer reads from the archive about to be deleted.
  setIsLoading(false);
  for (QMetaObject::Connection& connection : _archiveBitrateConnections) {
    // Disconnecting an empty or already ended connection has no effect, so this also suits an
    // archive that set up no bitrate updates.
    disconnect(connection);
  }
  archive->beforeDelete();
  // Deletion waits for the event loop because this can run inside a signal of the same archive:
  // requestEdgeWakeUp leads through onWakeUpRequested() and openArchive() to here.
  archive->deleteLater();
  setArchiveStore(nullptr);
}

// Acts only while the edge is marked as sleeping. The mark is cleared before opening, so a
// repeated request finds it off and is ignored.
void PlayerStore::onWakeUpRequested(ArchiveStore::InitialTime time, bool play, bool alignPosition) {
  if (!isEdgeSleeping()) {
    return;
  }
  setIsEdgeSleeping(false);
  openArchive(time, play);
  if (alignPosition) {
    // Opening has replaced the archive store, so the pointer is fetched anew; it is null if access
    // is missing or creation failed.
    if (ArchiveStore* archive = archiveStore()) {
      Q_EMIT archive->returnToBounds(true);
    }
  }
}

}  // namespace desktop::videowall
