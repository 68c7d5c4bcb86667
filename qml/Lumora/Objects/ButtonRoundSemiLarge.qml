import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import Lumora.Atoms as LumoraAtoms

// A round 56-pixel button with one white icon; status and loading leave it alone.
LumoraControls.LumoraControl {
    id: buttonRoundSemiLarge

    readonly property var buttonStatusColor: Lumora.Style.ds4.bg.highest
    property var icon: ""
    readonly property var iconStatusColor: Lumora.Style.ds4.special.white
    readonly property bool isHovered: mouseArea.containsMouse
    readonly property bool isPressed: mouseArea.pressed
    property alias mouseArea: mouseArea

    signal clicked

    __version__: 4.26
    width: 56
    height: 56

    Rectangle {
        anchors.fill: parent
        color: buttonRoundSemiLarge.buttonStatusColor
        radius: 32

        Lumora.Icon {
            anchors.centerIn: parent
            source: buttonRoundSemiLarge.icon
            iconSize: ui.ds4.iconSize.M
            color: buttonRoundSemiLarge.iconStatusColor
            accessiblePrefix: buttonRoundSemiLarge.accessiblePrefix
            opacity: {
                if (!buttonRoundSemiLarge.isEnabled)
                    return ui.disabledOpacity
                return buttonRoundSemiLarge.isPressed ? ui.hoveredOpacity : 1.0
            }
        }
    }

    Lumora.MouseArea {
        id: mouseArea

        isEnabled: buttonRoundSemiLarge.isEnabled
        onClicked: buttonRoundSemiLarge.clicked()
    }
}
