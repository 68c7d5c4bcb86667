/*
 * Turns a chosen time interval of the archive into an export, either downloaded directly from the
 * video edge or ordered through the cloud service. The wiring made in the constructor recomputes
 * the derived properties whenever the interval, the export mode or the followed archive store
 * changes. Both kinds of export take their time ranges from getVideoRanges, so gaps in the
 * recording are not requested. A direct export is handed over and forgotten, while a cloud export
 * runs as a coroutine that reports its outcome. Leaving export mode resets the interval to zero,
 * so the ranges must be read before that.
 */
#include "videowall/stores/archive/export_store_impl.h"

#include "videowall/services/direct_export_archive_service/direct_export_archive_service.h"
#include "videowall/services/push_service/i_push_service.h"
#include "videowall/services/request_services/export_archive_outcome.h"
#include "videowall/services/request_services/export_archive_service.h"
#include "videowall/utils/default_save_folder.h"

#include <coro_utils/spawn.h>
#include <qt_asio/executor.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

Q_LOGGING_CATEGORY(lcExportStore, "export_store")

namespace desktop::videowall {

namespace {

// Least time between two seeks; requests made meanwhile replace one another in _pendingSeekTs.
constexpr std::chrono::milliseconds kSeekThrottle{100};
constexpr double kCloudExportMaxDuration = 900;
constexpr double kDirectExportMaxDuration = 86400;

// Cuts the first and the last interval of the set to range; one that does not meet range stays.
void alignIntervals(const Timeline::Interval& range, ExportStoreImpl::IntervalSet& set) {
  // front() and back() below need at least one element.
  if (set.empty()) {
    return;
  }
  // Elements of a set cannot be changed in place, so the work is done on a copy and the set is
  // refilled. With the range 100 to 200, the set {50-120, 150-260} becomes {100-120, 150-200}. For
  // a single interval both pointers name the same element, and cutting it twice changes nothing
  // more.
  std::vector<Timeline::Interval> intervals(set.begin(), set.end());
  for (Timeline::Interval* end : {&intervals.front(), &intervals.back()}) {
    const Timeline::Interval cut = *end & range;
    if (!boost::icl::is_empty(cut)) {
      *end = cut;
    }
  }
  set.clear();
  for (const Timeline::Interval& interval : intervals) {
    set.add(interval);
  }
}

// Neither a folder separator nor a drive or time separator may reach a file name.
QString sanitizedFileName(QString name) {
  // Short date formats often contain both characters: "1/2/24 10:30" becomes "1_2_24 10_30". The
  // expression is static, so it is built once.
  static const QRegularExpression kForbidden(QStringLiteral("[%1]").arg(QRegularExpression::escape("/:")));
  return name.replace(kForbidden, QStringLiteral("_"));
}

}  // namespace

// The three services are kept by reference and must outlive this store.
ExportStoreImpl::ExportStoreImpl(IPushService& pushService, DirectExportArchiveService& directExportService,
                                 ExportArchiveService& exportArchiveService, std::function<QString()> makeRequestId,
                                 AbstractStore* parent)
    : ExportStore(parent),
      _pushService(pushService),
      _directExportService(directExportService),
      _exportArchiveService(exportArchiveService),
      _makeRequestId(std::move(makeRequestId)) {
  // Single shot: archiveSeek starts the timer again after a seek, so it stays idle when nothing is
  // waiting.
  _seekTimer.setSingleShot(true);
  _seekTimer.setInterval(kSeekThrottle);
  connect(&_seekTimer, &QTimer::timeout, this, &ExportStoreImpl::archiveSeek);

  connect(this, &ExportStore::storeChanged, this, &ExportStoreImpl::onStoreChanged);
  // Either end of the interval affects both the recorded length and the displayed dates.
  for (auto signal : {&ExportStore::startDateTsChanged, &ExportStore::endDateTsChanged}) {
    connect(this, signal, this, &ExportStoreImpl::setRequestPossibility);
    connect(this, signal, this, &ExportStoreImpl::updateExportDate);
  }
  // Each switch of the mode takes sound and quality afresh from the archive store, replacing what
  // was set for the previous export.
  connect(this, &ExportStore::exportModeChanged, this, &ExportStoreImpl::updateExportPreferences);
  connect(this, &ExportStore::exportModeChanged, this, &ExportStoreImpl::onExportModeChanged);

  // _cloudArchive is a QProperty, so setCloudArchive re-evaluates this binding by itself. A
  // recording on the edge still goes through the cloud service when the edge cannot export
  // directly.
  bindableIsCloudExport().setBinding([this] { return _cloudArchive.value() || !isEdgeSupportsDirectExport(); });
  // Builds on the binding above: the limit is 900 for a cloud export and 86400 for a direct one,
  // and it follows when the kind of export changes.
  bindableExportMaxDuration().setBinding(
      [this] { return isCloudExport() ? kCloudExportMaxDuration : kDirectExportMaxDuration; });
}

QString ExportStoreImpl::createUUID() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Moves the subscriptions from the previous archive store to the new one, which may be null.
// Without the disconnects a store that is no longer shown would keep triggering updates here.
void ExportStoreImpl::onStoreChanged(ArchiveStore* store) {
  for (const QMetaObject::Connection& connection : _storeConnections) {
    disconnect(connection);
  }
  _storeConnections.clear();
  if (store) {
    // Keeps the handle of the connection, so that the next change of store can undo it.
    auto follow = [this, store](auto signal, auto slot) {
      _storeConnections.push_back(connect(store, signal, this, slot));
    };
    follow(&ArchiveStore::timelineUpdated, &ExportStoreImpl::setRequestPossibility);
    follow(&ArchiveStore::filterMaskChanged, &ExportStoreImpl::setRequestPossibility);
    follow(&ArchiveStore::muteAudioChanged, &ExportStoreImpl::updateExportPreferences);
    follow(&ArchiveStore::qualityChanged, &ExportStoreImpl::updateExportPreferences);
    follow(&ArchiveStore::hasAccessToSoundChanged, &ExportStoreImpl::updateExportPreferences);
    follow(&ArchiveStore::timeZoneMapUpdated, &ExportStoreImpl::updateExportDate);
    follow(&ArchiveStore::timeZoneChanged, &ExportStoreImpl::updateExportDate);
    follow(&ArchiveStore::useAmPmChanged, &ExportStoreImpl::updateExportDate);
    follow(&ArchiveStore::localeChanged, &ExportStoreImpl::updateExportDate);
    follow(&ArchiveStore::positionTimestampChanged, &ExportStoreImpl::updateExportModePossibility);
    follow(&ArchiveStore::rangeChanged, &ExportStoreImpl::updateExportModePossibility);
    follow(&ArchiveStore::timelineUpdated, &ExportStoreImpl::updateExportModePossibility);
    // The player deletes a closed archive store without telling us: never reach it afterwards.
    _storeConnections.push_back(connect(store, &QObject::destroyed, this, [this, store] {
      // The object is already being destroyed here, so its address may be compared but its methods
      // must not be called. The check leaves a newer store in place.
      if (this->store() == store) {
        setStore(nullptr);
      }
    }));
  }
  // Runs for a null store too, which turns the request off.
  setRequestPossibility();
}

// Entering the mode needs no work here; leaving it clears the interval and gives the side bar back
// its earlier state.
void ExportStoreImpl::onExportModeChanged(bool exportMode) {
  if (exportMode) {
    return;
  }
  // Zero stands for an unset end. The change signals of these setters lead to
  // setRequestPossibility, which then refuses the request.
  setStartDateTs(0);
  setEndDateTs(0);
  Q_EMIT showSideBar(_sideBarWasShown);
  _sideBarWasShown = false;
}

void ExportStoreImpl::openExport(bool sideBarIsHidden) {
  setExportMode(true);
  // Held until onExportModeChanged hands it back. With sideBarIsHidden false the flag is true, and
  // leaving the mode emits showSideBar(true).
  _sideBarWasShown = !sideBarIsHidden;
}

void ExportStoreImpl::closeExport() {
  if (exportMode()) {
    setExportMode(false);
  }
}

void ExportStoreImpl::setCloudArchive(bool cloudArchive) {
  _cloudArchive.setValue(cloudArchive);
}

// Needs a store; the callers check for one first. The items are not cut to the interval here, so
// the callers do that themselves.
Timeline::TimelineItems ExportStoreImpl::recordedItems() const {
  // Offline stretches are no video, and only the kinds the user's filter shows count.
  return store()->getActivities(Timeline::Interval(startDateTs(), endDateTs()),
                                store()->filterMask() & ~(1 << Timeline::kOffline));
}

// Allows a request when the interval holds at least exportMinDuration seconds of recording. The
// length of the interval itself does not count: a long one over a gap is refused.
void ExportStoreImpl::setRequestPossibility() {
  if (!store() || startDateTs() <= 0 || endDateTs() <= 0 || startDateTs() >= endDateTs()) {
    setIsRequestPossible(false);
    return;
  }
  double recorded = 0;
  for (const auto& [interval, kind] : recordedItems()) {
    // Enough has been found, so the remaining items cannot change the answer.
    if (recorded >= exportMinDuration()) {
      break;
    }
    // Counts just the part inside the interval: for 100 to 200, an item from 90 to 130 adds
    // min(130, 200) - max(90, 100) = 30 seconds.
    recorded +=
        static_cast<double>(std::min(interval.upper(), endDateTs()) - std::max(interval.lower(), startDateTs()));
  }
  setIsRequestPossible(exportMinDuration() <= recorded);
}

// The zone is looked up for the very second being printed, so the two ends of an interval can have
// different offsets, for instance across a clock change. Needs a store.
QString ExportStoreImpl::formatTimestamp(const QString& format, int64_t seconds) const {
  const QLocale locale = store()->locale();
  return locale.toString(QDateTime::fromSecsSinceEpoch(seconds, store()->getVideoTimeZone(seconds)), format);
}

void ExportStoreImpl::updateExportDate() {
  // While the timeline range has no size the earlier strings stay as they are.
  if (!store() || store()->range().width() <= 0 || store()->range().height() <= 0) {
    return;
  }
  const QString format = dateTimeFormat(store()->locale().dateFormat(QLocale::ShortFormat), store()->useAmPm());
  setStartDateString(formatTimestamp(format, startDateTs()));
  setEndDateString(formatTimestamp(format, endDateTs()));
}

void ExportStoreImpl::updateExportPreferences() {
  if (!store()) {
    return;
  }
  // Sound is preselected when it is both unmuted and permitted.
  setWithAudio(!store()->muteAudio() && store()->hasAccessToSound());
  // The result later picks the main or the sub stream, and with it the bitrate used for the space
  // estimate.
  setInHighQuality(store()->quality() == QStringLiteral("AQ") || store()->quality() == QStringLiteral("HQ"));
}

// Export mode can be entered when the playback position lies in a playable activity of at least
// exportMinDuration seconds.
void ExportStoreImpl::updateExportModePossibility() {
  if (!store()) {
    setIsExportModePossible(false);
    return;
  }
  const double position = store()->positionTimestamp();
  const auto activity =
      store()->findPlayableActivity(static_cast<ArchiveStore::Timestamp>(std::floor(position)), true, false);
  const auto second = static_cast<long long>(position);
  // The upper bound is exclusive: in an activity from 100 to 160, position 159.7 counts as second
  // 159 and passes, while 160 does not.
  setIsExportModePossible(activity && activity->interval.lower() <= second && second < activity->interval.upper() &&
                          static_cast<double>(activity->interval.upper() - activity->interval.lower()) >=
                              exportMinDuration());
}

ExportStoreImpl::IntervalSet ExportStoreImpl::getVideoRanges() const {
  IntervalSet ranges;
  if (!store()) {
    return ranges;
  }
  // The kind is dropped, since an export needs to know when there is video and not why it was
  // recorded.
  for (const auto& [interval, kind] : recordedItems()) {
    ranges.add(interval);
  }
  // The set is ordered, so just its first range can begin before the interval and just its last
  // can run past it.
  alignIntervals(Timeline::Interval(startDateTs(), endDateTs()), ranges);
  return ranges;
}

// Returns audio first, then video. For a video range of 100 to 200 and sound at 90-120 and
// 150-260, the sound is cut to 100-120 and 150-200, which gives {70, 100}. Needs a store.
std::pair<double, double> ExportStoreImpl::getAVDurationInSeconds() const {
  double audio = 0;
  double video = 0;
  const IntervalSet& audioFrames = store()->getAudioFrames();
  for (const Timeline::Interval& range : getVideoRanges()) {
    video += static_cast<double>(boost::icl::length(range));
    IntervalSet audioRanges;
    for (const Timeline::Interval& frames : audioFrames) {
      // Frames outside the range must stay out of the set, because alignIntervals leaves an
      // interval that misses the range uncut and it would be counted in full.
      if (boost::icl::intersects(frames, range)) {
        audioRanges.add(frames);
      }
    }
    alignIntervals(range, audioRanges);
    audio += static_cast<double>(boost::icl::length(audioRanges));
  }
  return {audio, video};
}

// Estimates the size from bitrate and recorded seconds and compares it with the free space of the
// target volume. Without a store the estimate is zero.
bool ExportStoreImpl::hasSpaceInStorage(const QUrl& filePath) const {
  double neededMegabytes = 0;
  if (store()) {
    const auto [audio, video] = getAVDurationInSeconds();
    // Bitrates are kbit/s: divided by 1000 and by 8 they are megabytes per second.
    const uint32_t videoBitrate = inHighQuality() ? mainBitrate() : subBitrate();
    // At 4000 kbit/s, 60 seconds of video need 4000 / 1000 * 0.125 * 60 = 30 megabytes.
    neededMegabytes = videoBitrate / 1000.0 * 0.125 * video;
    if (withAudio()) {
      neededMegabytes += audioBitrate() / 1000.0 * 0.125 * audio;
    }
  }
  // The folder is examined and not the file, which usually does not exist yet.
  const QStorageInfo volume(QFileInfo(filePath.toLocalFile()).absolutePath());
  // A volume we cannot read about is not a reason to refuse the export.
  if (!volume.isValid()) {
    return true;
  }
  // The integer division rounds free space down to whole megabytes of a million bytes, the unit of
  // the estimate. The comparison is strict: 30 free megabytes do not suffice for an estimate of
  // 30.
  return static_cast<double>(volume.bytesAvailable() / 1'000'000) > neededMegabytes;
}

bool ExportStoreImpl::isBusyDownloading() const {
  if (!store()) {
    // With no store there is no source to ask about, and the answer is busy rather than free.
    return true;
  }
  const QSourceId source = store()->getSourceId();
  return _directExportService.isBusyDownloading(source.channelId, source.videoEdgeId, source.spaceId);
}

QString ExportStoreImpl::getFileName() const {
  if (!store()) {
    return {};
  }
  const QString format = store()->locale().dateTimeFormat(QLocale::ShortFormat);
  // The three values go in through one arg call: with chained calls a "%1" inside a channel name
  // would be taken for a placeholder. The finished name is sanitized as a whole, which covers the
  // channel name and both dates.
  return sanitizedFileName(QStringLiteral("%0 %1 - %2.mp4")
                               .arg(channelName(), formatTimestamp(format, startDateTs()),
                                    formatTimestamp(format, endDateTs())));
}

QUrl ExportStoreImpl::suggestSaveFile() const {
  // The folder of the last export wins; the default one is worked out just when there is none.
  QString folder = _directExportService.lastExportFolder;
  if (folder.isEmpty()) {
    folder = defaultSaveFolder(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation), lcExportStore());
  }
  return QUrl::fromLocalFile(folder + QLatin1Char('/') + getFileName());
}

bool ExportStoreImpl::isFileNameEmpty(const QUrl& filePath) const {
  // baseName stops at the first dot, so ".mp4" counts as empty. Decoding turns "%20" into a space
  // first, so that trimming also catches a name made of blanks.
  return QFileInfo(filePath.path(QUrl::FullyDecoded)).baseName().trimmed().isEmpty();
}

void ExportStoreImpl::startDirectExport(const QUrl& filePath) {
  if (!store() || filePath.isEmpty()) {
    return;
  }
  // Read while export mode is still on, since leaving it sets both ends to zero.
  const IntervalSet ranges = getVideoRanges();
  if (ranges.empty()) {
    return;
  }
  const QSourceId source = store()->getSourceId();
  const QFileInfo file(filePath.toLocalFile());
  DirectExportArchiveService::DirectExportRequest request;
  request.requestId = _makeRequestId();
  request.windowId = windowId();
  request.channelGuid = source.channelId;
  request.edgeId = source.videoEdgeId;
  request.spaceId = source.spaceId;
  request.inHighQuality = inHighQuality();
  request.withAudio = withAudio();
  // The user chose and confirmed this very file in the dialog; only the suggested name is made safe.
  request.filePath = file.absoluteFilePath();
  // Each recorded range is passed on separately, with its bounds as seconds since the epoch.
  for (const Timeline::Interval& range : ranges) {
    request.ranges.emplace_back(std::chrono::seconds(range.lower()), std::chrono::seconds(range.upper()));
  }
  request.status = DirectExportArchiveService::kDownloading;
  _directExportService.startDirectExport(request);
  // Comes last, as the slots it triggers wipe the interval the request was built from.
  setExportMode(false);
}

void ExportStoreImpl::startCloudExport() {
  if (!store() || startDateTs() == 0 || endDateTs() == 0) {
    return;
  }
  // Taken now and moved into the coroutine, so later changes of the interval do not alter the
  // running export.
  IntervalSet ranges = getVideoRanges();
  if (ranges.empty()) {
    return;
  }
  // One at a time: a new task in the handle would drop the running one before it shows its answer.
  if (_cloudExportRunning) {
    qCWarning(lcExportStore) << "A cloud export is already running";
    return;
  }
  // Set before the spawn because the coroutine clears the flag itself; set afterwards, it could
  // overwrite that and block later exports.
  _cloudExportRunning = true;
  _cloudExportTask = CoroUtils::spawn(QtAsio::Executor<true>(this), runCloudExport(std::move(ranges)));
}

// Takes the ranges by value, so they live in the coroutine frame and not in a caller that has
// already returned.
boost::asio::awaitable<void> ExportStoreImpl::runCloudExport(IntervalSet ranges) {
  const QSourceId source = store()->getSourceId();
  ExportArchiveService::Request request;
  request.mutable_space_locator()->set_space_id(source.spaceId.toStdString());
  request.set_video_edge_id(source.videoEdgeId.toStdString());
  request.set_channel_id(source.channelId.toStdString());
  for (const Timeline::Interval& range : ranges) {
    auto* exportRange = request.add_export_ranges();
    exportRange->mutable_min_value()->set_seconds(range.lower());
    exportRange->mutable_max_value()->set_seconds(range.upper());
  }
  using systems::orvo::api::desktop::v2::common::video::StreamType;
  using systems::orvo::api::desktop::v2::common::video::VideoSourceType;
  request.set_stream_type(inHighQuality() ? StreamType::ST_MAIN : StreamType::ST_SUB);
  request.set_with_audio(withAudio());
  request.set_with_figures(false);
  // Differs from isCloudExport: an edge without direct export goes through the cloud service, yet
  // its recording is still read from the edge.
  request.set_video_source_type(_cloudArchive.value() ? VideoSourceType::VIDEO_SOURCE_TYPE_CLOUD_ARCHIVE
                                                      : VideoSourceType::VIDEO_SOURCE_TYPE_VIDEO_EDGE);
  ExportArchiveService::Response response;
  try {
    response = co_await _exportArchiveService.exportArchive(request);
  } catch (const std::exception& error) {
    // Needed on this way out as well, or no further cloud export could start. Export mode stays
    // on, so the interval is kept for another attempt.
    _cloudExportRunning = false;
    // The user asked for an export: a call that never got an answer must not pass in silence.
    qCCritical(lcExportStore) << "Cloud export failed:" << error.what();
    Q_EMIT _pushService.buildSnackbar(QStringLiteral("ERROR_NOT_SET"), false, windowId());
    co_return;
  }
  // Cleared before the outcome is handled, because the limit case returns early.
  _cloudExportRunning = false;
  const ExportArchiveOutcome outcome = exportArchiveOutcome(response);
  switch (outcome.kind) {
    case ExportArchiveOutcome::Kind::kAccepted:
      Q_EMIT _pushService.showSnackbar(outcome.titleKey, outcome.descriptionKey, true, windowId());
      break;
    case ExportArchiveOutcome::Kind::kLimitDialog:
      // The user may shorten the interval and try again.
      openExportsLimitExceededDialog(outcome.titleKey, outcome.descriptionKey, outcome.waitValue);
      co_return;
    case ExportArchiveOutcome::Kind::kNegativeNotification:
      Q_EMIT _pushService.buildSnackbar(outcome.titleKey, false, windowId());
      break;
  }
  // Reached after an accepted export and after a negative notification; the limit dialog returns
  // before it and keeps the interval.
  setExportMode(false);
}

void ExportStoreImpl::openExportsLimitExceededDialog(const QString& titleKey, const QString& messageKey,
                                                     int64_t count) {
  // qtTrId takes a raw pointer, so the bytes are held in named arrays that last through the calls
  // below.
  const QByteArray message = messageKey.toUtf8();
  const QByteArray title = titleKey.toUtf8();
  // The translation takes its plural number as an int, so the count is capped there, while the
  // text shows it in full: 3000000000 picks the plural form of 2147483647 but is printed as
  // 3000000000.
  Q_EMIT showDialog(qtTrId(title.constData()),
                    qtTrId(message.constData(), static_cast<int>(std::min<int64_t>(count, INT32_MAX)))
                        .replace(QStringLiteral("{0}"), QString::number(count)));
}

void ExportStoreImpl::requestSeek(bool leftControl) {
  // Overwrites a position still waiting, so the latest one wins.
  _pendingSeekTs = leftControl ? startDateTs() : endDateTs();
  archiveSeek();
}

// Called directly by requestSeek and again by the timer. Of requests at 0, 30 and 60 ms the first
// seeks at once, the third replaces the second, and it is carried out at about 100 ms.
void ExportStoreImpl::archiveSeek() {
  // Zero means that nothing is waiting. A single-shot timer is no longer active when its timeout
  // arrives, so the call from the timer gets through.
  if (_seekTimer.isActive() || _pendingSeekTs == 0 || !store()) {
    return;
  }
  store()->seek(static_cast<double>(_pendingSeekTs));
  // Without this the next timeout would repeat the same seek.
  _pendingSeekTs = 0;
  _seekTimer.start();
}

}  // namespace desktop::videowall
