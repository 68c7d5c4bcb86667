import QtQml

// A window store as the shell and the main screen use it. Unsaved changes are a plain flag that
// saving and discarding clear, as the real store does once the layout is written or reverted.
QtObject {
    id: store

    property string windowId: "window-1"
    property string mode: "wall"
    property int windowState: 1
    property bool isFullscreenVideo: false
    property bool isSidebarHidden: false
    property bool unsavedChanges: false
    property QtObject slideshowStore: FakeSlideshowStore {}
    readonly property CallLog log: CallLog {}

    function hasUnsavedChanges() {
        log.record("hasUnsavedChanges")
        return unsavedChanges
    }

    function saveChanges() {
        log.record("saveChanges")
        unsavedChanges = false
    }

    function discardChanges() {
        log.record("discardChanges")
        unsavedChanges = false
    }
}
