import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import Lumora.Atoms as LumoraAtoms

// A text in the button typography and the interactive colour that reports clicks.
Lumora.Text {
    id: buttonText

    property var __version__: 4.20

    signal clicked

    aStyle: Lumora.Style.ds4.text.button.MBold
    color: Lumora.Style.ds4.figure.interactive

    Lumora.MouseArea {
        isEnabled: buttonText.isEnabled
        onClicked: buttonText.clicked()
    }
}
