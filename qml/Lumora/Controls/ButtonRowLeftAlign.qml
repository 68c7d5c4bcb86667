import QtQuick
import Lumora as Lumora

// A full-width action row with its label at the left; its top and bottom corner pairs are rounded
// apart so that it can open or close a rounded section. A click takes the focus first.
LumoraControl {
    id: buttonRowLeftAlign

    property bool roundBottomCorners: false
    property bool roundTopCorners: false
    readonly property real sideMargins: 16
    readonly property color statusColor: status === ui.ds4.status.ATTENTION ? ui.ds4.figure.attention
                                                                            : ui.ds4.figure.interactive
    property string text: ""

    signal clicked

    __version__: 4.16
    height: 48
    width: measure.implicitWidth + 2 * sideMargins

    Rectangle {
        anchors.fill: parent
        color: mouseArea.pressed ? ui.ds4.bg.lowest : ui.ds4.bg.highest
        topLeftRadius: buttonRowLeftAlign.roundTopCorners ? ui.rounding : 0
        topRightRadius: buttonRowLeftAlign.roundTopCorners ? ui.rounding : 0
        bottomLeftRadius: buttonRowLeftAlign.roundBottomCorners ? ui.rounding : 0
        bottomRightRadius: buttonRowLeftAlign.roundBottomCorners ? ui.rounding : 0
        opacity: buttonRowLeftAlign.isEnabled ? 1.0 : ui.disabledOpacity
        Accessible.name: buttonRowLeftAlign.accessiblePrefix + "_button_area"
        Accessible.ignored: !visible
        Accessible.role: Accessible.Button
        Accessible.checkable: visible && buttonRowLeftAlign.isEnabled && !buttonRowLeftAlign.isLoading
        Accessible.onPressAction: {
            if (Accessible.checkable)
                buttonRowLeftAlign.clicked()
        }

        Item {
            anchors.left: parent.left
            anchors.leftMargin: buttonRowLeftAlign.sideMargins
            height: parent.height
            width: Math.min(measure.implicitWidth, buttonRowLeftAlign.width - 2 * buttonRowLeftAlign.sideMargins)

            Lumora.Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                aStyle: ui.ds4.text.button.MBold
                color: buttonRowLeftAlign.statusColor
                wrapMode: Text.NoWrap
                hasElide: true
                text: buttonRowLeftAlign.text
                accessiblePrefix: buttonRowLeftAlign.accessiblePrefix + "_button"
            }

            Lumora.Text {
                id: measure

                visible: false
                aStyle: ui.ds4.text.button.MBold
                wrapMode: Text.NoWrap
                text: buttonRowLeftAlign.text
            }
        }
    }

    Lumora.MouseArea {
        id: mouseArea

        hoverEnabled: buttonRowLeftAlign.isEnabled
        isEnabled: buttonRowLeftAlign.isEnabled && !buttonRowLeftAlign.isLoading
        onClicked: {
            buttonRowLeftAlign.forceActiveFocus()
            buttonRowLeftAlign.clicked()
        }
    }
}
