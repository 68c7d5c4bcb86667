import QtQuick

// Laid last over content to round its corners: paints the four corner pieces outside a rounded
// rectangle, by default in the lowest background colour. Takes no input, so presses reach the content.
Item {
    id: cornersMask

    property int maskRadius: 12
    // What shows behind the rounded content.
    property color color: ui.ds3.bg.lowest

    anchors.fill: parent
    clip: true

    // Reaches maskRadius beyond every edge; its border's inner edge runs along the mask's edges and
    // turns in quarter circles of maskRadius at the corners. Clipping keeps only the corners.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -cornersMask.maskRadius
        color: ui.ds3.figure.transparent
        radius: 2 * cornersMask.maskRadius
        border.color: cornersMask.color
        border.width: cornersMask.maskRadius
    }
}
