import QtQuick
import videowall as Wall

// The body of a wall window in wall mode. It remembers which cell fills the whole body ("expanded")
// and hosts the preview cell of a channel opened from the camera bar (the external cell), which is
// not a cell of the tab's grid. A request to close an expansion names its kind ("internal" for a
// grid cell, "external" for the preview cell) and is ignored while the other kind is expanded.
Item {
    id: base

    property string accessiblePrefix: ""
    required property bool containsFolders
    required property var window

    readonly property bool expanded: innerState.expanded
    readonly property var expandedCell: innerState.expandedCell
    readonly property string expandedCellMode: innerState.mode
    readonly property var externalCell: externalCellComponentLoader.item ? externalCellComponentLoader.item.externalLoader
                                                                         : null
    property var externalCellProp: externalCell
    readonly property string extrenalState: "external"
    readonly property string internalState: "internal"
    readonly property int fullcreenSmoothing: containsFolders ? 40 : 0

    readonly property var tabStore: window && window.store ? window.store.tabStore : null

    property QtObject innerState: QtObject {
        property bool expanded: false
        property var expandedCell: null
        property string mode: "default"

        onExpandedChanged: {
            console.log("expanded -> " + expanded)
            if (expanded)
                return
            if (expandedCell && base.isStore(expandedCell.playerStore))
                expandedCell.playerStore.visibility = "windowed"
            expandedCell = null
            base.state = base.internalState
        }

        onModeChanged: {
            if (mode === "export" && base.window.store && !base.window.store.isSidebarHidden)
                base.window.store.isSidebarHidden = true
        }
    }

    // A cell without a channel carries an empty map instead of a player store.
    function isStore(candidate) {
        return candidate !== null && candidate !== undefined && candidate.objectName !== undefined
    }

    function expandCell(cell) {
        console.log("expand cell")
        innerState.expandedCell = cell
        innerState.expanded = true
    }

    function expandExternalCell(cell) {
        console.log("set state to external")
        if (isStore(externalCell.playerStore))
            externalCell.playerStore.reset()
        state = extrenalState
        expandCell(externalCell)
        cell.runAnimation(externalCell)
    }

    function closeExpanded(requestedState) {
        if (requestedState === state)
            innerState.expanded = false
    }

    function closeExternal() {
        closeExpanded(extrenalState)
        externalCell.resetData()
    }

    function closeFullscreen(requestedState) {
        if (requestedState === state && expandedCell && isStore(expandedCell.playerStore))
            expandedCell.playerStore.visibility = "expanded"
    }

    function exitExportMode(cell) {
        if (expandedCell && isStore(expandedCell.playerStore) && expandedCell.playerStore.exportStore)
            expandedCell.playerStore.exportStore.exportMode = false
    }

    function setCellMode(mode) {
        console.log("set cell mode to ", mode)
        innerState.mode = mode
    }

    anchors.fill: parent
    state: internalState
    states: [
        State { name: base.internalState },
        State { name: base.extrenalState }
    ]

    onStateChanged: {
        if (state === internalState && externalCell)
            externalCell.resetData()
    }

    Accessible.name: accessiblePrefix
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    Loader {
        id: externalCellComponentLoader

        anchors.fill: parent
        z: 1
        sourceComponent: multiSpaceExternalCellComponent
    }

    Component {
        id: multiSpaceExternalCellComponent

        Item {
            property alias externalLoader: external

            Loader {
                id: external

                property bool animationIsRunning: true
                property size aspectRatio: Qt.size(0, 0)
                readonly property bool isExpanding: base.state === base.extrenalState && animationIsRunning
                property bool isLoaderActive: false
                property var playerStore: base.tabStore ? base.tabStore.playerStore : null
                property string previewSource: ""
                property string primaryChannelGUID: ""
                property string primaryEdgeID: ""
                property string spaceLocator: ""
                readonly property bool isCameraSettingsAvailable: base.isStore(playerStore) ? !playerStore.isZombieChannel
                                                                                           : false

                function changeData(spaceId, edgeId, channelId, preview, cellAspectRatio) {
                    isLoaderActive = true
                    primaryChannelGUID = channelId
                    primaryEdgeID = edgeId
                    spaceLocator = spaceId
                    animationIsRunning = false
                    aspectRatio = cellAspectRatio
                    previewSource = preview
                    base.tabStore.openCamBarPlayer(spaceId, edgeId, channelId)
                }

                function resetData() {
                    isLoaderActive = false
                    primaryChannelGUID = ""
                    primaryEdgeID = ""
                    spaceLocator = ""
                    previewSource = ""
                    aspectRatio = Qt.size(0, 0)
                    animationIsRunning = true
                }

                x: 0
                y: -base.fullcreenSmoothing
                width: parent.width
                height: parent.height + base.fullcreenSmoothing
                z: 1000
                active: base.state === base.extrenalState && isLoaderActive
                sourceComponent: base.tabStore && base.tabStore.camBarPlayerType === Wall.GridCellType.Loaded
                                 ? playerViewComponent : loadingPlayerStubComponent

                // The loader starts inactive: only a loader that was active closes the player.
                property bool wasActive: false

                onActiveChanged: {
                    if (active) {
                        wasActive = true
                    } else if (wasActive) {
                        wasActive = false
                        if (base.tabStore)
                            base.tabStore.closeCamBarPlayer()
                    }
                }
            }
        }
    }

    Component {
        id: loadingPlayerStubComponent

        LoadingPlayerStub {
            aspectRatio: base.externalCell.aspectRatio
            isLoading: base.tabStore?.camBarPlayerType === Wall.GridCellType.Loading
            limitExceededValue: base.tabStore?.limitExceededValue ?? 0
            optionalCellSize: Qt.size(base.externalCell.width, base.externalCell.height)
            previewSource: base.externalCell.previewSource

            MouseArea {
                anchors.fill: parent
                onDoubleClicked: base.closeExternal()
            }
        }
    }

    Component {
        id: playerViewComponent

        PlayerView {
            isDefaultSoundCallback: false
            disablePlayerAutostart: store?.isZombieChannel ?? false
            optionalCellSize: Qt.size(base.externalCell.width, base.externalCell.height)
            parentWindow: base.window
            store: base.externalCell.playerStore
            toggleSoundCallback: function () {
                base.tabStore.toggleGlobalSound()
            }
        }
    }

    // The camera-bar player store: its export mode and its presentation drive the base.
    Connections {
        target: base.externalCell && base.isStore(base.externalCell.playerStore) ? base.externalCell.playerStore
                                                                                 : null
        ignoreUnknownSignals: true

        function onExportModeChanged() {
            base.setCellMode(target.exportMode ? "export" : "default")
        }

        function onVisibilityChanged() {
            if (target.visibility === "windowed")
                base.closeExpanded(base.extrenalState)
            else
                base.window.store.isFullscreenVideo = target.visibility !== "expanded"
        }
    }

    Connections {
        target: base.tabStore
        ignoreUnknownSignals: true

        function onCamBarPlayerStoreClosed() {
            base.closeExternal()
        }

        function onPlayerStoreChanged() {
            const playerStore = base.tabStore.playerStore
            if (playerStore)
                playerStore.inActiveWindow = Qt.binding(() => base.window.hasFocus)
        }
    }

    // Leaving the system's full screen brings a full-screen player back to the body.
    Connections {
        target: base.window
        ignoreUnknownSignals: true

        function onVisibilityChanged() {
            if (base.window.visibility !== Window.FullScreen && base.expanded && base.expandedCell
                    && base.isStore(base.expandedCell.playerStore))
                base.expandedCell.playerStore.visibility = "expanded"
        }
    }
}
