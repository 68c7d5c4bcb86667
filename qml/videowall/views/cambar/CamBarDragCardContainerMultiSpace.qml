import QtQuick

// The channel drag card: carries one channel onto a grid cell, or from a click into the grid's
// preview cell, and hands it to the item it flew into.
CamBarDragContainer {
    id: container

    required property var prepareCamBarPlayer
    readonly property alias card: dragCard

    function cardData() {
        return {
            spaceId: dragCard.spaceId,
            edgeId: dragCard.edgeId,
            channelId: dragCard.channelId,
            preview: dragCard.previewSource,
            aspectRatio: dragCard.aspectRatio
        }
    }

    function setCardData(spaceId, edgeId, channelId, channelName, hasAccessToLive, isChannelOnline, preview, aspectRatio) {
        dragCard.spaceId = spaceId
        dragCard.edgeId = edgeId
        dragCard.channelId = channelId
        dragCard.channelName = channelName
        dragCard.hasAccessToLive = hasAccessToLive
        dragCard.isChannelOnline = isChannelOnline
        dragCard.previewSource = preview
        dragCard.aspectRatio = aspectRatio
    }

    function clearData() {
        setCardData("", "", "", "", true, true, "", Qt.size(-1, -1))
    }

    function startDrag(area, spaceId, edgeId, channelId, channelName, isChannelOnline, hasAccessToLive, preview, aspectRatio) {
        interruptFlight()
        setCardData(spaceId, edgeId, channelId, channelName, hasAccessToLive, isChannelOnline, preview, aspectRatio)
        prepareCard(area, true)
    }

    function openFullScreen(area, mouse, spaceId, edgeId, channelId, channelName, isChannelOnline, hasAccessToLive, preview,
                            aspectRatio) {
        interruptFlight()
        prepareCard(area, false)
        setCardData(spaceId, edgeId, channelId, channelName, hasAccessToLive, isChannelOnline, preview, aspectRatio)
        prepareCamBarPlayer(spaceId, edgeId, channelId)
    }

    Drag.keys: ["camera_channel_dragdrop"]

    CamBarDragCardMultiSpace {
        id: dragCard
        objectName: "channelDragCard"

        anchors.fill: parent
    }
}
