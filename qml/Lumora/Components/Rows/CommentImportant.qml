import QtQuick
import Lumora as Lumora
import Lumora.Components as LumoraComponents

// A highlighted note on a raised ground: a status-coloured icon, a title and a subtitle.
LumoraComponents.LumoraComponent {
    id: row

    property url icon: ""
    property string subtitle: ""
    property string title: ""
    readonly property var iconColors: ({
        [ui.ds4.status.DEFAULT]: ui.ds4.figure.secondary,
        [ui.ds4.status.ATTENTION]: ui.ds4.figure.attention,
        [ui.ds4.status.WARNING]: ui.ds4.figure.warningContrast
    })

    readonly property bool hasIcon: icon.toString() !== ""

    __version__: 4.8
    color: ui.ds4.bg.high
    interactive: false
    width: parent.width
    height: Math.max(Math.max(iconItem.height, texts.height) + 24, 54)

    Lumora.Icon {
        id: iconItem

        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.top: parent.top
        anchors.topMargin: 16
        iconSize: ui.ds4.iconSize.M
        color: row.iconColors[row.status] ?? ui.ds4.figure.secondary
        source: row.icon
        isEnabled: row.isEnabled
        accessiblePrefix: row.accessiblePrefix + "_comment_important"
    }

    Column {
        id: texts

        anchors.left: row.hasIcon ? iconItem.right : parent.left
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter

        Lumora.Text {
            width: texts.width
            aStyle: ui.ds4.text.body.LBold
            color: ui.ds4.figure.base
            text: row.title
            visible: text !== ""
            isEnabled: row.isEnabled
            accessiblePrefix: row.accessiblePrefix + "_comment_important_title"
        }

        Lumora.Text {
            width: texts.width
            aStyle: ui.ds4.text.body.MRegular
            color: ui.ds4.figure.secondary
            text: row.subtitle
            visible: text !== ""
            isEnabled: row.isEnabled
            accessiblePrefix: row.accessiblePrefix + "_comment_important_subtitle"
        }
    }
}
