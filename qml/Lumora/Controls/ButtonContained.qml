import QtQuick
import Lumora as Lumora

// The main button of dialogs and forms: a pill in the interactive or attention colour with an
// optional icon before the label; while loading it turns transparent, shows a spinner and takes no
// clicks.
LumoraControl {
    id: buttonContained

    readonly property color btnColor: {
        if (isLoading)
            return ui.ds4.figure.transparent
        return status === ui.ds4.status.ATTENTION ? ui.ds4.figure.attention : ui.ds4.figure.interactive
    }
    property url icon: ""
    readonly property bool isHovered: buttonMouseArea.containsMouse && !isLoading
    readonly property bool isPressed: buttonMouseArea.pressed && !isLoading
    // Declared for its users; the width follows the rules below whatever it holds.
    property real maxWidth: 0
    readonly property real sideMargins: 16
    property string text: ""

    signal clicked(var event)
    signal pressed(var event)
    signal released

    __version__: 4.9
    height: 40
    width: (iconItem.visible ? iconItem.width + 8 : 0) + fakeText.implicitWidth + 2 * sideMargins

    Rectangle {
        id: buttonControl

        anchors.fill: parent
        color: buttonContained.btnColor
        border.color: buttonContained.btnColor
        radius: height
        opacity: {
            if (!buttonContained.isEnabled || buttonContained.isPressed)
                return ui.disabledOpacity
            return buttonContained.isHovered ? ui.hoveredOpacity : 1.0
        }
        Accessible.name: buttonContained.accessiblePrefix + "_button_contained_area"
        Accessible.ignored: !visible
        Accessible.role: Accessible.Button
        Accessible.checkable: visible && buttonContained.isEnabled && !buttonContained.isLoading
        Accessible.onPressAction: {
            if (Accessible.checkable)
                buttonContained.clicked(true)
        }

        Row {
            id: content

            anchors.centerIn: parent
            height: parent.height
            spacing: 8

            Lumora.Icon {
                id: iconItem

                anchors.verticalCenter: parent.verticalCenter
                iconSize: ui.ds4.iconSize.S
                color: ui.ds4.figure.inverted
                source: buttonContained.icon
                visible: buttonContained.icon.toString() !== "" && !buttonContained.isLoading
                accessiblePrefix: buttonContained.accessiblePrefix + "_button_contained"
            }

            Lumora.Spinner {
                anchors.verticalCenter: parent.verticalCenter
                size: ui.ds4.spinnerSize.M
                visible: buttonContained.isLoading
                accessiblePrefix: buttonContained.accessiblePrefix
            }

            Item {
                height: parent.height
                width: Math.min(fakeText.implicitWidth, buttonContained.width - 2 * buttonContained.sideMargins
                                - (iconItem.visible ? iconItem.width + 8 : 0))

                Lumora.Text {
                    id: buttonText

                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    aStyle: ui.ds4.text.button.MBold
                    color: buttonContained.isLoading ? ui.ds4.figure.secondary : ui.ds4.figure.inverted
                    hasElide: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.NoWrap
                    text: buttonContained.text
                    accessiblePrefix: buttonContained.accessiblePrefix + "_button_contained"
                }

                Lumora.Text {
                    id: fakeText

                    visible: false
                    aStyle: ui.ds4.text.button.MBold
                    wrapMode: Text.NoWrap
                    text: buttonContained.text
                }
            }
        }
    }

    Lumora.MouseArea {
        id: buttonMouseArea

        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: buttonContained.isEnabled
        isEnabled: buttonContained.isEnabled
        onClicked: mouse => {
            if (!buttonContained.isLoading)
                buttonContained.clicked(mouse)
        }
        onPressed: mouse => {
            if (!buttonContained.isLoading)
                buttonContained.pressed(mouse)
        }
        onReleased: {
            if (!buttonContained.isLoading)
                buttonContained.released()
        }
    }
}
