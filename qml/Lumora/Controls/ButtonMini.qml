import QtQuick
import Lumora as Lumora
import Lumora.Controls as LumoraControls

// A pill holding one icon, its fill and icon from a style object of ui.ds4.buttonMini.
LumoraControls.LumoraControl {
    id: control

    property var style
    readonly property bool isHovered: buttonMouseArea.containsMouse

    signal clicked
    signal rightClicked

    __version__: 4.14
    width: 51
    height: 30

    Rectangle {
        id: pill

        anchors.fill: parent
        radius: 15
        color: control.isLoading ? ui.ds4.figure.transparent
                                 : (control.style && control.style.color ? control.style.color : ui.ds4.figure.interactive)
        // Fixed values of this button, not the shared hovered and disabled opacities.
        opacity: !control.isEnabled ? ui.disabledOpacity
                                    : (buttonMouseArea.pressed ? 0.3 : (control.isHovered ? 0.6 : 1.0))

        Accessible.name: control.accessiblePrefix + "_button_mini_area"
        Accessible.ignored: !visible
        Accessible.role: Accessible.Graphic
        Accessible.description: iconItem.source.toString()
        Accessible.checkable: visible && control.isEnabled && !control.isLoading
        Accessible.onPressAction: {
            if (Accessible.checkable)
                control.clicked()
        }

        Lumora.Spinner {
            anchors.centerIn: parent
            size: ui.ds4.spinnerSize.M
            visible: control.isLoading
        }

        Lumora.Icon {
            id: iconItem

            anchors.centerIn: parent
            iconSize: ui.ds4.iconSize.M
            color: ui.ds4.figure.inverted
            source: control.style && control.style.icon ? control.style.icon : ""
            visible: !control.isLoading
            accessiblePrefix: control.accessiblePrefix + "_button_mini"
        }

        Lumora.MouseArea {
            id: buttonMouseArea

            acceptedButtons: Qt.LeftButton | Qt.RightButton
            hoverEnabled: control.isEnabled
            isEnabled: !control.isLoading && control.isEnabled

            onClicked: mouse => {
                if (mouse.button === Qt.RightButton) {
                    control.rightClicked()
                    return
                }
                control.forceActiveFocus()
                control.clicked()
            }
        }
    }
}
