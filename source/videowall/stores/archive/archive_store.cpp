/*
 * Holds the observable state of an archive player and its timeline. Nearly all of it follows one
 * pattern: the getter reads the property, the setter writes it, and the bindable accessor hands
 * out the property itself so that others can bind to it or watch it. The setters check no values
 * and do not adjust one another's, so whoever writes related values must keep them consistent. The
 * thumbnail store is the exception: its setter compares the pointers and emits the change signal
 * itself.
 */
#include "archive_store.h"

#include "thumbnail_store.h"
#include "videowall/stores/player/ai_reminder_store.h"
#include "videowall/stores/player/report_store.h"

namespace desktop::videowall {

ArchiveStore::ArchiveStore(AbstractStore* parent) : AbstractStore(parent) {
  // Registration lets Qt find these types by name at run time, for example to copy them as
  // arguments of a queued connection. It runs for each store made, and registering a type again is
  // harmless.
  qRegisterMetaType<ArchiveStore::InitialTime>();
  qRegisterMetaType<Timeline::Interval>();
}

// Reading through value() inside a binding records the property as a dependency, so an expression
// that calls this getter is evaluated again when the value changes. The other getters built on
// value() work the same way.
bool ArchiveStore::muteAudio() const {
  return _muteAudio.value();
}

// A direct write removes any binding on the property. If muteAudio was bound to another value, it
// stops following that value here and keeps what was written, until someone binds it again.
void ArchiveStore::setMuteAudio(bool value) {
  _muteAudio.setValue(value);
}

// The QBindable points at the property inside this store and holds no copy of the value, so it
// must not be used after the store is destroyed.
QBindable<bool> ArchiveStore::bindableMuteAudio() {
  return &_muteAudio;
}

bool ArchiveStore::muteVideo() const {
  return _muteVideo.value();
}

void ArchiveStore::setMuteVideo(bool value) {
  _muteVideo.setValue(value);
}

QBindable<bool> ArchiveStore::bindableMuteVideo() {
  return &_muteVideo;
}

bool ArchiveStore::muteFigures() const {
  return _muteFigures.value();
}

void ArchiveStore::setMuteFigures(bool value) {
  _muteFigures.setValue(value);
}

QBindable<bool> ArchiveStore::bindableMuteFigures() {
  return &_muteFigures;
}

QString ArchiveStore::quality() const {
  return _quality.value();
}

void ArchiveStore::setQuality(const QString& value) {
  _quality.setValue(value);
}

QBindable<QString> ArchiveStore::bindableQuality() {
  return &_quality;
}

bool ArchiveStore::hasAudio() const {
  return _hasAudio.value();
}

void ArchiveStore::setHasAudio(bool value) {
  _hasAudio.setValue(value);
}

QBindable<bool> ArchiveStore::bindableHasAudio() {
  return &_hasAudio;
}

bool ArchiveStore::hasObjectDetection() const {
  return _hasObjectDetection.value();
}

void ArchiveStore::setHasObjectDetection(bool value) {
  _hasObjectDetection.setValue(value);
}

QBindable<bool> ArchiveStore::bindableHasObjectDetection() {
  return &_hasObjectDetection;
}

bool ArchiveStore::hasStatistics() const {
  return _hasStatistics.value();
}

void ArchiveStore::setHasStatistics(bool value) {
  _hasStatistics.setValue(value);
}

QBindable<bool> ArchiveStore::bindableHasStatistics() {
  return &_hasStatistics;
}

bool ArchiveStore::hasAccessToSound() const {
  return _hasAccessToSound.value();
}

// Separate from hasAudio: the store can hold hasAudio true with hasAccessToSound false, so a
// reader that needs both has to test both.
void ArchiveStore::setHasAccessToSound(bool value) {
  _hasAccessToSound.setValue(value);
}

QBindable<bool> ArchiveStore::bindableHasAccessToSound() {
  return &_hasAccessToSound;
}

QSizeF ArchiveStore::range() const {
  return _range.value();
}

// The range is a pair of numbers carried as the width and height of a QSizeF. Their order is not
// checked: (100, 40) is stored just as (40, 100) is.
void ArchiveStore::setRange(const QSizeF& value) {
  _range.setValue(value);
}

QBindable<QSizeF> ArchiveStore::bindableRange() {
  return &_range;
}

QSizeF ArchiveStore::loadingRange() const {
  return _loadingRange.value();
}

// Not clipped to range: with a range of (10, 40), a loading range of (0, 50) is kept as given.
void ArchiveStore::setLoadingRange(const QSizeF& value) {
  _loadingRange.setValue(value);
}

QBindable<QSizeF> ArchiveStore::bindableLoadingRange() {
  return &_loadingRange;
}

QSizeF ArchiveStore::visibleRange() const {
  return _visibleRange.value();
}

// QSizeF's own == is fuzzy, to about one part in 10^12, so two pairs whose numbers differ by 1
// near 2,000,000,000,000 compare equal. Keep this in mind when testing whether a range has moved.
void ArchiveStore::setVisibleRange(const QSizeF& value) {
  _visibleRange.setValue(value);
}

QBindable<QSizeF> ArchiveStore::bindableVisibleRange() {
  return &_visibleRange;
}

QString ArchiveStore::visibility() const {
  return _visibility.value();
}

void ArchiveStore::setVisibility(const QString& value) {
  _visibility.setValue(value);
}

QBindable<QString> ArchiveStore::bindableVisibility() {
  return &_visibility;
}

double ArchiveStore::positionTimestamp() const {
  return _positionTimestamp.value();
}

// Does not rebuild positionString. A writer that moves the position has to set both, and code that
// reacts to the first write can see the new number beside the old text.
void ArchiveStore::setPositionTimestamp(double value) {
  _positionTimestamp.setValue(value);
}

QBindable<double> ArchiveStore::bindablePositionTimestamp() {
  return &_positionTimestamp;
}

QString ArchiveStore::positionString() const {
  return _positionString.value();
}

void ArchiveStore::setPositionString(const QString& value) {
  _positionString.setValue(value);
}

QBindable<QString> ArchiveStore::bindablePositionString() {
  return &_positionString;
}

bool ArchiveStore::isSimultaneousPlaybackActive() const {
  return _isSimultaneousPlaybackActive.value();
}

void ArchiveStore::setIsSimultaneousPlaybackActive(bool value) {
  _isSimultaneousPlaybackActive.setValue(value);
}

QBindable<bool> ArchiveStore::bindableIsSimultaneousPlaybackActive() {
  return &_isSimultaneousPlaybackActive;
}

bool ArchiveStore::isSimultaneousDummyPlayer() const {
  return _isSimultaneousDummyPlayer.value();
}

// Does not touch isSimultaneousPlaybackActive; the two flags can be set in any combination.
void ArchiveStore::setIsSimultaneousDummyPlayer(bool value) {
  _isSimultaneousDummyPlayer.setValue(value);
}

QBindable<bool> ArchiveStore::bindableIsSimultaneousDummyPlayer() {
  return &_isSimultaneousDummyPlayer;
}

bool ArchiveStore::isTimelineDragging() const {
  return _isTimelineDragging.value();
}

void ArchiveStore::setIsTimelineDragging(bool value) {
  _isTimelineDragging.setValue(value);
}

QBindable<bool> ArchiveStore::bindableIsTimelineDragging() {
  return &_isTimelineDragging;
}

double ArchiveStore::initialTimelineLeftTimestamp() const {
  return _initialTimelineLeftTimestamp.value();
}

// Leaves currentTimelineLeftTimestamp as it is, so moving the initial edge does not by itself move
// the current one. A double holds whole numbers exactly up to 2^53, about 9 * 10^15.
void ArchiveStore::setInitialTimelineLeftTimestamp(double value) {
  _initialTimelineLeftTimestamp.setValue(value);
}

QBindable<double> ArchiveStore::bindableInitialTimelineLeftTimestamp() {
  return &_initialTimelineLeftTimestamp;
}

double ArchiveStore::currentTimelineLeftTimestamp() const {
  return _currentTimelineLeftTimestamp.value();
}

void ArchiveStore::setCurrentTimelineLeftTimestamp(double value) {
  _currentTimelineLeftTimestamp.setValue(value);
}

QBindable<double> ArchiveStore::bindableCurrentTimelineLeftTimestamp() {
  return &_currentTimelineLeftTimestamp;
}

bool ArchiveStore::isPlayingEmptyInterval() const {
  return _isPlayingEmptyInterval.value();
}

void ArchiveStore::setIsPlayingEmptyInterval(bool value) {
  _isPlayingEmptyInterval.setValue(value);
}

QBindable<bool> ArchiveStore::bindableIsPlayingEmptyInterval() {
  return &_isPlayingEmptyInterval;
}

int ArchiveStore::currentZoomLevel() const {
  return _currentZoomLevel.value();
}

// The level is not clamped, so zero and negative numbers are stored too; limits belong to the
// caller.
void ArchiveStore::setCurrentZoomLevel(int value) {
  _currentZoomLevel.setValue(value);
}

QBindable<int> ArchiveStore::bindableCurrentZoomLevel() {
  return &_currentZoomLevel;
}

int ArchiveStore::filterMask() const {
  return _filterMask.value();
}

// Replaces the whole mask. To add a bit, read the mask, combine and write back: 5 with bit 2 added
// is 5 | 2 = 7, while writing 2 alone would clear the bits of 5.
void ArchiveStore::setFilterMask(int value) {
  _filterMask.setValue(value);
}

QBindable<int> ArchiveStore::bindableFilterMask() {
  return &_filterMask;
}

bool ArchiveStore::isLoading() const {
  return _isLoading.value();
}

void ArchiveStore::setIsLoading(bool value) {
  _isLoading.setValue(value);
}

QBindable<bool> ArchiveStore::bindableIsLoading() {
  return &_isLoading;
}

bool ArchiveStore::isPlaying() const {
  return _isPlaying.value();
}

// Does not consult canPlay, so the store accepts isPlaying true while canPlay is false.
void ArchiveStore::setIsPlaying(bool value) {
  _isPlaying.setValue(value);
}

QBindable<bool> ArchiveStore::bindableIsPlaying() {
  return &_isPlaying;
}

bool ArchiveStore::canPlay() const {
  return _canPlay.value();
}

void ArchiveStore::setCanPlay(bool value) {
  _canPlay.setValue(value);
}

QBindable<bool> ArchiveStore::bindableCanPlay() {
  return &_canPlay;
}

bool ArchiveStore::canJumpToPreviousActivityBorder() const {
  return _canJumpToPreviousActivityBorder.value();
}

// Not worked out from the position or the activity here, so it has to be written again when either
// changes what can be reached. The flag for the next border is set separately.
void ArchiveStore::setCanJumpToPreviousActivityBorder(bool value) {
  _canJumpToPreviousActivityBorder.setValue(value);
}

QBindable<bool> ArchiveStore::bindableCanJumpToPreviousActivityBorder() {
  return &_canJumpToPreviousActivityBorder;
}

bool ArchiveStore::canJumpToNextActivityBorder() const {
  return _canJumpToNextActivityBorder.value();
}

void ArchiveStore::setCanJumpToNextActivityBorder(bool value) {
  _canJumpToNextActivityBorder.setValue(value);
}

QBindable<bool> ArchiveStore::bindableCanJumpToNextActivityBorder() {
  return &_canJumpToNextActivityBorder;
}

// Returns a copy: changing a key in the returned map leaves the store as it was. To change one
// entry, edit the copy and pass the whole map to setActivity(), which replaces the old one.
QVariantMap ArchiveStore::activity() const {
  return _activity.value();
}

void ArchiveStore::setActivity(const QVariantMap& value) {
  _activity.setValue(value);
}

QBindable<QVariantMap> ArchiveStore::bindableActivity() {
  return &_activity;
}

bool ArchiveStore::animateCursor() const {
  return _animateCursor.value();
}

void ArchiveStore::setAnimateCursor(bool value) {
  _animateCursor.setValue(value);
}

QBindable<bool> ArchiveStore::bindableAnimateCursor() {
  return &_animateCursor;
}

Timeline::Interval ArchiveStore::playingInterval() const {
  return _playingInterval.value();
}

void ArchiveStore::setPlayingInterval(const Timeline::Interval& value) {
  _playingInterval.setValue(value);
}

QBindable<Timeline::Interval> ArchiveStore::bindablePlayingInterval() {
  return &_playingInterval;
}

bool ArchiveStore::canReport() const {
  return _canReport.value();
}

void ArchiveStore::setCanReport(bool value) {
  _canReport.setValue(value);
}

QBindable<bool> ArchiveStore::bindableCanReport() {
  return &_canReport;
}

bool ArchiveStore::iFramesPlaySupported() const {
  return _iFramesPlaySupported.value();
}

void ArchiveStore::setIFramesPlaySupported(bool value) {
  _iFramesPlaySupported.setValue(value);
}

QBindable<bool> ArchiveStore::bindableIFramesPlaySupported() {
  return &_iFramesPlaySupported;
}

bool ArchiveStore::isEdgeSupportsDirectExport() const {
  return _isEdgeSupportsDirectExport.value();
}

void ArchiveStore::setIsEdgeSupportsDirectExport(bool value) {
  _isEdgeSupportsDirectExport.setValue(value);
}

QBindable<bool> ArchiveStore::bindableIsEdgeSupportsDirectExport() {
  return &_isEdgeSupportsDirectExport;
}

bool ArchiveStore::useAmPm() const {
  return _useAmPm.value();
}

// Independent of locale: setting one does not derive the other, and neither setter reformats
// positionString.
void ArchiveStore::setUseAmPm(bool value) {
  _useAmPm.setValue(value);
}

QBindable<bool> ArchiveStore::bindableUseAmPm() {
  return &_useAmPm;
}

QLocale ArchiveStore::locale() const {
  return _locale.value();
}

void ArchiveStore::setLocale(const QLocale& value) {
  _locale.setValue(value);
}

QBindable<QLocale> ArchiveStore::bindableLocale() {
  return &_locale;
}

QString ArchiveStore::uniquePlayerId() const {
  return _uniquePlayerId.value();
}

void ArchiveStore::setUniquePlayerId(const QString& value) {
  _uniquePlayerId.setValue(value);
}

QBindable<QString> ArchiveStore::bindableUniquePlayerId() {
  return &_uniquePlayerId;
}

QString ArchiveStore::windowId() const {
  return _windowId.value();
}

void ArchiveStore::setWindowId(const QString& value) {
  _windowId.setValue(value);
}

QBindable<QString> ArchiveStore::bindableWindowId() {
  return &_windowId;
}

desktop::videowall::ReportStore* ArchiveStore::reportStore() const {
  return _reportStore.value();
}

// Keeps just the pointer: the store is not reparented, and the previous one is not deleted.
// Whoever destroys a report store that is set here must first replace it or set null, or the
// getter returns a dangling pointer.
void ArchiveStore::setReportStore(desktop::videowall::ReportStore* value) {
  _reportStore.setValue(value);
}

QBindable<desktop::videowall::ReportStore*> ArchiveStore::bindableReportStore() {
  return &_reportStore;
}

desktop::videowall::AiReminderStore* ArchiveStore::aiReminderStore() const {
  return _aiReminderStore.value();
}

void ArchiveStore::setAiReminderStore(desktop::videowall::AiReminderStore* value) {
  _aiReminderStore.setValue(value);
}

// A binding through this follows which object is set, not what happens inside it; changes within
// the reminder have to be watched on the reminder itself.
QBindable<desktop::videowall::AiReminderStore*> ArchiveStore::bindableAiReminderStore() {
  return &_aiReminderStore;
}

bool ArchiveStore::isCloudArchive() const {
  return _isCloudArchive.value();
}

void ArchiveStore::setIsCloudArchive(bool value) {
  _isCloudArchive.setValue(value);
}

QBindable<bool> ArchiveStore::bindableIsCloudArchive() {
  return &_isCloudArchive;
}

bool ArchiveStore::isMonoChannel() const {
  return _isMonoChannel.value();
}

void ArchiveStore::setIsMonoChannel(bool value) {
  _isMonoChannel.setValue(value);
}

QBindable<bool> ArchiveStore::bindableIsMonoChannel() {
  return &_isMonoChannel;
}

QVariantList ArchiveStore::availablePlaybackSpeeds() const {
  return _availablePlaybackSpeeds.value();
}

// Replaces the whole list, and an empty one is accepted. The entries are QVariants whose types are
// not checked, so readers have to convert them.
void ArchiveStore::setAvailablePlaybackSpeeds(const QVariantList& value) {
  _availablePlaybackSpeeds.setValue(value);
}

QBindable<QVariantList> ArchiveStore::bindableAvailablePlaybackSpeeds() {
  return &_availablePlaybackSpeeds;
}

bool ArchiveStore::isConnected() const {
  return _isConnected.value();
}

// Losing the connection resets nothing else here: isPlaying and isLoading keep their values until
// they are written themselves.
void ArchiveStore::setIsConnected(bool value) {
  _isConnected.setValue(value);
}

QBindable<bool> ArchiveStore::bindableIsConnected() {
  return &_isConnected;
}

bool ArchiveStore::hardLimitExceeded() const {
  return _hardLimitExceeded.value();
}

void ArchiveStore::setHardLimitExceeded(bool value) {
  _hardLimitExceeded.setValue(value);
}

QBindable<bool> ArchiveStore::bindableHardLimitExceeded() {
  return &_hardLimitExceeded;
}

ThumbnailStore* ArchiveStore::thumbnailStore() const {
  return _thumbnailStore;
}

void ArchiveStore::setThumbnailStore(ThumbnailStore* value) {
  // Without this test a handler that writes the same pointer back would set off the signal again
  // without end.
  if (_thumbnailStore == value) {
    return;
  }
  // Stored before the signal, so a handler that calls thumbnailStore() gets the new pointer. Null
  // is accepted and clears it; the previous store is not deleted here.
  _thumbnailStore = value;
  Q_EMIT thumbnailStoreChanged(value);
}

}  // namespace desktop::videowall
