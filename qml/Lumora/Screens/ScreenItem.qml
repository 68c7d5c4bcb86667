import QtQuick
import QtQuick.Effects
import QtQuick.Layouts
import Lumora as Lumora
import Lumora.Modals as LumoraModals

// A rounded panel of containers side by side between an optional header and footer, with its own
// loading overlay over all of it.
Rectangle {
    id: screenItem

    property var accessiblePrefix: ""
    readonly property alias blockingLoading: loading
    property var context
    default property alias data: row.data
    property Component footer: null
    property Component header: null
    property var onCompletedArguments: ({})
    property bool round: true
    // The opaque colour the panel stands on, when known: its corners are then painted over in it and
    // the panel is drawn as it is. Otherwise it goes through a masked layer, drawn again off screen on
    // every change inside it, each picture of a video included.
    property color backdrop: "transparent"
    readonly property bool paintedCorners: round && backdrop.a === 1

    color: ui.ds4.bg.lowest
    // Cut to its bounds either way, as the layer cuts it.
    clip: paintedCorners
    layer.enabled: round && !paintedCorners
    layer.effect: MultiEffect {
        maskEnabled: true
        maskSource: mask
    }

    Accessible.name: accessiblePrefix
    Accessible.ignored: !visible
    Accessible.role: Accessible.Section

    Component.onCompleted: {
        if (context)
            context.onCompleted(JSON.stringify(onCompletedArguments))
    }
    Component.onDestruction: {
        if (context)
            context.onDestruction()
    }

    Loader {
        id: headerLoader

        anchors.top: parent.top
        width: screenItem.width
        sourceComponent: screenItem.header
        onLoaded: {
            if (item && !(item instanceof HeaderScreenItem)) {
                console.error("qrc :: ERROR :: Header of ScreenItem must be a HeaderScreenItem instance.")
                // Unloading from inside the load notification is deferred to the next turn.
                Qt.callLater(() => screenItem.header = null)
            }
        }
    }

    RowLayout {
        id: row

        anchors.top: parent.top
        anchors.topMargin: headerLoader.item ? headerLoader.item.height : 0
        anchors.bottom: parent.bottom
        anchors.bottomMargin: footerLoader.item ? footerLoader.item.height : 0
        width: screenItem.width
        spacing: 1
    }

    Loader {
        id: footerLoader

        anchors.bottom: parent.bottom
        width: screenItem.width
        sourceComponent: screenItem.footer
        onLoaded: {
            if (item && !(item instanceof FooterScreenItem)) {
                console.error("qrc :: ERROR :: Footer of ScreenItem must be a FooterScreenItem instance.")
                Qt.callLater(() => screenItem.footer = null)
            }
        }
    }

    LumoraModals.BlockingLoading {
        id: loading

        accessiblePrefix: screenItem.accessiblePrefix
    }

    Rectangle {
        id: mask

        width: screenItem.width
        height: screenItem.height
        radius: 12
        visible: false
        layer.enabled: screenItem.layer.enabled
    }

    Lumora.CornersMask {
        visible: screenItem.paintedCorners
        color: screenItem.backdrop
    }
}
