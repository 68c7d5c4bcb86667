import QtQuick
import Lumora as Lumora
import Lumora.Components as LumoraComponents

// A navigation row: a small grey label over a larger status-coloured value, and the chevron.
LumoraComponents.LumoraComponent {
    id: row

    property string icon: ""
    property string subtitle: ""
    property string title: ""
    readonly property var subtitleColors: ({
        [ui.ds4.status.DEFAULT]: ui.ds4.figure.base,
        [ui.ds4.status.SECONDARY]: ui.ds4.figure.nonessential,
        [ui.ds4.status.POSITIVE]: ui.ds4.figure.positiveContrast,
        [ui.ds4.status.WARNING]: ui.ds4.figure.warningContrast,
        [ui.ds4.status.ATTENTION]: ui.ds4.figure.attention,
        [ui.ds4.status.HAZARD]: ui.ds4.figure.hazard
    })

    __version__: 4.12
    width: parent.width
    height: content.height + 24

    Lumora.Icon {
        id: iconItem

        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        iconSize: ui.ds4.iconSize.M
        height: visible ? iconSize.height : 0
        color: ui.ds4.figure.base
        source: row.icon
        visible: row.icon !== ""
        isEnabled: row.isEnabled
        accessiblePrefix: row.accessiblePrefix + "_title_secondary_navigation"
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
            color: ui.ds4.figure.secondary
            text: row.title
            visible: text !== ""
            isEnabled: row.isEnabled
            accessiblePrefix: row.accessiblePrefix + "_title_secondary_navigation_title"
        }

        Lumora.Text {
            width: content.width
            aStyle: ui.ds4.text.body.LRegular
            color: row.subtitleColors[row.status] ?? ui.ds4.figure.base
            text: row.subtitle
            visible: text !== ""
            isEnabled: row.isEnabled
            accessiblePrefix: row.accessiblePrefix + "_title_secondary_navigation_subtitle"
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
        accessiblePrefix: row.accessiblePrefix + "_title_secondary_navigation_action_arrow"
    }
}
