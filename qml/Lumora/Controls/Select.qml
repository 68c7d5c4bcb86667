import QtQuick
import Lumora as Lumora
import Lumora.Controls as LumoraControls

// The selection mark of list rows. A click only emits clicked: the owner holds isChecked.
LumoraControls.LumoraControl {
    id: control

    property bool isChecked: true
    property bool isMultiSelection: false

    signal clicked

    __version__: 4.8
    width: mark.width
    height: mark.height

    Lumora.Icon {
        id: mark

        iconSize: ui.ds4.iconSize.M
        source: control.isChecked ? (control.isMultiSelection ? ui.multicolorIcons.Check.M : ui.icons.Check.M)
                                  : ui.icons.Circle.M
        color: control.isChecked ? (control.isMultiSelection ? ui.ds4.figure.transparent : ui.ds4.figure.interactive)
                                 : ui.ds4.figure.nonessential
        visible: control.isChecked || control.isMultiSelection
        isEnabled: control.isEnabled
        accessiblePrefix: control.accessiblePrefix + "_select"

        Accessible.checkable: visible && control.isEnabled
        Accessible.onPressAction: {
            if (Accessible.checkable)
                control.clicked()
        }

        Lumora.MouseArea {
            hoverEnabled: false
            isEnabled: control.isEnabled

            onClicked: control.clicked()
        }
    }
}
