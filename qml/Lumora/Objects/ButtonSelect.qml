import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import Lumora.Atoms as LumoraAtoms

// A right-aligned text in the interactive colour that reports clicks.
Lumora.Text {
    id: buttonSelect

    property var __version__: 4.17

    signal clicked

    color: ui.ds4.figure.interactive
    horizontalAlignment: Text.AlignRight

    Lumora.MouseArea {
        isEnabled: buttonSelect.isEnabled
        onClicked: buttonSelect.clicked()
    }
}
