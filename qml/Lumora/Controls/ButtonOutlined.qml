import QtQuick
import Lumora as Lumora

// The secondary button of dialogs: an outlined pill with an optional leading icon, a spinner while
// loading, and hover and press feedback by opacity.
LumoraControl {
    id: buttonOutlined

    readonly property color contentColor: {
        if (isLoading)
            return ui.ds4.figure.secondary
        return status === ui.ds4.status.ATTENTION ? ui.ds4.figure.attention : ui.ds4.figure.interactive
    }
    property url icon: ""
    readonly property bool isHovered: mouseArea.containsMouse
    // Declared for its users; the width follows the rules below whatever it holds.
    property real maxWidth: 0
    readonly property real sideMargins: 16
    property string text: ""

    signal clicked

    __version__: 4.13
    height: 40
    width: (iconItem.visible ? iconItem.width + 8 : 0) + measure.implicitWidth + 2 * sideMargins

    Rectangle {
        anchors.fill: parent
        color: ui.ds4.figure.transparent
        border.width: 1
        border.color: buttonOutlined.isLoading ? ui.ds4.figure.transparent : buttonOutlined.contentColor
        radius: height
        opacity: {
            if (!buttonOutlined.isEnabled)
                return ui.disabledOpacity
            if (mouseArea.pressed)
                return 0.3
            return buttonOutlined.isHovered ? 0.6 : 1.0
        }
        Accessible.name: buttonOutlined.accessiblePrefix + "_button_area"
        Accessible.ignored: !visible
        Accessible.role: Accessible.Button
        Accessible.checkable: visible && buttonOutlined.isEnabled && !buttonOutlined.isLoading
        Accessible.onPressAction: {
            if (Accessible.checkable)
                buttonOutlined.clicked()
        }

        Row {
            anchors.centerIn: parent
            height: parent.height
            spacing: 8

            Lumora.Icon {
                id: iconItem

                anchors.verticalCenter: parent.verticalCenter
                iconSize: ui.ds4.iconSize.S
                source: buttonOutlined.icon
                color: buttonOutlined.contentColor
                visible: buttonOutlined.icon.toString() !== "" && !buttonOutlined.isLoading
                accessiblePrefix: buttonOutlined.accessiblePrefix + "_button"
            }

            Lumora.Spinner {
                anchors.verticalCenter: parent.verticalCenter
                size: ui.ds4.spinnerSize.M
                visible: buttonOutlined.isLoading
                accessiblePrefix: buttonOutlined.accessiblePrefix
            }

            Item {
                height: parent.height
                width: Math.min(measure.implicitWidth, buttonOutlined.width - 2 * buttonOutlined.sideMargins
                                - (iconItem.visible ? iconItem.width + 8 : 0))

                Lumora.Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    aStyle: ui.ds4.text.button.MBold
                    color: buttonOutlined.contentColor
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.NoWrap
                    hasElide: true
                    text: buttonOutlined.text
                    accessiblePrefix: buttonOutlined.accessiblePrefix + "_button"
                }

                Lumora.Text {
                    id: measure

                    visible: false
                    aStyle: ui.ds4.text.button.MBold
                    wrapMode: Text.NoWrap
                    text: buttonOutlined.text
                }
            }
        }
    }

    Lumora.MouseArea {
        id: mouseArea

        hoverEnabled: buttonOutlined.isEnabled
        isEnabled: buttonOutlined.isEnabled && !buttonOutlined.isLoading
        onClicked: buttonOutlined.clicked()
    }
}
