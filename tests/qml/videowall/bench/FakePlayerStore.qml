import QtQuick

// A player store as the grid and the player view use it: the properties they bind and write, and
// the operations they call, each recorded. Signals come with their properties, as the real store
// emits them.
QtObject {
    id: store

    objectName: "fakePlayerStore"

    property string visibility: "windowed"
    property string mode: "live"
    property bool exportMode: false
    // The export panel reads it as soon as the cell is in export mode.
    property QtObject exportStore: FakeExportStore {}
    property QtObject archiveStore: null
    property QtObject ptzStore: null
    property QtObject figuresStore: null
    property QtObject calendarStore: null
    property QtObject requestAccessInSpaceStore: null
    property QtObject automationControlStore: null
    property bool automationControlMode: false

    property bool muteAudio: true
    property bool inActiveWindow: false
    property bool mainStreamInWindowed: false
    property bool hovered: false
    property string windowId: ""
    property var videoSink: null
    property size aspectRatio: Qt.size(16, 9)
    property real aspectRatioTolerance: 0

    property string spaceLocator: "space-1"
    property string primaryEdgeID: "edge-1"
    property string primaryChannelGUID: "channel-1"

    property bool isZombieChannel: false
    property bool isSimultaneousPlaybackSupported: true
    property bool isArchiveSwitchSupported: true
    property bool hasAccessToArchive: true
    property bool hasAccessToLive: true
    property bool isScreenshotEnabled: true
    property bool isEdgeOnline: true
    property bool isEdgeSleeping: false
    property bool isChannelOnline: true
    property bool isCloudArchive: false
    property int initialZoomLevel: 1
    property bool isTimelineDebugEnabled: false
    property bool isCodecSupported: true
    property bool isLoading: false
    property bool isAccessRequestPossible: false
    property bool hasAudio: true
    property bool hasAccessToSound: true
    property bool hasObjectDetection: false
    property bool hasRingDetector: false

    readonly property CallLog log: CallLog {}

    signal openScreenshotFileDialog(url filePath)
    signal screenshotFailed
    signal openRequestMicrophonePermissions
    signal showControls

    function savePlayerMode() { log.record("savePlayerMode") }
    function restorePlayerMode() { log.record("restorePlayerMode") }
    function stop() { log.record("stop") }
    function reset() { log.record("reset") }
    function showPreview() { log.record("showPreview") }
    function openLive() { log.record("openLive"); mode = "live" }
    function openArchive() { log.record("openArchive"); mode = "archive" }
    function prepareScreenshot() { log.record("prepareScreenshot") }
    function saveScreenshot(fileUrl) { log.record("saveScreenshot", [fileUrl]) }
    function discardScreenshot() { log.record("discardScreenshot") }
    function wakeUpEdge() { log.record("wakeUpEdge") }
    function openAccessRequestPopup() { log.record("openAccessRequestPopup") }
    function closeCalendarPopup() {
        log.record("closeCalendarPopup")
        calendarStore = null
    }
    function closeAccessRequestPopup() {
        log.record("closeAccessRequestPopup")
        requestAccessInSpaceStore = null
    }
    function requestMicroPermission() { log.record("requestMicroPermission") }
}
