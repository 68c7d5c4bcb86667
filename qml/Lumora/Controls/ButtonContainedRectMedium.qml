import QtQuick
import QtQuick.Layouts
import Lumora as Lumora

// A compact rectangle 36 pixels high with an icon and/or a label, an active state in the interactive
// colour, a choice of icon side and of accepted mouse buttons, and press and release signals for
// actions that last while the button is held.
LumoraControl {
    id: buttonContainedRectMedium

    property var acceptedMouseButtons: Qt.LeftButton
    property var buttonColor: {
        if (isActive)
            return ui.ds4.figure.interactive
        return isHovered ? ui.ds4.bg.lowest : ui.ds4.bg.highest
    }
    property int contentWidth: layout.implicitWidth + 2 * buttonBg.sideMargin
    property url icon: ""
    property bool isActive: false
    readonly property bool isHovered: mouseArea.containsMouse
    property bool isIconLeft: true
    readonly property bool isPressed: mouseArea.pressed
    property string text: ""
    property var textColor: isActive ? ui.ds4.special.black : ui.ds4.special.white

    signal clicked(var event)
    signal entered
    signal exited
    signal pressed(var event)
    signal released

    __version__: 4.17
    width: buttonBg.width
    height: buttonBg.height

    Rectangle {
        id: buttonBg

        readonly property int sideMargin: 12

        color: buttonContainedRectMedium.buttonColor
        height: layout.height
        radius: 8
        width: buttonContainedRectMedium.contentWidth
        Accessible.name: buttonContainedRectMedium.accessiblePrefix + "_button_contained_rect_medium_area"
        Accessible.ignored: !visible
        Accessible.role: Accessible.Button
        Accessible.checkable: visible && buttonContainedRectMedium.isEnabled
        Accessible.onPressAction: {
            if (Accessible.checkable)
                buttonContainedRectMedium.clicked(undefined)
        }

        RowLayout {
            id: layout

            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            height: 36
            spacing: 8
            layoutDirection: buttonContainedRectMedium.isIconLeft ? Qt.LeftToRight : Qt.RightToLeft
            opacity: {
                if (!buttonContainedRectMedium.isEnabled)
                    return ui.disabledOpacity
                return buttonContainedRectMedium.isHovered ? ui.hoveredOpacity : 1.0
            }

            Lumora.Icon {
                id: bIcon

                Layout.preferredWidth: iconSize.width
                Layout.preferredHeight: iconSize.height
                iconSize: ui.ds4.iconSize.M
                color: buttonContainedRectMedium.textColor
                source: buttonContainedRectMedium.icon
                visible: buttonContainedRectMedium.icon.toString() !== ""
                accessiblePrefix: buttonContainedRectMedium.accessiblePrefix + "_button_contained_rect_medium"
            }

            Lumora.Text {
                id: bText

                Layout.fillHeight: true
                Layout.fillWidth: true
                aStyle: ui.ds4.text.button.SBold
                color: buttonContainedRectMedium.textColor
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.NoWrap
                text: buttonContainedRectMedium.text
                visible: buttonContainedRectMedium.text !== ""
                accessiblePrefix: buttonContainedRectMedium.accessiblePrefix + "_button_contained_rect_medium"
            }
        }
    }

    Lumora.MouseArea {
        id: mouseArea

        acceptedButtons: buttonContainedRectMedium.acceptedMouseButtons
        hoverEnabled: buttonContainedRectMedium.isEnabled
        isEnabled: buttonContainedRectMedium.isEnabled
        onClicked: mouse => buttonContainedRectMedium.clicked(mouse)
        onPressed: mouse => buttonContainedRectMedium.pressed(mouse)
        onReleased: buttonContainedRectMedium.released()
        // A held press that ends without a release (the button hides or is disabled) still ends.
        onCanceled: buttonContainedRectMedium.released()
        onEntered: buttonContainedRectMedium.entered()
        onExited: buttonContainedRectMedium.exited()
    }
}
