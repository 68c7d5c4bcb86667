import QtQuick
import QtQuick.Effects
import Lumora as Lumora

// A picture at an image-size token, scaled to cover and cropped, with rounded corners. The main
// picture, the default picture and the placeholder icon load together; the first one ready in that
// order is shown.
Item {
    id: image

    property var accessiblePrefix: ""
    property color backgroundColor: ui.ds4.bg.high
    property bool cache: true
    property url defaultSource: ""
    readonly property bool enabled: true
    property size imageSize: ui.ds4.imageSize.L
    property bool isEnabled: true
    readonly property bool isLoading: primeImage.status === Image.Loading
    readonly property bool isReady: primeImage.status === Image.Ready || defaultImage.status === Image.Ready
                                    || placeholderIcon.isReady
    property url placeholder: ""
    property color placeholderColor: ui.ds4.figure.disabled
    property int radius: 0
    property url source: ""

    width: imageSize.width
    height: imageSize.height
    opacity: isEnabled ? 1.0 : ui.disabledOpacity

    Accessible.role: Accessible.Graphic
    Accessible.name: accessiblePrefix + (primeImage.status === Image.Ready ? "_image" : "_default_image")
    Accessible.description: (primeImage.status === Image.Ready ? primeImage.source : defaultImage.source).toString()
    Accessible.ignored: source.toString() === "" || !visible || background.visible

    Rectangle {
        id: background

        anchors.fill: parent
        color: image.backgroundColor
        radius: image.radius
        visible: primeImage.status !== Image.Ready && defaultImage.status !== Image.Ready && placeholderIcon.isReady
        Accessible.role: Accessible.Graphic
        Accessible.name: image.accessiblePrefix + "_placeholder_area"
        Accessible.ignored: !visible

        Lumora.Icon {
            id: placeholderIcon

            // Keyed by the exact nominal size, never by a size the caller gives the item.
            function sizeFor(nominal) {
                const matches = token => {
                    const parts = String(token).split("x")
                    return nominal.width === Number(parts[0]) && nominal.height === Number(parts[1])
                }
                if (matches(ui.ds4.imageSize.L))
                    return ui.ds4.iconSize.XL
                if (matches(ui.ds4.imageSize.M))
                    return ui.ds4.iconSize.L
                return ui.ds4.iconSize.M
            }

            anchors.centerIn: parent
            color: image.placeholderColor
            source: image.placeholder
            accessiblePrefix: image.accessiblePrefix + "_placeholder"
            iconSize: sizeFor(image.imageSize)
        }
    }

    Image {
        id: primeImage

        anchors.fill: parent
        source: image.source
        cache: image.cache
        fillMode: Image.PreserveAspectCrop
        // Decoded at twice the nominal size, never at the picture's own resolution.
        sourceSize: Qt.size(Math.trunc(image.imageSize.width * 2), Math.trunc(image.imageSize.height * 2))
        visible: false
    }

    Image {
        id: defaultImage

        anchors.fill: parent
        source: image.defaultSource
        fillMode: Image.PreserveAspectCrop
        sourceSize: Qt.size(Math.trunc(image.imageSize.width * 2), Math.trunc(image.imageSize.height * 2))
        visible: false
    }

    Rectangle {
        id: roundedMask

        width: image.width
        height: image.height
        radius: image.radius
        layer.enabled: true
        visible: false
    }

    MultiEffect {
        id: roundedPicture

        anchors.fill: parent
        maskEnabled: true
        maskSource: roundedMask
        source: primeImage.status === Image.Ready ? primeImage : defaultImage
    }
}
