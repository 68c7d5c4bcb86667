import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Objects as LumoraObjects
import Lumora.Components as LumoraComponents

// A filled pill with a short text, a circle for a single digit; its fill follows the status.
Item {
    id: badge

    property var __version__: 4.10
    property string accessiblePrefix: ""
    readonly property color backgroundColor: {
        const statuses = ui.ds4.status
        switch (status) {
        case statuses.DEFAULT:
            return ui.ds4.figure.interactive
        case statuses.WARNING:
            return ui.ds4.figure.warningContrast
        case statuses.ATTENTION:
            return ui.ds4.figure.attention
        default:
            return ui.ds4.figure.transparent
        }
    }
    property bool isEnabled: true
    property int status: ui.ds4.status.DEFAULT
    property string text: ""

    visible: text !== ""
    width: Math.max(label.implicitWidth + 8, 20)
    height: label.height
    opacity: isEnabled ? 1 : ui.disabledOpacity

    Accessible.name: accessiblePrefix + "_badge_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Graphic

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: badge.backgroundColor
    }

    Lumora.Text {
        id: label

        anchors.centerIn: parent
        aStyle: ui.ds4.text.special.BadgeRegular
        color: ui.ds4.figure.inverted
        wrapMode: Text.NoWrap
        text: badge.text
        accessiblePrefix: badge.accessiblePrefix + "_badge"
    }
}
