import QtQuick
import Lumora as Lumora

// The spinner at the medium size token.
Lumora.Spinner {
    property var __version__: 4.14

    size: ui.ds4.spinnerSize.M
}
