import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Objects as LumoraObjects
import Lumora.Components as LumoraComponents

// A strip as wide as its parent with a large spinner, shown while a panel loads.
LumoraComponents.LumoraComponent {
    id: plugSpinnerLarge

    __version__: 4.14
    color: ui.ds4.figure.transparent
    width: parent ? parent.width : 0
    height: spinner.sizeInPixels + 4

    Lumora.Spinner {
        id: spinner

        anchors.centerIn: parent
        size: ui.ds4.spinnerSize.L
        accessiblePrefix: plugSpinnerLarge.accessiblePrefix + "_loading"
    }
}
