import QtQuick
import Lumora as Lumora

// A 16 × 16 icon centred in its item that acts as a button; a click takes the keyboard focus first,
// so that a text field that had it ends its editing.
LumoraControl {
    id: buttonIconSmall

    property var color: Lumora.Style.ds4.figure.interactive
    property url source: ""

    signal clicked

    __version__: 4.9
    width: iconItem.width
    height: iconItem.height

    Lumora.Icon {
        id: iconItem

        anchors.centerIn: parent
        iconSize: ui.ds4.iconSize.S
        color: buttonIconSmall.color
        source: buttonIconSmall.source
        isEnabled: buttonIconSmall.isEnabled
        accessiblePrefix: buttonIconSmall.accessiblePrefix + "_button"
        Accessible.checkable: visible && buttonIconSmall.isEnabled
        Accessible.onPressAction: {
            if (Accessible.checkable)
                buttonIconSmall.clicked()
        }

        Lumora.MouseArea {
            hoverEnabled: false
            isEnabled: buttonIconSmall.isEnabled
            onClicked: {
                buttonIconSmall.forceActiveFocus()
                buttonIconSmall.clicked()
            }
        }
    }
}
