import QtQuick

// A miniature of the whole frame in the top-right corner of a zoom overlay, with the visible part
// marked. The overlay that holds it sets scale and deltaXY; this item itself is never drawn scaled.
Rectangle {
    id: preview

    property point deltaXY: Qt.point(0, 0)
    // Takes the place of the item's own scale for users; the item keeps its default of 1.
    property real scale: 1
    property color fillColor
    property var previewSource
    property real rightMargin: 0
    property real topMargin: 0

    signal clicked

    color: "transparent"
    border.color: "black"
    border.width: 1
    anchors.top: parent ? parent.top : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.rightMargin: rightMargin
    anchors.topMargin: topMargin

    ShaderEffectSource {
        anchors.centerIn: parent
        width: preview.width - 2 * preview.border.width
        height: preview.height - 2 * preview.border.width
        sourceItem: preview.previewSource ?? null
        live: true
    }

    Rectangle {
        id: zoomZone

        readonly property real borderWidth: 2.0

        color: "transparent"
        border.color: preview.fillColor
        border.width: borderWidth
        width: preview.width / preview.scale
        height: preview.height / preview.scale
        x: preview.parent && preview.parent.width > 0 ? -width * preview.deltaXY.x / preview.parent.width : 0
        y: preview.parent && preview.parent.height > 0 ? -height * preview.deltaXY.y / preview.parent.height : 0

        Rectangle {
            anchors.centerIn: parent
            width: zoomZone.width - 2 * zoomZone.borderWidth
            height: zoomZone.height - 2 * zoomZone.borderWidth
            color: preview.fillColor
            opacity: 0.5
        }
    }

    // Only the left button: other buttons and the wheel go on to the overlay beneath.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        cursorShape: Qt.PointingHandCursor
        onClicked: preview.clicked()
    }
}
