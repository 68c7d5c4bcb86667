import QtQuick
import Lumora as Lumora

// The spinner at the small size token.
Lumora.Spinner {
    property var __version__: 4.22

    size: ui.ds4.spinnerSize.S
}
