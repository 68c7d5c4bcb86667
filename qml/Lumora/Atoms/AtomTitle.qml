import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Objects as LumoraObjects
import Lumora.Components as LumoraComponents

// A title with a subtitle directly below it, each wrapped to at most two lines.
Item {
    id: atomTitle

    property var __version__: 4.11
    property string accessiblePrefix: ""
    property alias subtitle: subtitleItem.text
    property color subtitleColor: ui.colors.secondary
    property alias title: titleItem.text

    implicitHeight: titleItem.implicitHeight + subtitleItem.implicitHeight

    Lumora.Text {
        id: titleItem

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        aStyle: ui.ds4.text.body.LRegular
        maximumLineCount: 2
        accessiblePrefix: atomTitle.accessiblePrefix + "_title"
    }

    Lumora.Text {
        id: subtitleItem

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: titleItem.bottom
        color: atomTitle.subtitleColor
        maximumLineCount: 2
        accessiblePrefix: atomTitle.accessiblePrefix + "_subtitle"
    }
}
