import QtQuick

// The window a view meets by the name `window`: the members of a design-system window that views
// read and call, with every call counted. It is an item, so that views and their popups can be
// created with it as parent; its visibility is a plain property that the show functions set.
Item {
    id: fakeWindow

    property QtObject store: FakeWindowStore {}
    property bool hasFocus: true
    // The item that gets the keyboard focus back after a popup, as a design-system window's.
    property Item focusItem: null
    // The window's activation, as a window's `active`; the scene's root item, as its `contentItem`.
    property bool active: true
    readonly property Item contentItem: fakeWindow
    property bool isDragging: false
    property bool isDialogOpened: false
    property bool isResizing: false
    property bool underPopup: false
    property int visibility: Window.Windowed
    property int previousVisibility: Window.Windowed
    property QtObject pushView: FakePushView {}
    readonly property FakeKeyEvents keyEvents: FakeKeyEvents {}
    // The per-window registry of popups that may exist only once.
    readonly property QtObject popupRegistry: QtObject {
        property var unsavedChangesPopup: null
    }
    readonly property CallLog log: CallLog {}

    function restoreFocusItem() {
        log.record("restoreFocusItem")
        if (focusItem)
            focusItem.forceActiveFocus()
    }

    function startSystemMove() {
        log.record("startSystemMove")
    }

    function setVisibility(value) {
        if (value === visibility)
            return
        previousVisibility = visibility
        visibility = value
    }

    function showFullScreen() {
        log.record("showFullScreen")
        setVisibility(Window.FullScreen)
    }

    function showNormal() {
        log.record("showNormal")
        setVisibility(Window.Windowed)
    }

    function showMaximized() {
        log.record("showMaximized")
        setVisibility(Window.Maximized)
    }

    function close() {
        log.record("close")
    }
}
