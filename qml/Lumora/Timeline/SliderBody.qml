import QtQuick

// The band between the export handles. It works only inside the timeline view, whose handles it finds by id.
Rectangle {
    color: "transparent"
    z: 1
    height: parent ? parent.height : 0
    anchors.left: leftSliderControl.right
    anchors.right: rightSliderControl.left

    Rectangle {
        objectName: "topLine"
        anchors.top: parent.top
        width: parent.width
        height: 2
        color: ui.ds3.figure.base
    }

    Rectangle {
        objectName: "bottomLine"
        anchors.bottom: parent.bottom
        width: parent.width
        height: 2
        color: ui.ds3.figure.base
    }

    Rectangle {
        objectName: "fill"
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: parent.height
        color: ui.ds3.figure.base
        opacity: 0.3
    }
}
