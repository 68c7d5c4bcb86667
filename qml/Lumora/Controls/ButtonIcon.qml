import QtQuick
import Lumora as Lumora

// A 24 × 24 icon that acts as a button; in checkbox mode it draws a checkbox and toggles isChecked.
// With hasEvents a press also goes on to the items beneath, and no click follows it.
LumoraControl {
    id: buttonIcon

    property color color: ui.ds4.figure.interactive
    property bool isCheckbox: false
    property bool isChecked: false
    property url source: ""

    signal clicked
    signal pressed

    __version__: 4.12
    width: iconItem.width
    height: iconItem.height

    Lumora.Icon {
        id: iconItem

        iconSize: ui.ds4.iconSize.M
        color: buttonIcon.isCheckbox ? ui.ds4.figure.transparent : buttonIcon.color
        source: {
            if (!buttonIcon.isCheckbox)
                return buttonIcon.source
            return buttonIcon.isChecked ? ui.icons.Checkbox.M : ui.icons.Square.M
        }
        opacity: {
            if (mouseArea.pressed)
                return ui.hoveredOpacity
            return buttonIcon.isEnabled ? 1.0 : ui.disabledOpacity
        }
        accessiblePrefix: buttonIcon.accessiblePrefix + "_button"
        Accessible.checkable: visible && buttonIcon.isEnabled
        Accessible.onPressAction: {
            if (Accessible.checkable)
                buttonIcon.clicked()
        }

        Lumora.MouseArea {
            id: mouseArea

            hoverEnabled: false
            isEnabled: buttonIcon.isEnabled
            propagateComposedEvents: buttonIcon.hasEvents
            onPressed: mouse => {
                if (buttonIcon.hasEvents)
                    mouse.accepted = false
                buttonIcon.pressed()
            }
            onClicked: {
                if (buttonIcon.isCheckbox)
                    buttonIcon.isChecked = !buttonIcon.isChecked
                buttonIcon.clicked()
            }
        }
    }
}
