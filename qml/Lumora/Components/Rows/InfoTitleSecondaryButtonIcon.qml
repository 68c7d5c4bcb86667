import QtQuick
import Lumora as Lumora
import Lumora.Components as LumoraComponents
import Lumora.Controls as LumoraControls

// A label-and-value row with an icon button at its right end.
LumoraComponents.LumoraComponent {
    id: row

    property url icon: ""
    property string subtitle: ""
    property string title: ""
    readonly property var subtitleColors: ({
        [ui.ds4.status.DEFAULT]: ui.ds4.figure.base,
        [ui.ds4.status.WARNING]: ui.ds4.figure.warningContrast,
        [ui.ds4.status.ATTENTION]: ui.ds4.figure.attention,
        [ui.ds4.status.HAZARD]: ui.ds4.figure.hazard,
        [ui.ds4.status.NOT_IMPORTANT]: ui.ds4.figure.nonessential
    })
    property url buttonIconSource: ""

    signal buttonIconClicked

    __version__: 4.9
    color: ui.ds4.bg.highest
    interactive: false
    height: Math.max(44, content.height) + 24
    width: parent.width

    Lumora.Icon {
        id: iconItem

        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        iconSize: ui.ds4.iconSize.M
        color: ui.ds4.figure.base
        source: row.icon
        visible: row.icon.toString() !== ""
        isEnabled: row.isEnabled
        accessiblePrefix: row.accessiblePrefix
    }

    Column {
        id: content

        anchors.left: iconItem.visible ? iconItem.right : parent.left
        anchors.leftMargin: 16
        anchors.right: buttonIcon.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter

        Lumora.Text {
            width: content.width
            color: ui.ds4.figure.secondary
            text: row.title
            isEnabled: row.isEnabled
            accessiblePrefix: row.accessiblePrefix + "_title"
        }

        Lumora.Text {
            width: content.width
            aStyle: ui.ds4.text.body.LRegular
            color: row.subtitleColors[row.status] ?? ui.ds4.figure.base
            text: row.subtitle
            isEnabled: row.isEnabled
            accessiblePrefix: row.accessiblePrefix + "_subtitle"
        }
    }

    LumoraControls.ButtonIcon {
        id: buttonIcon

        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        source: row.buttonIconSource
        isEnabled: row.isEnabled
        accessiblePrefix: row.accessiblePrefix

        onClicked: row.buttonIconClicked()
    }
}
