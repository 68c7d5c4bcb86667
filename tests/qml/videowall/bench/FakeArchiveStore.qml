import QtQuick

// An archive store as the player view uses it: playback, stepping and the press-and-hold speed-up,
// each recorded.
QtObject {
    property bool isPlaying: false
    property real speed: 1.0
    property int filterMask: 0xff
    property bool hardLimitExceeded: false
    property var activity: ({ timestampBegin: "", timestampEnd: "", type: "NONE" })
    property QtObject reportStore: null
    // What the archive timeline reads, writes and calls.
    property size range: Qt.size(0, 0)
    property size loadingRange: Qt.size(0, 0)
    property size visibleRange: Qt.size(0, 0)
    property real positionTimestamp: 0
    property bool isSimultaneousPlaybackActive: false
    property real initialTimelineLeftTimestamp: 0
    property real currentTimelineLeftTimestamp: 0
    property int currentZoomLevel: 0
    property bool animateCursor: false
    property bool isTimelineDragging: false
    property QtObject thumbnailStore: QtObject {
        property string preview: ""
        property string previewDate: ""
        property var asked: []
        function showPreview(seconds) { asked = asked.concat([seconds]) }
    }
    readonly property CallLog log: CallLog {}

    signal returnToBounds(bool leftSideJump)
    signal updateTimelineLeftTs(real timelineLeftTimestamp)
    signal updateZoom(int zoomLevel)

    function userSeek(ts) { log.record("userSeek", [ts]) }
    function moveToNextDay() { log.record("moveToNextDay") }
    function moveToPreviousDay() { log.record("moveToPreviousDay") }
    function jumpToNextActivityBorder() { log.record("jumpToNextActivityBorder") }
    function jumpToPreviousActivityBorder() { log.record("jumpToPreviousActivityBorder") }

    function closeReportPopup() {
        log.record("closeReportPopup")
        reportStore = null
    }
    function togglePlay() { log.record("togglePlay"); isPlaying = !isPlaying }
    function advancePosition(seconds) { log.record("advancePosition", [seconds]) }
    function advanceFrame(forward) { log.record("advanceFrame", [forward]) }
    function toggleSmartBuffer() { log.record("toggleSmartBuffer") }
    // As the store does: a held button plays at 2 only from a speed below 2.
    property real speedBeforeHold: 0
    function startPressAndHoldSpeedUp() {
        log.record("startPressAndHoldSpeedUp")
        if (speed < 2) {
            speedBeforeHold = speed
            speed = 2
        }
    }
    function finishPressAndHoldSpeedUp() {
        log.record("finishPressAndHoldSpeedUp")
        if (speedBeforeHold > 0) {
            speed = speedBeforeHold
            speedBeforeHold = 0
        }
    }
}
