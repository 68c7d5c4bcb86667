pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Shapes
import Lumora as Lumora
import videowall as Wall

// The figures a video edge's detectors send with the video, drawn over the picture: boxes with
// captions, lines and labels, mapped from normalised coordinates to this item's size. All blinking
// figures pulse in step through one animation.
Item {
    id: overlay

    property var store: null
    property real animationProgress: 0.0

    // What a figure item draws until its record arrives from the loader.
    readonly property var emptyRecord: ({ rect: Qt.rect(0, 0, 0, 0), start: Qt.point(0, 0), end: Qt.point(0, 0),
                                          text: "", color: "transparent", blinking: false })

    readonly property bool hasFigures: store !== null
                                       && (store.objectFigures.length > 0 || store.lineCrossingFigures.length > 0
                                           || store.debugFigures.length > 0)

    function componentFor(type) {
        switch (type) {
        case Wall.FiguresStore.Line:
            return lineComponent
        case Wall.FiguresStore.Rect:
            return rectComponent
        case Wall.FiguresStore.Label:
            return labelComponent
        }
        return null
    }

    // A cycle once begun ends at 0, so the next figures start their pulse from clear.
    SequentialAnimation {
        id: blink

        running: overlay.hasFigures || overlay.animationProgress > 0.0
        loops: Animation.Infinite

        NumberAnimation {
            target: overlay
            property: "animationProgress"
            to: 1.0
            duration: 300
        }
        NumberAnimation {
            target: overlay
            property: "animationProgress"
            to: 0.0
            duration: 300
        }
    }

    Component {
        id: rectComponent

        Rectangle {
            id: box

            property var record: overlay.emptyRecord
            readonly property color figureColor: record.color

            x: record.rect.x * overlay.width
            y: record.rect.y * overlay.height
            width: record.rect.width * overlay.width
            height: record.rect.height * overlay.height
            border.width: 2
            border.color: figureColor
            color: record.blinking ? Qt.rgba(figureColor.r, figureColor.g, figureColor.b,
                                             overlay.animationProgress * 0.3)
                                   : Lumora.Style.ds4.figure.transparent

            // Captions come from the edge's stream: plain text only.
            Text {
                id: caption

                readonly property bool isAbove: box.y >= 16

                x: 4
                y: isAbove ? -height : box.border.width
                height: 16
                text: box.record.text ?? ""
                textFormat: Text.PlainText
                color: box.figureColor
                font.family: Lumora.Style.robotoRegular.name
                font.pixelSize: 11
                font.weight: Font.Bold
                lineHeight: 16
                lineHeightMode: Text.FixedHeight
                verticalAlignment: Text.AlignVCenter
                renderType: Text.QtRendering
            }
        }
    }

    Component {
        id: lineComponent

        Shape {
            id: line

            property var record: overlay.emptyRecord
            readonly property color figureColor: record.color

            width: overlay.width
            height: overlay.height

            ShapePath {
                strokeWidth: 2
                fillColor: "transparent"
                strokeColor: line.record.blinking && line.figureColor.a > 0
                             ? Qt.rgba(line.figureColor.r, line.figureColor.g, line.figureColor.b,
                                       line.figureColor.a + overlay.animationProgress * (1 - line.figureColor.a))
                             : line.figureColor
                startX: line.record.start.x * overlay.width
                startY: line.record.start.y * overlay.height

                PathLine {
                    x: line.record.end.x * overlay.width
                    y: line.record.end.y * overlay.height
                }
            }
        }
    }

    Component {
        id: labelComponent

        Text {
            property var record: overlay.emptyRecord

            x: record.rect.x * overlay.width
            y: record.rect.y * overlay.height
            width: record.rect.width * overlay.width
            height: record.rect.height * overlay.height
            text: record.text ?? ""
            textFormat: Text.PlainText
            color: record.color
            font.family: Lumora.Style.robotoRegular.name
            font.pixelSize: Math.floor(height)
            fontSizeMode: Text.VerticalFit
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignTop
            renderType: Text.QtRendering
        }
    }

    Repeater {
        model: overlay.store ? overlay.store.objectFigures : []
        delegate: figureDelegate
    }

    Repeater {
        model: overlay.store ? overlay.store.lineCrossingFigures : []
        delegate: figureDelegate
    }

    Repeater {
        model: overlay.store ? overlay.store.debugFigures : []
        delegate: figureDelegate
    }

    Component {
        id: figureDelegate

        // Unsized, so that the figure keeps its own geometry in the overlay's coordinates.
        Loader {
            required property var modelData

            sourceComponent: overlay.componentFor(modelData.type)
            onLoaded: item.record = modelData
        }
    }
}
