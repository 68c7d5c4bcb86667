import QtQuick
import QtTest
import videowall
import "../bench"

// The grid's cell moves and its drop areas for the camera bar's cards, on a fake tab store. The
// space card is the real space drag container, driven by a small test source.
ViewBench {
    id: bench

    Component { id: playerStoreComponent; FakePlayerStore {} }
    Component { id: tabStoreComponent; FakeTabStore {} }

    Component {
        id: wallWindowComponent

        FakeWindow {
            function updateCursor() {}

            width: 800
            height: 400
            store: FakeWindowStore {
                property QtObject tabStore: null
            }
        }
    }

    Component { id: gridComponent; VideoWallGrid {} }

    Component {
        id: sourceComponent

        // What the spaces list does with its drag card, with only what the grid sees of it.
        MouseArea {
            property alias card: card

            x: 820
            y: 20
            width: 100
            height: 60
            onPositionChanged: if (card.Drag.active) card.updatePosition()
            onReleased: result = card.Drag.drop()

            property int result: -1

            CamBarDragSpaceContainer {
                id: card
            }
        }
    }

    TestCase {
        name: "GridDragDrop"
        when: windowShown

        property var tab: null
        property var win: null

        // Two loaded cells and an empty one.
        function makeGrid(properties, cellTypes) {
            tab = createTemporaryObject(tabStoreComponent, bench, { columns: 3, rows: 1 })
            const types = cellTypes ?? [1, 1, 0]
            for (let i = 0; i < types.length; ++i) {
                const store = types[i] === 1 ? createTemporaryObject(playerStoreComponent, bench, {
                    primaryEdgeID: "edge-" + i, primaryChannelGUID: "channel-" + i, spaceLocator: "space" }) : null
                tab.cells.append({ id: "cell-" + i, type: types[i], playerStore: store ?? {},
                                   videoEdgeID: store ? store.primaryEdgeID : "",
                                   channelGUID: store ? store.primaryChannelGUID : "", spaceID: "",
                                   cellPreviewSource: "", cellPreviewAspectRatio: Qt.size(16, 9), rowSpan: 1,
                                   columnSpan: 1 })
            }
            win = createTemporaryObject(wallWindowComponent, bench)
            win.store.tabStore = tab
            const grid = createTemporaryObject(gridComponent, win, Object.assign({
                columns: types.length, rows: 1, model: tab.cells, store: tab, tabId: "tab-1", isSideBarResizing: false,
                toolbarStore: null, window: win, accessiblePrefix: "grid" }, properties ?? {}))
            tryVerify(() => findChild(grid, "cellLoader" + (types.length - 1)) !== null
                            && !findChild(grid, "cellLoader" + (types.length - 1)).initialCreation)
            wait(20)
            tab.log.clear()
            return grid
        }

        function centre(grid, index) {
            const loader = findChild(grid, "cellLoader" + index)
            return loader.mapToItem(grid, loader.width / 2, loader.height / 2)
        }

        function moveCell(grid, from, to, dragBegins) {
            const start = centre(grid, from)
            const end = centre(grid, to)
            mouseMove(grid, start.x, start.y)
            mousePress(grid, start.x, start.y)
            // The hold (200 ms) may end late on a busy machine: a drag that is to begin is awaited.
            if (dragBegins)
                tryVerify(() => tab.log.names().split(",").includes("beginDrag"))
            else
                wait(300)
            for (let step = 1; step <= 5; ++step)
                mouseMove(grid, start.x + (end.x - start.x) * step / 5, start.y, -1, Qt.LeftButton)
            mouseRelease(grid, end.x, end.y)
        }

        function test_cellMoves_data() {
            return [
                { tag: "loaded onto another slot", from: 0, to: 1, calls: "beginDrag,move,endDrag", move: [0, 1] },
                { tag: "loaded onto the empty slot", from: 1, to: 2, calls: "beginDrag,move,endDrag", move: [1, 2] },
                { tag: "back onto its own slot", from: 0, to: 0, calls: "beginDrag,endDrag" },
                { tag: "an empty cell", from: 2, to: 0, calls: "" },
                { tag: "read-only", from: 0, to: 1, calls: "", readOnly: true },
                { tag: "one cell", from: 0, to: 0, calls: "", types: [1] }
            ]
        }

        function test_cellMoves(data) {
            const grid = makeGrid({ readOnlyMode: data.readOnly ?? false }, data.types)
            moveCell(grid, data.from, data.to, data.calls.startsWith("beginDrag"))
            const names = tab.log.names().split(",").filter(name => ["beginDrag", "move", "endDrag"].includes(name))
            compare(names.join(","), data.calls)
            if (data.move)
                compare(tab.log.lastArgs("move"), data.move)
            verify(!win.isDragging)
        }

        function test_aMoveMirrorsDraggingAndActivationCancelsIt() {
            const grid = makeGrid()
            const start = centre(grid, 0)
            mouseMove(grid, start.x, start.y)
            mousePress(grid, start.x, start.y)
            tryVerify(() => win.isDragging, 1000)
            compare(tab.log.count("beginDrag"), 1)
            win.active = false
            verify(!win.isDragging)
            compare(tab.log.count("endDrag"), 1)
            mouseRelease(grid, start.x + 200, start.y)
            compare(tab.log.count("move"), 0)
            compare(tab.log.count("endDrag"), 1)
        }

        function test_aSpaceCardHighlightsAndDrops_data() {
            return [
                { tag: "accepted", readOnly: false, result: Qt.MoveAction, target: 1 },
                { tag: "read-only", readOnly: true, result: Qt.IgnoreAction, target: 0 }
            ]
        }

        function test_aSpaceCardHighlightsAndDrops(data) {
            const grid = makeGrid({ readOnlyMode: data.readOnly })
            const source = createTemporaryObject(sourceComponent, bench)
            mousePress(source, 10, 10)
            source.card.startDrag(source, "space-9", "Space 9", true, "")
            verify(source.card.Drag.active)
            verify(bench.window.isDragging)
            const cell = findChild(grid, "cellLoader1")
            const point = cell.mapToItem(source, cell.width / 2, cell.height / 2)
            for (let step = 1; step <= 8; ++step)
                mouseMove(source, 10 + (point.x - 10) * step / 8, 10 + (point.y - 10) * step / 8, -1, Qt.LeftButton)
            // The drag reports moves from the event loop.
            tryVerify(() => tab.log.count("updateHighlightedCells") === 1)
            compare(tab.log.lastArgs("updateHighlightedCells"), [1])
            // Out of the grid the highlight goes; back over the cell it returns.
            mouseMove(source, point.x, point.y + 600, -1, Qt.LeftButton)
            tryVerify(() => tab.log.count("updateHighlightedCells") === 2)
            compare(tab.log.lastArgs("updateHighlightedCells"), [-1])
            mouseMove(source, point.x, point.y, -1, Qt.LeftButton)
            tryVerify(() => tab.log.count("updateHighlightedCells") === 3)
            compare(tab.log.lastArgs("updateHighlightedCells"), [1])
            mouseRelease(source, point.x, point.y)
            compare(source.result, data.result)
            compare(source.card.targetIndex, data.target)
            verify(!source.card.visible)
            compare(source.card.dragCard.spaceId, "")
            verify(!bench.window.isDragging)
        }

        // While a cell moves, players and stubs are drawn 8 px inside their cells; empty cells stay.
        function test_contentIsInsetWhileACellMoves() {
            const grid = makeGrid({}, [1, 1, 0])
            const player = findChild(grid, "cellLoader1").item
            const start = centre(grid, 0)
            mouseMove(grid, start.x, start.y)
            mousePress(grid, start.x, start.y)
            tryVerify(() => win.isDragging, 1000)
            tryCompare(player, "x", -8, 1000)
            const scale = player.transform[0]
            tryVerify(() => Math.abs(scale.xScale - (1 - 16 / player.width)) < 0.001, 1000)
            compare(findChild(grid, "cellLoader2").item.x, 0)
            mouseRelease(grid, start.x, start.y)
            tryCompare(player, "x", 0, 1000)
            tryCompare(scale, "xScale", 1, 1000)
        }

        function test_theHighlightFollowsTheStoresCells() {
            const grid = makeGrid()
            const border = findChild(findChild(grid, "cellLoader2"), "highlightBorder")
            verify(!border.visible)
            tab.highlightedCells = [2]
            verify(border.visible)
            tab.highlightedCells = []
            verify(!border.visible)
        }
    }
}
