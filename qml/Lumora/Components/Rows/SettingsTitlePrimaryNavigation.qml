import QtQuick
import Lumora as Lumora
import Lumora.Components as LumoraComponents

// A navigation row: a leading icon of the user's size and colour, a title over a status-coloured
// description, and the chevron.
LumoraComponents.LumoraComponent {
    id: row

    property string icon: ""
    property var iconSize: Lumora.Style.ds4.iconSize.L
    property var iconColor: Lumora.Style.ds4.figure.interactive
    property string subtitle: ""
    property string title: ""
    readonly property var subtitleColors: ({
        [ui.ds4.status.DEFAULT]: ui.ds4.figure.secondary,
        [ui.ds4.status.POSITIVE]: ui.ds4.figure.positiveContrast,
        [ui.ds4.status.WARNING]: ui.ds4.figure.warningContrast,
        [ui.ds4.status.ATTENTION]: ui.ds4.figure.attention
    })

    __version__: 4.19
    width: parent.width
    height: Math.max(content.height + 24, iconItem.height + 24)

    Lumora.Icon {
        id: iconItem

        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        iconSize: row.iconSize
        height: visible ? iconSize.height : 0
        color: row.iconColor
        source: row.icon
        visible: row.icon !== ""
        isEnabled: row.isEnabled
        accessiblePrefix: row.accessiblePrefix + "_primary_navigation"
    }

    Column {
        id: content

        anchors.left: iconItem.visible ? iconItem.right : parent.left
        anchors.leftMargin: 16
        anchors.right: chevronIcon.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter

        Lumora.Text {
            width: content.width
            aStyle: ui.ds4.text.body.LRegular
            text: row.title
            visible: text !== ""
            isEnabled: row.isEnabled
            accessiblePrefix: row.accessiblePrefix + "_primary_navigation_title"
        }

        Lumora.Text {
            width: content.width
            color: row.subtitleColors[row.status] ?? ui.ds4.figure.secondary
            text: row.subtitle
            visible: text !== ""
            isEnabled: row.isEnabled
            accessiblePrefix: row.accessiblePrefix + "_primary_navigation_subtitle"
        }
    }

    Lumora.Icon {
        id: chevronIcon

        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        source: ui.icons.ChevronRight.S
        iconSize: ui.ds4.iconSize.S
        color: ui.ds4.figure.nonessential
        isEnabled: row.isEnabled
        accessiblePrefix: row.accessiblePrefix + "_action_arrow"
    }
}
