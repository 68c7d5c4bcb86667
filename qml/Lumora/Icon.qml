import QtQuick
import QtQuick.Effects
import Lumora as Lumora

// An SVG icon at a size token, tinted with one colour, or in its own colours when the tint is fully
// transparent. Only the tint's alpha decides.
Item {
    id: icon

    property var accessiblePrefix: ""
    property color color: Lumora.Style.colors.light1
    readonly property bool enabled: true
    required property size iconSize
    property bool isEnabled: true
    readonly property bool isReady: image.status === Image.Ready
    property url source: ""

    width: iconSize.width
    height: iconSize.height
    opacity: isEnabled ? 1 : ui.disabledOpacity

    Accessible.name: accessiblePrefix + "_icon"
    Accessible.role: Accessible.Graphic
    Accessible.description: source.toString()
    Accessible.ignored: source.toString() === "" || !visible

    Image {
        id: image

        source: icon.source
        sourceSize: icon.iconSize
        antialiasing: true
        visible: icon.color.a === 0
    }

    MultiEffect {
        anchors.fill: parent
        source: image
        colorization: 1.0
        colorizationColor: icon.color
        visible: icon.color.a !== 0
    }
}
