import QtQuick
import QtTest
import videowall
import videowall as Wall
import "../bench"

// The camera bar's panel, header, search page and spaces list over fake stores: the header states,
// drag starts and every end of a space drag reported to the camera-bar store.
ViewBench {
    id: bench

    Component { id: camBarComponent; FakeCamBarStore {} }
    Component { id: tabStoreComponent; FakeTabStore {} }

    Component {
        id: channelsStoreComponent

        QtObject {
            property bool showingZombies: false
            property bool zombiesAvailable: true
            property bool channelsNotFound: false
            property bool isLoading: false
            property string filter: ""
            property var availableGroupingModes: [Wall.groupingMode.Rooms, Wall.groupingMode.Nvr, 7]
            property int groupingMode: Wall.groupingMode.Rooms
            property var channelsInGrid: []
            property var hiddenSections: []
            property string standaloneCamerasSectionName: ""
            property var channels: null
            property int toggles: 0

            function toggleZombies() { toggles += 1; showingZombies = !showingZombies }
        }
    }

    Component {
        id: barComponent

        MultiSpaceCamBar {
            width: 320
            height: 700
            x: 900
            expandedChannel: null
        }
    }

    Component { id: spaceCardComponent; CamBarSpaceCard { width: 320; height: 292 } }
    Component { id: spaceDragFaceComponent; CamBarDragSpaceCard { width: 160; height: 128 } }

    TestCase {
        name: "CamBarPanel"
        when: windowShown

        function makeBar(spaces, tabsCount) {
            const camBar = createTemporaryObject(camBarComponent, bench)
            for (const id of spaces ?? [])
                camBar.spacesStore.spacesModel.append({ spaceId: id, spaceName: "Space " + id, iconSource: "",
                                                        previewSource: "", hubId: "hub-" + id, isOnline: true })
            const tab = createTemporaryObject(tabStoreComponent, bench)
            const bar = createTemporaryObject(barComponent, bench, {
                camBarStore: camBar, tabStore: tab, tabsCount: tabsCount ?? 1 })
            verify(bar !== null)
            return bar
        }

        function test_headerStates_data() {
            return [
                { tag: "spaces", state: 0, zombies: false, title: "spaces_feature_enable", back: false, search: true,
                  filter: false, zombiesButton: false, field: false },
                { tag: "channels", state: 1, zombies: false, title: "Home", back: true, search: false,
                  filter: true, zombiesButton: true, field: true },
                { tag: "zombies", state: 1, zombies: true, title: "deleted_plural", back: true, search: false,
                  filter: false, zombiesButton: false, field: true },
                { tag: "search", state: 2, zombies: false, title: "search_location", back: true, search: false,
                  filter: false, zombiesButton: false, field: true }
            ]
        }

        function test_headerStates(data) {
            const bar = makeBar([])
            const channels = createTemporaryObject(channelsStoreComponent, bench, { showingZombies: data.zombies })
            bar.camBarStore.activeSpaceName = "Home"
            bar.camBarStore.channelsStore = data.state === 1 ? channels : null
            bar.camBarStore.cambarState = data.state
            const header = bar.headerItem
            compare(header.title, data.title === "Home" ? "Home" : qsTrId(data.title))
            compare(header.hasBackButton, data.back)
            compare(header.hasSearchButton, data.search)
            compare(header.hasFilterButton, data.filter)
            compare(header.hasZombiesButton, data.zombiesButton)
            compare(header.hasSearchField, data.field)
            // The back icon: the deleted cameras are left within the space; the others go to spaces.
            if (data.back) {
                findChild(header, "navBar").leftIconClicked()
                if (data.zombies)
                    compare(channels.toggles, 1)
                else
                    compare(bar.camBarStore.log.names(), "openSpacesList")
            } else {
                findChild(header, "navBar").rightFirstIconClicked()
                compare(bar.camBarStore.log.names(), "openSearch")
            }
        }

        function test_groupingOptionsAndTheUnknownMode() {
            const bar = makeBar([])
            const channels = createTemporaryObject(channelsStoreComponent, bench)
            bar.camBarStore.channelsStore = channels
            bar.camBarStore.cambarState = 1
            const menu = findChild(bar.headerItem, "groupingMenu")
            const options = menu.options
            compare(options.length, 3)
            compare(options[0].text, qsTrId("sorting_by_room"))
            verify(options[0].isSelected)
            compare(options[1].text, qsTrId("sorting_by_NVR"))
            compare(options[2].text, "")
            menu.optionSelected(1)
            compare(channels.groupingMode, Wall.groupingMode.Nvr)
        }

        function test_theFieldIsClearedOnStateChanges() {
            const bar = makeBar([])
            const channels = createTemporaryObject(channelsStoreComponent, bench)
            bar.camBarStore.channelsStore = channels
            bar.camBarStore.cambarState = 1
            const field = findChild(bar.headerItem, "searchField")
            field.atomInput.text = "cam"
            field.inputFinished()
            compare(channels.filter, "cam")
            channels.showingZombies = true
            compare(field.atomInput.text, "")
            compare(channels.filter, "")
        }

        function spaceArea(bar, id) {
            return findChild(bar.spacesPage, "spaceArea_" + id)
        }

        function test_eachCreatedRowIsReported() {
            const bar = makeBar(["a", "b", "c"])
            tryVerify(() => spaceArea(bar, "c") !== null)
            // The design system's list lays its rows out anew once at start: a row made again is
            // reported again, and no index beyond the rows is.
            const created = bar.camBarStore.spacesStore.log.calls.map(call => call.args[0])
            compare(Array.from(new Set(created)).sort(), [0, 1, 2])
        }

        // Rows are named after their space; the hover card follows the pointer and stays on the page.
        function test_rowNamesAndTheHoverCard() {
            const bar = makeBar(["a", "b"])
            tryVerify(() => spaceArea(bar, "b") !== null)
            compare(spaceArea(bar, "a").parent.accessiblePrefix, "space_bar_item_a")
            const popup = findChild(bar.spacesPage, "spaceCardPopup")
            mouseMove(spaceArea(bar, "b"), 30, 20)
            verify(popup.owner === spaceArea(bar, "b"))
            compare(popup.state, "shown")
            const card = findChild(bar.spacesPage, "spaceCard")
            compare(card.spaceName, "Space b")
            compare(card.hubId, "hub-b")
            // The card is centred on the pointer but never above the page's top or below its end.
            popup.preferredY = -50
            compare(popup.y, 0)
            popup.preferredY = 5000
            compare(popup.y, bar.spacesPage.height - popup.height)
            mouseMove(bar.spacesPage, 150, 600)
            compare(popup.state, "hidden")
        }

        function test_spaceFaces_data() {
            return [
                { tag: "offline", online: false, preview: "", text: "offline_now_preview_aos", dim: 0.6 },
                { tag: "no preview", online: true, preview: "", text: "no_preview_available", dim: 0 },
                { tag: "preview", online: true, preview: Qt.resolvedUrl("red.png"), text: "", dim: 0 }
            ]
        }

        function test_spaceFaces(data) {
            const face = createTemporaryObject(spaceDragFaceComponent, bench, {
                isOnline: data.online, previewSource: data.preview, spaceName: "Home" })
            const mark = findChild(face, "mark")
            compare(mark.visible, data.text !== "")
            compare(mark.textElement.text, data.text === "" ? "" : qsTrId(data.text))
            compare(findChild(face, "dimming").opacity, data.dim)
            const card = createTemporaryObject(spaceCardComponent, bench, {
                isOnline: data.online, previewSource: data.preview, hubId: data.online ? "" : "0042" })
            compare(findChild(card, "mark").visible, data.text !== "")
            compare(findChild(card, "hubRow").visible, !data.online)
            if (!data.online)
                compare(findChild(card, "hubText").text, "Hub ID: 0042")
        }

        function test_aClickOpensTheSpace() {
            const bar = makeBar(["a"])
            tryVerify(() => spaceArea(bar, "a") !== null)
            mouseClick(spaceArea(bar, "a"), 30, 20)
            compare(bar.camBarStore.log.names(), "openSpace")
            compare(bar.camBarStore.log.lastArgs("openSpace"), ["a"])
        }

        function test_dragStarts_data() {
            return [
                { tag: "3 px sideways", dx: 3, dy: 0, starts: false },
                { tag: "4 px sideways", dx: 4, dy: 0, starts: true },
                { tag: "vertical only", dx: 0, dy: 30, starts: false },
                { tag: "no tab", dx: 10, dy: 0, starts: false, tabs: 0 }
            ]
        }

        function test_dragStarts(data) {
            const bar = makeBar(["a"], data.tabs ?? 1)
            tryVerify(() => spaceArea(bar, "a") !== null)
            const area = spaceArea(bar, "a")
            mousePress(area, 30, 20)
            mouseMove(area, 30 + data.dx, 20 + data.dy, -1, Qt.LeftButton)
            compare(bar.camBarStore.log.count("startDrag"), data.starts ? 1 : 0)
            mouseRelease(area, 30 + data.dx, 20 + data.dy)
            // A drag that started ends with exactly one drop, here outside every drop area.
            compare(bar.camBarStore.log.count("drop"), data.starts ? 1 : 0)
            if (data.starts)
                compare(bar.camBarStore.log.lastArgs("drop"), [Qt.IgnoreAction])
        }

        function test_aHoldStartsADrag() {
            const bar = makeBar(["a"])
            tryVerify(() => spaceArea(bar, "a") !== null)
            const area = spaceArea(bar, "a")
            mousePress(area, 30, 20)
            tryVerify(() => bar.camBarStore.log.count("startDrag") === 1, 1000)
            mouseRelease(area, 30, 20)
            compare(bar.camBarStore.log.count("openSpace"), 0)
            compare(bar.camBarStore.log.count("drop"), 1)
        }

        // A drag that never sees its release still ends in the store, exactly once.
        function test_cancelledSpaceDragsAreReported_data() {
            return [{ tag: "wheel", end: "wheel" }, { tag: "window activation", end: "activation" }]
        }

        function test_cancelledSpaceDragsAreReported(data) {
            const bar = makeBar(["a"])
            tryVerify(() => spaceArea(bar, "a") !== null)
            const area = spaceArea(bar, "a")
            mousePress(area, 30, 20)
            mouseMove(area, 40, 20, -1, Qt.LeftButton)
            compare(bar.camBarStore.log.count("startDrag"), 1)
            if (data.end === "wheel") {
                mouseWheel(area, 40, 20, 0, -120, Qt.LeftButton)
            } else {
                bench.window.active = false
                bench.window.active = true
            }
            compare(bar.camBarStore.log.count("drop"), 1)
            compare(bar.camBarStore.log.lastArgs("drop"), [Qt.IgnoreAction])
            verify(!bench.window.isDragging)
            mouseRelease(area, 40, 20)
            compare(bar.camBarStore.log.count("drop"), 1)
        }

        function test_searchPage_data() {
            return [
                { tag: "results", size: 2, loading: false, phrase: "a", shown: "a", page: "searchResults" },
                { tag: "phrase not yet searched", size: 0, loading: false, phrase: "ab", shown: "a", page: "searchLoading" },
                { tag: "loading", size: 0, loading: true, phrase: "a", shown: "a", page: "searchLoading" },
                { tag: "nothing found", size: 0, loading: false, phrase: "a", shown: "a", page: "searchNotFound",
                  title: "no_results_found" },
                { tag: "nothing typed", size: 0, loading: false, phrase: "", shown: "", page: "searchNotFound",
                  title: "search_for_spaces" }
            ]
        }

        function test_searchPage(data) {
            const bar = makeBar([])
            const spaces = bar.camBarStore.spacesStore
            for (let i = 0; i < data.size; ++i)
                spaces.spacesModel.append({ spaceId: "s" + i, spaceName: "", iconSource: "", previewSource: "", hubId: "",
                                            isOnline: true })
            spaces.isLoading = data.loading
            spaces.searchPhrase = data.shown
            const search = Qt.createQmlObject(
                "import QtQml; QtObject { property int searchCambarState: 0; property string searchPhrase; property var spacesStore }",
                bar)
            search.spacesStore = spaces
            bar.camBarStore.searchCambarStore = search
            bar.camBarStore.cambarState = 2
            // Entering the page empties the field; then the user types.
            compare(search.searchPhrase, "")
            search.searchPhrase = data.phrase
            tryVerify(() => bar.page !== null && bar.page.content !== null)
            compare(bar.page.content.objectName, data.page)
            if (data.title)
                compare(bar.page.content.title, qsTrId(data.title))
        }
    }
}
