import QtQuick
import QtQuick.Layouts
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Screens as LumoraScreens
import videowall as Wall

// The paged list of spaces: a row per space, a hover card beside the bar, a click opens the space,
// and a press-and-hold or a sideways move drags the whole space onto the grid.
LumoraScreens.ScreenItem {
    id: page

    required property bool disableCamBarDrag
    required property var camBarStore
    required property var store
    readonly property alias dragCardContainer: dragCardContainer
    readonly property alias list: containerCards.list
    // Set while the list itself ends a drag by a drop; every other end is reported as ignored.
    property bool droppingNow: false

    signal spaceSelected(var spaceId)

    accessiblePrefix: "cameras_channels_container"
    round: false

    Wall.CamBarCardPopup {
        id: camBarCardPopup
        objectName: "spaceCardPopup"

        property real preferredY: 0

        y: Math.min(page.height - height, Math.max(preferredY, 0))

        CamBarSpaceCard {
            id: spaceCard
            objectName: "spaceCard"

            anchors.fill: parent
        }
    }

    LumoraContainers.Container {
        id: containerCards

        Layout.fillWidth: true
        Layout.fillHeight: true
        accessiblePrefix: "cameras_channels_container"
        containerType: ui.ds4.container.collapseCards

        Component.onCompleted: {
            list.spacing = 8
            list.delegate = rowComponent
            list.model = Qt.binding(() => page.store ? page.store.spacesModel : null)
        }

        Connections {
            target: containerCards.list

            function onCountChanged() {
                if (containerCards.list.originY > 0)
                    containerCards.list.positionViewAtBeginning()
            }
        }

        CamBarDragSpaceContainer {
            id: dragCardContainer
            objectName: "spaceDragContainer"

            Drag.onActiveChanged: {
                if (Drag.active || page.droppingNow)
                    return
                // Cancelled (wheel, window activation): the store's drag must end all the same.
                page.camBarStore.drop(Qt.IgnoreAction)
            }
        }
    }

    Component {
        id: rowComponent

        LumoraRows.CamBarSpaceItem {
            id: row

            required property int index
            required property var spaceId
            required property var spaceName
            required property var iconSource
            required property var previewSource
            required property var hubId
            required property bool isOnline

            height: 56
            image: iconSource || ""
            title: spaceName || ""
            accessiblePrefix: "space_bar_item_" + spaceId

            Component.onCompleted: page.store.lastCreatedItem(index)

            MouseArea {
                id: ma
                objectName: "spaceArea_" + row.spaceId

                property var pressMouseX: null
                property bool noClick: false

                function placeCard() {
                    camBarCardPopup.owner = ma
                    camBarCardPopup.preferredY = ma.mapToItem(containerCards, 0, ma.mouseY - camBarCardPopup.height / 2).y
                }

                function startDrag() {
                    containerCards.list.interactive = false
                    camBarCardPopup.owner = null
                    dragCardContainer.startDrag(ma, row.spaceId, row.title, row.isOnline, row.image.toString())
                    pressMouseX = null
                    page.camBarStore.startDrag(row.spaceId)
                }

                function finish() {
                    drag.target = null
                    pressMouseX = null
                    containerCards.list.interactive = true
                }

                anchors.fill: parent
                acceptedButtons: Qt.LeftButton
                hoverEnabled: true
                drag.axis: Drag.XAndYAxis
                drag.threshold: 0
                pressAndHoldInterval: dragCardContainer.pressAndHoldInterval
                cursorShape: !page.disableCamBarDrag && drag.active ? Qt.ClosedHandCursor : Qt.PointingHandCursor

                onEntered: {
                    placeCard()
                    spaceCard.spaceName = Qt.binding(() => row.title)
                    spaceCard.isOnline = Qt.binding(() => row.isOnline)
                    spaceCard.previewSource = Qt.binding(() => row.previewSource || "")
                    spaceCard.hubId = Qt.binding(() => row.hubId || "")
                    camBarCardPopup.state = Qt.binding(() => ma.drag.active ? "hidden" : "shown")
                }
                onExited: {
                    if (camBarCardPopup.owner === ma)
                        camBarCardPopup.state = "hidden"
                }
                onPressed: mouse => {
                    noClick = false
                    pressMouseX = mouse.x
                }
                onPressAndHold: {
                    noClick = true
                    if (!page.disableCamBarDrag && !dragCardContainer.Drag.active)
                        startDrag()
                }
                onPositionChanged: mouse => {
                    if (dragCardContainer.Drag.active) {
                        dragCardContainer.updatePosition()
                        return
                    }
                    if ((mouse.buttons & Qt.LeftButton) && !page.disableCamBarDrag && pressMouseX !== null
                            && Math.abs(mouse.x - pressMouseX) >= 4) {
                        noClick = true
                        startDrag()
                        return
                    }
                    if (containsMouse)
                        placeCard()
                }
                onReleased: {
                    if (dragCardContainer.Drag.active) {
                        page.droppingNow = true
                        const result = dragCardContainer.Drag.drop()
                        page.droppingNow = false
                        if (result === Qt.IgnoreAction)
                            dragCardContainer.clearData()
                        page.camBarStore.drop(result)
                    }
                    finish()
                }
                onCanceled: finish()
                onClicked: {
                    if (!noClick)
                        page.spaceSelected(row.spaceId)
                }
                onWheel: wheel => {
                    wheel.accepted = false
                    if (dragCardContainer.Drag.active)
                        dragCardContainer.Drag.cancel()
                    finish()
                }
            }
        }
    }
}
