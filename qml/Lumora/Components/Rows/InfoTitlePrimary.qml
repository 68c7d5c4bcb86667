import QtQuick
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Components as LumoraComponents

// Read-only information: a leading icon, a title, a grey description and an optional grey badge.
LumoraComponents.LumoraComponent {
    id: row

    property string badgeText: ""
    property url icon: ""
    property string subtitle: ""
    property string title: ""

    __version__: 4.19
    color: ui.ds4.bg.highest
    interactive: false
    width: parent.width
    height: Math.max(iconItem.height, content.height) + 24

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
        accessiblePrefix: row.accessiblePrefix + "_info_title"
    }

    Column {
        id: content

        anchors.left: iconItem.visible ? iconItem.right : parent.left
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Column {
            width: content.width

            Lumora.Text {
                width: content.width
                aStyle: ui.ds4.text.body.LRegular
                color: row.status === ui.ds4.status.ATTENTION ? ui.ds4.figure.attention : ui.ds4.figure.base
                text: row.title
                isEnabled: row.isEnabled
                accessiblePrefix: row.accessiblePrefix + "_info_title"
            }

            Lumora.Text {
                width: content.width
                color: ui.ds4.figure.secondary
                text: row.subtitle
                visible: text !== ""
                isEnabled: row.isEnabled
                accessiblePrefix: row.accessiblePrefix + "_info_subtitle"
            }
        }

        LumoraAtoms.BadgeLabelContained {
            id: badgeItem

            status: ui.ds4.status.SECONDARY
            text: row.badgeText
            visible: row.badgeText !== ""
            isEnabled: row.isEnabled
            accessiblePrefix: row.accessiblePrefix + "_info"
        }
    }
}
