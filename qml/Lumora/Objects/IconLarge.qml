import QtQuick
import Lumora as Lumora

// A large icon coloured by a status; TRANSPARENT leaves a multicolour picture in its own colours.
Lumora.Icon {
    property var __version__: 4.16
    property var status: ui.ds4.status.DEFAULT
    readonly property var statusColor: status === ui.ds4.status.TRANSPARENT ? ui.ds4.figure.transparent
                                                                            : ui.ds4.figure.base

    iconSize: ui.ds4.iconSize.L
    color: statusColor
}
