import QtQuick
import Lumora as Lumora

// A centred placeholder block: an icon above a one-line caption; the caption hides in small spaces.
Column {
    id: block

    property string accessiblePrefix: ""
    property alias icon: icon
    property alias textElement: textElement
    property bool showOnlyIcon: parent ? parent.height < 86 : true

    width: parent ? parent.width : 0
    spacing: 16

    Accessible.name: accessiblePrefix
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    Lumora.Icon {
        id: icon

        anchors.horizontalCenter: parent.horizontalCenter
        iconSize: ui.ds4.iconSize.M
        accessiblePrefix: block.accessiblePrefix
    }

    Lumora.Text {
        id: textElement

        anchors.horizontalCenter: parent.horizontalCenter
        width: block.width - 32
        aStyle: ui.ds4.text.body.LRegular
        color: ui.ds4.figure.base
        horizontalAlignment: Text.AlignHCenter
        maximumLineCount: 1
        hasElide: true
        visible: !block.showOnlyIcon
        accessiblePrefix: block.accessiblePrefix
    }
}
