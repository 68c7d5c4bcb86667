import QtQuick
import QtTest
import videowall
import "../bench"

// The expansion state and the camera-bar preview cell that the grid and the empty grid share.
ViewBench {
    id: bench

    readonly property int loaded: 1
    readonly property int loading: 2
    readonly property int limit: 3

    Component { id: playerStoreComponent; FakePlayerStore {} }
    Component { id: tabStoreComponent; FakeTabStore {} }
    Component { id: spyComponent; SignalSpy {} }

    Component {
        id: wallWindowComponent

        FakeWindow {
            function updateCursor() {}

            width: 1000
            height: 640
            store: FakeWindowStore {
                property QtObject tabStore: null
            }
        }
    }

    Component {
        id: bodyHost

        Item {
            y: 40
            width: 1000
            height: 600
        }
    }

    // The camera bar's flying card: it records where it was sent.
    Component {
        id: cardComponent

        QtObject {
            property var target: null
            property int flights: 0

            function runAnimation(cell) {
                target = cell
                flights += 1
            }
        }
    }

    Component { id: emptyComponent; VideoWallGridEmpty {} }
    Component { id: gridComponent; VideoWallGrid {} }

    TestCase {
        id: testCase

        name: "VideoWallGridBase"
        when: windowShown

        property var tab: null
        property var win: null

        function makeEmpty() {
            tab = createTemporaryObject(tabStoreComponent, bench)
            win = createTemporaryObject(wallWindowComponent, bench)
            win.store.tabStore = tab
            const host = createTemporaryObject(bodyHost, win)
            return createTemporaryObject(emptyComponent, host, { window: win })
        }

        function makeGrid(stores) {
            tab = createTemporaryObject(tabStoreComponent, bench)
            for (let i = 0; i < stores.length; ++i)
                tab.cells.append({ id: "cell-" + i, type: loaded, playerStore: stores[i], videoEdgeID: "", channelGUID: "",
                                   spaceID: "", cellPreviewSource: "", cellPreviewAspectRatio: Qt.size(16, 9),
                                   rowSpan: 1, columnSpan: 1 })
            win = createTemporaryObject(wallWindowComponent, bench)
            win.store.tabStore = tab
            const host = createTemporaryObject(bodyHost, win)
            const grid = createTemporaryObject(gridComponent, host, {
                columns: 2, rows: 2, model: tab.cells, store: tab, tabId: "tab-1", isSideBarResizing: false,
                toolbarStore: null, window: win
            })
            tryVerify(() => findChild(grid, "cellLoader3") !== null)
            return grid
        }

        function openExternal(base) {
            const card = createTemporaryObject(cardComponent, testCase)
            base.expandExternalCell(card)
            return card
        }

        function test_expandExternalCell() {
            const base = makeEmpty()
            compare(base.state, "internal")
            const card = openExternal(base)
            compare(base.state, "external")
            verify(base.expanded)
            compare(base.expandedCell, base.externalCell)
            compare(card.target, base.externalCell)
            verify(base.externalCell.isExpanding)
            verify(!base.externalCell.active)

            base.externalCell.changeData("space-1", "edge-1", "channel-1", "qrc:/qt/qml/Lumora/graphics/illustrations/Camera-Illustration-XL.svg", Qt.size(4, 3))
            compare(tab.log.lastArgs("openCamBarPlayer"), ["space-1", "edge-1", "channel-1"])
            verify(!base.externalCell.isExpanding)
            verify(base.externalCell.active)
            compare(base.externalCell.spaceLocator, "space-1")
            compare(base.externalCell.primaryEdgeID, "edge-1")
            compare(base.externalCell.primaryChannelGUID, "channel-1")
            compare(base.externalCell.previewSource, "qrc:/qt/qml/Lumora/graphics/illustrations/Camera-Illustration-XL.svg")
        }

        function test_closeOtherKindIsIgnored() {
            const base = makeEmpty()
            openExternal(base)
            base.closeExpanded("internal")
            verify(base.expanded)
            compare(base.state, "external")
            base.closeExpanded("external")
            verify(!base.expanded)
            compare(base.state, "internal")
            compare(base.expandedCell, null)
        }

        function test_inactiveLoaderClosesPlayer() {
            const base = makeEmpty()
            openExternal(base)
            base.externalCell.changeData("s", "e", "c", "", Qt.size(16, 9))
            compare(tab.log.count("closeCamBarPlayer"), 0)
            base.closeExternal()
            verify(!base.externalCell.active)
            compare(tab.log.count("closeCamBarPlayer"), 1)
            compare(base.externalCell.primaryChannelGUID, "")
            verify(base.externalCell.isExpanding === false)
            compare(base.externalCell.animationIsRunning, true)
        }

        function test_storeClosedSignalClosesCell() {
            const base = makeEmpty()
            openExternal(base)
            base.externalCell.changeData("s", "e", "c", "", Qt.size(16, 9))
            tab.camBarPlayerStoreClosed()
            verify(!base.expanded)
            compare(base.state, "internal")
            verify(!base.externalCell.active)
        }

        function test_externalContent_data() {
            return [
                { tag: "loading", type: loading, content: "LoadingPlayerStub", isLoading: true },
                { tag: "limit", type: limit, content: "LoadingPlayerStub", isLoading: false },
                { tag: "loaded", type: loaded, content: "PlayerView" },
            ]
        }

        function test_externalContent(data) {
            const base = makeEmpty()
            const store = createTemporaryObject(playerStoreComponent, bench, { visibility: "expanded" })
            tab.camBarPlayerType = data.type
            if (data.type === loaded)
                tab.playerStore = store
            openExternal(base)
            base.externalCell.changeData("s", "e", "c", "qrc:/qt/qml/Lumora/graphics/illustrations/Camera-Illustration-XL.svg", Qt.size(4, 3))
            const item = base.externalCell.item
            verify(String(item).indexOf(data.content) === 0, String(item))
            compare(item.width, 1000)
            compare(item.height, 600)
            if (data.type !== loaded) {
                compare(item.isLoading, data.isLoading)
                compare(item.limitExceededValue, 16)
                compare(item.aspectRatio, Qt.size(4, 3))
                compare(item.previewSource, "qrc:/qt/qml/Lumora/graphics/illustrations/Camera-Illustration-XL.svg")
            } else {
                compare(item.store, store)
                verify(!item.isDefaultSoundCallback)
                item.toggleSoundCallback()
                compare(tab.log.count("toggleGlobalSound"), 1)
            }
        }

        function test_stubDoubleClickCloses() {
            const base = makeEmpty()
            openExternal(base)
            base.externalCell.changeData("s", "e", "c", "", Qt.size(16, 9))
            mouseDoubleClickSequence(base.externalCell.item)
            verify(!base.expanded)
            compare(tab.log.count("closeCamBarPlayer"), 1)
        }

        function test_smoothing_data() {
            return [
                { tag: "empty grid", grid: false, y: 0, height: 600 },
                { tag: "grid", grid: true, y: -40, height: 640 },
            ]
        }

        function test_smoothing(data) {
            const stores = []
            for (let i = 0; data.grid && i < 4; ++i)
                stores.push(createTemporaryObject(playerStoreComponent, bench))
            const base = data.grid ? makeGrid(stores) : makeEmpty()
            compare(base.fullcreenSmoothing, data.grid ? 40 : 0)
            compare(base.externalCell.y, data.y)
            compare(base.externalCell.height, data.height)
            compare(base.externalCell.width, 1000)
        }

        function test_camBarPlayerReactions() {
            const base = makeEmpty()
            const store = createTemporaryObject(playerStoreComponent, bench, { visibility: "expanded" })
            tab.playerStore = store
            openExternal(base)
            base.externalCell.changeData("s", "e", "c", "", Qt.size(16, 9))

            // Export mode hides the side bar; the base never shows it again.
            store.exportMode = true
            compare(base.expandedCellMode, "export")
            verify(win.store.isSidebarHidden)
            store.exportMode = false
            compare(base.expandedCellMode, "default")
            verify(win.store.isSidebarHidden)

            store.visibility = "fullscreen"
            verify(win.store.isFullscreenVideo)
            store.visibility = "expanded"
            verify(!win.store.isFullscreenVideo)
            // Leaving the system's full screen brings the player back to the body.
            store.visibility = "fullscreen"
            win.showFullScreen()
            win.showNormal()
            compare(store.visibility, "expanded")

            store.visibility = "windowed"
            verify(!base.expanded)
            compare(base.state, "internal")
        }

        function test_newCamBarStoreFollowsFocus() {
            makeEmpty()
            const store = createTemporaryObject(playerStoreComponent, bench)
            tab.playerStore = store
            compare(store.inActiveWindow, true)
            win.hasFocus = false
            compare(store.inActiveWindow, false)
        }

        function test_openWhileGridCellExpanded() {
            const stores = []
            for (let i = 0; i < 4; ++i)
                stores.push(createTemporaryObject(playerStoreComponent, bench))
            const grid = makeGrid(stores)
            stores[1].visibility = "expanded"
            verify(grid.expanded)
            openExternal(grid)
            verify(grid.expanded)
            compare(grid.state, "external")
            compare(grid.expandedCell, grid.externalCell)
            // The grid cell leaves its expansion; its request to close does nothing now.
            tryCompare(stores[1], "visibility", "windowed")
            verify(grid.expanded)
        }

        function test_closeFullscreenAndExport() {
            const base = makeEmpty()
            const exportStore = Qt.createQmlObject("import QtQml; QtObject { property bool exportMode: true }", testCase)
            const store = createTemporaryObject(playerStoreComponent, bench, { visibility: "expanded", exportStore: exportStore })
            tab.playerStore = store
            openExternal(base)
            store.visibility = "fullscreen"
            base.closeFullscreen("internal")
            compare(store.visibility, "fullscreen")
            base.closeFullscreen("external")
            compare(store.visibility, "expanded")
            base.exitExportMode(null)
            verify(!exportStore.exportMode)
            exportStore.destroy()
        }

        function test_emptyGridParts() {
            const base = makeEmpty()
            compare(base.accessiblePrefix, "videowall_grid_empty")
            compare(base.Accessible.name, "videowall_grid_empty")
            compare(base.Accessible.role, Accessible.Grouping)
            const spy = createTemporaryObject(spyComponent, testCase, { target: base, signalName: "createLayoutButtonClicked" })
            const names = ["videowall_grid_empty_plug_image_circle_icon", "videowall_grid_empty_create_layout_button_button_area"]
            for (const name of names)
                verify(byName(base, name) !== null, name)
            mouseClick(byName(base, "videowall_grid_empty_create_layout_button_button_area"))
            compare(spy.count, 1)
        }

        function byName(root, name) {
            if (root.Accessible && root.Accessible.name === name)
                return root
            for (let i = 0; i < root.children.length; ++i) {
                const found = byName(root.children[i], name)
                if (found)
                    return found
            }
            return null
        }
    }
}
