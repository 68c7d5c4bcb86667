import QtQuick
import Lumora as Lumora
import Lumora.Windows as LumoraWindows

// The base of every design-system window: the status bar as its 32-high title strip and the body,
// given as a component, below it. The body reaches the top edge while the strip is hidden.
LumoraWindows.Window {
    id: window

    property string accessiblePrefix: "lumora_window"
    property alias application: window
    property Component bodyComponent: null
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

    color: Lumora.Style.ds4.bg.lowest
    title: statusBar.title
    trafficLightsMargin: Qt.size(16, 0)

    // Accessibility attaches to items only: the window's content item carries its name.
    Component.onCompleted: {
        contentItem.Accessible.name = Qt.binding(() => accessiblePrefix + "_area")
        contentItem.Accessible.role = Accessible.Window
    }
    onActiveFocusItemChanged: console.log("activeFocusItem", activeFocusItem)

    Lumora.StatusBar {
        id: statusBar

        anchors.top: parent.top
        iconSource: window.iconSource
        showFps: window.showFps
        title: window.statusBarTitle
        width: window.contentItem.width
        window: window
    }

    Loader {
        id: bodyLoader

        anchors.fill: parent
        anchors.topMargin: statusBar.visible ? statusBar.height : 0
        sourceComponent: window.bodyComponent
    }
}
