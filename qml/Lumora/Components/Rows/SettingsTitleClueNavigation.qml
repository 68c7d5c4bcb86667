import QtQuick
import Lumora as Lumora
import Lumora.Components as LumoraComponents

// A navigation row: a title, a short value just before the chevron, and the whole row a click
// target.
LumoraComponents.LumoraComponent {
    id: row

    property string title: ""
    property string clue: ""
    readonly property color clueColor: status === ui.ds4.status.ATTENTION ? ui.ds4.figure.attention
                                                                           : ui.ds4.figure.secondary

    __version__: 4.8
    width: parent.width
    height: content.height + 24

    Column {
        id: content

        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: clueText.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter

        Lumora.Text {
            width: content.width
            aStyle: ui.ds4.text.body.LRegular
            text: row.title
            visible: text !== ""
            isEnabled: row.isEnabled
            accessiblePrefix: row.accessiblePrefix + "_title"
        }
    }

    Lumora.Text {
        id: clueText

        anchors.right: parent.right
        anchors.rightMargin: 20 + chevronIcon.width
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.NoWrap
        horizontalAlignment: Text.AlignRight
        color: row.clueColor
        text: row.clue
        isEnabled: row.isEnabled
        accessiblePrefix: row.accessiblePrefix + "_counter"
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
