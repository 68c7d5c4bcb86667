import QtQuick
import Lumora as Lumora
import Lumora.Components as LumoraComponents

// One camera of the camera bar's channel list: its picture, name, optional second line and an
// offline mark. It takes no input: the list lays its own mouse area over it. The list calls pool()
// and reuse() when it recycles the row, so that a reused row shows its colour at once.
LumoraComponents.LumoraComponent {
    id: row

    property bool hasAccess: false
    property url image: ""
    property bool isAdded: false
    property bool isOffline: false
    property int previewRadius: 8
    property int sideMargins: 16
    property string subtitle: ""
    property string title: ""
    property bool colorAnimationEnabled: true

    function pool() {
        colorAnimationEnabled = false
    }

    function reuse() {
        colorAnimationEnabled = true
    }

    __version__: 4.14
    color: isAdded ? ui.ds4.special.black : ui.ds4.bg.highest
    interactive: false
    isEnabled: true
    radius: 12
    width: parent ? parent.width : 0

    Behavior on color {
        enabled: row.colorAnimationEnabled
        ColorAnimation { duration: 200 }
    }

    Lumora.Image {
        id: picture
        objectName: "picture"

        anchors.left: parent.left
        anchors.leftMargin: row.sideMargins
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        imageSize: Lumora.Style.ds4.imageSize.S
        radius: row.previewRadius
        source: row.hasAccess ? row.image : ""
        placeholder: row.hasAccess ? "" : ui.icons.LockFilled.M
        isEnabled: row.isEnabled
        accessiblePrefix: row.accessiblePrefix + "_image"
    }

    Column {
        id: textColumn
        objectName: "textColumn"

        anchors.left: picture.right
        anchors.leftMargin: 16
        anchors.right: offlineMark.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter

        Lumora.Text {
            width: textColumn.width
            aStyle: Lumora.Style.ds4.text.body.LRegular
            color: Lumora.Style.ds4.figure.base
            hasElide: true
            text: row.title
            accessiblePrefix: row.accessiblePrefix + "_title"
        }

        Lumora.Text {
            width: textColumn.width
            aStyle: Lumora.Style.ds4.text.body.MRegular
            color: Lumora.Style.ds4.figure.secondary
            hasElide: true
            text: row.subtitle
            visible: text !== ""
            accessiblePrefix: row.accessiblePrefix + "_subtitle"
        }
    }

    Lumora.Icon {
        id: offlineMark
        objectName: "offlineMark"

        anchors.right: parent.right
        anchors.rightMargin: row.isOffline ? row.sideMargins : 0
        anchors.verticalCenter: parent.verticalCenter
        width: row.isOffline ? 24 : 0
        visible: row.isOffline
        source: ui.icons.VideoOff.M
        color: Lumora.Style.ds4.figure.attention
        iconSize: Lumora.Style.ds4.iconSize.M
        accessiblePrefix: row.accessiblePrefix + "_offline_icon"
    }
}
