import QtQuick

// Stands in for the containers module's scrolling container while that module has none: what the
// picker rows rely on (a content column of the container's width, its spacing and margins from the
// container type, contentHeight, and scrolling once the content is taller than the view).
Item {
    id: container

    property var accessiblePrefix: ""
    property var backgroundColor: ui.ds4.bg.base
    property var containerType: ui.ds4.container.master
    readonly property real contentHeight: containerType.topMargin + column.height + containerType.bottomMargin
    default property alias content: column.data

    Rectangle {
        anchors.fill: parent
        color: container.backgroundColor
    }

    Flickable {
        id: view

        anchors.fill: parent
        clip: true
        contentHeight: container.contentHeight
        interactive: contentHeight > height

        Column {
            id: column

            x: container.containerType.sideMargin
            y: container.containerType.topMargin
            width: container.width - 2 * container.containerType.sideMargin
            spacing: container.containerType.spacing
        }
    }
}
