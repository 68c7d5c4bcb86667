import QtQuick
import Lumora as Lumora
import Lumora.Windows as LumoraWindows

// The design-system window of the desktop application's plug-in: the status bar as its title strip
// and, below it, a column that takes the items declared inside the window. Reads `ui` from the
// context in which it is created.
LumoraWindows.Window {
    id: window

    property string accessiblePrefix: "lumora_window"
    property alias application: window
    default property alias data: body.data
    property Item focusItem
    property string iconSource: ""
    property bool isDragging: false
    // The window height made even, less 64.
    property var maxPopupHeight: application.height - (application.height % 2) - 64
    property bool showFps: false
    property alias statusBarComponent: statusBar
    property string statusBarTitle: ""

    function restoreFocusItem() {
        if (focusItem) {
            console.log("Restoring focusItem", focusItem)
            focusItem.forceActiveFocus()
        } else {
            console.log("No Item to restore focus", focusItem)
        }
    }

    color: ui.ds4.bg.lowest
    title: statusBar.title
    trafficLightsMargin: Qt.size(16, 0)

    // Accessibility attaches to items only: the window's content item carries its name.
    Component.onCompleted: {
        contentItem.Accessible.name = Qt.binding(() => accessiblePrefix + "_area")
        contentItem.Accessible.role = Accessible.Window
    }

    Lumora.StatusBar {
        id: statusBar

        parent: window.contentItem
        anchors.top: parent.top
        iconSource: window.iconSource
        showFps: window.showFps
        title: window.statusBarTitle
        width: window.contentItem.width
        window: window
    }

    Column {
        id: body

        parent: window.contentItem
        anchors.fill: parent
        anchors.topMargin: statusBar.visible ? statusBar.height : 0
    }
}
