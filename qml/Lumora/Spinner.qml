import QtQuick
import Lumora as Lumora

// The loading indicator: a three-quarter ring turning once a second while visible. finalize()
// closes the ring, fills it to a disc and grows a check mark in its centre.
Item {
    id: spinner

    property var accessiblePrefix: ""
    readonly property real borderWidth: size === ui.ds4.spinnerSize.L || size === ui.ds4.spinnerSize.XL ? 4 : 2
    property var size: ui.ds4.spinnerSize.L
    // A size that is none of the four tokens gives no value, and the spinner keeps its old edge.
    readonly property real sizeInPixels: {
        if (size === ui.ds4.spinnerSize.S)
            return 16
        if (size === ui.ds4.spinnerSize.M)
            return 24
        if (size === ui.ds4.spinnerSize.L)
            return 40
        if (size === ui.ds4.spinnerSize.XL)
            return 80
        return undefined
    }

    // The finish cannot be undone; a call once it has closed the ring changes nothing.
    function finalize() {
        if (spinnerItem.arcEnd < 360)
            finalAnimationTimer.start()
    }

    width: sizeInPixels
    height: sizeInPixels

    Accessible.role: Accessible.Graphic
    Accessible.name: accessiblePrefix + "_spinner"
    Accessible.ignored: !visible

    Item {
        id: spinnerItem

        property real arcBegin: 0
        property real arcEnd: 270
        property real lineWidth: spinner.borderWidth

        anchors.fill: parent
        onArcBeginChanged: canvas.requestPaint()
        onArcEndChanged: canvas.requestPaint()

        // Turning rotates the painted ring; the canvas repaints only when an angle changes.
        RotationAnimation on rotation {
            id: rotationAnimation

            from: 0
            to: 360
            direction: RotationAnimation.Clockwise
            duration: 1000
            loops: Animation.Infinite
            easing.type: Easing.Linear
            running: spinner.visible
        }

        Canvas {
            id: canvas

            anchors.fill: parent
            onPaint: {
                const context = getContext("2d")
                context.reset()
                const centerX = width / 2
                const centerY = height / 2
                const radius = width / 2 - spinnerItem.lineWidth / 2
                const start = Math.PI * spinnerItem.arcBegin / 180
                const end = Math.PI * spinnerItem.arcEnd / 180
                context.lineWidth = spinnerItem.lineWidth
                context.beginPath()
                context.arc(centerX, centerY, radius, end, start, false)
                context.strokeStyle = ui.ds4.figure.disabled
                context.stroke()
                context.beginPath()
                context.arc(centerX, centerY, radius, start, end, false)
                context.strokeStyle = ui.ds4.figure.interactive
                context.stroke()
            }
        }

        Timer {
            id: finalAnimationTimer

            interval: 25
            repeat: true
            running: false
            onTriggered: {
                spinnerItem.arcEnd += 9
                if (spinnerItem.arcEnd === 360) {
                    rotationAnimation.stop()
                    stop()
                    finalAnimation.start()
                }
            }
        }
    }

    Rectangle {
        id: finishCircle

        anchors.fill: parent
        color: ui.ds4.figure.transparent
        radius: spinner.width
        border.color: ui.ds4.figure.interactive
        border.width: 0
    }

    Lumora.Icon {
        id: checkMarkSource

        anchors.centerIn: parent
        iconSize: ui.ds4.iconSize.S
        source: ui.icons.Check.S
        scale: 0
        Accessible.ignored: true
    }

    SequentialAnimation {
        id: finalAnimation

        running: false

        NumberAnimation {
            target: finishCircle
            property: "border.width"
            to: spinner.width / 2
            duration: 300
            easing.type: Easing.Linear
        }

        NumberAnimation {
            target: checkMarkSource
            property: "scale"
            to: 1
            duration: 200
            easing.type: Easing.Linear
        }
    }
}
