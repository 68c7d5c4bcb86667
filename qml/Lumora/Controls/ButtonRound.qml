import QtQuick
import Lumora as Lumora

// A 64 × 64 disc with an icon, both coloured by the status; reports the pointer entering and leaving.
LumoraControl {
    id: buttonRound

    // The colour pair of a status, in table order; ACTIVE is not a member of the status table, so its
    // row applies to an undefined status.
    function statusColors(value) {
        const statuses = ui.ds4.status
        const special = ui.ds4.special
        if (value === statuses.DEFAULT)
            return [special.black, special.white]
        if (value === statuses.SECONDARY)
            return [special.grey, special.white]
        if (value === statuses.SPECIAL_WHITE)
            return [special.white, special.black]
        if (value === statuses.ACTIVE)
            return [special.disarmed, special.black]
        if (value === statuses.ATTENTION)
            return [ui.ds4.figure.attention, special.black]
        return [special.black, special.white]
    }

    property var icon: ""
    property alias mouseArea: mouseArea
    readonly property var buttonStatusColor: statusColors(status)[0]
    readonly property var iconStatusColor: statusColors(status)[1]
    readonly property bool isHovered: mouseArea.containsMouse
    readonly property bool isPressed: mouseArea.pressed

    signal clicked
    signal entered
    signal exited

    __version__: 4.20
    width: 64
    height: 64

    Rectangle {
        anchors.fill: parent
        radius: 32
        color: buttonRound.buttonStatusColor
        opacity: buttonRound.isPressed ? ui.hoveredOpacity : 1.0

        Lumora.Icon {
            anchors.centerIn: parent
            iconSize: ui.ds4.iconSize.M
            source: buttonRound.icon
            color: buttonRound.iconStatusColor
            accessiblePrefix: buttonRound.accessiblePrefix
            visible: !buttonRound.isLoading
            opacity: {
                if (!buttonRound.isEnabled)
                    return ui.disabledOpacity
                return buttonRound.isPressed ? ui.hoveredOpacity : 1.0
            }
        }
    }

    Lumora.MouseArea {
        id: mouseArea

        hoverEnabled: buttonRound.isEnabled
        isEnabled: buttonRound.isEnabled
        visible: !buttonRound.isLoading
        onClicked: buttonRound.clicked()
        onEntered: buttonRound.entered()
        onExited: buttonRound.exited()
    }
}
