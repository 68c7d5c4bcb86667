import QtQml

// The player of an outside camera as QML sees it: an RTSP player (drawn through the video sink) or,
// with isNativeRendering, the camera cloud's player that draws into a render target. Calls are
// recorded; play and pause change isPlaying as the real players do once the stream answers.
QtObject {
    property size aspectRatio: Qt.size(16, 9)
    property real aspectRatioTolerance: 5
    property bool isLoading: false
    property bool isPlaying: true
    property bool hasAudio: true
    property bool isMuted: false
    property bool isNativeRendering: false
    property var videoSink: null
    readonly property CallLog log: CallLog {}

    signal openScreenshotFileDialog(url filePath)
    signal screenshotFailed

    function play() {
        log.record("play")
        isPlaying = true
    }

    function pause() {
        log.record("pause")
        isPlaying = false
    }

    function prepareScreenshot(name) {
        log.record("prepareScreenshot", [name])
    }

    function saveScreenshot(fileUrl) {
        log.record("saveScreenshot", [fileUrl])
    }

    function discardScreenshot() {
        log.record("discardScreenshot")
    }

    function setRenderTarget(handle) {
        log.record("setRenderTarget", [handle])
    }
}
