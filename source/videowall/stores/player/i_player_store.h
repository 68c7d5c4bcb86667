/*
 * Holds the observable state of one player cell and declares, as pure virtual calls, the
 * operations that act on it. A value written through a setter or a bindable is stored in a private
 * field, and a change sends the matching Changed signal, on which QML bindings read the getter
 * again. Most values are bindable fields; a few flags, the statistics and several child stores are
 * plain members that others follow by signal alone. The source kind is the one writable property
 * with no field here. The operations return no result, so their outcome shows as property changes
 * or as signals that carry a request or a failure.
 */
#pragma once

#include "videowall/stores/framework/abstract_store.h"

#include <QBindable>
#include <QLocale>
#include <QObjectBindableProperty>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVideoSink>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The sources of one player cell (declared with the source repositories).
class IPlayerSourcesRepository;

namespace desktop::videowall {

// These names are enough for the compiler because the header uses the stores only as pointers. The
// code that moc generates needs the complete types for the property metadata, and it gets them
// from the Q_MOC_INCLUDE lines in the class. A new child store property therefore needs both a
// declaration here and an include line there.
class ArchiveStore;
class AutomationControlStore;
class ICalendarStore;
class FiguresStore;
class PtzStore;
class ExportStore;
class LiveStore;
class RequestAccessInSpaceStore;

// The store of one video cell, as QML and the rest of the program see it. The property values live
// here; what the operations do and when the values change belongs to the implementation.
class IPlayerStore : public AbstractStore {
  Q_OBJECT
  Q_MOC_INCLUDE("videowall/stores/automation/automation_control_store.h")
  Q_MOC_INCLUDE("videowall/stores/player/live_store.h")
  Q_MOC_INCLUDE("videowall/stores/player/i_calendar_store.h")
  Q_MOC_INCLUDE("videowall/stores/player/figures_store.h")
  Q_MOC_INCLUDE("videowall/stores/player/ptz_store.h")
  Q_MOC_INCLUDE("videowall/stores/archive/export_store.h")
  Q_MOC_INCLUDE("videowall/stores/archive/archive_store.h")
  Q_MOC_INCLUDE("videowall/stores/player/request_access_in_space_store.h")
  Q_PROPERTY(QString primaryEdgeID READ primaryEdgeID WRITE setPrimaryEdgeID NOTIFY primaryEdgeIDChanged BINDABLE bindablePrimaryEdgeID FINAL)
  Q_PROPERTY(QString primaryChannelGUID READ primaryChannelGUID WRITE setPrimaryChannelGUID NOTIFY primaryChannelGUIDChanged BINDABLE bindablePrimaryChannelGUID FINAL)
  Q_PROPERTY(QString primaryEdgeType READ primaryEdgeType WRITE setPrimaryEdgeType NOTIFY primaryEdgeTypeChanged BINDABLE bindablePrimaryEdgeType FINAL)
  Q_PROPERTY(QString edgeID READ edgeID WRITE setEdgeID NOTIFY edgeIDChanged BINDABLE bindableEdgeID FINAL)
  Q_PROPERTY(QString channelGUID READ channelGUID WRITE setChannelGUID NOTIFY channelGUIDChanged BINDABLE bindableChannelGUID FINAL)
  Q_PROPERTY(QString spaceLocator READ spaceLocator WRITE setSpaceLocator NOTIFY spaceLocatorChanged BINDABLE bindableSpaceLocator FINAL)
  Q_PROPERTY(QString edgeType READ edgeType WRITE setEdgeType NOTIFY edgeTypeChanged BINDABLE bindableEdgeType FINAL)
  Q_PROPERTY(QString channelName READ channelName WRITE setChannelName NOTIFY channelNameChanged BINDABLE bindableChannelName FINAL)
  Q_PROPERTY(QVariantList availableSources READ availableSources WRITE setAvailableSources NOTIFY availableSourcesChanged BINDABLE bindableAvailableSources FINAL)
  Q_PROPERTY(QString uniquePlayerId READ uniquePlayerId WRITE setUniquePlayerId NOTIFY uniquePlayerIdChanged BINDABLE bindableUniquePlayerId FINAL)
  Q_PROPERTY(QString windowId READ windowId WRITE setWindowId NOTIFY windowIdChanged BINDABLE bindableWindowId FINAL)
  Q_PROPERTY(bool isCloudArchive READ isCloudArchive WRITE setIsCloudArchive NOTIFY isCloudArchiveChanged BINDABLE bindableIsCloudArchive FINAL)
  Q_PROPERTY(bool isCloudArchiveSource READ isCloudArchiveSource WRITE setIsCloudArchiveSource NOTIFY isCloudArchiveSourceChanged BINDABLE bindableIsCloudArchiveSource FINAL)
  Q_PROPERTY(bool isSimultaneousPlaybackSupported READ isSimultaneousPlaybackSupported WRITE setIsSimultaneousPlaybackSupported NOTIFY isSimultaneousPlaybackSupportedChanged BINDABLE bindableIsSimultaneousPlaybackSupported FINAL)
  Q_PROPERTY(bool isArchiveSwitchSupported READ isArchiveSwitchSupported WRITE setIsArchiveSwitchSupported NOTIFY isArchiveSwitchSupportedChanged BINDABLE bindableIsArchiveSwitchSupported FINAL)
  Q_PROPERTY(bool isAccessRequestPossible READ isAccessRequestPossible WRITE setIsAccessRequestPossible NOTIFY isAccessRequestPossibleChanged BINDABLE bindableIsAccessRequestPossible FINAL)
  Q_PROPERTY(bool isMonoChannel READ isMonoChannel WRITE setIsMonoChannel NOTIFY isMonoChannelChanged BINDABLE bindableIsMonoChannel FINAL)
  Q_PROPERTY(bool isEdgeOnline READ isEdgeOnline WRITE setIsEdgeOnline NOTIFY isEdgeOnlineChanged BINDABLE bindableIsEdgeOnline FINAL)
  Q_PROPERTY(bool isEdgeSleeping READ isEdgeSleeping WRITE setIsEdgeSleeping NOTIFY isEdgeSleepingChanged BINDABLE bindableIsEdgeSleeping FINAL)
  Q_PROPERTY(bool isZombieChannel READ isZombieChannel WRITE setIsZombieChannel NOTIFY isZombieChannelChanged BINDABLE bindableIsZombieChannel FINAL)
  Q_PROPERTY(bool isChannelOnline READ isChannelOnline WRITE setIsChannelOnline NOTIFY isChannelOnlineChanged BINDABLE bindableIsChannelOnline FINAL)
  Q_PROPERTY(bool hasAudio READ hasAudio WRITE setHasAudio NOTIFY hasAudioChanged BINDABLE bindableHasAudio FINAL)
  Q_PROPERTY(bool hasArchive READ hasArchive WRITE setHasArchive NOTIFY hasArchiveChanged BINDABLE bindableHasArchive FINAL)
  Q_PROPERTY(bool hasMicrophone READ hasMicrophone WRITE setHasMicrophone NOTIFY hasMicrophoneChanged BINDABLE bindableHasMicrophone FINAL)
  Q_PROPERTY(bool hasSubStream READ hasSubStream WRITE setHasSubStream NOTIFY hasSubStreamChanged BINDABLE bindableHasSubStream FINAL)
  Q_PROPERTY(bool hasObjectDetection READ hasObjectDetection WRITE setHasObjectDetection NOTIFY hasObjectDetectionChanged BINDABLE bindableHasObjectDetection FINAL)
  Q_PROPERTY(bool hasRingDetector READ hasRingDetector WRITE setHasRingDetector NOTIFY hasRingDetectorChanged BINDABLE bindableHasRingDetector FINAL)
  Q_PROPERTY(bool hasStatistics READ hasStatistics WRITE setHasStatistics NOTIFY hasStatisticsChanged BINDABLE bindableHasStatistics FINAL)
  Q_PROPERTY(bool isScreenshotEnabled READ isScreenshotEnabled WRITE setIsScreenshotEnabled NOTIFY isScreenshotEnabledChanged BINDABLE bindableIsScreenshotEnabled FINAL)
  Q_PROPERTY(uint32_t ptzFlags READ ptzFlags WRITE setPtzFlags NOTIFY ptzFlagsChanged BINDABLE bindablePtzFlags FINAL)
  Q_PROPERTY(bool hasAccessToLive READ hasAccessToLive WRITE setHasAccessToLive NOTIFY hasAccessToLiveChanged BINDABLE bindableHasAccessToLive FINAL)
  Q_PROPERTY(bool hasAccessToArchive READ hasAccessToArchive WRITE setHasAccessToArchive NOTIFY hasAccessToArchiveChanged BINDABLE bindableHasAccessToArchive FINAL)
  Q_PROPERTY(bool hasAccessToSound READ hasAccessToSound WRITE setHasAccessToSound NOTIFY hasAccessToSoundChanged BINDABLE bindableHasAccessToSound FINAL)
  Q_PROPERTY(bool hasAccessToPtz READ hasAccessToPtz WRITE setHasAccessToPtz NOTIFY hasAccessToPtzChanged BINDABLE bindableHasAccessToPtz FINAL)
  Q_PROPERTY(bool hasAccessToExportArchive READ hasAccessToExportArchive WRITE setHasAccessToExportArchive NOTIFY hasAccessToExportArchiveChanged BINDABLE bindableHasAccessToExportArchive FINAL)
  Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged BINDABLE bindableMode FINAL)
  Q_PROPERTY(QString quality READ quality WRITE setQuality NOTIFY qualityChanged BINDABLE bindableQuality FINAL)
  Q_PROPERTY(QString visibility READ visibility WRITE setVisibility NOTIFY visibilityChanged BINDABLE bindableVisibility FINAL)
  Q_PROPERTY(bool mainStreamInWindowed READ mainStreamInWindowed WRITE setMainStreamInWindowed NOTIFY mainStreamInWindowedChanged BINDABLE bindableMainStreamInWindowed FINAL)
  Q_PROPERTY(bool exportMode READ exportMode WRITE setExportMode NOTIFY exportModeChanged BINDABLE bindableExportMode FINAL)
  Q_PROPERTY(bool ptzMode READ ptzMode WRITE setPtzMode NOTIFY ptzModeChanged BINDABLE bindablePtzMode FINAL)
  Q_PROPERTY(bool automationControlMode READ automationControlMode WRITE setAutomationControlMode NOTIFY automationControlModeChanged BINDABLE bindableAutomationControlMode FINAL)
  Q_PROPERTY(bool muteVideo READ muteVideo WRITE setMuteVideo NOTIFY muteVideoChanged BINDABLE bindableMuteVideo FINAL)
  Q_PROPERTY(bool muteAudio READ muteAudio WRITE setMuteAudio NOTIFY muteAudioChanged BINDABLE bindableMuteAudio FINAL)
  Q_PROPERTY(bool muteFigures READ muteFigures WRITE setMuteFigures NOTIFY muteFiguresChanged BINDABLE bindableMuteFigures FINAL)
  Q_PROPERTY(bool muteMicrophone READ muteMicrophone NOTIFY muteMicrophoneChanged BINDABLE bindableMuteMicrophone FINAL)
  Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading NOTIFY isLoadingChanged BINDABLE bindableIsLoading FINAL)
  // The live stream failed and is not connected again yet; only the store sets it.
  Q_PROPERTY(bool hasLiveError READ hasLiveError NOTIFY hasLiveErrorChanged BINDABLE bindableHasLiveError FINAL)
  Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged BINDABLE bindableHovered FINAL)
  Q_PROPERTY(bool inActiveWindow READ inActiveWindow WRITE setInActiveWindow NOTIFY inActiveWindowChanged BINDABLE bindableInActiveWindow FINAL)
  Q_PROPERTY(QSize aspectRatio READ aspectRatio WRITE setAspectRatio NOTIFY aspectRatioChanged BINDABLE bindableAspectRatio FINAL)
  Q_PROPERTY(QVideoSink* videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged BINDABLE bindableVideoSink FINAL)
  Q_PROPERTY(uint32_t audioBitrate READ audioBitrate WRITE setAudioBitrate NOTIFY audioBitrateChanged BINDABLE bindableAudioBitrate FINAL)
  Q_PROPERTY(uint32_t mainBitrate READ mainBitrate WRITE setMainBitrate NOTIFY mainBitrateChanged BINDABLE bindableMainBitrate FINAL)
  Q_PROPERTY(uint32_t subBitrate READ subBitrate WRITE setSubBitrate NOTIFY subBitrateChanged BINDABLE bindableSubBitrate FINAL)
  Q_PROPERTY(bool useAmPm READ useAmPm WRITE setUseAmPm NOTIFY useAmPmChanged BINDABLE bindableUseAmPm FINAL)
  Q_PROPERTY(QLocale locale READ locale WRITE setLocale NOTIFY localeChanged BINDABLE bindableLocale FINAL)
  Q_PROPERTY(bool disableSourceSave READ disableSourceSave WRITE setDisableSourceSave NOTIFY disableSourceSaveChanged BINDABLE bindableDisableSourceSave FINAL)
  Q_PROPERTY(bool disableArchivePosSave READ disableArchivePosSave WRITE setDisableArchivePosSave NOTIFY disableArchivePosSaveChanged BINDABLE bindableDisableArchivePosSave FINAL)
  Q_PROPERTY(bool disableSimultaneousPlayback READ disableSimultaneousPlayback WRITE setDisableSimultaneousPlayback NOTIFY disableSimultaneousPlaybackChanged BINDABLE bindableDisableSimultaneousPlayback FINAL)
  Q_PROPERTY(bool disableAiReminder READ disableAiReminder WRITE setDisableAiReminder NOTIFY disableAiReminderChanged BINDABLE bindableDisableAiReminder FINAL)
  Q_PROPERTY(QString sourceType READ getSourceType WRITE setSourceType NOTIFY sourceTypeChanged)
  Q_PROPERTY(bool isCodecSupported READ isCodecSupported WRITE setIsCodecSupported NOTIFY isCodecSupportedChanged)
  Q_PROPERTY(bool hasCurrentFrame READ hasCurrentFrame WRITE setHasCurrentFrame NOTIFY hasCurrentFrameChanged)
  Q_PROPERTY(QStringList videoStatistics READ videoStatistics WRITE setVideoStatistics NOTIFY videoStatisticsChanged)
  Q_PROPERTY(desktop::videowall::RequestAccessInSpaceStore* requestAccessInSpaceStore READ requestAccessInSpaceStore
                 WRITE setRequestAccessInSpaceStore NOTIFY requestAccessInSpaceStoreChanged BINDABLE
                     bindableRequestAccessInSpaceStore FINAL)
  Q_PROPERTY(desktop::videowall::LiveStore* liveStore READ liveStore WRITE setLiveStore NOTIFY liveStoreChanged)
  Q_PROPERTY(desktop::videowall::ArchiveStore* archiveStore READ archiveStore WRITE setArchiveStore NOTIFY
                 archiveStoreChanged BINDABLE bindableArchiveStore FINAL)
  Q_PROPERTY(desktop::videowall::ICalendarStore* calendarStore READ calendarStore WRITE setCalendarStore NOTIFY
                 calendarStoreChanged)
  Q_PROPERTY(desktop::videowall::AutomationControlStore* automationControlStore READ automationControlStore WRITE
                 setAutomationControlStore NOTIFY automationControlStoreChanged)
  Q_PROPERTY(desktop::videowall::PtzStore* ptzStore READ ptzStore WRITE setPtzStore NOTIFY ptzStoreChanged)
  Q_PROPERTY(desktop::videowall::FiguresStore* figuresStore READ figuresStore WRITE setFiguresStore NOTIFY
                 figuresStoreChanged BINDABLE bindableFiguresStore FINAL)
  Q_PROPERTY(desktop::videowall::ExportStore* exportStore READ exportStore WRITE setExportStore NOTIFY
                 exportStoreChanged)
  Q_PROPERTY(int initialZoomLevel READ initialTimelineZoomLevel)
  Q_PROPERTY(float aspectRatioTolerance READ aspectRatioTolerance CONSTANT)
  Q_PROPERTY(bool isTimelineDebugEnabled READ isTimelineDebugEnabled CONSTANT)
  Q_PROPERTY(bool allPlaybackSpeedsEnabled READ allPlaybackSpeedsEnabled CONSTANT)
  Q_PROPERTY(bool isStatisticsEnabled READ isStatisticsEnabled CONSTANT)
  Q_PROPERTY(bool isAutomationControlEnabled READ isAutomationControlEnabled CONSTANT)

public:
  // The source a player starts on.
  struct PlayerStartOptions {
    // Edge and channel are given as a pair, as in init(), and both are empty in a
    // default-constructed value. Emptiness is not the way to say "no start source": init() takes
    // the whole struct as an optional for that.
    QString edgeId;
    QString channelGuid;
    // 0 "unknown_source", 1 "primary_source", 2 "nvr_source", 3 "cloud_archive_source".
    std::uint32_t sourceType = 0;

    // Compares edgeId, channelGuid and sourceType in that order and stops at the first difference.
    // Two values with the same edge and channel but source types 1 and 2 are thus different. A
    // member added later joins the comparison by itself, and operator!= follows from this one.
    bool operator==(const PlayerStartOptions&) const = default;
  };

  // The constants come from the environment switches as they are now.
  explicit IPlayerStore(AbstractStore* parent);

  // The primary identifiers have storage of their own, apart from edgeID, channelGUID and
  // edgeType. Writing one set leaves the fields of the other as they were, so the two can name
  // different devices at the same time.
  QString primaryEdgeID() const;
  // Assigning a plain value to a bindable field drops any binding installed on it from C++. A
  // caller that wants the binding to live on must change what the binding reads instead of calling
  // the setter. Assigning the value already held sends no signal.
  void setPrimaryEdgeID(const QString& value);
  // Gives C++ code a handle for binding this property to others or for observing it without a
  // signal connection. The handle refers to the store and must not be used after it. An observer
  // made with onValueChanged() or subscribe() lasts only as long as the notifier object it
  // returns, so the caller has to keep that object.
  QBindable<QString> bindablePrimaryEdgeID();
  QString primaryChannelGUID() const;
  void setPrimaryChannelGUID(const QString& value);
  QBindable<QString> bindablePrimaryChannelGUID();
  QString primaryEdgeType() const;
  void setPrimaryEdgeType(const QString& value);
  QBindable<QString> bindablePrimaryEdgeType();
  // Edge and channel are two properties that notify one by one. If edgeID is written first, a slot
  // on edgeIDChanged that reads channelGUID() still gets the channel of the previous edge, unless
  // the writes share a Qt property update group. Listeners that need the pair have to allow for
  // this moment between the two writes.
  QString edgeID() const;
  void setEdgeID(const QString& value);
  QBindable<QString> bindableEdgeID();
  QString channelGUID() const;
  void setChannelGUID(const QString& value);
  QBindable<QString> bindableChannelGUID();
  QString spaceLocator() const;
  void setSpaceLocator(const QString& value);
  QBindable<QString> bindableSpaceLocator();
  QString edgeType() const;
  void setEdgeType(const QString& value);
  QBindable<QString> bindableEdgeType();
  QString channelName() const;
  void setChannelName(const QString& value);
  QBindable<QString> bindableChannelName();
  QVariantList availableSources() const;
  // The list is replaced as a whole, so QML gets one signal for the entire list and none for
  // single rows. Lists are compared element by element: a new list with equal entries in the same
  // order changes nothing, while the same entries in another order count as a change.
  void setAvailableSources(const QVariantList& value);
  QBindable<QVariantList> bindableAvailableSources();
  QString uniquePlayerId() const;
  void setUniquePlayerId(const QString& value);
  QBindable<QString> bindableUniquePlayerId();
  QString windowId() const;
  void setWindowId(const QString& value);
  QBindable<QString> bindableWindowId();
  // Stored apart from isCloudArchiveSource and from sourceType, with no rule in the fields that
  // keeps the three in step. A reader has to choose the one it means, since one flag cannot be
  // derived from the other here.
  bool isCloudArchive() const;
  void setIsCloudArchive(bool value);
  QBindable<bool> bindableIsCloudArchive();
  bool isCloudArchiveSource() const;
  void setIsCloudArchiveSource(bool value);
  QBindable<bool> bindableIsCloudArchiveSource();
  bool isSimultaneousPlaybackSupported() const;
  void setIsSimultaneousPlaybackSupported(bool value);
  QBindable<bool> bindableIsSimultaneousPlaybackSupported();
  bool isArchiveSwitchSupported() const;
  void setIsArchiveSwitchSupported(bool value);
  QBindable<bool> bindableIsArchiveSwitchSupported();
  bool isAccessRequestPossible() const;
  void setIsAccessRequestPossible(bool value);
  QBindable<bool> bindableIsAccessRequestPossible();
  bool isMonoChannel() const;
  void setIsMonoChannel(bool value);
  QBindable<bool> bindableIsMonoChannel();
  // The online and sleeping flags start as false, so a new store reports an edge that is neither
  // online nor asleep before anything is known about it. A view that treats false as "offline"
  // shows that state until the first write. The channel has its own flag, isChannelOnline, which
  // can differ from this one.
  bool isEdgeOnline() const;
  void setIsEdgeOnline(bool value);
  QBindable<bool> bindableIsEdgeOnline();
  bool isEdgeSleeping() const;
  void setIsEdgeSleeping(bool value);
  QBindable<bool> bindableIsEdgeSleeping();
  bool isZombieChannel() const;
  void setIsZombieChannel(bool value);
  QBindable<bool> bindableIsZombieChannel();
  bool isChannelOnline() const;
  void setIsChannelOnline(bool value);
  QBindable<bool> bindableIsChannelOnline();
  bool hasAudio() const;
  void setHasAudio(bool value);
  QBindable<bool> bindableHasAudio();
  bool hasArchive() const;
  void setHasArchive(bool value);
  QBindable<bool> bindableHasArchive();
  bool hasMicrophone() const;
  void setHasMicrophone(bool value);
  QBindable<bool> bindableHasMicrophone();
  bool hasSubStream() const;
  void setHasSubStream(bool value);
  QBindable<bool> bindableHasSubStream();
  bool hasObjectDetection() const;
  void setHasObjectDetection(bool value);
  QBindable<bool> bindableHasObjectDetection();
  bool hasRingDetector() const;
  void setHasRingDetector(bool value);
  QBindable<bool> bindableHasRingDetector();
  bool hasStatistics() const;
  void setHasStatistics(bool value);
  QBindable<bool> bindableHasStatistics();
  bool isScreenshotEnabled() const;
  void setIsScreenshotEnabled(bool value);
  QBindable<bool> bindableIsScreenshotEnabled();
  // Starts at 0, with no bit set. JavaScript does bitwise operations on signed 32-bit numbers, so
  // if QML tests bits, a result with the top bit set is negative: 0x80000000 & 0x80000000 gives
  // -2147483648. A test against zero with !== holds for each bit, one with > 0 does not.
  uint32_t ptzFlags() const;
  void setPtzFlags(uint32_t value);
  QBindable<uint32_t> bindablePtzFlags();
  // What a channel offers and what the user may do are separate values: hasArchive can be true
  // while hasAccessToArchive is false. The access flags start as false, so each action reads as
  // denied until the rights have been written. Code that asks only for the feature flag misses the
  // rights.
  bool hasAccessToLive() const;
  void setHasAccessToLive(bool value);
  QBindable<bool> bindableHasAccessToLive();
  bool hasAccessToArchive() const;
  void setHasAccessToArchive(bool value);
  QBindable<bool> bindableHasAccessToArchive();
  bool hasAccessToSound() const;
  void setHasAccessToSound(bool value);
  QBindable<bool> bindableHasAccessToSound();
  bool hasAccessToPtz() const;
  void setHasAccessToPtz(bool value);
  QBindable<bool> bindableHasAccessToPtz();
  bool hasAccessToExportArchive() const;
  void setHasAccessToExportArchive(bool value);
  QBindable<bool> bindableHasAccessToExportArchive();
  // A string and not an enum, so the compiler accepts any text and a misspelt value is stored and
  // announced like a valid one. A new store starts with "live"; quality starts with "LQ" and
  // visibility with "windowed". Comparisons must use the same spelling and case.
  QString mode() const;
  void setMode(const QString& value);
  QBindable<QString> bindableMode();
  QString quality() const;
  void setQuality(const QString& value);
  QBindable<QString> bindableQuality();
  QString visibility() const;
  void setVisibility(const QString& value);
  QBindable<QString> bindableVisibility();
  bool mainStreamInWindowed() const;
  void setMainStreamInWindowed(bool value);
  QBindable<bool> bindableMainStreamInWindowed();
  // exportMode, ptzMode and automationControlMode are separate booleans beside the mode string.
  // Their storage lets two of them be true at once, and it lets one be true whatever mode()
  // returns. Where they must exclude each other, the code that writes them has to clear the
  // others.
  bool exportMode() const;
  void setExportMode(bool value);
  QBindable<bool> bindableExportMode();
  bool ptzMode() const;
  void setPtzMode(bool value);
  QBindable<bool> bindablePtzMode();
  bool automationControlMode() const;
  void setAutomationControlMode(bool value);
  QBindable<bool> bindableAutomationControlMode();
  // Video, audio, figures and microphone each have their own flag, and all four start as false,
  // which means not muted. Turning one on leaves the fields of the other three alone.
  bool muteVideo() const;
  void setMuteVideo(bool value);
  QBindable<bool> bindableMuteVideo();
  bool muteAudio() const;
  void setMuteAudio(bool value);
  QBindable<bool> bindableMuteAudio();
  bool muteFigures() const;
  void setMuteFigures(bool value);
  QBindable<bool> bindableMuteFigures();
  // Unlike the three mute flags before it, this one has no WRITE accessor in its property and its
  // setter is protected. QML can bind to it but an assignment from QML fails.
  bool muteMicrophone() const;
  QBindable<bool> bindableMuteMicrophone();
  bool isLoading() const;
  void setIsLoading(bool value);
  QBindable<bool> bindableIsLoading();
  bool hasLiveError() const;
  // There is no setter for the error flag, not even a protected one as for the microphone, and the
  // field is private. A derived class therefore has this bindable as its only declared way to the
  // value. Removing it, or making it read-only, would cut the implementation off from the flag.
  QBindable<bool> bindableHasLiveError();
  bool hovered() const;
  void setHovered(bool value);
  QBindable<bool> bindableHovered();
  bool inActiveWindow() const;
  void setInActiveWindow(bool value);
  QBindable<bool> bindableInActiveWindow();
  // Holds a width and a height, not a quotient. A default QSize is -1 by -1, so dividing before
  // the first write gives 1 and looks like a square picture; isValid() tells the two apart. Sizes
  // are compared by their numbers: going from 16x9 to 1920x1080 sends a signal although the
  // proportion is the same.
  QSize aspectRatio() const;
  void setAspectRatio(const QSize& value);
  QBindable<QSize> bindableAspectRatio();
  // A raw pointer that starts as null and does not turn null by itself when the sink is destroyed.
  // Whoever ends the life of the sink has to store null or another sink first, or later readers
  // get a dangling pointer.
  QVideoSink* videoSink() const;
  void setVideoSink(QVideoSink* value);
  QBindable<QVideoSink*> bindableVideoSink();
  // The three bitrates are unsigned and start at 0. A reader cannot tell "not written yet" from a
  // real rate of 0, and subtracting a larger rate from a smaller one wraps around: 100 - 200 gives
  // 4294967196.
  uint32_t audioBitrate() const;
  void setAudioBitrate(uint32_t value);
  QBindable<uint32_t> bindableAudioBitrate();
  uint32_t mainBitrate() const;
  void setMainBitrate(uint32_t value);
  QBindable<uint32_t> bindableMainBitrate();
  uint32_t subBitrate() const;
  void setSubBitrate(uint32_t value);
  QBindable<uint32_t> bindableSubBitrate();
  // Kept as a flag of its own, false at first, and not computed from locale by the field. The
  // locale field starts as a default-constructed QLocale, which takes the application's default
  // locale at the time the store is built; changing that default later does not alter the value
  // held here.
  bool useAmPm() const;
  void setUseAmPm(bool value);
  QBindable<bool> bindableUseAmPm();
  QLocale locale() const;
  void setLocale(const QLocale& value);
  QBindable<QLocale> bindableLocale();
  // The four disable flags have an inverted sense: false, their start value, leaves the function
  // on. A QML control labelled with the positive wording has to negate the value both when it
  // reads and when it writes.
  bool disableSourceSave() const;
  void setDisableSourceSave(bool value);
  QBindable<bool> bindableDisableSourceSave();
  bool disableArchivePosSave() const;
  void setDisableArchivePosSave(bool value);
  QBindable<bool> bindableDisableArchivePosSave();
  bool disableSimultaneousPlayback() const;
  void setDisableSimultaneousPlayback(bool value);
  QBindable<bool> bindableDisableSimultaneousPlayback();
  bool disableAiReminder() const;
  void setDisableAiReminder(bool value);
  QBindable<bool> bindableDisableAiReminder();

  // This value, hasCurrentFrame and videoStatistics have no bindable. A C++ property binding that
  // reads them records no dependency and keeps its old result after a change; such code has to
  // connect to the Changed signal. QML bindings work as usual, since the properties name a NOTIFY
  // signal.
  bool isCodecSupported() const;
  void setIsCodecSupported(bool value);
  bool hasCurrentFrame() const;
  // False is both the start value and the value for "no frame", so a view can use the property
  // from the first moment on without a special case for a new store.
  void setHasCurrentFrame(bool value);
  QStringList videoStatistics() const;
  void setVideoStatistics(const QStringList& value);
  // Child stores: null until the player store creates them.
  RequestAccessInSpaceStore* requestAccessInSpaceStore() const;
  // The setter takes a raw pointer, and a change is judged by address, not by what the child store
  // contains. Changes inside the child are announced by the child's own signals; this property
  // speaks only when another object, or null, takes its place.
  void setRequestAccessInSpaceStore(RequestAccessInSpaceStore* value);
  QBindable<RequestAccessInSpaceStore*> bindableRequestAccessInSpaceStore();
  // Read through a plain pointer, as are the calendar, automation control, ptz and export stores;
  // the request access, archive and figures stores are bindable. A C++ binding may depend on
  // archiveStore() but not on liveStore(), for which liveStoreChanged is the way to follow.
  LiveStore* liveStore() const;
  // The archive of the cell while it is open; null otherwise.
  ArchiveStore* archiveStore() const;
  void setArchiveStore(ArchiveStore* value);
  // Lets C++ code react when an archive appears or goes away without polling. An observer sees the
  // change in both directions, so it has to check for null before it uses the pointer. The same
  // holds for QML, where reading a member of a null store raises a TypeError.
  QBindable<ArchiveStore*> bindableArchiveStore();
  void setLiveStore(LiveStore* value);
  ICalendarStore* calendarStore() const;
  void setCalendarStore(ICalendarStore* value);
  AutomationControlStore* automationControlStore() const;
  void setAutomationControlStore(AutomationControlStore* value);
  PtzStore* ptzStore() const;
  void setPtzStore(PtzStore* value);
  ExportStore* exportStore() const;
  void setExportStore(ExportStore* value);
  FiguresStore* figuresStore() const;
  void setFiguresStore(FiguresStore* value);
  QBindable<FiguresStore*> bindableFiguresStore();

  // This and the next four getters return const fields set in the constructor, and their
  // properties are marked CONSTANT. QML may read such a property once and never ask again, so none
  // of them can be made changeable without also giving it a NOTIFY signal. A switch changed later
  // reaches only stores built afterwards.
  float aspectRatioTolerance() const;
  bool isTimelineDebugEnabled() const;
  bool allPlaybackSpeedsEnabled() const;
  bool isStatisticsEnabled() const;
  bool isAutomationControlEnabled() const;

  // Not invokable, so QML cannot call it and C++ code has to set the store up. The locator comes
  // as std::string while the property is a QString, so it needs a conversion. The repository is
  // shared: a store that keeps the pointer also keeps the repository alive. An empty startOptions
  // means that the caller names no start source. Three parameters have the names of getters and
  // hide them inside an implementation, where this-> is needed to reach the getters.
  virtual void init(const std::string& spaceLocator, const QString& primaryEdgeID, const QString& primaryChannelGUID,
                    std::shared_ptr<IPlayerSourcesRepository> repository,
                    std::optional<PlayerStartOptions> startOptions) = 0;
  // Q_INVOKABLE on the base declaration is enough for QML: the call goes through the virtual
  // function to the implementation, which need not repeat the macro. The operations return
  // nothing, so a caller learns the result from the properties and signals and must not take the
  // return of the call as completion.
  Q_INVOKABLE virtual void openLive() = 0;
  Q_INVOKABLE virtual void openArchive() = 0;
  // The time is a count of milliseconds and needs 64 bits: a 32-bit int ends at 2147483647 ms,
  // less than 25 days. QML numbers are doubles and carry whole values exactly up to 2^53, far
  // above present-day timestamps. QML picks between the two overloads by the number of arguments.
  Q_INVOKABLE virtual void openArchive(long long mSecsTimestampUtc) = 0;
  Q_INVOKABLE virtual void closeArchive() = 0;
  Q_INVOKABLE virtual void savePlayerMode() = 0;
  Q_INVOKABLE virtual void restorePlayerMode() = 0;
  Q_INVOKABLE virtual void stop() = 0;
  Q_INVOKABLE virtual void reset() = 0;
  Q_INVOKABLE virtual void showPreview() = 0;
  // The index is a signed int and arrives from QML unchecked by this declaration, so negative
  // values and values past the end of a list are possible input for an implementation. There is no
  // return value to report a refused choice.
  Q_INVOKABLE virtual void selectSource(int index) = 0;
  // With muteMicrophone read-only for QML, this call and muteMicro() are how a button asks for a
  // change. The button should show the property and not its own idea of the state, since the
  // request and the change are separate steps.
  Q_INVOKABLE virtual void toggleMicro() = 0;
  Q_INVOKABLE virtual void muteMicro() = 0;
  Q_INVOKABLE virtual void requestMicroPermission() = 0;
  Q_INVOKABLE virtual void prepareScreenshot() = 0;
  Q_INVOKABLE virtual void discardScreenshot() = 0;
  Q_INVOKABLE virtual void saveScreenshot(const QUrl& fileUrl) = 0;
  Q_INVOKABLE virtual void openCalendarPopup() = 0;
  // Overload with a start time and a side. Being pure virtual, both forms have to be implemented;
  // a class that declares only one of them stays abstract and hides the other name from direct
  // callers.
  Q_INVOKABLE virtual void openCalendarPopup(qlonglong utcTimeStamp, bool leftSideJump) = 0;
  Q_INVOKABLE virtual void closeCalendarPopup() = 0;
  Q_INVOKABLE virtual void openAccessRequestPopup() = 0;
  Q_INVOKABLE virtual void closeAccessRequestPopup() = 0;
  // Read by the property initialZoomLevel, whose name differs from the getter's. That property is
  // neither CONSTANT nor has a NOTIFY signal, so a QML binding takes the value when it is
  // evaluated and is not told of a later change. It suits setting a start value, not following the
  // zoom.
  virtual int initialTimelineZoomLevel() const = 0;
  // Only for C++ callers, as it is not invokable. Graphics resources made through Qt's QRhi belong
  // to the QRhi that created them and have to be released before it is destroyed, which makes the
  // moment of this call matter.
  virtual void releaseVideoSinkRhiResources() = 0;
  Q_INVOKABLE virtual void wakeUpEdge() = 0;
  // Reader of the sourceType property. Reader and writer are both virtual and no field here holds
  // the kind, so each implementation supplies the storage. QML should bind to the property: a
  // binding that calls this method directly does not subscribe to sourceTypeChanged().
  Q_INVOKABLE virtual QString getSourceType() const = 0;
  // Emits sourceTypeChanged() when the kind changes.
  Q_INVOKABLE virtual void setSourceType(QString sourceType) = 0;

public slots:
  // Being a slot, it can be the target of any signal that carries a bool, also with the
  // string-based connect syntax, and QML can call it. It has no property or field of its own under
  // this name; muteVideo and muteAudio are separate values.
  virtual void setMute(bool mute) = 0;

signals:
  // Signals of bindable fields are sent by the field itself after the new value is in place, so a
  // slot that calls the getter sees what the argument carries. The argument type has to match the
  // field's type, because the field macro passes the new value to the signal.
  void primaryEdgeIDChanged(QString value);
  void primaryChannelGUIDChanged(QString value);
  void primaryEdgeTypeChanged(QString value);
  void edgeIDChanged(QString value);
  void channelGUIDChanged(QString value);
  void spaceLocatorChanged(QString value);
  void edgeTypeChanged(QString value);
  void channelNameChanged(QString value);
  void availableSourcesChanged(QVariantList value);
  void uniquePlayerIdChanged(QString value);
  void windowIdChanged(QString value);
  void isCloudArchiveChanged(bool value);
  void isCloudArchiveSourceChanged(bool value);
  void isSimultaneousPlaybackSupportedChanged(bool value);
  void isArchiveSwitchSupportedChanged(bool value);
  void isAccessRequestPossibleChanged(bool value);
  void isMonoChannelChanged(bool value);
  void isEdgeOnlineChanged(bool value);
  void isEdgeSleepingChanged(bool value);
  void isZombieChannelChanged(bool value);
  void isChannelOnlineChanged(bool value);
  void hasAudioChanged(bool value);
  void hasArchiveChanged(bool value);
  void hasMicrophoneChanged(bool value);
  void hasSubStreamChanged(bool value);
  void hasObjectDetectionChanged(bool value);
  void hasRingDetectorChanged(bool value);
  void hasStatisticsChanged(bool value);
  void isScreenshotEnabledChanged(bool value);
  void ptzFlagsChanged(uint32_t value);
  void hasAccessToLiveChanged(bool value);
  void hasAccessToArchiveChanged(bool value);
  void hasAccessToSoundChanged(bool value);
  void hasAccessToPtzChanged(bool value);
  void hasAccessToExportArchiveChanged(bool value);
  void modeChanged(QString value);
  void qualityChanged(QString value);
  void visibilityChanged(QString value);
  void mainStreamInWindowedChanged(bool value);
  void exportModeChanged(bool value);
  void ptzModeChanged(bool value);
  void automationControlModeChanged(bool value);
  void muteVideoChanged(bool value);
  void muteAudioChanged(bool value);
  void muteFiguresChanged(bool value);
  void muteMicrophoneChanged(bool value);
  void isLoadingChanged(bool value);
  // Sent in both directions: with true when the error appears and with false when it is cleared. A
  // slot that shows a message has to look at the argument, or it will show the message again on
  // recovery.
  void hasLiveErrorChanged(bool value);
  void hoveredChanged(bool value);
  void inActiveWindowChanged(bool value);
  void aspectRatioChanged(QSize value);
  // Carries the raw pointer. Over a queued connection the slot runs later, when the sink may
  // already be gone, so a receiver in another thread cannot rely on the argument. Null is a normal
  // value here.
  void videoSinkChanged(QVideoSink* value);
  void audioBitrateChanged(uint32_t value);
  void mainBitrateChanged(uint32_t value);
  void subBitrateChanged(uint32_t value);
  void useAmPmChanged(bool value);
  void localeChanged(QLocale value);
  void disableSourceSaveChanged(bool value);
  void disableArchivePosSaveChanged(bool value);
  void disableSimultaneousPlaybackChanged(bool value);
  void disableAiReminderChanged(bool value);
  // The only property signal without an argument, because no value is stored in this class that it
  // could carry. Receivers call getSourceType() to learn the new kind. It also does not fit
  // setAndNotify(), which wants a signal with one parameter.
  void sourceTypeChanged();
  void isCodecSupportedChanged(bool value);
  void hasCurrentFrameChanged(bool value);
  void videoStatisticsChanged(QStringList value);
  // The child store types are written with their full namespace, here and in the properties. Moc
  // works with type names as text, so a short name in one place and a long one in another would
  // not match in string-based connections and lookups by name.
  void requestAccessInSpaceStoreChanged(desktop::videowall::RequestAccessInSpaceStore* value);
  void liveStoreChanged(desktop::videowall::LiveStore* value);
  void archiveStoreChanged(desktop::videowall::ArchiveStore* value);
  void calendarStoreChanged(desktop::videowall::ICalendarStore* value);
  void automationControlStoreChanged(desktop::videowall::AutomationControlStore* value);
  void ptzStoreChanged(desktop::videowall::PtzStore* value);
  void figuresStoreChanged(desktop::videowall::FiguresStore* value);
  void exportStoreChanged(desktop::videowall::ExportStore* value);
  // A request to the user interface and not a state: no property keeps it, so it is lost when
  // nothing is connected at the moment it is sent. The same is true of the other signals from here
  // to the end of the list.
  void openRequestMicrophonePermissions();
  // The store opens no dialog itself. It hands a URL to the interface, and saveScreenshot() takes
  // the same type, so the chosen file can be passed back without conversion.
  void openScreenshotFileDialog(QUrl filePath);
  // The screenshot saved last could not be written.
  void screenshotFailed();
  void showControls();

protected:
  // QML cannot assign it: the microphone operations change it.
  void setMuteMicrophone(bool value);

private:
  // Stores a plain member's new value and tells of it; nothing happens for the value it holds.
  template <typename Value>
  void setAndNotify(Value& member, const Value& value, void (IPlayerStore::*changed)(Value));

  // The macro declares the field together with helpers that find the owning IPlayerStore from the
  // field's own address. The field must therefore stay a direct member of this class; moved into a
  // nested struct or a container, it would reach a wrong owner. The signal is sent however the
  // value changes, by setter, handle or binding. The WITH_ARGS form takes the start value before
  // the signal, and setting that start value sends nothing.
  Q_OBJECT_BINDABLE_PROPERTY(IPlayerStore, QString, _primaryEdgeID, &IPlayerStore::primaryEdgeIDChanged)
  Q_OBJECT_BINDABLE_PROPERTY(IPlayerStore, QString, _primaryChannelGUID, &IPlayerStore::primaryChannelGUIDChanged)
  Q_OBJECT_BINDABLE_PROPERTY(IPlayerStore, QString, _primaryEdgeType, &IPlayerStore::primaryEdgeTypeChanged)
  Q_OBJECT_BINDABLE_PROPERTY(IPlayerStore, QString, _edgeID, &IPlayerStore::edgeIDChanged)
  Q_OBJECT_BINDABLE_PROPERTY(IPlayerStore, QString, _channelGUID, &IPlayerStore::channelGUIDChanged)
  Q_OBJECT_BINDABLE_PROPERTY(IPlayerStore, QString, _spaceLocator, &IPlayerStore::spaceLocatorChanged)
  Q_OBJECT_BINDABLE_PROPERTY(IPlayerStore, QString, _edgeType, &IPlayerStore::edgeTypeChanged)
  Q_OBJECT_BINDABLE_PROPERTY(IPlayerStore, QString, _channelName, &IPlayerStore::channelNameChanged)
  Q_OBJECT_BINDABLE_PROPERTY(IPlayerStore, QVariantList, _availableSources, &IPlayerStore::availableSourcesChanged)
  Q_OBJECT_BINDABLE_PROPERTY(IPlayerStore, QString, _uniquePlayerId, &IPlayerStore::uniquePlayerIdChanged)
  Q_OBJECT_BINDABLE_PROPERTY(IPlayerStore, QString, _windowId, &IPlayerStore::windowIdChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _isCloudArchive, false, &IPlayerStore::isCloudArchiveChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _isCloudArchiveSource, false, &IPlayerStore::isCloudArchiveSourceChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _isSimultaneousPlaybackSupported, false, &IPlayerStore::isSimultaneousPlaybackSupportedChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _isArchiveSwitchSupported, false, &IPlayerStore::isArchiveSwitchSupportedChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _isAccessRequestPossible, false, &IPlayerStore::isAccessRequestPossibleChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _isMonoChannel, false, &IPlayerStore::isMonoChannelChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _isEdgeOnline, false, &IPlayerStore::isEdgeOnlineChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _isEdgeSleeping, false, &IPlayerStore::isEdgeSleepingChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _isZombieChannel, false, &IPlayerStore::isZombieChannelChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _isChannelOnline, false, &IPlayerStore::isChannelOnlineChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _hasAudio, false, &IPlayerStore::hasAudioChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _hasArchive, false, &IPlayerStore::hasArchiveChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _hasMicrophone, false, &IPlayerStore::hasMicrophoneChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _hasSubStream, false, &IPlayerStore::hasSubStreamChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _hasObjectDetection, false, &IPlayerStore::hasObjectDetectionChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _hasRingDetector, false, &IPlayerStore::hasRingDetectorChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _hasStatistics, false, &IPlayerStore::hasStatisticsChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _isScreenshotEnabled, false, &IPlayerStore::isScreenshotEnabledChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, uint32_t, _ptzFlags, 0, &IPlayerStore::ptzFlagsChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _hasAccessToLive, false, &IPlayerStore::hasAccessToLiveChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _hasAccessToArchive, false, &IPlayerStore::hasAccessToArchiveChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _hasAccessToSound, false, &IPlayerStore::hasAccessToSoundChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _hasAccessToPtz, false, &IPlayerStore::hasAccessToPtzChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _hasAccessToExportArchive, false, &IPlayerStore::hasAccessToExportArchiveChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, QString, _mode, QStringLiteral("live"), &IPlayerStore::modeChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, QString, _quality, QStringLiteral("LQ"), &IPlayerStore::qualityChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, QString, _visibility, QStringLiteral("windowed"), &IPlayerStore::visibilityChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _mainStreamInWindowed, false, &IPlayerStore::mainStreamInWindowedChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _exportMode, false, &IPlayerStore::exportModeChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _ptzMode, false, &IPlayerStore::ptzModeChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _automationControlMode, false, &IPlayerStore::automationControlModeChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _muteVideo, false, &IPlayerStore::muteVideoChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _muteAudio, false, &IPlayerStore::muteAudioChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _muteFigures, false, &IPlayerStore::muteFiguresChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _muteMicrophone, false, &IPlayerStore::muteMicrophoneChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _isLoading, false, &IPlayerStore::isLoadingChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _hasLiveError, false, &IPlayerStore::hasLiveErrorChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _hovered, false, &IPlayerStore::hoveredChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _inActiveWindow, false, &IPlayerStore::inActiveWindowChanged)
  Q_OBJECT_BINDABLE_PROPERTY(IPlayerStore, QSize, _aspectRatio, &IPlayerStore::aspectRatioChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, QVideoSink*, _videoSink, nullptr, &IPlayerStore::videoSinkChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, uint32_t, _audioBitrate, 0, &IPlayerStore::audioBitrateChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, uint32_t, _mainBitrate, 0, &IPlayerStore::mainBitrateChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, uint32_t, _subBitrate, 0, &IPlayerStore::subBitrateChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _useAmPm, false, &IPlayerStore::useAmPmChanged)
  Q_OBJECT_BINDABLE_PROPERTY(IPlayerStore, QLocale, _locale, &IPlayerStore::localeChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _disableSourceSave, false, &IPlayerStore::disableSourceSaveChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _disableArchivePosSave, false, &IPlayerStore::disableArchivePosSaveChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _disableSimultaneousPlayback, false, &IPlayerStore::disableSimultaneousPlaybackChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, bool, _disableAiReminder, false, &IPlayerStore::disableAiReminderChanged)
  bool _isCodecSupported = false;
  // Plain members do not announce a write by themselves. A direct assignment inside the class
  // would change the value silently and leave QML with the old one, so changes have to go through
  // setAndNotify() or send the signal by hand.
  bool _hasCurrentFrame = false;
  // The signal for this list takes a QStringList by value, which setAndNotify() requires: member,
  // new value and signal parameter must all give the same type. The copy is cheap because Qt lists
  // share their data until one is modified.
  QStringList _videoStatistics;
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, RequestAccessInSpaceStore*, _requestAccessInSpaceStore, nullptr,
                                       &IPlayerStore::requestAccessInSpaceStoreChanged)
  LiveStore* _liveStore = nullptr;
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, ArchiveStore*, _archiveStore, nullptr,
                                       &IPlayerStore::archiveStoreChanged)
  ICalendarStore* _calendarStore = nullptr;
  // The child store pointers say nothing about ownership, and the class declares no destructor
  // that would delete them. The life of the children is managed outside these fields, so a pointer
  // has to be set to null or replaced before its target is destroyed.
  AutomationControlStore* _automationControlStore = nullptr;
  PtzStore* _ptzStore = nullptr;
  ExportStore* _exportStore = nullptr;
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(IPlayerStore, FiguresStore*, _figuresStore, nullptr,
                                       &IPlayerStore::figuresStoreChanged)
  const float _aspectRatioTolerance;
  // The const fields have no start value here, so the constructor has to initialise each one in
  // its member list or the class does not compile. They are set in the order of declaration,
  // whatever the order in that list, which matters if one is ever computed from another.
  const bool _isTimelineDebugEnabled;
  const bool _allPlaybackSpeedsEnabled;
  const bool _isStatisticsEnabled;
  const bool _isAutomationControlEnabled;
};

}  // namespace desktop::videowall
