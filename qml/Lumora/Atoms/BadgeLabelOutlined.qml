import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Objects as LumoraObjects
import Lumora.Components as LumoraComponents

// An outlined one-line label in its status colour; a long label is elided so that the badge never
// grows wider than the item that holds it.
Item {
    id: badgeLabelOutlined

    property var __version__: 4.26
    property string accessiblePrefix: ""
    property bool isEnabled: true
    property int status: ui.ds4.status.DEFAULT
    readonly property color statusColor: {
        const statuses = ui.ds4.status
        const figure = ui.ds4.figure
        switch (status) {
        case statuses.SECONDARY:
            return figure.secondary
        case statuses.POSITIVE:
            return figure.positiveContrast
        case statuses.WARNING:
            return figure.warningContrast
        case statuses.ATTENTION:
            return figure.attention
        case statuses.NOT_IMPORTANT:
            return figure.nonessential
        default:
            return figure.interactive
        }
    }
    property string text: ""
    readonly property real parentWidth: parent ? parent.width : Number.POSITIVE_INFINITY

    visible: text !== ""
    width: Math.min(label.width + 12, parentWidth)
    height: 20
    opacity: isEnabled ? 1 : ui.disabledOpacity

    Accessible.name: accessiblePrefix + "_badge_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Graphic

    TextMetrics {
        id: metrics

        font: label.font
        text: badgeLabelOutlined.text
    }

    Rectangle {
        anchors.fill: parent
        color: ui.ds4.figure.transparent
        border.width: 1
        border.color: badgeLabelOutlined.statusColor
        radius: 4
    }

    Lumora.Text {
        id: label

        anchors.centerIn: parent
        width: Math.min(metrics.advanceWidth, badgeLabelOutlined.parentWidth - 12)
        aStyle: ui.ds4.text.special.BadgeRegular
        color: badgeLabelOutlined.statusColor
        hasElide: true
        wrapMode: Text.NoWrap
        text: badgeLabelOutlined.text
        accessiblePrefix: badgeLabelOutlined.accessiblePrefix + "_badge"
    }
}
