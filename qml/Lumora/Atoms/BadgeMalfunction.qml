import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Objects as LumoraObjects
import Lumora.Components as LumoraComponents

// A label in the attention colour whose left corners are square, to sit flush against a card's edge.
Item {
    id: badgeMalfunction

    property var __version__: 4.10
    property string accessiblePrefix: ""
    property alias badgeItem: label
    property bool isEnabled: true
    property string text: ""

    visible: text !== ""
    width: label.implicitWidth + 12
    height: label.height
    opacity: isEnabled ? 1 : ui.disabledOpacity

    Rectangle {
        anchors.fill: parent
        color: ui.ds4.figure.attention
        topRightRadius: 4
        bottomRightRadius: 4
    }

    Lumora.Text {
        id: label

        anchors.centerIn: parent
        aStyle: ui.ds4.text.special.BadgeRegular
        color: ui.ds4.figure.inverted
        wrapMode: Text.NoWrap
        text: badgeMalfunction.text
        accessiblePrefix: badgeMalfunction.accessiblePrefix + "_badge"
    }
}
