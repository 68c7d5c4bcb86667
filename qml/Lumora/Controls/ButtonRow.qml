import QtQuick
import Lumora as Lumora

// A full-width action row with its label centred; the fill darkens while pressed.
LumoraControl {
    id: buttonRow

    property int radius: 0
    readonly property real sideMargins: 16
    readonly property color statusColor: status === ui.ds4.status.ATTENTION ? ui.ds4.figure.attention
                                                                            : ui.ds4.figure.interactive
    property string text: ""

    signal clicked

    __version__: 4.17
    height: 48
    width: measure.implicitWidth + 2 * sideMargins

    Rectangle {
        anchors.fill: parent
        color: mouseArea.pressed ? ui.ds4.bg.lowest : ui.ds4.bg.highest
        radius: buttonRow.radius
        opacity: buttonRow.isEnabled ? 1.0 : ui.disabledOpacity
        Accessible.name: buttonRow.accessiblePrefix + "_button_area"
        Accessible.ignored: !visible
        Accessible.role: Accessible.Button
        Accessible.checkable: visible && buttonRow.isEnabled && !buttonRow.isLoading
        Accessible.onPressAction: {
            if (Accessible.checkable)
                buttonRow.clicked()
        }

        Item {
            anchors.centerIn: parent
            height: parent.height
            width: Math.min(measure.implicitWidth, buttonRow.width - 2 * buttonRow.sideMargins)

            Lumora.Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                aStyle: ui.ds4.text.button.MBold
                color: buttonRow.statusColor
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.NoWrap
                hasElide: true
                text: buttonRow.text
                accessiblePrefix: buttonRow.accessiblePrefix + "_button"
            }

            Lumora.Text {
                id: measure

                visible: false
                aStyle: ui.ds4.text.button.MBold
                wrapMode: Text.NoWrap
                text: buttonRow.text
            }
        }
    }

    Lumora.MouseArea {
        id: mouseArea

        hoverEnabled: buttonRow.isEnabled
        isEnabled: buttonRow.isEnabled && !buttonRow.isLoading
        onClicked: buttonRow.clicked()
    }
}
