// The benchmark's cells on the screen: each a VideoOutput, as the wall's views draw a live camera.
import QtQuick
import QtMultimedia

Rectangle {
    id: grid

    required property int count
    required property int columns
    required property int cellWidth
    required property int cellHeight

    width: columns * cellWidth
    height: Math.ceil(count / columns) * cellHeight
    color: "black"

    Repeater {
        model: grid.count

        VideoOutput {
            required property int index

            objectName: "cell-" + index
            x: (index % grid.columns) * grid.cellWidth
            y: Math.floor(index / grid.columns) * grid.cellHeight
            width: grid.cellWidth
            height: grid.cellHeight
            fillMode: VideoOutput.Stretch
        }
    }
}
