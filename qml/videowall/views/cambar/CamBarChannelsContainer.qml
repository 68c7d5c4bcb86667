import QtQuick
import QtQuick.Layouts
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import Lumora.Modals as LumoraModals
import Lumora.Screens as LumoraScreens
import videowall as Wall

// The channels of the opened space in sections by the store's grouping: a hover card, a click
// that opens the channel in the grid's preview cell, and a drag of a channel onto a grid cell.
LumoraScreens.ScreenItem {
    id: view

    required property var camBarStore
    required property bool disableCamBarDrag
    required property var expandedChannel
    readonly property alias fakeRectangle: dragCardLoader.item
    readonly property bool hasChannels: !!store && !store.channelsNotFound
    readonly property real sideMargins: 8
    property var spaceName: ""
    required property var store
    required property var tabStore
    readonly property alias list: containerCards.list
    // The override cursor this view asked the store for and has not given back yet.
    property bool dragCursorSet: false

    signal expandCell(var item)

    function releaseDragCursor() {
        if (!dragCursorSet)
            return
        dragCursorSet = false
        if (store)
            store.setDragCursor(false)
    }

    accessiblePrefix: "cameras_channels_container"
    round: false

    Wall.CamBarCardPopup {
        id: camBarCardPopup
        objectName: "channelCardPopup"

        property var preferredY: 0

        y: Math.min(Math.max(preferredY, 0), view.height - height)

        CamBarChannelCard {
            id: channelCard
            objectName: "channelCard"

            anchors.fill: parent
        }
    }

    LumoraContainers.Container {
        id: containerCards
        objectName: "channelsList"

        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: view.hasChannels
        containerType: ui.ds4.container.collapseCards

        Component.onCompleted: {
            sectionHeader = sectionHeaderComponent
            list.section.property = "groupingProperty"
            list.section.criteria = ViewSection.FullString
            list.reuseItems = true
            list.delegate = rowComponent
            list.model = Qt.binding(() => view.store ? view.store.channels : null)
        }

        Loader {
            id: dragCardLoader

            active: true
            sourceComponent: CamBarDragCardContainerMultiSpace {
                objectName: "channelDragContainer"

                prepareCamBarPlayer: function (spaceId, edgeId, channelId) {
                    return view.tabStore.prepareCamBarPlayer(spaceId, edgeId, channelId)
                }

                // Every end of a drag gives the override cursor back: a cancelled drag may never
                // see the release that would otherwise do it.
                Drag.onActiveChanged: {
                    if (!Drag.active)
                        view.releaseDragCursor()
                }
            }
        }
    }

    Component {
        id: sectionHeaderComponent

        LumoraContainers.HeaderSection {
            id: sectionHeader

            readonly property bool collapsed: !!view.store && view.store.hiddenSections.includes(section)
            readonly property string headerText: view.store && section === view.store.standaloneCamerasSectionName
                                                 ? qsTrId("standalone_cameras") : section

            // Leading rows without a key get no header. The height is the line's own: the list may
            // place a section before the column has laid out its rows.
            height: section === "" ? 0 : accordion.height

            LumoraRows.TitleLeftAlignAccordion {
                id: accordion

                width: containerCards.width - 2 * view.sideMargins
                visible: sectionHeader.section !== ""
                accessiblePrefix: view.accessiblePrefix + "_" + sectionHeader.headerText + "_section_header_accordion"
                collapsed: sectionHeader.collapsed
                text: sectionHeader.headerText

                onClicked: event => {
                    if (event.button === Qt.RightButton)
                        collapseSheetAction.open()
                    else
                        view.store.setSectionState(sectionHeader.section, !sectionHeader.collapsed)
                }

                LumoraModals.SheetAction {
                    id: collapseSheetAction
                    objectName: "sectionMenu"

                    readonly property bool hasChannels: view.hasChannels

                    width: 375
                    x: accordion.x - Math.abs(containerCards.width - 375) - 2 * view.sideMargins
                    y: accordion.y + accordion.height + 1
                    accessiblePrefix: view.accessiblePrefix + "_section_sheet_action"
                    options: [
                        { text: sectionHeader.collapsed ? qsTrId("expand_items") : qsTrId("collapse_items"), isEnabled: true },
                        { text: qsTrId("collapse_all_items"), isEnabled: true },
                        { text: qsTrId("expand_all_items"), isEnabled: true },
                        { text: qsTrId("add_group_video_wall"), isEnabled: !view.expandedChannel && !view.disableCamBarDrag }
                    ]

                    onHasChannelsChanged: close()
                    onOptionSelected: index => {
                        if (!options[index].isEnabled)
                            return
                        switch (index) {
                        case 0:
                            view.store.setSectionState(sectionHeader.section, !sectionHeader.collapsed)
                            break
                        case 1:
                            view.store.collapseAllSections()
                            break
                        case 2:
                            view.store.expandAllSections()
                            break
                        case 3:
                            view.store.addSectionToGrid(sectionHeader.section)
                            break
                        }
                    }
                }
            }
        }
    }

    Component {
        id: rowComponent

        Item {
            id: rowItem

            required property size aspectRatio
            required property string channelName
            required property string edgeColor
            required property string edgeType
            required property string groupName
            required property string groupingProperty
            required property bool hasAccessToLive
            required property bool isAddedToWall
            required property bool isOnline
            required property bool isZombie
            required property string primaryChannelGuid
            required property string primaryEdgeId
            required property string roomName
            required property string spaceId
            property bool isPooled: false
            property var sub: null
            readonly property string devicePicture: Lumora.Style.getDeviceImage(edgeType, edgeColor)
            readonly property string hoverPreview: deluga.image.toString() !== devicePicture ? deluga.image.toString() : ""
            readonly property string dragPreview: hasAccessToLive ? hoverPreview : ""
            readonly property bool isMarked: {
                const card = view.fakeRectangle
                if (card && card.animation.running && card.mouseArea === ma)
                    return true
                if (view.expandedChannel)
                    return primaryChannelGuid === view.expandedChannel.channelGUID
                           && primaryEdgeId === view.expandedChannel.edgeID
                return isAddedToWall
            }

            function applyUrl(url) {
                deluga.image = url ? url : devicePicture
            }

            function subscribe() {
                dropSubscription()
                sub = view.store ? view.store.subscribeToPreview(primaryEdgeId, primaryChannelGuid) : null
                applyUrl(sub ? sub.url() : "")
            }

            // The proxy belongs to this row: ended at once, so that scrolling does not pile up live
            // subscriptions until the next garbage collection.
            function dropSubscription() {
                const old = sub
                sub = null
                if (old)
                    old.destroy()
            }

            height: !view.store || view.store.hiddenSections.includes(groupingProperty) ? 0 : deluga.height + view.sideMargins
            visible: height > 0 && !isPooled
            width: deluga.width

            Component.onCompleted: subscribe()
            Component.onDestruction: dropSubscription()
            ListView.onPooled: {
                isPooled = true
                deluga.pool()
                dropSubscription()
                deluga.image = ""
            }
            ListView.onReused: {
                isPooled = false
                deluga.reuse()
                subscribe()
            }

            Connections {
                target: rowItem.sub

                function onUpdated(url) {
                    rowItem.applyUrl(url)
                }
            }

            CameraDelegate {
                id: deluga

                accessiblePrefix: view.accessiblePrefix + "_" + rowItem.primaryEdgeId + "_" + rowItem.primaryChannelGuid
                hasAccess: rowItem.hasAccessToLive
                height: 56
                width: containerCards.list.width
                isAdded: rowItem.isMarked
                isOffline: !rowItem.isOnline && !rowItem.isZombie
                sideMargins: 8
                subtitle: ""
                title: rowItem.channelName

                MouseArea {
                    id: ma
                    objectName: "channelArea_" + rowItem.primaryEdgeId + "_" + rowItem.primaryChannelGuid

                    property var pressMouseX: null
                    property bool noClick: false

                    function placeCard() {
                        camBarCardPopup.owner = ma
                        camBarCardPopup.preferredY = ma.mapToItem(containerCards, 0, ma.mouseY - camBarCardPopup.height / 2).y
                    }

                    function startDrag() {
                        if (rowItem.isMarked || view.expandedChannel)
                            return false
                        view.store.setDragCursor(true)
                        view.dragCursorSet = true
                        containerCards.list.interactive = false
                        camBarCardPopup.owner = null
                        view.fakeRectangle.startDrag(ma, rowItem.spaceId, rowItem.primaryEdgeId, rowItem.primaryChannelGuid,
                                                     rowItem.channelName, rowItem.isOnline, rowItem.hasAccessToLive,
                                                     rowItem.dragPreview, rowItem.aspectRatio)
                        pressMouseX = null
                        return true
                    }

                    function finish() {
                        drag.target = null
                        pressMouseX = null
                        containerCards.list.interactive = true
                    }

                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton
                    hoverEnabled: true
                    pressAndHoldInterval: 200
                    drag.axis: Drag.XAndYAxis
                    drag.threshold: 0
                    cursorShape: {
                        if (view.expandedChannel || rowItem.isMarked || view.disableCamBarDrag)
                            return Qt.ArrowCursor
                        return drag.active ? Qt.ClosedHandCursor : Qt.PointingHandCursor
                    }

                    onEntered: {
                        if (drag.active)
                            return
                        placeCard()
                        channelCard.channelName = Qt.binding(() => rowItem.channelName)
                        channelCard.isOnline = Qt.binding(() => rowItem.isOnline)
                        channelCard.roomName = Qt.binding(() => rowItem.roomName)
                        channelCard.hasAccessToLive = Qt.binding(() => rowItem.hasAccessToLive)
                        channelCard.spaceName = Qt.binding(() => view.spaceName)
                        channelCard.previewSource = Qt.binding(() => rowItem.hoverPreview)
                        camBarCardPopup.state = Qt.binding(() => ma.drag.active ? "hidden" : "shown")
                    }
                    onExited: {
                        if (camBarCardPopup.owner === ma)
                            camBarCardPopup.state = "hidden"
                    }
                    onPressed: mouse => {
                        noClick = false
                        if (mouse.button === Qt.LeftButton)
                            pressMouseX = mouse.x
                    }
                    onPressAndHold: mouse => {
                        if (mouse.button !== Qt.LeftButton)
                            return
                        if (view.disableCamBarDrag) {
                            noClick = true
                            return
                        }
                        if (!view.fakeRectangle.Drag.active && startDrag())
                            noClick = true
                    }
                    onPositionChanged: mouse => {
                        if (view.fakeRectangle.Drag.active) {
                            view.fakeRectangle.updatePosition()
                            return
                        }
                        if ((mouse.buttons & Qt.LeftButton) && !view.disableCamBarDrag && pressMouseX !== null
                                && Math.abs(mouse.x - pressMouseX) >= 4) {
                            if (startDrag()) {
                                noClick = true
                                return
                            }
                        }
                        if (containsMouse && !drag.active)
                            placeCard()
                    }
                    onReleased: {
                        const card = view.fakeRectangle
                        if (card.Drag.active) {
                            noClick = true
                            if (card.Drag.drop() === Qt.IgnoreAction)
                                card.clearData()
                        }
                        finish()
                        view.releaseDragCursor()
                    }
                    onCanceled: {
                        if (view.fakeRectangle.Drag.active)
                            view.fakeRectangle.Drag.cancel()
                        finish()
                        view.releaseDragCursor()
                    }
                    onWheel: wheel => {
                        wheel.accepted = false
                        if (view.fakeRectangle.Drag.active)
                            view.fakeRectangle.Drag.cancel()
                        finish()
                    }
                    onClicked: mouse => {
                        if (noClick || mouse.button !== Qt.LeftButton || rowItem.isMarked)
                            return
                        view.fakeRectangle.openFullScreen(ma, mouse, rowItem.spaceId, rowItem.primaryEdgeId,
                                                          rowItem.primaryChannelGuid, rowItem.channelName, rowItem.isOnline,
                                                          rowItem.hasAccessToLive, rowItem.dragPreview, rowItem.aspectRatio)
                        view.expandCell(view.fakeRectangle)
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "loadingCover"

        Layout.fillWidth: true
        Layout.fillHeight: true
        color: ui.ds4.bg.base
        visible: !!view.store && view.store.isLoading && !view.hasChannels

        Lumora.Spinner {
            anchors.centerIn: parent
            size: ui.ds4.spinnerSize.L
        }
    }

    Wall.NotFoundPanel {
        id: notFoundPanel
        objectName: "channelsNotFound"

        readonly property bool showZombies: !!view.store && view.store.showingZombies
        readonly property var texts: {
            if (view.store && view.store.filter !== "")
                return { title: qsTrId("no_results_found"), description: qsTrId("no_results_by_name_channel_space"),
                         icon: Lumora.Style.illustrations.NotFound.XL }
            if (!showZombies)
                return { title: qsTrId("no_cameras_space"), description: qsTrId("no_cameras_space_for_video_wall"),
                         icon: Lumora.Style.illustrations.Search.XL }
            return { title: qsTrId("no_deleted_cameras"), description: qsTrId("no_deleted_cameras_descr"),
                     icon: Lumora.Style.illustrations.Camera.XL }
        }

        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: !view.hasChannels && !!view.store && !view.store.isLoading
        accessiblePrefix: view.accessiblePrefix + "_not_found_panel"
        title: texts.title
        description: texts.description
        iconSource: texts.icon
    }
}
