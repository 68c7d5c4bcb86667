import QtQuick

// What the shell and the wall read of a window's slideshow store, with its operations recorded.
// start, stop and suspend change `running` and `suspended` as the real store does.
QtObject {
    property bool isWallMode: false
    property string name: ""
    property bool running: false
    property bool suspended: false
    property ListModel slideshows: ListModel {}
    readonly property CallLog log: CallLog {}

    function enterSlideshowMode() { log.record("enterSlideshowMode") }
    function closeSlideshowMode() { log.record("closeSlideshowMode") }
    function closeWallMode() { log.record("closeWallMode") }
    function openSlideshow(id) { log.record("openSlideshow", [id]) }
    function setInterval(seconds) { log.record("setInterval", [seconds]) }

    function start() {
        log.record("start")
        running = true
        suspended = false
    }

    function stop() {
        log.record("stop")
        running = false
        suspended = false
    }

    function suspend() {
        log.record("suspend")
        running = false
        suspended = true
    }
}
