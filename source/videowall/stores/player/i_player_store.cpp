/*
 * Keeps the state of one player as properties that other code reads, writes and binds to; it
 * stores and announces values but takes no decision from them. Most sit in Qt bindable properties:
 * the getter registers a dependency when read inside a binding, the setter drops a binding set
 * earlier, and the handle lets a caller install one. Some are plain members, whose setters go
 * through setAndNotify() and which have to be followed by signal. A last group is copied from the
 * environment at construction and has getters alone.
 */
#include "i_player_store.h"

#include "videowall/stores/archive/archive_store.h"
#include "videowall/stores/player/figures_store.h"
#include "videowall/stores/player/i_calendar_store.h"
#include "videowall/stores/player/ptz_store.h"
#include "videowall/stores/player/request_access_in_space_store.h"

#include "videowall/configuration/environment.h"

namespace desktop::videowall {

// The environment is asked here, so a later change in its answers does not reach a store already
// built. No initialiser reads another member, so the order of declaration does not matter.
IPlayerStore::IPlayerStore(AbstractStore* parent)
    : AbstractStore(parent),
      _aspectRatioTolerance(environment::aspectRatioTolerance()),
      _isTimelineDebugEnabled(environment::debugTimeline()),
      _allPlaybackSpeedsEnabled(environment::extendedPlaybackSpeeds()),
      _isStatisticsEnabled(environment::statistics()),
      _isAutomationControlEnabled(environment::automationControlVideoWall()) {}

// Member, value and signal parameter must have the same type, or Value cannot be deduced. The
// member is assigned before the signal, so a slot that calls the getter sees the new value, and a
// slot that sets the same value again returns at the comparison, which ends a loop between two
// linked properties. Setting true over true emits nothing; true over false emits once.
template <typename Value>
void IPlayerStore::setAndNotify(Value& member, const Value& value, void (IPlayerStore::*changed)(Value)) {
  if (member == value) {
    return;
  }
  member = value;
  Q_EMIT(this->*changed)(member);
}

// Returns a copy; a QString shares its data until written, so this is cheap and the caller's
// changes do not reach the property.
QString IPlayerStore::primaryEdgeID() const {
  return _primaryEdgeID.value();
}

// The primary identifiers and the plain ones further down are stored apart. Setting primaryEdgeID
// leaves edgeID as it is, so whoever wants them equal has to set both or bind one to the other.
void IPlayerStore::setPrimaryEdgeID(const QString& value) {
  _primaryEdgeID.setValue(value);
}

// The handle points at the member inside this store and must not be used after the store is gone.
// The same holds for the other bindable handles.
QBindable<QString> IPlayerStore::bindablePrimaryEdgeID() {
  return &_primaryEdgeID;
}

QString IPlayerStore::primaryChannelGUID() const {
  return _primaryChannelGUID.value();
}

void IPlayerStore::setPrimaryChannelGUID(const QString& value) {
  _primaryChannelGUID.setValue(value);
}

QBindable<QString> IPlayerStore::bindablePrimaryChannelGUID() {
  return &_primaryChannelGUID;
}

QString IPlayerStore::primaryEdgeType() const {
  return _primaryEdgeType.value();
}

void IPlayerStore::setPrimaryEdgeType(const QString& value) {
  _primaryEdgeType.setValue(value);
}

QBindable<QString> IPlayerStore::bindablePrimaryEdgeType() {
  return &_primaryEdgeType;
}

QString IPlayerStore::edgeID() const {
  return _edgeID.value();
}

// Identifiers are announced one at a time. Moving from edge A, channel 1 to edge B, channel 2 with
// two setters shows observers B with 1 in between; Qt::beginPropertyUpdateGroup() and its end call
// hold the notifications back until both are written.
void IPlayerStore::setEdgeID(const QString& value) {
  _edgeID.setValue(value);
}

QBindable<QString> IPlayerStore::bindableEdgeID() {
  return &_edgeID;
}

QString IPlayerStore::channelGUID() const {
  return _channelGUID.value();
}

void IPlayerStore::setChannelGUID(const QString& value) {
  _channelGUID.setValue(value);
}

QBindable<QString> IPlayerStore::bindableChannelGUID() {
  return &_channelGUID;
}

QString IPlayerStore::spaceLocator() const {
  return _spaceLocator.value();
}

void IPlayerStore::setSpaceLocator(const QString& value) {
  _spaceLocator.setValue(value);
}

QBindable<QString> IPlayerStore::bindableSpaceLocator() {
  return &_spaceLocator;
}

QString IPlayerStore::edgeType() const {
  return _edgeType.value();
}

void IPlayerStore::setEdgeType(const QString& value) {
  _edgeType.setValue(value);
}

QBindable<QString> IPlayerStore::bindableEdgeType() {
  return &_edgeType;
}

QString IPlayerStore::channelName() const {
  return _channelName.value();
}

void IPlayerStore::setChannelName(const QString& value) {
  _channelName.setValue(value);
}

QBindable<QString> IPlayerStore::bindableChannelName() {
  return &_channelName;
}

QVariantList IPlayerStore::availableSources() const {
  return _availableSources.value();
}

// Replaces the whole list. To add one source, read the list, append to the copy and set it again;
// appending to what availableSources() returns changes only the copy.
void IPlayerStore::setAvailableSources(const QVariantList& value) {
  _availableSources.setValue(value);
}

QBindable<QVariantList> IPlayerStore::bindableAvailableSources() {
  return &_availableSources;
}

QString IPlayerStore::uniquePlayerId() const {
  return _uniquePlayerId.value();
}

// Nothing here enforces that the identifier is unique; the caller that hands it out has to.
void IPlayerStore::setUniquePlayerId(const QString& value) {
  _uniquePlayerId.setValue(value);
}

QBindable<QString> IPlayerStore::bindableUniquePlayerId() {
  return &_uniquePlayerId;
}

QString IPlayerStore::windowId() const {
  return _windowId.value();
}

void IPlayerStore::setWindowId(const QString& value) {
  _windowId.setValue(value);
}

QBindable<QString> IPlayerStore::bindableWindowId() {
  return &_windowId;
}

bool IPlayerStore::isCloudArchive() const {
  return _isCloudArchive.value();
}

// Independent of isCloudArchiveSource below: the store accepts all four combinations, so a reader
// must take the flag it means and not infer one from the other.
void IPlayerStore::setIsCloudArchive(bool value) {
  _isCloudArchive.setValue(value);
}

QBindable<bool> IPlayerStore::bindableIsCloudArchive() {
  return &_isCloudArchive;
}

bool IPlayerStore::isCloudArchiveSource() const {
  return _isCloudArchiveSource.value();
}

void IPlayerStore::setIsCloudArchiveSource(bool value) {
  _isCloudArchiveSource.setValue(value);
}

QBindable<bool> IPlayerStore::bindableIsCloudArchiveSource() {
  return &_isCloudArchiveSource;
}

bool IPlayerStore::isSimultaneousPlaybackSupported() const {
  return _isSimultaneousPlaybackSupported.value();
}

void IPlayerStore::setIsSimultaneousPlaybackSupported(bool value) {
  _isSimultaneousPlaybackSupported.setValue(value);
}

QBindable<bool> IPlayerStore::bindableIsSimultaneousPlaybackSupported() {
  return &_isSimultaneousPlaybackSupported;
}

bool IPlayerStore::isArchiveSwitchSupported() const {
  return _isArchiveSwitchSupported.value();
}

void IPlayerStore::setIsArchiveSwitchSupported(bool value) {
  _isArchiveSwitchSupported.setValue(value);
}

QBindable<bool> IPlayerStore::bindableIsArchiveSwitchSupported() {
  return &_isArchiveSwitchSupported;
}

bool IPlayerStore::isAccessRequestPossible() const {
  return _isAccessRequestPossible.value();
}

void IPlayerStore::setIsAccessRequestPossible(bool value) {
  _isAccessRequestPossible.setValue(value);
}

QBindable<bool> IPlayerStore::bindableIsAccessRequestPossible() {
  return &_isAccessRequestPossible;
}

bool IPlayerStore::isMonoChannel() const {
  return _isMonoChannel.value();
}

void IPlayerStore::setIsMonoChannel(bool value) {
  _isMonoChannel.setValue(value);
}

QBindable<bool> IPlayerStore::bindableIsMonoChannel() {
  return &_isMonoChannel;
}

bool IPlayerStore::isEdgeOnline() const {
  return _isEdgeOnline.value();
}

// Online and sleeping are not made exclusive here: setting one to true leaves the other, so a
// writer that changes the state has to update both.
void IPlayerStore::setIsEdgeOnline(bool value) {
  _isEdgeOnline.setValue(value);
}

QBindable<bool> IPlayerStore::bindableIsEdgeOnline() {
  return &_isEdgeOnline;
}

bool IPlayerStore::isEdgeSleeping() const {
  return _isEdgeSleeping.value();
}

void IPlayerStore::setIsEdgeSleeping(bool value) {
  _isEdgeSleeping.setValue(value);
}

QBindable<bool> IPlayerStore::bindableIsEdgeSleeping() {
  return &_isEdgeSleeping;
}

bool IPlayerStore::isZombieChannel() const {
  return _isZombieChannel.value();
}

void IPlayerStore::setIsZombieChannel(bool value) {
  _isZombieChannel.setValue(value);
}

QBindable<bool> IPlayerStore::bindableIsZombieChannel() {
  return &_isZombieChannel;
}

bool IPlayerStore::isChannelOnline() const {
  return _isChannelOnline.value();
}

void IPlayerStore::setIsChannelOnline(bool value) {
  _isChannelOnline.setValue(value);
}

QBindable<bool> IPlayerStore::bindableIsChannelOnline() {
  return &_isChannelOnline;
}

bool IPlayerStore::hasAudio() const {
  return _hasAudio.value();
}

void IPlayerStore::setHasAudio(bool value) {
  _hasAudio.setValue(value);
}

QBindable<bool> IPlayerStore::bindableHasAudio() {
  return &_hasAudio;
}

bool IPlayerStore::hasArchive() const {
  return _hasArchive.value();
}

void IPlayerStore::setHasArchive(bool value) {
  _hasArchive.setValue(value);
}

QBindable<bool> IPlayerStore::bindableHasArchive() {
  return &_hasArchive;
}

bool IPlayerStore::hasMicrophone() const {
  return _hasMicrophone.value();
}

// Changing this leaves muteMicrophone alone, so a mute chosen earlier is still there when a
// microphone returns.
void IPlayerStore::setHasMicrophone(bool value) {
  _hasMicrophone.setValue(value);
}

QBindable<bool> IPlayerStore::bindableHasMicrophone() {
  return &_hasMicrophone;
}

bool IPlayerStore::hasSubStream() const {
  return _hasSubStream.value();
}

void IPlayerStore::setHasSubStream(bool value) {
  _hasSubStream.setValue(value);
}

QBindable<bool> IPlayerStore::bindableHasSubStream() {
  return &_hasSubStream;
}

bool IPlayerStore::hasObjectDetection() const {
  return _hasObjectDetection.value();
}

void IPlayerStore::setHasObjectDetection(bool value) {
  _hasObjectDetection.setValue(value);
}

QBindable<bool> IPlayerStore::bindableHasObjectDetection() {
  return &_hasObjectDetection;
}

bool IPlayerStore::hasRingDetector() const {
  return _hasRingDetector.value();
}

void IPlayerStore::setHasRingDetector(bool value) {
  _hasRingDetector.setValue(value);
}

QBindable<bool> IPlayerStore::bindableHasRingDetector() {
  return &_hasRingDetector;
}

bool IPlayerStore::hasStatistics() const {
  return _hasStatistics.value();
}

// One of three separate statistics values: this flag, the environment switch behind
// isStatisticsEnabled() and the text lines in videoStatistics. Setting the flag neither fills nor
// empties the lines.
void IPlayerStore::setHasStatistics(bool value) {
  _hasStatistics.setValue(value);
}

QBindable<bool> IPlayerStore::bindableHasStatistics() {
  return &_hasStatistics;
}

bool IPlayerStore::isScreenshotEnabled() const {
  return _isScreenshotEnabled.value();
}

void IPlayerStore::setIsScreenshotEnabled(bool value) {
  _isScreenshotEnabled.setValue(value);
}

QBindable<bool> IPlayerStore::bindableIsScreenshotEnabled() {
  return &_isScreenshotEnabled;
}

uint32_t IPlayerStore::ptzFlags() const {
  return _ptzFlags.value();
}

// The value is replaced, not merged: 1 followed by 2 leaves 2, not 3. To add a bit, read the
// value, OR the bit in and set the result. Zero clears them all.
void IPlayerStore::setPtzFlags(uint32_t value) {
  _ptzFlags.setValue(value);
}

QBindable<uint32_t> IPlayerStore::bindablePtzFlags() {
  return &_ptzFlags;
}

bool IPlayerStore::hasAccessToLive() const {
  return _hasAccessToLive.value();
}

void IPlayerStore::setHasAccessToLive(bool value) {
  _hasAccessToLive.setValue(value);
}

QBindable<bool> IPlayerStore::bindableHasAccessToLive() {
  return &_hasAccessToLive;
}

bool IPlayerStore::hasAccessToArchive() const {
  return _hasAccessToArchive.value();
}

void IPlayerStore::setHasAccessToArchive(bool value) {
  _hasAccessToArchive.setValue(value);
}

QBindable<bool> IPlayerStore::bindableHasAccessToArchive() {
  return &_hasAccessToArchive;
}

bool IPlayerStore::hasAccessToSound() const {
  return _hasAccessToSound.value();
}

void IPlayerStore::setHasAccessToSound(bool value) {
  _hasAccessToSound.setValue(value);
}

QBindable<bool> IPlayerStore::bindableHasAccessToSound() {
  return &_hasAccessToSound;
}

bool IPlayerStore::hasAccessToPtz() const {
  return _hasAccessToPtz.value();
}

void IPlayerStore::setHasAccessToPtz(bool value) {
  _hasAccessToPtz.setValue(value);
}

QBindable<bool> IPlayerStore::bindableHasAccessToPtz() {
  return &_hasAccessToPtz;
}

bool IPlayerStore::hasAccessToExportArchive() const {
  return _hasAccessToExportArchive.value();
}

// Access rights do not imply one another here. Export allowed with archive access denied is a
// state the store accepts, so a reader that needs both has to test both.
void IPlayerStore::setHasAccessToExportArchive(bool value) {
  _hasAccessToExportArchive.setValue(value);
}

QBindable<bool> IPlayerStore::bindableHasAccessToExportArchive() {
  return &_hasAccessToExportArchive;
}

QString IPlayerStore::mode() const {
  return _mode.value();
}

// Any string is accepted, and comparison is case-sensitive, so writers and readers have to agree
// on the exact spelling. The same goes for quality and visibility.
void IPlayerStore::setMode(const QString& value) {
  _mode.setValue(value);
}

QBindable<QString> IPlayerStore::bindableMode() {
  return &_mode;
}

QString IPlayerStore::quality() const {
  return _quality.value();
}

void IPlayerStore::setQuality(const QString& value) {
  _quality.setValue(value);
}

QBindable<QString> IPlayerStore::bindableQuality() {
  return &_quality;
}

QString IPlayerStore::visibility() const {
  return _visibility.value();
}

void IPlayerStore::setVisibility(const QString& value) {
  _visibility.setValue(value);
}

QBindable<QString> IPlayerStore::bindableVisibility() {
  return &_visibility;
}

bool IPlayerStore::mainStreamInWindowed() const {
  return _mainStreamInWindowed.value();
}

void IPlayerStore::setMainStreamInWindowed(bool value) {
  _mainStreamInWindowed.setValue(value);
}

QBindable<bool> IPlayerStore::bindableMainStreamInWindowed() {
  return &_mainStreamInWindowed;
}

bool IPlayerStore::exportMode() const {
  return _exportMode.value();
}

// Export, PTZ and automation control are three flags, not one mode value. Going from one to
// another takes two calls; clearing the old flag first avoids a moment in which observers see both
// set.
void IPlayerStore::setExportMode(bool value) {
  _exportMode.setValue(value);
}

QBindable<bool> IPlayerStore::bindableExportMode() {
  return &_exportMode;
}

bool IPlayerStore::ptzMode() const {
  return _ptzMode.value();
}

void IPlayerStore::setPtzMode(bool value) {
  _ptzMode.setValue(value);
}

QBindable<bool> IPlayerStore::bindablePtzMode() {
  return &_ptzMode;
}

bool IPlayerStore::automationControlMode() const {
  return _automationControlMode.value();
}

// Sets the flag whatever isAutomationControlEnabled() returns; testing the environment switch is
// left to the caller.
void IPlayerStore::setAutomationControlMode(bool value) {
  _automationControlMode.setValue(value);
}

QBindable<bool> IPlayerStore::bindableAutomationControlMode() {
  return &_automationControlMode;
}

bool IPlayerStore::muteVideo() const {
  return _muteVideo.value();
}

void IPlayerStore::setMuteVideo(bool value) {
  _muteVideo.setValue(value);
}

QBindable<bool> IPlayerStore::bindableMuteVideo() {
  return &_muteVideo;
}

bool IPlayerStore::muteAudio() const {
  return _muteAudio.value();
}

void IPlayerStore::setMuteAudio(bool value) {
  _muteAudio.setValue(value);
}

QBindable<bool> IPlayerStore::bindableMuteAudio() {
  return &_muteAudio;
}

bool IPlayerStore::muteFigures() const {
  return _muteFigures.value();
}

void IPlayerStore::setMuteFigures(bool value) {
  _muteFigures.setValue(value);
}

QBindable<bool> IPlayerStore::bindableMuteFigures() {
  return &_muteFigures;
}

// The setter for this value stands apart from its getter and handle, after disableAiReminder.
bool IPlayerStore::muteMicrophone() const {
  return _muteMicrophone.value();
}

QBindable<bool> IPlayerStore::bindableMuteMicrophone() {
  return &_muteMicrophone;
}

bool IPlayerStore::isLoading() const {
  return _isLoading.value();
}

// A flag, not a counter: if two loads overlap, the first to write false clears it for both.
void IPlayerStore::setIsLoading(bool value) {
  _isLoading.setValue(value);
}

QBindable<bool> IPlayerStore::bindableIsLoading() {
  return &_isLoading;
}

bool IPlayerStore::hasLiveError() const {
  return _hasLiveError.value();
}

// This value has a getter and this handle but no setter, so a writer goes through the handle, with
// setValue() or setBinding().
QBindable<bool> IPlayerStore::bindableHasLiveError() {
  return &_hasLiveError;
}

bool IPlayerStore::hovered() const {
  return _hovered.value();
}

void IPlayerStore::setHovered(bool value) {
  _hovered.setValue(value);
}

QBindable<bool> IPlayerStore::bindableHovered() {
  return &_hovered;
}

bool IPlayerStore::inActiveWindow() const {
  return _inActiveWindow.value();
}

void IPlayerStore::setInActiveWindow(bool value) {
  _inActiveWindow.setValue(value);
}

QBindable<bool> IPlayerStore::bindableInActiveWindow() {
  return &_inActiveWindow;
}

QSize IPlayerStore::aspectRatio() const {
  return _aspectRatio.value();
}

// Kept as a width and a height, not as a quotient, so 16x9 and 32x18 are different values with the
// same ratio. A reader that divides has to guard against a zero height.
void IPlayerStore::setAspectRatio(const QSize& value) {
  _aspectRatio.setValue(value);
}

QBindable<QSize> IPlayerStore::bindableAspectRatio() {
  return &_aspectRatio;
}

QVideoSink* IPlayerStore::videoSink() const {
  return _videoSink.value();
}

// Stores the address alone: the sink is neither owned nor watched here. Whoever destroys it has to
// set null first, so that readers do not use a dead pointer.
void IPlayerStore::setVideoSink(QVideoSink* value) {
  _videoSink.setValue(value);
}

QBindable<QVideoSink*> IPlayerStore::bindableVideoSink() {
  return &_videoSink;
}

uint32_t IPlayerStore::audioBitrate() const {
  return _audioBitrate.value();
}

// Audio, main and sub bitrates are kept apart and no sum is stored. The unit is not converted here
// either, so writers and readers have to share it.
void IPlayerStore::setAudioBitrate(uint32_t value) {
  _audioBitrate.setValue(value);
}

QBindable<uint32_t> IPlayerStore::bindableAudioBitrate() {
  return &_audioBitrate;
}

uint32_t IPlayerStore::mainBitrate() const {
  return _mainBitrate.value();
}

void IPlayerStore::setMainBitrate(uint32_t value) {
  _mainBitrate.setValue(value);
}

QBindable<uint32_t> IPlayerStore::bindableMainBitrate() {
  return &_mainBitrate;
}

uint32_t IPlayerStore::subBitrate() const {
  return _subBitrate.value();
}

void IPlayerStore::setSubBitrate(uint32_t value) {
  _subBitrate.setValue(value);
}

QBindable<uint32_t> IPlayerStore::bindableSubBitrate() {
  return &_subBitrate;
}

bool IPlayerStore::useAmPm() const {
  return _useAmPm.value();
}

void IPlayerStore::setUseAmPm(bool value) {
  _useAmPm.setValue(value);
}

QBindable<bool> IPlayerStore::bindableUseAmPm() {
  return &_useAmPm;
}

QLocale IPlayerStore::locale() const {
  return _locale.value();
}

// useAmPm is not derived from this: setting a locale with a 12-hour clock leaves that flag as it
// was.
void IPlayerStore::setLocale(const QLocale& value) {
  _locale.setValue(value);
}

QBindable<QLocale> IPlayerStore::bindableLocale() {
  return &_locale;
}

bool IPlayerStore::disableSourceSave() const {
  return _disableSourceSave.value();
}

// The disable flags are worded in the negative, so readers test for false to go ahead. Each is
// stored alone, and setting one changes none of the others.
void IPlayerStore::setDisableSourceSave(bool value) {
  _disableSourceSave.setValue(value);
}

QBindable<bool> IPlayerStore::bindableDisableSourceSave() {
  return &_disableSourceSave;
}

bool IPlayerStore::disableArchivePosSave() const {
  return _disableArchivePosSave.value();
}

void IPlayerStore::setDisableArchivePosSave(bool value) {
  _disableArchivePosSave.setValue(value);
}

QBindable<bool> IPlayerStore::bindableDisableArchivePosSave() {
  return &_disableArchivePosSave;
}

bool IPlayerStore::disableSimultaneousPlayback() const {
  return _disableSimultaneousPlayback.value();
}

void IPlayerStore::setDisableSimultaneousPlayback(bool value) {
  _disableSimultaneousPlayback.setValue(value);
}

QBindable<bool> IPlayerStore::bindableDisableSimultaneousPlayback() {
  return &_disableSimultaneousPlayback;
}

bool IPlayerStore::disableAiReminder() const {
  return _disableAiReminder.value();
}

void IPlayerStore::setDisableAiReminder(bool value) {
  _disableAiReminder.setValue(value);
}

QBindable<bool> IPlayerStore::bindableDisableAiReminder() {
  return &_disableAiReminder;
}

void IPlayerStore::setMuteMicrophone(bool value) {
  _muteMicrophone.setValue(value);
}

// A plain member: reading it inside a C++ binding registers no dependency, so the binding would
// not run again when it changes. Follow isCodecSupportedChanged instead.
bool IPlayerStore::isCodecSupported() const {
  return _isCodecSupported;
}

void IPlayerStore::setIsCodecSupported(bool value) {
  setAndNotify(_isCodecSupported, value, &IPlayerStore::isCodecSupportedChanged);
}

bool IPlayerStore::hasCurrentFrame() const {
  return _hasCurrentFrame;
}

void IPlayerStore::setHasCurrentFrame(bool value) {
  setAndNotify(_hasCurrentFrame, value, &IPlayerStore::hasCurrentFrameChanged);
}

QStringList IPlayerStore::videoStatistics() const {
  return _videoStatistics;
}

// Lists are compared element by element, so writing the same lines again emits nothing, and one
// changed line sends the whole list.
void IPlayerStore::setVideoStatistics(const QStringList& value) {
  setAndNotify(_videoStatistics, value, &IPlayerStore::videoStatisticsChanged);
}

ArchiveStore* IPlayerStore::archiveStore() const {
  return _archiveStore.value();
}

// Replacing the pointer deletes nothing: the old store's owner still has to dispose of it. Null is
// accepted, so readers have to test the getter's result.
void IPlayerStore::setArchiveStore(ArchiveStore* value) {
  _archiveStore.setValue(value);
}

QBindable<ArchiveStore*> IPlayerStore::bindableArchiveStore() {
  return &_archiveStore;
}

LiveStore* IPlayerStore::liveStore() const {
  return _liveStore;
}

// Compared by address, so a change inside the same live store is not announced here; only another
// pointer is.
void IPlayerStore::setLiveStore(LiveStore* value) {
  setAndNotify(_liveStore, value, &IPlayerStore::liveStoreChanged);
}

RequestAccessInSpaceStore* IPlayerStore::requestAccessInSpaceStore() const {
  return _requestAccessInSpaceStore.value();
}

void IPlayerStore::setRequestAccessInSpaceStore(RequestAccessInSpaceStore* value) {
  _requestAccessInSpaceStore.setValue(value);
}

QBindable<RequestAccessInSpaceStore*> IPlayerStore::bindableRequestAccessInSpaceStore() {
  return &_requestAccessInSpaceStore;
}

ICalendarStore* IPlayerStore::calendarStore() const {
  return _calendarStore;
}

// The reverse of figuresStore: the pointer is plain, but dateTime and the other values inside are
// bindable. A binding that reads them through calendarStore() follows the present calendar and
// does not notice its replacement.
void IPlayerStore::setCalendarStore(ICalendarStore* value) {
  setAndNotify(_calendarStore, value, &IPlayerStore::calendarStoreChanged);
}

PtzStore* IPlayerStore::ptzStore() const {
  return _ptzStore;
}

void IPlayerStore::setPtzStore(PtzStore* value) {
  setAndNotify(_ptzStore, value, &IPlayerStore::ptzStoreChanged);
}

ExportStore* IPlayerStore::exportStore() const {
  return _exportStore;
}

void IPlayerStore::setExportStore(ExportStore* value) {
  setAndNotify(_exportStore, value, &IPlayerStore::exportStoreChanged);
}

FiguresStore* IPlayerStore::figuresStore() const {
  return _figuresStore.value();
}

// A binding that reads this pointer runs again when another store is set, not when figures change:
// FiguresStore announces those by ordinary signals.
void IPlayerStore::setFiguresStore(FiguresStore* value) {
  _figuresStore.setValue(value);
}

QBindable<FiguresStore*> IPlayerStore::bindableFiguresStore() {
  return &_figuresStore;
}

AutomationControlStore* IPlayerStore::automationControlStore() const {
  return _automationControlStore;
}

void IPlayerStore::setAutomationControlStore(AutomationControlStore* value) {
  setAndNotify(_automationControlStore, value, &IPlayerStore::automationControlStoreChanged);
}

// With no setter or handle here, like the four getters below, this gives back the copy made by the
// constructor.
float IPlayerStore::aspectRatioTolerance() const {
  return _aspectRatioTolerance;
}

bool IPlayerStore::isTimelineDebugEnabled() const {
  return _isTimelineDebugEnabled;
}

bool IPlayerStore::allPlaybackSpeedsEnabled() const {
  return _allPlaybackSpeedsEnabled;
}

bool IPlayerStore::isStatisticsEnabled() const {
  return _isStatisticsEnabled;
}

bool IPlayerStore::isAutomationControlEnabled() const {
  return _isAutomationControlEnabled;
}

}  // namespace desktop::videowall
