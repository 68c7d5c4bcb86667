import QtQuick

// What the shell and the wall read of a window's slideshow store, with its operations recorded (the
// popups' own tests run on the real store, whose `id` a QML object cannot declare). start, stop and suspend change `running` and `suspended` as the real store
// does; resetSlideshow drops the editor.
QtObject {
    id: store

    property bool isWallMode: false
    property string name: ""
    property int interval: 5
    property bool running: false
    property bool suspended: false
    property ListModel slideshows: ListModel {}
    property QtObject configStore: null
    readonly property CallLog log: CallLog {}

    signal isSlideshowModeChanged(bool value)
    signal currentSlideshowChanged

    function enterSlideshowMode() { log.record("enterSlideshowMode") }
    function closeSlideshowMode() { log.record("closeSlideshowMode") }
    function closeWallMode() { log.record("closeWallMode") }
    function openSlideshow(id) { log.record("openSlideshow", [id]) }
    function setInterval(seconds) { log.record("setInterval", [seconds]) }
    function deleteSlideshow(id) { log.record("deleteSlideshow", [id]) }

    function selectSlideshow(id) {
        log.record("selectSlideshow", [id])
        for (let i = 0; i < slideshows.count; ++i) {
            if (slideshows.get(i).id === id) {
                name = slideshows.get(i).name
                return true
            }
        }
        if (id === "")
            name = ""
        return false
    }

    function resetSlideshow() {
        log.record("resetSlideshow")
        configStore = null
    }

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
