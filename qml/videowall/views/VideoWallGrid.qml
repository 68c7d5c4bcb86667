import QtQuick
import QtQuick.Layouts
import Lumora as Lumora
import Lumora.Modals as LumoraModals
import videowall as Wall
import "qrc:/qt/qml/videowall/views/dialogs.js" as Dialogs

// The cells of the window's selected tab. Each cell shows its player, a stub or the empty-cell view;
// a click selects a playing cell once no second click can follow, a double-click expands it, and
// the right button opens the cell menu. Only the selected or the expanded cell plays sound.
VideoWallGridBase {
    id: view

    required property int columns
    required property int rows
    required property var model
    required property var store
    required property string tabId
    required property bool isSideBarResizing
    // Set by the creator for the cells' users; the grid itself does not read it.
    required property var toolbarStore
    property bool disablePlayerControls: false
    property bool isArchiveCellSelected: false
    property bool readOnlyMode: false

    // While cells move, their content is drawn 8 px inside on every side: scaled about the
    // bottom-right corner here, and offset by -8 by its user.
    component MoveInset: Scale {
        required property Item target
        required property bool inset
        required property int spacing

        origin.x: target.width
        origin.y: target.height
        xScale: inset ? 1 - spacing / Math.max(target.width, 1) : 1
        yScale: inset ? 1 - spacing / Math.max(target.height, 1) : 1

        Behavior on xScale { NumberAnimation { duration: 400; easing.type: Easing.OutBack } }
        Behavior on yScale { NumberAnimation { duration: 400; easing.type: Easing.OutBack } }
    }

    signal cellEnteredArchiveMode
    signal layoutSettingsClick
    signal openCameraSettingsPopup(string spaceId, string edgeId, string channelGUID)

    function resetSelector() {
        store.selectedIndex = -1
    }

    function updateIsArchiveCellSelected() {
        const index = store.selectedIndex
        if (index < 0 || index > model.count - 1) {
            isArchiveCellSelected = false
            return
        }
        const cell = repeater.itemAt(index)
        if (cell && isStore(cell.playerStore))
            isArchiveCellSelected = cell.playerStore.mode === "archive"
    }

    // The dialog remembers which cell it was opened for: the grid may change while it is open (a
    // space's channels arriving, an undo), and then no other cell may be cleared in its place.
    function showClearCellDialog(cellIndex) {
        const cell = repeater.itemAt(cellIndex)
        const cellId = cell ? cell.cellId : ""
        const dialog = Dialogs.createDialog(view, {
            objectName: "clearCellDialog",
            title: qsTrId("delete_channel_from_wall"),
            subtitle: qsTrId("delete_channel_from_wall_descr")
        })
        if (!dialog)
            return
        dialog.primaryButtonData = {
            text: qsTrId("delete"),
            status: ui.ds4.status.ATTENTION,
            action: function () {
                const current = repeater.itemAt(cellIndex)
                if (current && current.cellId === cellId)
                    view.store.clearCell(cellIndex)
                dialog.close()
            }
        }
        dialog.secondaryButtonData = {
            text: qsTrId("cancel"),
            status: ui.ds4.status.DEFAULT,
            action: function () {
                dialog.close()
            }
        }
        dialog.open()
    }

    containsFolders: true

    onExpandedChanged: store.selectedIndex = -1
    onTabIdChanged: {
        disablePlayerControls = false
        loc.cancelDrag()
    }

    // Another window or application taking the focus ends a cell move: the release may never come.
    Connections {
        target: view.window
        ignoreUnknownSignals: true

        function onActiveChanged() {
            console.log("CANCEL DRAG")
            loc.cancelDrag()
        }
    }

    Connections {
        target: view.store
        ignoreUnknownSignals: true

        function onSelectedIndexChanged() {
            view.updateIsArchiveCellSelected()
        }
    }

    GridLayout {
        id: grid
        objectName: "grid"

        readonly property int animationDuration: 400
        readonly property int animationType: Easing.OutBack
        readonly property int gridSpacing: 4
        readonly property int scaleSpacing: 16
        property bool dragging: false

        function selectIndex(index) {
            view.store.selectedIndex = index
        }

        anchors.fill: parent
        columns: view.columns
        rows: view.rows
        columnSpacing: gridSpacing
        rowSpacing: gridSpacing

        onDraggingChanged: view.window.isDragging = dragging

        Repeater {
            id: repeater

            model: view.model

            Component.onDestruction: model = null

            delegate: Item {
                id: cellContainer
                objectName: "cell" + index

                required property var model
                required property size cellPreviewAspectRatio
                required property string cellPreviewSource
                required property string channelGUID
                required property int columnSpan
                required property int rowSpan
                required property int index
                required property var playerStore
                required property int type
                required property string videoEdgeID

                readonly property string cellId: model.id !== undefined ? String(model.id) : ""
                readonly property alias loader: cellLoader
                readonly property bool isSelected: view.store.selectedIndex === index && index !== -1 && !view.expanded
                readonly property bool isUnMuted: isSelected || view.expandedCell === cellLoader
                readonly property bool mainStreamInWindowed: (view.columns === 1 && view.rows === 1) || columnSpan > 1
                                                             || rowSpan > 1
                readonly property size optionalCellSize: Qt.size(
                    ((grid.width - (view.columns - columnSpan) * grid.gridSpacing) / view.columns) * columnSpan,
                    ((grid.height - (view.rows - rowSpan) * grid.gridSpacing) / view.rows) * rowSpan)

                function bindPlayerStore() {
                    if (!view.isStore(playerStore)) {
                        if (isSelected)
                            view.store.selectedIndex = -1
                        return
                    }
                    playerStore.muteAudio = Qt.binding(() => !view.store.isGlobalSoundEnabled || !cellContainer.isUnMuted)
                    playerStore.inActiveWindow = Qt.binding(() => view.window.hasFocus)
                    playerStore.mainStreamInWindowed = Qt.binding(() => cellContainer.mainStreamInWindowed)
                }

                Layout.columnSpan: columnSpan
                Layout.rowSpan: rowSpan
                Layout.fillWidth: true
                Layout.fillHeight: true
                // Equal shares: every slot asks for the same size per spanned column and row.
                Layout.preferredWidth: columnSpan
                Layout.preferredHeight: rowSpan

                Component.onCompleted: bindPlayerStore()
                onPlayerStoreChanged: bindPlayerStore()

                // Channel and space cards from the camera bar, told apart by their first key.
                DropArea {
                    id: dropArea
                    objectName: "dropArea" + cellContainer.index

                    readonly property string cameraChannelDragKey: "camera_channel_dragdrop"
                    readonly property string cameraSpaceDragKey: "camera_space_dragdrop"
                    property string currentDragKey: ""

                    function isChannelDrag() {
                        return currentDragKey === cameraChannelDragKey
                    }

                    function isSpaceDrag() {
                        return currentDragKey === cameraSpaceDragKey
                    }

                    anchors.fill: parent
                    keys: [cameraChannelDragKey, cameraSpaceDragKey]

                    onEntered: drag => {
                        currentDragKey = drag.keys.length > 0 ? drag.keys[0] : ""
                        if (isSpaceDrag())
                            view.store.updateHighlightedCells(cellContainer.index)
                    }
                    onExited: {
                        currentDragKey = ""
                        view.store.updateHighlightedCells(-1)
                    }
                    onDropped: drop => {
                        if (view.readOnlyMode) {
                            drop.accept(Qt.IgnoreAction)
                        } else if (isChannelDrag()) {
                            drop.accept(Qt.MoveAction)
                            drop.source.runAnimation(cellLoader)
                        } else if (isSpaceDrag()) {
                            drop.source.targetIndex = cellContainer.index
                            drop.accept(Qt.MoveAction)
                        }
                        currentDragKey = ""
                    }
                }

                Loader {
                    id: cellLoader
                    objectName: "cellLoader" + cellContainer.index

                    property alias index: cellContainer.index
                    property alias playerStore: cellContainer.playerStore
                    property bool initialCreation: true
                    readonly property bool isDragging: loc.draggedItem === cellLoader
                    readonly property bool isSticked: Math.abs(x - (loc.mouseX - width / 2)) < 5
                                                      && Math.abs(y - (loc.mouseY - height / 2)) < 5
                    readonly property bool isExpanded: view.expandedCell === cellLoader
                    readonly property bool isExpanding: expandTransition.running
                    readonly property bool isRealPlayerStore: view.isStore(playerStore)
                    readonly property string primaryChannelGUID: isRealPlayerStore ? playerStore.primaryChannelGUID : ""
                    readonly property string primaryEdgeID: isRealPlayerStore ? playerStore.primaryEdgeID : ""
                    readonly property string spaceLocator: isRealPlayerStore ? playerStore.spaceLocator : ""
                    readonly property bool isCameraSettingsAvailable: isRealPlayerStore && !playerStore.isZombieChannel
                    readonly property bool shouldEnableBehaviors: !initialCreation && state === "default"
                                                                  && !view.window.isResizing && !view.isSideBarResizing
                    readonly property bool shouldStop: view.expanded && !isExpanded
                    readonly property bool isGeometryAnimating: xAnimation.running || yAnimation.running
                                                                || widthAnimation.running || heightAnimation.running

                    function changeData(spaceId, edgeId, channelId, preview, aspectRatio) {
                        view.store.replaceCell(index, spaceId, edgeId, channelId, preview, aspectRatio)
                    }

                    function updateState() {
                        if (isExpanded)
                            state = "expanded"
                        else if (!isDragging)
                            state = "default"
                        else
                            state = state === "dragging" || isSticked ? "dragging" : "defToDrag"
                    }

                    parent: loc
                    x: cellContainer.x
                    y: cellContainer.y
                    width: cellContainer.width
                    height: cellContainer.height
                    z: 20
                    visible: {
                        if (view.state === view.extrenalState)
                            return view.externalCell !== null && view.externalCell.isExpanding
                                   && !view.externalCell.playerStore
                        if (!view.expanded || isExpanded)
                            return true
                        return view.expandedCell !== null && view.expandedCell.isExpanding === true
                    }
                    state: "default"
                    sourceComponent: {
                        switch (cellContainer.type) {
                        case Wall.GridCellType.Empty:
                            return noChannelAssignedComponent
                        case Wall.GridCellType.Loaded:
                            return playerComponent
                        case Wall.GridCellType.Removed:
                            return removedPlayerComponent
                        default:
                            return loadingPlayerComponent
                        }
                    }

                    states: [
                        State {
                            name: "default"
                            PropertyChanges {
                                cellLoader.z: cellLoader.isGeometryAnimating ? 10 : 0
                            }
                        },
                        // Held at the slot, then gliding under the pointer once the state is entered.
                        State {
                            name: "defToDrag"
                            PropertyChanges {
                                cellLoader.x: loc.mouseX - cellLoader.width / 2
                                cellLoader.y: loc.mouseY - cellLoader.height / 2
                                cellLoader.z: 20
                            }
                        },
                        State {
                            name: "dragging"
                            PropertyChanges {
                                cellLoader.x: loc.mouseX - cellLoader.width / 2
                                cellLoader.y: loc.mouseY - cellLoader.height / 2
                                cellLoader.z: 20
                            }
                        },
                        State {
                            name: "expanded"
                            PropertyChanges {
                                cellLoader.x: loc.x
                                cellLoader.y: loc.y - 40
                                cellLoader.width: loc.width
                                cellLoader.height: loc.height + 40
                                cellLoader.z: 10
                            }
                        }
                    ]

                    transitions: [
                        Transition {
                            id: expandTransition

                            from: "default"
                            to: "expanded"
                            reversible: true

                            SequentialAnimation {
                                PropertyAction { target: cellLoader; property: "z" }
                                NumberAnimation {
                                    target: cellLoader
                                    properties: "x,y,width,height"
                                    duration: grid.animationDuration / 2
                                    easing.type: Easing.Linear
                                }
                            }
                        },
                        Transition {
                            from: "default"
                            to: "defToDrag"

                            NumberAnimation {
                                target: cellLoader
                                properties: "x,y"
                                duration: 100
                                easing.type: Easing.OutBack
                            }
                        }
                    ]

                    Behavior on x {
                        enabled: cellLoader.shouldEnableBehaviors

                        NumberAnimation {
                            id: xAnimation

                            duration: grid.animationDuration
                            easing.type: grid.animationType
                            onRunningChanged: if (!running) view.window.updateCursor()
                        }
                    }
                    Behavior on y {
                        enabled: cellLoader.shouldEnableBehaviors

                        NumberAnimation {
                            id: yAnimation

                            duration: grid.animationDuration
                            easing.type: grid.animationType
                            onRunningChanged: if (!running) view.window.updateCursor()
                        }
                    }
                    Behavior on width {
                        enabled: cellLoader.shouldEnableBehaviors

                        NumberAnimation { id: widthAnimation; duration: grid.animationDuration; easing.type: grid.animationType }
                    }
                    Behavior on height {
                        enabled: cellLoader.shouldEnableBehaviors

                        NumberAnimation { id: heightAnimation; duration: grid.animationDuration; easing.type: grid.animationType }
                    }

                    onIsExpandedChanged: updateState()
                    onIsDraggingChanged: updateState()
                    onIsStickedChanged: {
                        if (state === "defToDrag")
                            updateState()
                    }
                    onStateChanged: {
                        if (state === "default" && isRealPlayerStore)
                            playerStore.visibility = "windowed"
                    }
                    onShouldStopChanged: {
                        if (!isRealPlayerStore)
                            return
                        if (shouldStop) {
                            playerStore.savePlayerMode()
                            playerStore.stop()
                        } else {
                            playerStore.restorePlayerMode()
                        }
                    }
                    onVisibleChanged: {
                        if (visible && shouldStop && isRealPlayerStore)
                            playerStore.showPreview()
                    }
                    onLoaded: view.window.updateCursor()

                    Rectangle {
                        id: highlightBorder
                        objectName: "highlightBorder"

                        anchors.fill: parent
                        z: 1
                        color: "transparent"
                        border.width: 8
                        border.color: ui.ds4.figure.interactive
                        visible: false
                        states: [
                            State {
                                name: "one selected"
                                when: dropArea.containsDrag && dropArea.isChannelDrag()
                                PropertyChanges { highlightBorder.visible: true }
                            },
                            State {
                                name: "many selected"
                                when: Array.from(view.store.highlightedCells ?? []).indexOf(cellContainer.index) !== -1
                                PropertyChanges { highlightBorder.visible: true }
                            }
                        ]
                    }

                    // The first layout of a new cell is not animated.
                    Timer {
                        interval: 50
                        repeat: true
                        running: cellLoader.initialCreation
                        onTriggered: {
                            if (cellLoader.width > 0 && cellLoader.height > 0) {
                                cellLoader.initialCreation = false
                                stop()
                            }
                        }
                    }

                    Connections {
                        target: cellLoader.isRealPlayerStore ? cellContainer.playerStore : null
                        ignoreUnknownSignals: true

                        function onExportModeChanged() {
                            view.setCellMode(target.exportMode ? "export" : "default")
                        }

                        function onModeChanged() {
                            view.updateIsArchiveCellSelected()
                            if (target.mode === "archive")
                                view.cellEnteredArchiveMode()
                        }

                        function onVisibilityChanged() {
                            console.log("ps vis changed to " + target.visibility)
                            if (target.visibility === "windowed") {
                                view.closeExpanded(view.internalState)
                            } else if (target.visibility === "expanded") {
                                view.window.store.isFullscreenVideo = false
                                view.expandCell(cellLoader)
                            } else {
                                view.window.store.isFullscreenVideo = true
                            }
                        }
                    }

                    Component {
                        id: noChannelAssignedComponent

                        NoChannelView {
                            accessiblePrefix: view.accessiblePrefix + "_no_channel_assigned_" + cellContainer.index
                            optionalCellSize: cellContainer.optionalCellSize
                            x: 0
                            y: 0
                        }
                    }

                    Component {
                        id: playerComponent

                        PlayerView {
                            id: cellPlayer

                            x: grid.dragging ? -grid.scaleSpacing / 2 : 0
                            y: grid.dragging ? -grid.scaleSpacing / 2 : 0
                            transform: MoveInset { target: cellPlayer; inset: grid.dragging; spacing: grid.scaleSpacing }
                            Behavior on x { NumberAnimation { duration: grid.animationDuration; easing.type: grid.animationType } }
                            Behavior on y { NumberAnimation { duration: grid.animationDuration; easing.type: grid.animationType } }
                            // The cell may lose its store before its content follows the new type.
                            store: cellLoader.isRealPlayerStore ? cellContainer.playerStore : null
                            disablePlayerControls: view.disablePlayerControls
                            isDefaultSoundCallback: false
                            isFocusActive: cellContainer.isSelected
                            optionalCellSize: cellContainer.optionalCellSize
                            parentWindow: view.window
                            toggleSoundCallback: function () {
                                view.store.toggleGlobalSound()
                            }
                        }
                    }

                    Component {
                        id: removedPlayerComponent

                        RemovedPlayerStub {
                            x: grid.dragging ? -grid.scaleSpacing / 2 : 0
                            y: grid.dragging ? -grid.scaleSpacing / 2 : 0
                            Behavior on x { NumberAnimation { duration: grid.animationDuration; easing.type: grid.animationType } }
                            Behavior on y { NumberAnimation { duration: grid.animationDuration; easing.type: grid.animationType } }
                        }
                    }

                    Component {
                        id: loadingPlayerComponent

                        LoadingPlayerStub {
                            id: loadingStub

                            x: grid.dragging ? -grid.scaleSpacing / 2 : 0
                            y: grid.dragging ? -grid.scaleSpacing / 2 : 0
                            transform: MoveInset { target: loadingStub; inset: grid.dragging; spacing: grid.scaleSpacing }
                            Behavior on x { NumberAnimation { duration: grid.animationDuration; easing.type: grid.animationType } }
                            Behavior on y { NumberAnimation { duration: grid.animationDuration; easing.type: grid.animationType } }
                            aspectRatio: cellContainer.cellPreviewAspectRatio
                            previewSource: cellContainer.cellPreviewSource
                            isLoading: cellContainer.type === Wall.GridCellType.Loading
                            limitExceededValue: view.store.limitExceededValue
                            optionalCellSize: cellContainer.optionalCellSize
                        }
                    }
                }
            }
        }
    }

    MouseArea {
        id: loc
        objectName: "gridMouseArea"

        // The cell loader being moved by a drag (cell moves set it), else null.
        property var draggedItem: null
        property var hoveredCell: null
        property int index: -1
        property int newIndex: -1

        function cancelDrag() {
            if (!grid.dragging)
                return
            view.store.endDrag()
            newIndex = -1
            draggedItem = null
            grid.dragging = false
        }

        // The first slot, in model order, that holds the point; -1 over a gap or outside.
        function slotIndexAt(px, py) {
            for (let i = 0; i < repeater.count; ++i) {
                const slot = repeater.itemAt(i)
                if (slot && slot.contains(slot.mapFromItem(loc, px, py)))
                    return i
            }
            return -1
        }

        function cellAt(px, py) {
            if (!containsMouse)
                return null
            if (draggedItem)
                return draggedItem
            const point = grid.mapFromItem(loc, px, py)
            const child = grid.childAt(point.x, point.y)
            return child && child.type !== undefined ? child : null
        }

        function updateHover() {
            const cell = cellAt(mouseX, mouseY)
            if (cell === hoveredCell)
                return
            if (hoveredCell && view.isStore(hoveredCell.playerStore))
                hoveredCell.playerStore.hovered = false
            hoveredCell = cell
            if (cell && view.isStore(cell.playerStore))
                cell.playerStore.hovered = true
        }

        function openCellMenu(px, py) {
            sheetAction.selectedCell = cellAt(px, py)
            sheetAction.x = Math.min(px, view.width - sheetAction.width)
            sheetAction.y = Math.min(py, view.height - sheetAction.height)
            sheetAction.open()
        }

        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        pressAndHoldInterval: 200
        cursorShape: {
            if (view.expanded)
                return Qt.ArrowCursor
            if (draggedItem)
                return Qt.ClosedHandCursor
            if (!hoveredCell)
                return Qt.ArrowCursor
            switch (hoveredCell.type) {
            case Wall.GridCellType.Loading:
            case Wall.GridCellType.Limit:
            case Wall.GridCellType.Loaded:
                return Qt.PointingHandCursor
            default:
                return Qt.ArrowCursor
            }
        }

        onEntered: updateHover()
        onExited: updateHover()
        onPositionChanged: {
            index = slotIndexAt(mouseX, mouseY)
            updateHover()
        }
        onIndexChanged: updateHover()

        // Press and hold moves a cell; the release over another slot swaps the two.
        onPressAndHold: mouse => {
            if (view.readOnlyMode || mouse.button !== Qt.LeftButton || view.expanded)
                return
            index = slotIndexAt(mouse.x, mouse.y)
            if (index === -1 || repeater.count <= 1)
                return
            const slot = repeater.itemAt(index)
            if (!slot || slot.type === Wall.GridCellType.Empty)
                return
            view.store.selectedIndex = -1
            draggedItem = slot.loader
            view.store.beginDrag()
            grid.dragging = true
            newIndex = index
        }
        onReleased: mouse => {
            if (!grid.dragging)
                return
            const target = slotIndexAt(mouse.x, mouse.y)
            if (target !== -1 && target !== newIndex)
                view.store.move(newIndex, target)
            view.store.endDrag()
            newIndex = -1
            draggedItem = null
            grid.dragging = false
        }

        onClicked: mouse => {
            if (view.expanded)
                return
            if (mouse.button === Qt.RightButton) {
                if (!view.readOnlyMode)
                    openCellMenu(mouse.x, mouse.y)
                return
            }
            clickTimer.restart()
            const cell = cellAt(mouse.x, mouse.y)
            clickTimer.cell = cell && cell.type === Wall.GridCellType.Loaded ? cell : null
        }

        onDoubleClicked: mouse => {
            if (view.expanded || mouse.button !== Qt.LeftButton || !clickTimer.running)
                return
            clickTimer.stop()
            const cell = cellAt(mouse.x, mouse.y)
            if (!cell || cell.type !== Wall.GridCellType.Loaded || !view.isStore(cell.playerStore))
                return
            view.disablePlayerControls = false
            cell.playerStore.visibility = cell.playerStore.visibility !== "expanded" ? "expanded" : "windowed"
        }

        Timer {
            id: clickTimer
            objectName: "clickTimer"

            property var cell: null

            interval: Application.styleHints.mouseDoubleClickInterval

            onRunningChanged: {
                if (!running)
                    cell = null
            }
            onTriggered: {
                const noted = cell
                grid.selectIndex(noted && !noted.isSelected ? noted.index : -1)
                cell = null
            }
        }

        LumoraModals.SheetAction {
            id: sheetAction
            objectName: "cellMenu"

            property Item selectedCell: null
            readonly property var selectedStore: selectedCell && view.isStore(selectedCell.playerStore)
                                                 ? selectedCell.playerStore : null
            readonly property bool isDefaultCell: selectedCell !== null && selectedCell.type === Wall.GridCellType.Loaded
            readonly property bool isSimultaneousPlaybackSupported: isDefaultCell && selectedStore !== null
                                                                    && selectedStore.isSimultaneousPlaybackSupported
            readonly property bool isSwitchPossible: {
                if (!isDefaultCell || !selectedStore)
                    return false
                if (selectedStore.mode === "live")
                    return selectedStore.isArchiveSwitchSupported && selectedStore.hasAccessToArchive
                return true
            }

            accessiblePrefix: view.accessiblePrefix + "_cell_sheet_action"
            options: [
                {
                    text: qsTrId("camera_settings_title_different"),
                    isEnabled: isDefaultCell && selectedStore !== null && !selectedStore.isZombieChannel,
                    action: () => view.openCameraSettingsPopup(selectedStore.spaceLocator, selectedStore.primaryEdgeID,
                                                               selectedStore.primaryChannelGUID)
                },
                {
                    text: qsTrId("layout_settings"),
                    isEnabled: true,
                    action: () => view.layoutSettingsClick()
                },
                {
                    text: qsTrId("switch_live_archive_button"),
                    isEnabled: isSwitchPossible && isSimultaneousPlaybackSupported,
                    action: () => {
                        if (selectedStore.mode === "live")
                            selectedStore.openArchive()
                        else
                            selectedStore.openLive()
                    }
                },
                {
                    text: qsTrId("show_hide_controls_button"),
                    isEnabled: isDefaultCell,
                    action: () => view.disablePlayerControls = !view.disablePlayerControls
                },
                {
                    text: qsTrId("camera_more_screenshot"),
                    isEnabled: isDefaultCell && selectedStore !== null && selectedStore.isScreenshotEnabled,
                    action: () => selectedStore.prepareScreenshot()
                },
                {
                    text: qsTrId("clear_cell"),
                    status: ui.ds4.status.ATTENTION,
                    isEnabled: selectedCell !== null && selectedCell.type !== Wall.GridCellType.Empty,
                    action: () => view.showClearCellDialog(selectedCell.index)
                }
            ]

            onOptionSelected: index => {
                const option = options[index]
                if (option.isEnabled)
                    option.action()
                close()
            }
            onSelectedCellChanged: {
                if (!selectedCell && opened)
                    close()
            }
        }
    }
}
