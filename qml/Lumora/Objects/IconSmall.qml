import QtQuick
import Lumora as Lumora

// A small icon coloured by a status; a status without a colour of its own gives the interactive one.
Lumora.Icon {
    property var __version__: 4.18
    property var status: ui.ds4.status.DEFAULT
    readonly property var statusColor: {
        const statuses = ui.ds4.status
        switch (status) {
        case statuses.DEFAULT:
            return ui.ds4.figure.base
        case statuses.SECONDARY:
            return ui.ds4.figure.secondary
        case statuses.NOT_IMPORTANT:
            return ui.ds4.figure.nonessential
        case statuses.POSITIVE:
            return ui.ds4.figure.positiveContrast
        case statuses.WARNING:
            return ui.ds4.figure.warningContrast
        case statuses.ATTENTION:
            return ui.ds4.figure.attention
        case statuses.SPECIAL_DISARMED:
            return ui.ds4.special.disarmed
        case statuses.SPECIAL_ARMED:
            return ui.ds4.special.armed
        case statuses.SPECIAL_NIGHT_MODE:
            return ui.ds4.special.nightMode
        case statuses.TRANSPARENT:
            return ui.ds4.figure.transparent
        default:
            return ui.ds4.figure.interactive
        }
    }

    iconSize: ui.ds4.iconSize.S
    color: statusColor
}
