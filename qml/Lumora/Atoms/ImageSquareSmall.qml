import QtQuick
import Lumora as Lumora

// The small square picture with slightly rounded corners.
Lumora.Image {
    property var __version__: 4.14

    imageSize: ui.ds4.imageSize.S
    radius: 4
}
