import QtQuick

// The space drag card: a whole space dragged from the spaces list onto a grid cell. A cell that
// takes it writes its index into `targetIndex`; the space's cameras are placed by the tab store.
CamBarDragContainer {
    id: container

    property int targetIndex: 0
    readonly property alias dragCard: dragCard

    function clearData() {
        dragCard.spaceName = ""
        dragCard.isOnline = true
        dragCard.previewSource = ""
        dragCard.spaceId = ""
    }

    function startDrag(area, spaceId, spaceName, isOnline, preview) {
        interruptFlight()
        dragCard.spaceId = spaceId
        dragCard.spaceName = spaceName
        dragCard.isOnline = isOnline
        dragCard.previewSource = preview
        prepareCard(area, true)
    }

    Drag.keys: ["camera_space_dragdrop"]

    CamBarDragSpaceCard {
        id: dragCard
        objectName: "spaceDragCard"

        anchors.fill: parent
    }
}
