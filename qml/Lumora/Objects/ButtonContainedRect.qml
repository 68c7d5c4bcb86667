import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import Lumora.Atoms as LumoraAtoms

// A filled rectangular button as wide as its content: optional left and right icons around a label
// in the status colour, a small spinner while loading, and a pressed look that the user can hold
// from outside (disableClickColorChange with showPress).
LumoraControls.LumoraControl {
    id: buttonContainedRect

    property real animationDuration: 0
    property var backgroundColor: {
        const pressedLook = disableClickColorChange ? showPress : mouseArea.pressed
        if (pressedLook)
            return ui.ds4.bg.lowest
        return contrastBackground ? ui.ds4.bg.high : ui.ds4.bg.highest
    }
    property alias buttonMouseArea: mouseArea
    property bool contrastBackground: false
    property bool disableClickColorChange: false
    readonly property bool hasIcon: icon.toString() !== ""
    readonly property bool hasRightIcon: rightIcon.toString() !== ""
    property url icon: ""
    readonly property bool isHovered: mouseArea.containsMouse
    property real maxWidth: 0
    property url rightIcon: ""
    property bool showPress: false
    readonly property real sideMargins: 16
    readonly property color statusColor: {
        const statuses = ui.ds4.status
        switch (status) {
        case statuses.DEFAULT:
            return ui.ds4.figure.interactive
        case statuses.SECONDARY:
            return ui.ds4.figure.base
        case statuses.ATTENTION:
            return ui.ds4.figure.attention
        case statuses.WARNING:
            return ui.ds4.figure.warningContrast
        case statuses.SPECIAL_DISARMED:
            return ui.ds4.special.disarmed
        case statuses.SPECIAL_ARMED:
            return ui.ds4.special.armed
        case statuses.SPECIAL_NIGHT_MODE:
            return ui.ds4.special.nightMode
        case statuses.SPECIAL_WHITE:
            return ui.ds4.special.white
        default:
            return ui.ds4.figure.interactive
        }
    }
    property string text: ""

    signal clicked

    __version__: 4.26
    height: 36
    // The loading state does not enter: a loading button keeps its width.
    width: {
        const textWidth = measure.implicitWidth
        const iconsWidth = (hasIcon ? leftIconItem.width : 0) + (hasRightIcon ? rightIconItem.width : 0)
        const spacings = Math.max(0, (hasIcon ? 1 : 0) + (hasRightIcon ? 1 : 0) + (textWidth !== 0 ? 1 : 0) - 1)
        const natural = iconsWidth + textWidth + spacings * 8 + 2 * sideMargins
        return maxWidth !== 0 ? Math.min(maxWidth, natural) : natural
    }

    Rectangle {
        id: background

        anchors.fill: parent
        radius: 8
        color: buttonContainedRect.backgroundColor
        opacity: buttonContainedRect.isEnabled ? 1.0 : ui.disabledOpacity
        Accessible.name: buttonContainedRect.accessiblePrefix + "_button_area"
        Accessible.ignored: !visible
        Accessible.role: Accessible.Button
        Accessible.checkable: visible && buttonContainedRect.isEnabled && !buttonContainedRect.isLoading
        Accessible.onPressAction: {
            if (Accessible.checkable)
                buttonContainedRect.clicked()
        }

        Behavior on color {
            ColorAnimation {
                duration: Math.trunc(buttonContainedRect.animationDuration)
            }
        }

        Row {
            anchors.centerIn: parent
            height: parent.height
            spacing: 8

            Lumora.Spinner {
                anchors.verticalCenter: parent.verticalCenter
                size: ui.ds4.spinnerSize.S
                accessiblePrefix: buttonContainedRect.accessiblePrefix
                visible: buttonContainedRect.isLoading
            }

            Lumora.Icon {
                id: leftIconItem

                anchors.verticalCenter: parent.verticalCenter
                iconSize: ui.ds4.iconSize.S
                source: buttonContainedRect.icon
                color: label.color
                accessiblePrefix: buttonContainedRect.accessiblePrefix + "_button_left"
                visible: buttonContainedRect.hasIcon && !buttonContainedRect.isLoading
            }

            Item {
                height: parent.height
                visible: !buttonContainedRect.isLoading || buttonContainedRect.hasIcon || buttonContainedRect.hasRightIcon
                width: Math.min(measure.implicitWidth,
                                buttonContainedRect.width - 2 * buttonContainedRect.sideMargins
                                - (leftIconItem.visible ? leftIconItem.width + 8 : 0)
                                - (rightIconItem.visible ? rightIconItem.width + 8 : 0))

                Lumora.Text {
                    id: label

                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    accessiblePrefix: buttonContainedRect.accessiblePrefix + "_button"
                    text: buttonContainedRect.text
                    aStyle: ui.ds4.text.button.SBold
                    color: buttonContainedRect.statusColor
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    hasElide: true
                    wrapMode: Text.NoWrap
                    opacity: buttonContainedRect.isLoading ? ui.disabledOpacity : 1.0
                }

                Lumora.Text {
                    id: measure

                    visible: false
                    text: buttonContainedRect.text
                    aStyle: ui.ds4.text.button.SBold
                    wrapMode: Text.NoWrap
                }
            }

            Lumora.Icon {
                id: rightIconItem

                anchors.verticalCenter: parent.verticalCenter
                iconSize: ui.ds4.iconSize.S
                source: buttonContainedRect.rightIcon
                color: label.color
                accessiblePrefix: buttonContainedRect.accessiblePrefix + "_button_right"
                visible: buttonContainedRect.hasRightIcon && !buttonContainedRect.isLoading
            }
        }
    }

    Lumora.MouseArea {
        id: mouseArea

        hoverEnabled: buttonContainedRect.isEnabled
        isEnabled: buttonContainedRect.isEnabled && !buttonContainedRect.isLoading
        onClicked: {
            buttonContainedRect.forceActiveFocus()
            buttonContainedRect.clicked()
        }
    }
}
