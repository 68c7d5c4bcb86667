import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Objects as LumoraObjects
import Lumora.Components as LumoraComponents

// A filled one-line label with slightly rounded corners, coloured by its status; either colour can
// be overridden. Hidden while its text is empty.
Item {
    id: badgeLabelContained

    property var __version__: 4.12
    property string accessiblePrefix: ""
    property var badgeBackgroundColor: null
    property bool isEnabled: true
    property bool roundedEdges: true
    property int status: ui.ds4.status.DEFAULT
    property var statusColors: {
        const statuses = ui.ds4.status
        const figure = ui.ds4.figure
        switch (status) {
        case statuses.DEFAULT:
            return { "backgroundColor": figure.interactive, "textColor": figure.inverted }
        case statuses.WARNING:
            return { "backgroundColor": figure.warningContrast, "textColor": figure.inverted }
        case statuses.ATTENTION:
            return { "backgroundColor": figure.attention, "textColor": figure.inverted }
        case statuses.TRANSLUCENT:
            return { "backgroundColor": ui.ds4.bg.overlay, "textColor": figure.base }
        default:
            return { "backgroundColor": figure.secondary, "textColor": figure.inverted }
        }
    }
    // A longer text is elided at this width.
    property real maximumWidth: Infinity
    property string text: ""
    property var textColor: null
    property alias textRenderType: label.renderType

    visible: text !== ""
    width: Math.min(Math.max(label.implicitWidth + 8, 20), maximumWidth)
    height: 20
    opacity: isEnabled ? 1 : ui.disabledOpacity

    Accessible.name: accessiblePrefix + "_badge_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Graphic

    Rectangle {
        anchors.fill: parent
        radius: badgeLabelContained.roundedEdges ? 4 : 0
        color: badgeLabelContained.badgeBackgroundColor ?? badgeLabelContained.statusColors.backgroundColor
    }

    Lumora.Text {
        id: label

        anchors.centerIn: parent
        width: Math.min(implicitWidth, badgeLabelContained.width - 8)
        hasElide: true
        aStyle: ui.ds4.text.special.BadgeRegular
        color: badgeLabelContained.textColor ?? badgeLabelContained.statusColors.textColor
        wrapMode: Text.NoWrap
        text: badgeLabelContained.text
        accessiblePrefix: badgeLabelContained.accessiblePrefix + "_badge"
    }
}
