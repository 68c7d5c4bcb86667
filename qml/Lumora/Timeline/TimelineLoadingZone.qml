import QtQuick

// The hatched band over the part of the timeline whose archive data are still loading, with a highlight
// sweeping across it.
Item {
    id: zone

    property bool animate: true
    // The timeline's content offset in pixels: the hatching's phase follows it, so it moves with the content.
    property double contentX: 0

    property bool _sweepQueued: false

    // Top end of the first hatch line: its phase follows the content offset.
    function _firstHatchX() {
        return (4 - (zone.contentX % 4)) - zone.height
    }

    function updateAnim(object) {
        zone._sweepQueued = false
        loadingHandle.x = zone.width
    }

    clip: true

    onContentXChanged: canvas.requestPaint()
    onXChanged: canvas.requestPaint()
    onWidthChanged: {
        canvas.requestPaint()
        // Several width changes in one pass start one sweep.
        if (!zone._sweepQueued) {
            zone._sweepQueued = true
            Qt.callLater(zone.updateAnim, zone)
        }
    }

    Canvas {
        id: canvas

        objectName: "hatching"
        anchors.fill: parent

        onPaint: {
            const ctx = getContext("2d")
            const w = zone.width
            const h = zone.height
            ctx.reset()
            ctx.clearRect(0, 0, w, h)
            ctx.strokeStyle = "#262626"
            ctx.strokeRect(0, 0, w, h)
            ctx.save()
            ctx.beginPath()
            ctx.rect(0, 0, w, h)
            ctx.clip()
            ctx.fillStyle = "#262626"
            ctx.fillRect(0, 0, w, h)
            ctx.strokeStyle = "#5e5e5e"
            ctx.lineWidth = 1
            ctx.beginPath()
            for (let x = zone._firstHatchX(); x < w + h; x += 4) {
                ctx.moveTo(x - h, h)
                ctx.lineTo(x, 0)
            }
            ctx.stroke()
            ctx.restore()
        }
    }

    Rectangle {
        id: loadingHandle

        objectName: "loadingHandle"
        width: 24
        height: zone.height
        anchors.top: parent.top
        x: -24
        visible: zone.width !== 0 && zone.animate

        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "#00D9D9D9" }
            GradientStop { position: 1.0; color: "#33FAFAFA" }
        }

        Behavior on x {
            id: sweep

            SmoothedAnimation { velocity: 200 }
        }

        onXChanged: {
            if (zone.width !== 0 && x >= zone.width) {
                sweep.enabled = false
                x = -24
                sweep.enabled = true
                x = zone.width
            }
        }
    }
}
