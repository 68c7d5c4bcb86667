import QtQuick
import QtTest
import videowall
import "../bench"

// The grid of the selected tab on fake tab and player stores: cell sizes, sound, selection by
// click, expansion by double-click, the cell menu and the clear-cell dialog.
ViewBench {
    id: bench

    readonly property int empty: 0
    readonly property int loaded: 1
    readonly property int loading: 2
    readonly property int limit: 3
    readonly property int removed: 4

    Component { id: playerStoreComponent; FakePlayerStore {} }
    Component { id: tabStoreComponent; FakeTabStore {} }

    Component {
        id: wallWindowComponent

        FakeWindow {
            property int cursorUpdates: 0

            function updateCursor() {
                cursorUpdates += 1
            }

            width: 1000
            height: 640
            store: FakeWindowStore {
                property QtObject tabStore: null
            }
        }
    }

    Component {
        id: gridHost

        // The grid's body starts 40 px below the window's top, where the tab bar is.
        Item {
            y: 40
            width: 1000
            height: 600
        }
    }

    Component { id: gridComponent; VideoWallGrid {} }

    TestCase {
        id: testCase

        name: "VideoWallGrid"
        when: windowShown

        property var tab: null
        property var win: null

        // cells: list of { type, store, rowSpan, columnSpan, id }
        function makeGrid(columns, rows, cells, properties) {
            tab = createTemporaryObject(tabStoreComponent, bench, { columns: columns, rows: rows })
            for (let i = 0; i < cells.length; ++i) {
                const cell = cells[i]
                tab.cells.append({
                    id: cell.id ?? "cell-" + i,
                    type: cell.type,
                    playerStore: cell.store ?? {},
                    videoEdgeID: cell.store ? cell.store.primaryEdgeID : "",
                    channelGUID: cell.store ? cell.store.primaryChannelGUID : "",
                    spaceID: cell.store ? cell.store.spaceLocator : "",
                    cellPreviewSource: "",
                    cellPreviewAspectRatio: Qt.size(16, 9),
                    rowSpan: cell.rowSpan ?? 1,
                    columnSpan: cell.columnSpan ?? 1
                })
            }
            win = createTemporaryObject(wallWindowComponent, bench)
            win.store.tabStore = tab
            const host = createTemporaryObject(gridHost, win)
            const grid = createTemporaryObject(gridComponent, host, Object.assign({
                columns: columns,
                rows: rows,
                model: tab.cells,
                store: tab,
                tabId: "tab-1",
                isSideBarResizing: false,
                toolbarStore: null,
                window: win,
                accessiblePrefix: "videowall_base_grid"
            }, properties ?? {}))
            verify(grid !== null)
            tryVerify(() => cells.length === 0 || (cellLoader(grid, cells.length - 1) !== null
                                                   && !cellLoader(grid, cells.length - 1).initialCreation))
            // The players open live on the next turn of the event loop.
            wait(20)
            return grid
        }

        function players(count) {
            const list = []
            for (let i = 0; i < count; ++i)
                list.push(createTemporaryObject(playerStoreComponent, bench, {
                    primaryEdgeID: "edge-" + i, primaryChannelGUID: "channel-" + i, spaceLocator: "space-" + i
                }))
            return list
        }

        function cellLoader(grid, index) {
            return findChild(grid, "cellLoader" + index)
        }

        function centre(grid, index) {
            const loader = cellLoader(grid, index)
            return loader.mapToItem(grid, loader.width / 2, loader.height / 2)
        }

        function clickCell(grid, index, button) {
            const point = centre(grid, index)
            mouseMove(grid, point.x, point.y)
            mouseClick(grid, point.x, point.y, button ?? Qt.LeftButton)
        }

        function waitPastDoubleClick() {
            wait(Application.styleHints.mouseDoubleClickInterval + 50)
        }

        function menuOf(grid) {
            return findChild(grid, "cellMenu")
        }

        function test_cellSize_data() {
            // Nominal sizes by the formula, for a 1000 x 600 grid with 4 px between cells.
            return [
                { tag: "2x2 single", columns: 2, rows: 2, columnSpan: 1, rowSpan: 1, width: 498, height: 298 },
                { tag: "3x3 single", columns: 3, rows: 3, columnSpan: 1, rowSpan: 1, width: 330.6667, height: 197.3333 },
                { tag: "3x3 two by two", columns: 3, rows: 3, columnSpan: 2, rowSpan: 2, width: 664, height: 397.3333 },
                { tag: "4x4 three wide", columns: 4, rows: 4, columnSpan: 3, rowSpan: 1, width: 747, height: 147 },
                { tag: "1x1", columns: 1, rows: 1, columnSpan: 1, rowSpan: 1, width: 1000, height: 600 },
            ]
        }

        function test_cellSize(data) {
            const cells = [{ type: empty, columnSpan: data.columnSpan, rowSpan: data.rowSpan }]
            const slots = data.columns * data.rows - data.columnSpan * data.rowSpan
            for (let i = 0; i < slots; ++i)
                cells.push({ type: empty })
            const grid = makeGrid(data.columns, data.rows, cells)
            const first = cellLoader(grid, 0)
            const size = findChild(grid, "cell0").optionalCellSize
            fuzzyCompare(size.width, data.width, 0.001)
            fuzzyCompare(size.height, data.height, 0.001)
            // A single cell's slot is exactly its nominal size; every column has an equal share.
            const second = cellLoader(grid, 1)
            if (data.columnSpan === 1 && data.rowSpan === 1) {
                fuzzyCompare(first.width, data.width, 1)
                fuzzyCompare(first.height, data.height, 1)
            }
            // The layout places cells on whole pixels.
            if (second)
                fuzzyCompare(second.width, (1000 - (data.columns - 1) * 4) / data.columns, 1)
        }

        function test_mainStream_data() {
            return [
                { tag: "1x1", columns: 1, rows: 1, columnSpan: 1, rowSpan: 1, expected: true },
                { tag: "2x2 single", columns: 2, rows: 2, columnSpan: 1, rowSpan: 1, expected: false },
                { tag: "3x3 wide", columns: 3, rows: 3, columnSpan: 2, rowSpan: 1, expected: true },
                { tag: "3x3 tall", columns: 3, rows: 3, columnSpan: 1, rowSpan: 2, expected: true },
            ]
        }

        function test_mainStream(data) {
            const store = players(1)[0]
            const cells = [{ type: loaded, store: store, columnSpan: data.columnSpan, rowSpan: data.rowSpan }]
            for (let i = 0; i < data.columns * data.rows - data.columnSpan * data.rowSpan; ++i)
                cells.push({ type: empty })
            makeGrid(data.columns, data.rows, cells)
            compare(store.mainStreamInWindowed, data.expected)
            compare(store.inActiveWindow, true)
            win.hasFocus = false
            compare(store.inActiveWindow, false)
        }

        // Which cells may play sound: only the selected or the expanded one, with global sound on.
        function test_muteMatrix_data() {
            return [
                { tag: "sound off, nothing selected", sound: false, selected: -1, expanded: -1, unmuted: [] },
                { tag: "sound off, cell 1 selected", sound: false, selected: 1, expanded: -1, unmuted: [] },
                { tag: "sound on, nothing selected", sound: true, selected: -1, expanded: -1, unmuted: [] },
                { tag: "sound on, cell 1 selected", sound: true, selected: 1, expanded: -1, unmuted: [1] },
                { tag: "sound on, cell 2 expanded", sound: true, selected: -1, expanded: 2, unmuted: [2] },
                { tag: "sound off, cell 2 expanded", sound: false, selected: -1, expanded: 2, unmuted: [] },
            ]
        }

        function test_muteMatrix(data) {
            const stores = players(4)
            const grid = makeGrid(2, 2, stores.map(s => ({ type: loaded, store: s })))
            tab.isGlobalSoundEnabled = data.sound
            if (data.expanded >= 0) {
                stores[data.expanded].visibility = "expanded"
                tryCompare(grid, "expanded", true)
            }
            tab.selectedIndex = data.selected
            for (let i = 0; i < 4; ++i)
                compare(stores[i].muteAudio, data.unmuted.indexOf(i) < 0, "cell " + i)
        }

        function test_clickSelection_data() {
            return [
                { tag: "loaded cell", types: [loaded, loaded, loaded, loaded], before: -1, click: 2, expected: 2 },
                { tag: "selected cell deselects", types: [loaded, loaded, loaded, loaded], before: 2, click: 2, expected: -1 },
                { tag: "other loaded cell", types: [loaded, loaded, loaded, loaded], before: 1, click: 3, expected: 3 },
                { tag: "empty cell clears", types: [loaded, empty, loaded, loaded], before: 0, click: 1, expected: -1 },
                { tag: "loading cell clears", types: [loaded, loading, loaded, loaded], before: 0, click: 1, expected: -1 },
                { tag: "limit cell clears", types: [loaded, limit, loaded, loaded], before: 0, click: 1, expected: -1 },
                { tag: "removed cell clears", types: [loaded, removed, loaded, loaded], before: 0, click: 1, expected: -1 },
            ]
        }

        function test_clickSelection(data) {
            const stores = players(4)
            const grid = makeGrid(2, 2, data.types.map((type, i) => ({ type: type, store: type === loaded ? stores[i] : null })))
            tab.selectedIndex = data.before
            clickCell(grid, data.click)
            // Nothing changes until no second click can follow.
            compare(tab.selectedIndex, data.before)
            // Once no second click can follow; a busy machine may fire the click's timer late.
            tryCompare(tab, "selectedIndex", data.expected)
        }

        function test_clickOnGapClearsSelection() {
            const stores = players(4)
            const grid = makeGrid(2, 2, stores.map(s => ({ type: loaded, store: s })))
            tab.selectedIndex = 3
            // The 4 px gap between the two columns.
            mouseClick(grid, 500, 100)
            tryCompare(tab, "selectedIndex", -1)
        }

        function test_isArchiveCellSelected() {
            const stores = players(4)
            const grid = makeGrid(2, 2, stores.map(s => ({ type: loaded, store: s })))
            stores[0].openArchive()
            tab.selectedIndex = 0
            verify(grid.isArchiveCellSelected)
            tab.selectedIndex = 1
            verify(!grid.isArchiveCellSelected)
            tab.selectedIndex = 0
            verify(grid.isArchiveCellSelected)
            tab.selectedIndex = -1
            verify(!grid.isArchiveCellSelected)
        }

        function test_archiveModeSignal() {
            const stores = players(4)
            const grid = makeGrid(2, 2, stores.map(s => ({ type: loaded, store: s })))
            const spy = createTemporaryObject(spyComponent, testCase, { target: grid, signalName: "cellEnteredArchiveMode" })
            stores[1].openArchive()
            compare(spy.count, 1)
            stores[1].openLive()
            compare(spy.count, 1)
        }

        Component { id: spyComponent; SignalSpy {} }

        // A double-click expands a cell in 200 ms, stops the others and clears the selection;
        // closing brings the others back to their modes.
        function test_doubleClickExpansion() {
            const stores = players(4)
            const grid = makeGrid(2, 2, stores.map(s => ({ type: loaded, store: s })))
            tab.selectedIndex = 0
            grid.disablePlayerControls = true
            const point = centre(grid, 1)
            mouseMove(grid, point.x, point.y)
            mouseDoubleClickSequence(grid, point.x, point.y)
            compare(stores[1].visibility, "expanded")
            verify(grid.expanded)
            compare(grid.expandedCell, cellLoader(grid, 1))
            compare(tab.selectedIndex, -1)
            verify(!grid.disablePlayerControls)
            for (const i of [0, 2, 3])
                stores[i].log.calls = stores[i].log.calls.filter(call => call.name !== "openLive")
            for (const i of [0, 2, 3])
                compare(stores[i].log.names(), "savePlayerMode,stop", "cell " + i)
            compare(stores[1].log.count("stop"), 0)
            // The expanded cell covers the body and the tab bar above it.
            const loader = cellLoader(grid, 1)
            tryCompare(loader, "isExpanding", false)
            compare(loader.state, "expanded")
            compare(Qt.rect(loader.x, loader.y, loader.width, loader.height), Qt.rect(0, -40, 1000, 640))
            verify(!cellLoader(grid, 0).visible)
            // The first click of the double-click selected nothing.
            waitPastDoubleClick()
            compare(tab.selectedIndex, -1)

            // Closing clears a selection made meanwhile.
            tab.selectedIndex = 2
            stores[1].visibility = "windowed"
            verify(!grid.expanded)
            compare(tab.selectedIndex, -1)
            for (const i of [0, 2, 3])
                compare(stores[i].log.names(), "savePlayerMode,stop,restorePlayerMode", "cell " + i)
            tryCompare(loader, "state", "default")
            verify(cellLoader(grid, 0).visible)
        }

        // The expanded cell's own player takes the double-click that brings it back to the grid.
        function test_doubleClickOnExpandedCellCloses() {
            const stores = players(4)
            const grid = makeGrid(2, 2, stores.map(s => ({ type: loaded, store: s })))
            const point = centre(grid, 3)
            mouseMove(grid, point.x, point.y)
            mouseDoubleClickSequence(grid, point.x, point.y)
            verify(grid.expanded)
            tryCompare(cellLoader(grid, 3), "isExpanding", false)
            mouseDoubleClickSequence(grid, 500, 300)
            compare(stores[3].visibility, "windowed")
            verify(!grid.expanded)
            tryCompare(cellLoader(grid, 3), "state", "default")
            waitPastDoubleClick()
            compare(tab.selectedIndex, -1)
        }

        function test_fullscreenFlag() {
            const stores = players(4)
            const grid = makeGrid(2, 2, stores.map(s => ({ type: loaded, store: s })))
            stores[2].visibility = "expanded"
            verify(grid.expanded)
            stores[2].visibility = "fullscreen"
            verify(win.store.isFullscreenVideo)
            stores[2].visibility = "expanded"
            verify(!win.store.isFullscreenVideo)
            grid.closeExpanded("internal")
            compare(stores[2].visibility, "windowed")
        }

        function test_menuEnabling_data() {
            // Entries: camera settings, layout settings, switch, show/hide controls, screenshot, clear.
            return [
                { tag: "live loaded cell", type: loaded, store: {}, expected: [true, true, true, true, true, true] },
                { tag: "zombie channel", type: loaded, store: { isZombieChannel: true }, expected: [false, true, true, true, true, true] },
                { tag: "live without archive access", type: loaded, store: { hasAccessToArchive: false }, expected: [true, true, false, true, true, true] },
                { tag: "live without archive switch", type: loaded, store: { isArchiveSwitchSupported: false }, expected: [true, true, false, true, true, true] },
                { tag: "archive without archive access", type: loaded, store: { mode: "archive", hasAccessToArchive: false }, expected: [true, true, true, true, true, true] },
                { tag: "no simultaneous playback", type: loaded, store: { isSimultaneousPlaybackSupported: false }, expected: [true, true, false, true, true, true] },
                { tag: "no screenshots", type: loaded, store: { isScreenshotEnabled: false }, expected: [true, true, true, true, false, true] },
                { tag: "loading cell", type: loading, expected: [false, true, false, false, false, true] },
                { tag: "removed cell", type: removed, expected: [false, true, false, false, false, true] },
                { tag: "empty cell", type: empty, expected: [false, true, false, false, false, false] },
            ]
        }

        function test_menuEnabling(data) {
            const store = data.store ? createTemporaryObject(playerStoreComponent, bench, data.store) : null
            const grid = makeGrid(2, 2, [{ type: data.type, store: store }, { type: empty }, { type: empty }, { type: empty }])
            if (store && data.store.mode)
                store.mode = data.store.mode
            clickCell(grid, 0, Qt.RightButton)
            const menu = menuOf(grid)
            tryCompare(menu, "opened", true)
            compare(menu.options.map(option => option.isEnabled), data.expected)
            compare(menu.options.map(option => option.text), ["camera_settings_title_different", "layout_settings",
                    "switch_live_archive_button", "show_hide_controls_button", "camera_more_screenshot", "clear_cell"])
            compare(menu.options[5].status, ui.ds4.status.ATTENTION)
            menu.close()
        }

        function test_menuOnGap() {
            const grid = makeGrid(2, 2, players(4).map(s => ({ type: loaded, store: s })))
            mouseClick(grid, 500, 100, Qt.RightButton)
            const menu = menuOf(grid)
            tryCompare(menu, "opened", true)
            compare(menu.options.map(option => option.isEnabled), [false, true, false, false, false, false])
            menu.close()
        }

        function test_menuStaysInside_data() {
            return [
                { tag: "top left", x: 10, y: 10 },
                { tag: "bottom right", x: 990, y: 590 },
                { tag: "right edge", x: 995, y: 100 },
            ]
        }

        function test_menuStaysInside(data) {
            const grid = makeGrid(2, 2, players(4).map(s => ({ type: loaded, store: s })))
            mouseClick(grid, data.x, data.y, Qt.RightButton)
            const menu = menuOf(grid)
            tryCompare(menu, "opened", true)
            verify(menu.x + menu.width <= grid.width, "right edge " + (menu.x + menu.width))
            verify(menu.y + menu.height <= grid.height, "bottom edge " + (menu.y + menu.height))
            compare(menu.x, Math.min(data.x, grid.width - menu.width))
            menu.close()
        }

        // The menu's cell goes away with a change of the cells model: the menu goes with it.
        function test_menuClosesWithItsCell() {
            const grid = makeGrid(2, 2, players(4).map(s => ({ type: loaded, store: s })))
            clickCell(grid, 3, Qt.RightButton)
            const menu = menuOf(grid)
            tryCompare(menu, "opened", true)
            compare(menu.selectedCell.index, 3)
            tab.cells.remove(3)
            tryCompare(menu, "selectedCell", null)
            tryCompare(menu, "opened", false)
        }

        function test_readOnlyHasNoMenu() {
            const grid = makeGrid(2, 2, players(4).map(s => ({ type: loaded, store: s })), { readOnlyMode: true })
            clickCell(grid, 0, Qt.RightButton)
            wait(50)
            verify(!menuOf(grid).opened)
        }

        function test_menuActions_data() {
            return [
                { tag: "switch to archive", option: 2, mode: "live", call: "openArchive" },
                { tag: "switch to live", option: 2, mode: "archive", call: "openLive" },
                { tag: "screenshot", option: 4, mode: "live", call: "prepareScreenshot" },
            ]
        }

        function test_menuActions(data) {
            const store = createTemporaryObject(playerStoreComponent, bench)
            const grid = makeGrid(2, 2, [{ type: loaded, store: store }, { type: empty }, { type: empty }, { type: empty }])
            store.mode = data.mode
            clickCell(grid, 0, Qt.RightButton)
            const menu = menuOf(grid)
            tryCompare(menu, "opened", true)
            const before = store.log.count(data.call)
            menu.optionSelected(data.option)
            compare(store.log.count(data.call), before + 1)
            tryCompare(menu, "opened", false)
        }

        function test_menuSignalsAndControls() {
            const store = players(1)[0]
            const grid = makeGrid(2, 2, [{ type: loaded, store: store }, { type: empty }, { type: empty }, { type: empty }])
            const settings = createTemporaryObject(spyComponent, testCase, { target: grid, signalName: "openCameraSettingsPopup" })
            const layout = createTemporaryObject(spyComponent, testCase, { target: grid, signalName: "layoutSettingsClick" })
            const menu = menuOf(grid)
            clickCell(grid, 0, Qt.RightButton)
            menu.optionSelected(0)
            compare(settings.count, 1)
            compare(Array.from(settings.signalArguments[0]), ["space-0", "edge-0", "channel-0"])
            clickCell(grid, 0, Qt.RightButton)
            menu.optionSelected(1)
            compare(layout.count, 1)
            clickCell(grid, 0, Qt.RightButton)
            menu.optionSelected(3)
            verify(grid.disablePlayerControls)
            // A new tab brings the controls back.
            grid.tabId = "tab-2"
            verify(!grid.disablePlayerControls)
        }

        function dialogButton(grid, suffix) {
            // The dialog is a popup: its items live in the window's overlay.
            let found = null
            const visit = item => {
                if (found || !item)
                    return
                if (item.Accessible && item.Accessible.name.startsWith("dialog_popup" + suffix + "_button") && item.visible)
                    found = item
                for (let i = 0; i < item.children.length; ++i)
                    visit(item.children[i])
            }
            visit(grid.Window.contentItem)
            return found
        }

        function openClearDialog(grid, index) {
            clickCell(grid, index, Qt.RightButton)
            const menu = menuOf(grid)
            tryCompare(menu, "opened", true)
            menu.optionSelected(5)
            tryVerify(() => findChild(grid, "clearCellDialog") !== null)
            const dialog = findChild(grid, "clearCellDialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "delete_channel_from_wall")
            compare(dialog.subtitle, "delete_channel_from_wall_descr")
            compare(dialog.primaryButtonData.text, "delete")
            compare(dialog.primaryButtonData.status, ui.ds4.status.ATTENTION)
            compare(dialog.secondaryButtonData.text, "cancel")
            return dialog
        }

        function test_clearCellDialog() {
            const stores = players(4)
            const grid = makeGrid(2, 2, stores.map(s => ({ type: loaded, store: s })))
            const dialog = openClearDialog(grid, 2)
            mouseClick(dialogButton(grid, "_first"))
            compare(tab.log.lastArgs("clearCell"), [2])
            compare(tab.log.count("clearCell"), 1)
            tryCompare(dialog, "opened", false)
        }

        function test_clearCellDialogCancel() {
            const stores = players(4)
            const grid = makeGrid(2, 2, stores.map(s => ({ type: loaded, store: s })))
            const dialog = openClearDialog(grid, 1)
            mouseClick(dialogButton(grid, "_third"))
            compare(tab.log.count("clearCell"), 0)
            tryCompare(dialog, "opened", false)
        }

        // The grid changed under the open dialog: the cell at that index is another one now.
        function test_clearCellDialogAfterGridChange() {
            const stores = players(4)
            const grid = makeGrid(2, 2, stores.map(s => ({ type: loaded, store: s })))
            const dialog = openClearDialog(grid, 2)
            tab.cells.set(2, { id: "other-cell" })
            mouseClick(dialogButton(grid, "_first"))
            compare(tab.log.count("clearCell"), 0)
            tryCompare(dialog, "opened", false)
        }

        function test_hover() {
            const stores = players(4)
            const grid = makeGrid(2, 2, stores.map(s => ({ type: loaded, store: s })))
            const first = centre(grid, 0)
            const last = centre(grid, 3)
            mouseMove(grid, first.x, first.y)
            tryVerify(() => stores[0].hovered)
            mouseMove(grid, last.x, last.y)
            tryVerify(() => stores[3].hovered)
            verify(!stores[0].hovered)
            compare(findChild(grid, "gridMouseArea").index, 3)
            compare(findChild(grid, "gridMouseArea").cursorShape, Qt.PointingHandCursor)
        }

        function test_cursor_data() {
            return [
                { tag: "loaded", type: loaded, expand: false, cursor: Qt.PointingHandCursor },
                { tag: "loading", type: loading, expand: false, cursor: Qt.PointingHandCursor },
                { tag: "limit", type: limit, expand: false, cursor: Qt.PointingHandCursor },
                { tag: "empty", type: empty, expand: false, cursor: Qt.ArrowCursor },
                { tag: "removed", type: removed, expand: false, cursor: Qt.ArrowCursor },
                { tag: "a cell expanded", type: loaded, expand: true, cursor: Qt.ArrowCursor },
            ]
        }

        function test_cursor(data) {
            const stores = players(4)
            const grid = makeGrid(2, 2, [{ type: data.type, store: data.type === loaded ? stores[0] : null },
                                         { type: loaded, store: stores[1] }, { type: empty }, { type: empty }])
            const area = findChild(grid, "gridMouseArea")
            const point = centre(grid, 0)
            mouseMove(grid, point.x, point.y)
            tryVerify(() => area.hoveredCell !== null)
            if (data.expand)
                stores[1].visibility = "expanded"
            compare(area.cursorShape, data.cursor)
            // A gap between cells has no cell under the pointer.
            mouseMove(grid, 500, 100)
            tryCompare(area, "hoveredCell", null)
            compare(area.cursorShape, Qt.ArrowCursor)
            compare(area.index, -1)
        }

        function test_cellContent_data() {
            return [
                { tag: "empty", type: empty, content: "NoChannelView" },
                { tag: "loaded", type: loaded, content: "PlayerView" },
                { tag: "loading", type: loading, content: "LoadingPlayerStub" },
                { tag: "limit", type: limit, content: "LoadingPlayerStub" },
                { tag: "removed", type: removed, content: "RemovedPlayerStub" },
            ]
        }

        function test_cellContent(data) {
            const store = data.type === loaded ? players(1)[0] : null
            const grid = makeGrid(1, 1, [{ type: data.type, store: store }])
            const item = cellLoader(grid, 0).item
            verify(item !== null)
            verify(String(item).indexOf(data.content) === 0, String(item))
            if (data.type === loading || data.type === limit) {
                compare(item.isLoading, data.type === loading)
                compare(item.limitExceededValue, 16)
            }
            if (data.type === loaded) {
                compare(item.store, store)
                verify(!item.isDefaultSoundCallback)
                item.toggleSoundCallback()
                compare(tab.log.count("toggleGlobalSound"), 1)
            }
            if (data.type === empty)
                compare(item.accessiblePrefix, "videowall_base_grid_no_channel_assigned_0")
        }

        function test_emptyMapClearsSelection() {
            const stores = players(4)
            const grid = makeGrid(2, 2, stores.map(s => ({ type: loaded, store: s })))
            tab.selectedIndex = 1
            tab.cells.set(1, { type: empty, playerStore: {} })
            compare(tab.selectedIndex, -1)
        }

        // Resizing the window or the side bar moves the cells at once; other moves animate.
        function test_resizeWithoutAnimation_data() {
            return [
                { tag: "window resizing", windowResizing: true, sideBarResizing: false, animated: false },
                { tag: "side bar resizing", windowResizing: false, sideBarResizing: true, animated: false },
                { tag: "plain change", windowResizing: false, sideBarResizing: false, animated: true },
            ]
        }

        function test_resizeWithoutAnimation(data) {
            const grid = makeGrid(2, 2, [{ type: empty }, { type: empty }, { type: empty }, { type: empty }])
            verify(win.cursorUpdates > 0)
            win.isResizing = data.windowResizing
            grid.isSideBarResizing = data.sideBarResizing
            grid.parent.width = 600
            const loader = cellLoader(grid, 1)
            const target = findChild(grid, "cell1").x
            compare(target, 302)
            compare(loader.x === target, !data.animated)
            tryCompare(loader, "x", target)
        }

        function test_changeDataReplacesCell() {
            const grid = makeGrid(2, 2, [{ type: empty }, { type: empty }, { type: empty }, { type: empty }])
            cellLoader(grid, 3).changeData("s", "e", "c", "image://channel_preview_service/p", Qt.size(4, 3))
            compare(tab.log.lastArgs("replaceCell"), [3, "s", "e", "c", "image://channel_preview_service/p", Qt.size(4, 3)])
        }
    }
}
