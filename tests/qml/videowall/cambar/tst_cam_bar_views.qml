import QtQuick
import QtTest
import CamBarTest
import videowall
import videowall as Wall
import "../bench"

// The camera bar's views on the real camera-bar stores: a channel dragged from the list onto a grid
// cell, cancelled drags, a click that opens a channel, and the panel's pages.
ViewBench {
    id: bench

    Component { id: tabStoreComponent; FakeTabStore {} }

    Component {
        id: gridWindowComponent

        FakeWindow {
            function updateCursor() {}

            width: 900
            height: 600
            store: FakeWindowStore {
                property QtObject tabStore: null
            }
        }
    }

    Component { id: gridComponent; VideoWallGrid {} }

    Component {
        id: headerComponent

        CamBarHeader {
            width: 320
            title: "Home"
        }
    }

    Component {
        id: groupingStoreComponent

        QtObject {
            property var availableGroupingModes: []
            property int groupingMode: Wall.groupingMode.Rooms
        }
    }

    Component {
        id: channelsComponent

        CamBarChannelsContainer {
            x: 940
            width: 320
            height: 700
            camBarStore: null
            disableCamBarDrag: false
            expandedChannel: null
        }
    }

    Component {
        id: barComponent

        MultiSpaceCamBar {
            x: 940
            width: 320
            height: 760
            tabsCount: 1
            expandedChannel: null
        }
    }

    TestCase {
        id: testCase

        name: "CamBarViews"
        when: windowShown

        property var tab: null
        property var grid: null

        // A grid of two empty cells over the fake tab store, or over realStore (a real tab store).
        function makeGrid(readOnly, realStore) {
            tab = realStore ?? createTemporaryObject(tabStoreComponent, bench, { columns: 2, rows: 1 })
            for (let i = 0; !realStore && i < 2; ++i)
                tab.cells.append({ id: "cell-" + i, type: 0, playerStore: {}, videoEdgeID: "", channelGUID: "",
                                   spaceID: "", cellPreviewSource: "", cellPreviewAspectRatio: Qt.size(16, 9),
                                   rowSpan: 1, columnSpan: 1 })
            const win = createTemporaryObject(gridWindowComponent, bench)
            win.store.tabStore = tab
            grid = createTemporaryObject(gridComponent, win, {
                columns: 2, rows: 1, model: tab.cells, store: tab, tabId: "tab-1", isSideBarResizing: false,
                toolbarStore: null, window: win, readOnlyMode: readOnly ?? false, accessiblePrefix: "grid" })
            tryVerify(() => findChild(grid, "cellLoader1") !== null && !findChild(grid, "cellLoader1").initialCreation)
            return grid
        }

        function makeList(store) {
            const list = createTemporaryObject(channelsComponent, bench, { store: store, tabStore: tab })
            tryVerify(() => findChild(list, "channelArea_camA_ch0") !== null)
            return list
        }

        // Presses the row, moves 10 px sideways (a drag starts) and on to the middle of the cell.
        function dragRowOverCell(list, area, cellIndex) {
            const cell = findChild(grid, "cellLoader" + cellIndex)
            mousePress(area, 20, 20, Qt.LeftButton)
            mouseMove(area, 30, 20, -1, Qt.LeftButton)
            verify(list.fakeRectangle.Drag.active)
            const target = cell.mapToItem(area, cell.width / 2, cell.height / 2)
            for (let step = 1; step <= 10; ++step)
                mouseMove(area, 30 + (target.x - 30) * step / 10, 20 + (target.y - 20) * step / 10, -1, Qt.LeftButton)
            return target
        }

        function test_channelDroppedOnACellReplacesIt() {
            makeGrid()
            const store = CamBarBench.channelsStore()
            const list = makeList(store)
            const area = findChild(list, "channelArea_camA_ch0")
            const target = dragRowOverCell(list, area, 1)
            verify(bench.window.isDragging)
            verify(CamBarBench.overrideCursorActive())
            mouseRelease(area, target.x, target.y, Qt.LeftButton)
            verify(!bench.window.isDragging)
            verify(!CamBarBench.overrideCursorActive())
            // The card flies into the cell and hands the channel over once, when it lands.
            compare(tab.log.count("replaceCell"), 0)
            tryVerify(() => tab.log.count("replaceCell") === 1, 2000)
            const args = tab.log.lastArgs("replaceCell")
            compare(args.slice(0, 4), [1, "s1", "camA", "ch0"])
            wait(100)
            compare(tab.log.count("replaceCell"), 1)
            verify(!list.fakeRectangle.visible)
            compare(list.fakeRectangle.card.channelId, "")
        }

        // The items under item whose store is store.
        function viewsOf(item, store) {
            let found = []
            for (const child of item.children) {
                if (child.store === store)
                    found.push(child)
                found = found.concat(viewsOf(child, store))
            }
            return found
        }

        // On the window's real tab store the dropped channel gets its cell and, once its stream says
        // it is loaded, a player store that the cell's player view starts.
        function test_channelDroppedOnARealTabStoreStartsItsPlayer() {
            const realTab = CamBarBench.tabStore()
            makeGrid(false, realTab)
            const list = makeList(CamBarBench.channelsStore())
            const area = findChild(list, "channelArea_camA_ch0")
            const target = dragRowOverCell(list, area, 1)
            mouseRelease(area, target.x, target.y, Qt.LeftButton)
            tryVerify(() => realTab.channelsInGrid.includes("camA_ch0"), 2000)
            compare(realTab.channelsInGrid, ["camA_ch0"])
            compare(CamBarBench.cellPlayer(realTab, 0), null)
            verify(realTab.hasUnsavedChanges)
            compare(CamBarBench.cellPlayer(realTab, 1), null)

            CamBarBench.setChannelState("s1", "camA", "ch0", Wall.PlayerStateClass.PlayerState.kLoaded)
            const player = CamBarBench.cellPlayer(realTab, 1)
            verify(player)
            compare(player.primaryEdgeID, "camA")
            compare(player.primaryChannelGUID, "ch0")
            tryVerify(() => CamBarBench.playerCalls(player).includes("openLive"))
            compare(CamBarBench.playerCalls(player), ["init", "openLive"])
            const cell = findChild(grid, "cellLoader1")
            compare(viewsOf(cell, player).filter(view => view instanceof PlayerView).length, 1)
            compare(CamBarBench.cellPlayer(realTab, 0), null)
        }

        function test_aCellOverTheLimitAndBackKeepsItsStore_data() {
            return [
                { tag: "over the limit and back in separate turns", oneTurn: false },
                { tag: "over the limit and back in one turn", oneTurn: true }
            ]
        }

        // A loaded cell of the real tab store whose channel goes over the video wall's limit and
        // comes back: its player store is stopped once and opened once again, the same store
        // throughout, shown by one player view. The bench's channels outlive a test: this one is
        // its own.
        function test_aCellOverTheLimitAndBackKeepsItsStore(data) {
            const realTab = CamBarBench.tabStore()
            makeGrid(false, realTab)
            realTab.replaceCell(0, "s9", "camL", "chL", "", Qt.size(16, 9))
            CamBarBench.setChannelState("s9", "camL", "chL", Wall.PlayerStateClass.PlayerState.kLoaded)
            const player = CamBarBench.cellPlayer(realTab, 0)
            verify(player)
            tryVerify(() => CamBarBench.playerCalls(player).includes("openLive"))
            compare(CamBarBench.playerCalls(player), ["init", "openLive"])
            const cell = findChild(grid, "cellLoader0")

            CamBarBench.setChannelState("s9", "camL", "chL", Wall.PlayerStateClass.PlayerState.kLimit)
            compare(CamBarBench.cellPlayer(realTab, 0), null)
            if (!data.oneTurn) {
                verify(cell.item instanceof LoadingPlayerStub)
                tryVerify(() => CamBarBench.playerCalls(player).includes("stop"))
                wait(100)
                compare(CamBarBench.playerCalls(player), ["init", "openLive", "stop"])
            }

            CamBarBench.setChannelState("s9", "camL", "chL", Wall.PlayerStateClass.PlayerState.kLoaded)
            compare(CamBarBench.cellPlayer(realTab, 0), player)
            tryVerify(() => CamBarBench.playerCalls(player).length >= 4)
            wait(100)
            compare(CamBarBench.playerCalls(player), ["init", "openLive", "stop", "openLive"])
            verify(cell.item instanceof PlayerView)
            compare(cell.item.store, player)
            compare(viewsOf(cell, player).filter(view => view instanceof PlayerView).length, 1)
        }

        function test_cancelledOrIgnoredDragsPlaceNothing_data() {
            return [
                { tag: "released outside the grid", end: "outside" },
                { tag: "read-only grid", end: "readOnly" },
                { tag: "window activation", end: "activation" },
                { tag: "wheel", end: "wheel" }
            ]
        }

        function test_cancelledOrIgnoredDragsPlaceNothing(data) {
            makeGrid(data.end === "readOnly")
            const list = makeList(CamBarBench.channelsStore())
            const area = findChild(list, "channelArea_camB_ch0")
            let target = dragRowOverCell(list, area, 0)
            verify(CamBarBench.overrideCursorActive())
            if (data.end === "outside") {
                target = Qt.point(target.x + 1000, target.y + 400)
                mouseMove(area, target.x, target.y, -1, Qt.LeftButton)
            } else if (data.end === "activation") {
                bench.window.active = false
                verify(!list.fakeRectangle.Drag.active)
                bench.window.active = true
            } else if (data.end === "wheel") {
                mouseWheel(area, 20, 20, 0, -120, Qt.LeftButton)
                verify(!list.fakeRectangle.Drag.active)
            }
            // A cancelled drag gives the cursor back at once, without waiting for the release.
            if (data.end === "activation" || data.end === "wheel")
                verify(!CamBarBench.overrideCursorActive())
            mouseRelease(area, target.x, target.y, Qt.LeftButton)
            verify(!CamBarBench.overrideCursorActive())
            verify(!bench.window.isDragging)
            verify(!list.fakeRectangle.visible)
            compare(list.fakeRectangle.card.channelId, "")
            wait(500)
            compare(tab.log.count("replaceCell"), 0)
        }

        // A second drag begun while the first card still flies: each cell gets its own channel.
        function test_secondDragDuringAFlightKeepsTheFirstDrop() {
            makeGrid()
            const list = makeList(CamBarBench.channelsStore())
            const first = findChild(list, "channelArea_camA_ch0")
            let target = dragRowOverCell(list, first, 1)
            mouseRelease(first, target.x, target.y, Qt.LeftButton)
            // The flight starts on the drop itself.
            verify(list.fakeRectangle.animation.running)
            const second = findChild(list, "channelArea_camB_ch0")
            target = dragRowOverCell(list, second, 0)
            compare(tab.log.count("replaceCell"), 1)
            compare(tab.log.lastArgs("replaceCell").slice(0, 4), [1, "s1", "camA", "ch0"])
            mouseRelease(second, target.x, target.y, Qt.LeftButton)
            tryVerify(() => tab.log.count("replaceCell") === 2, 2000)
            compare(tab.log.lastArgs("replaceCell").slice(0, 4), [0, "s1", "camB", "ch0"])
        }

        function test_clickPreparesThePlayerAndExpands() {
            makeGrid()
            const list = makeList(CamBarBench.channelsStore())
            const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: 'expandCell' }", testCase)
            spy.target = list
            mouseClick(findChild(list, "channelArea_camC_ch0"), 20, 20)
            compare(tab.log.names(), "prepareCamBarPlayer")
            compare(tab.log.lastArgs("prepareCamBarPlayer"), ["s1", "camC", "ch0"])
            compare(spy.count, 1)
            verify(spy.signalArguments[0][0] === list.fakeRectangle)
        }

        // Sections by room; a collapsed section's rows take no height.
        function test_collapsedSectionRowsAreZeroHigh() {
            makeGrid()
            const store = CamBarBench.channelsStore()
            const list = makeList(store)
            const row = findChild(list, "channelArea_camB_ch0").parent.parent
            compare(row.height, 64)
            store.setSectionState(row.groupingProperty, true)
            compare(row.height, 0)
            verify(!row.visible)
            store.setSectionState(row.groupingProperty, false)
            compare(row.height, 64)
        }

        function test_panelOpensASpaceAndComesBack() {
            makeGrid()
            const camBar = CamBarBench.camBar()
            const bar = createTemporaryObject(barComponent, bench, { camBarStore: camBar, tabStore: tab })
            const header = bar.headerItem
            compare(header.title, qsTrId("spaces_feature_enable"))
            verify(header.hasSearchButton)
            verify(!header.hasBackButton)
            tryVerify(() => findChild(bar.spacesPage, "spaceArea_space0000") !== null)
            mouseClick(findChild(bar.spacesPage, "spaceArea_space0000"), 20, 20)
            compare(camBar.cambarState, Wall.cambarState.Channels)
            tryVerify(() => bar.page !== null && findChild(bar.page, "channelArea_camA_ch0") !== null)
            verify(header.hasBackButton)
            verify(header.hasFilterButton)
            verify(!bar.spacesPage.visible)
            // The channel list marks the cameras the grid already shows.
            tab.channelsInGrid = ["camA_ch0"]
            compare(camBar.channelsStore.channelsInGrid, ["camA_ch0"])
            findChild(header, "navBar").leftIconClicked()
            compare(camBar.cambarState, Wall.cambarState.Spaces)
            tryVerify(() => bar.page === null)
            verify(bar.spacesPage.visible)
        }

        // A mode the header has no text for gets an empty entry and one critical line naming it.
        function test_unknownGroupingModeIsReported() {
            const store = createTemporaryObject(groupingStoreComponent, testCase, {
                availableGroupingModes: [Wall.groupingMode.Rooms, 7, Wall.groupingMode.Nvr] })
            CamBarBench.captureMessages()
            const header = createTemporaryObject(headerComponent, bench, { store: store })
            const messages = CamBarBench.takeMessages()
            verify(header)
            compare(header.groupingTexts, [qsTrId("sorting_by_room"), "", qsTrId("sorting_by_NVR")])
            const unknown = messages.filter(message => message.text.startsWith("Unknown grouping mode"))
            compare(unknown.length, 1, JSON.stringify(messages))
            compare(unknown[0].type, "critical")
            compare(unknown[0].text, "Unknown grouping mode: 7")
        }
    }
}
