import QtQuick
import QtQuick.Controls as Controls
import Lumora.Bars as LumoraBars
import Lumora.Screens as LumoraScreens

// A notification card at the lower right of the window: it slides in when opened and removes
// itself 5000 ms after creation or when its cross is clicked. Neither dims nor blocks the window.
LumoraScreens.ScreenItemPopupSmall {
    id: popup

    // title is the frame's own property.
    property var subtitle: ""
    property var status: ui.ds4.status.DEFAULT
    property color color: ui.ds4.bg.lowest
    property color crossIconColor: ui.ds4.figure.contrast
    property color subtitleColor: ui.ds4.figure.contrast

    // Slides the card down out of the window, then closes (and so destroys) the popup.
    function dismiss() {
        y = parent ? parent.height : 0
        closeTimer.start()
    }

    accessiblePrefix: "snackbar_popup"
    anchors.centerIn: undefined
    modal: false
    closePolicy: Controls.Popup.NoAutoClose
    width: 340
    height: cardLoader.item ? cardLoader.item.height : 0
    x: parent ? parent.width - width - 24 : 0
    y: parent ? (opened ? parent.height - height - 24 : parent.height) : 0
    background: Item {}
    header: Item { height: 0 }
    footer: Item { height: 0 }

    // Only a shown card slides: until it opens it waits at the parent's bottom edge.
    Behavior on y {
        enabled: popup.visible

        NumberAnimation { duration: 100 }
    }

    // Counts from creation, not from opening.
    Timer {
        interval: 5000
        running: true
        onTriggered: popup.dismiss()
    }

    Timer {
        id: closeTimer

        interval: 100
        onTriggered: popup.close()
    }

    Loader {
        id: cardLoader

        width: popup.width
        sourceComponent: LumoraBars.SnackbarImportant {
            accessiblePrefix: popup.accessiblePrefix
            color: popup.color
            crossIconColor: popup.crossIconColor
            status: popup.status
            subtitle: popup.subtitle
            subtitleColor: popup.subtitleColor
            title: popup.title
            onCrossButtonClicked: popup.dismiss()
        }
    }
}
