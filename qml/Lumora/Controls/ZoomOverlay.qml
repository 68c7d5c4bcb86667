import QtQuick
import Lumora.Controls as LumoraControls

// Digital zoom and pan for a video item. Laid over the video, it turns Ctrl-click, Ctrl-wheel,
// trackpad scrolling, pinch and drag input into a factor and an offset; the holder applies
// getMatrix() to the video. The overlay itself never moves.
MouseArea {
    id: overlay

    // Takes the place of the item's own scale for users; the overlay is never drawn scaled.
    property real scale: 1.0
    readonly property real minScale: 1.0
    readonly property real maxScale: 8.0
    readonly property bool isZoomed: scale > 1.0
    property point deltaXY: Qt.point(0.0, 0.0)
    property real speed: 0.2
    property bool isPreviewVisible: true
    property var previewSource
    property real rightMargin: 0
    property real topMargin: 0
    property bool aDrag: false
    property point startPan: Qt.point(0, 0)

    signal inputEvent
    signal mouseReleased
    signal mousePressedAndHold(var mouse)

    function clampScale(value) {
        return Math.max(minScale, Math.min(maxScale, value))
    }

    // Zooms about the overlay point (x, y): the content point under it stays under it.
    function zoom(x, y, newScale) {
        const previous = scale
        scale = clampScale(newScale)
        deltaXY = Qt.point(x - (x - deltaXY.x) * scale / previous,
                           y - (y - deltaXY.y) * scale / previous)
        checkBounds()
    }

    function simpleZoom(newScale) {
        scale = clampScale(newScale)
        checkBounds()
    }

    function pan(x, y) {
        deltaXY = Qt.point(deltaXY.x + x, deltaXY.y + y)
        checkBounds()
    }

    // The content always covers the whole overlay.
    function checkBounds() {
        let dx = deltaXY.x
        let dy = deltaXY.y
        if (dx > 0)
            dx = 0
        if (dy > 0)
            dy = 0
        if (-dx + width > width * scale)
            dx = width - width * scale
        if (-dy + height > height * scale)
            dy = height - height * scale
        deltaXY = Qt.point(dx, dy)
    }

    function resetZoom() {
        deltaXY = Qt.point(0, 0)
        scale = 1.0
    }

    function getMatrix() {
        return Qt.matrix4x4(scale, 0, 0, deltaXY.x,
                            0, scale, 0, deltaXY.y,
                            0, 0, 1, 0,
                            0, 0, 0, 1)
    }

    anchors.fill: parent
    acceptedButtons: Qt.LeftButton | Qt.RightButton
    propagateComposedEvents: true

    onPressed: mouse => {
        aDrag = false
        startPan = Qt.point(mouse.x, mouse.y)
    }
    onPositionChanged: mouse => {
        aDrag = true
        inputEvent()
        pan(mouse.x - startPan.x, mouse.y - startPan.y)
        startPan = Qt.point(mouse.x, mouse.y)
    }
    onReleased: mouse => {
        mouseReleased()
        startPan = Qt.point(mouse.x, mouse.y)
        mouse.accepted = aDrag
    }
    onClicked: mouse => {
        if (mouse.modifiers & Qt.ControlModifier) {
            const step = maxScale / 3
            zoom(mouse.x, mouse.y, mouse.button === Qt.LeftButton ? scale + step : scale - step)
            inputEvent()
            return
        }
        // A plain click goes on to the holder beneath; the click that ends a drag does not.
        mouse.accepted = aDrag
    }
    onDoubleClicked: mouse => {
        mouse.accepted = (mouse.modifiers & Qt.ControlModifier) !== 0
    }
    onPressAndHold: mouse => mousePressedAndHold(mouse)
    onWheel: wheel => {
        inputEvent()
        if (wheel.modifiers & Qt.ControlModifier) {
            const d = Math.max(-1, Math.min(1, wheel.angleDelta.y)) * speed * scale
            zoom(wheel.x, wheel.y, scale + d)
        } else if (wheel.pixelDelta.x !== 0 || wheel.pixelDelta.y !== 0) {
            pan(wheel.pixelDelta.x, wheel.pixelDelta.y)
        }
        wheel.accepted = true
    }

    PinchArea {
        property real initialScale: 1.0

        anchors.fill: parent
        enabled: overlay.enabled

        onPinchStarted: {
            overlay.inputEvent()
            initialScale = overlay.scale
        }
        onPinchUpdated: pinch => {
            overlay.inputEvent()
            overlay.zoom(pinch.center.x, pinch.center.y, initialScale * pinch.scale)
        }
    }

    LumoraControls.ZoomPreview {
        id: zoomPreview

        width: 150
        height: 98
        fillColor: "#0FBF96"
        scale: overlay.scale
        deltaXY: overlay.deltaXY
        previewSource: overlay.previewSource
        rightMargin: overlay.rightMargin
        topMargin: overlay.topMargin
        visible: overlay.isZoomed && overlay.isPreviewVisible

        onClicked: overlay.resetZoom()
    }
}
