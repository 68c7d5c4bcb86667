import QtQuick

// The pointer area over the timeline. It only reports: panning, seeking and zooming are its user's.
Item {
    id: area

    readonly property alias dragActive: drag.active
    property alias dragHandler: drag
    property alias mouseArea: mouse
    property alias pinchArea: pinch

    // Minus the horizontal movement since the previous report, in pixels.
    signal dragAmount(real value)

    y: 8
    height: parent ? parent.height - 5 : 0
    // Reaches two widths past the parent so a drag keeps going when the pointer leaves the timeline.
    width: parent ? parent.width * 3 : 0

    DragHandler {
        id: drag

        target: null
        xAxis.onActiveValueChanged: function (delta) {
            area.dragAmount(-delta)
        }
    }

    MouseArea {
        id: mouse

        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.MiddleButton
        hoverEnabled: true
        cursorShape: area.dragActive ? Qt.ClosedHandCursor : Qt.ArrowCursor

        PinchArea {
            id: pinch

            anchors.fill: parent
            onPinchStarted: {}
            onPinchUpdated: {}
        }
    }
}
