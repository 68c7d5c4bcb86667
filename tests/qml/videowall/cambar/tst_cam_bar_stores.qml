import QtQuick
import QtTest
import CamBarTest
import videowall
import videowall as VW

// The real camera-bar stores as the camera bar's views read them.
TestCase {
    id: testCase
    name: "CamBarStores"
    width: 300
    height: 400
    visible: true
    when: windowShown

    Component {
        id: channelList
        ListView {
            property var store
            width: 300
            height: 400
            model: store.channels
            delegate: Item {
                required property string id
                required property bool isOnline
                width: 300
                height: 40
            }
        }
    }

    Component {
        id: spacesList
        ListView {
            property var store
            width: 300
            height: 400
            cacheBuffer: 0
            model: store.spacesModel
            delegate: Item {
                required property int index
                required property string spaceId
                width: 300
                height: 40
                Component.onCompleted: store.lastCreatedItem(index)
            }
        }
    }

    function delegatesById(list) {
        let found = {}
        for (let child of list.contentItem.children) {
            if (child.id !== undefined)
                found[child.id] = child
        }
        return found
    }

    function test_channelListKeepsItsDelegatesAcrossAnUpdate() {
        const store = CamBarBench.channelsStore()
        const list = createTemporaryObject(channelList, testCase, { store: store })
        tryCompare(list, "count", 3)
        const before = delegatesById(list)
        compare(before["camA_ch0"].isOnline, false)
        CamBarBench.bringFirstCameraOnline(store)
        const after = delegatesById(list)
        for (const id of ["camA_ch0", "camB_ch0", "camC_ch0"])
            verify(after[id] === before[id], id + " was recreated")
        compare(after["camA_ch0"].isOnline, true)
    }

    function test_listPropertiesReadAsArrays() {
        const store = CamBarBench.channelsStore()
        compare(store.availableGroupingModes.length, 2)
        verify(store.availableGroupingModes[0] === VW.groupingMode.Rooms)
        verify(store.availableGroupingModes[1] === ChannelsGroupingModeClass.Nvr)
        verify(!store.hiddenSections.includes("Garage"))
        store.setSectionState("Garage", true)
        verify(store.hiddenSections.includes("Garage"))
        store.hiddenSections = ["Hall"]
        verify(store.hiddenSections.includes("Hall"))
        verify(!store.hiddenSections.includes("Garage"))
        compare(store.groupingMode, ChannelsGroupingModeClass.Rooms)
        store.groupingMode = VW.groupingMode.Nvr
        compare(store.groupingMode, 1)
        compare(store.hiddenSections.length, 0)
    }

    function test_spacesListScrollsToTheEndAndBack() {
        const earlier = CamBarBench.requests.length
        const camBar = CamBarBench.camBar()
        compare(camBar.cambarState, CambarStateClass.Spaces)
        const spaces = camBar.spacesStore
        const list = createTemporaryObject(spacesList, testCase, { store: spaces })
        tryCompare(spaces, "size", 91)
        // Down a row at a time until the last space is shown.
        let steps = 0
        while (!(list.atYEnd && spaces.spacesModel.data(spaces.spacesModel.index(spaces.size - 1, 0), 257) === "space0999")) {
            list.contentY += 20
            wait(0)
            verify(++steps < 20000, "the end was not reached")
        }
        let expected = ["forward:"]
        for (let start = 38; start <= 912; start += 38)
            expected.push("forward:t" + String(start).padStart(4, "0"))
        compare(CamBarBench.requests.slice(earlier), expected)
        // And back up to the first space.
        steps = 0
        while (!(list.atYBeginning && spaces.spacesModel.data(spaces.spacesModel.index(0, 0), 257) === "space0000")) {
            list.contentY -= 20
            wait(0)
            verify(++steps < 20000, "the beginning was not reached")
        }
        verify(CamBarBench.maxRows <= 91 + 53, "rows held: " + CamBarBench.maxRows)
        // Each page back ends on row 52 of the window: it starts 38 spaces earlier.
        const backward = CamBarBench.requests.slice(earlier + expected.length)
        compare(backward[0], "backward:t0964")
        compare(backward[backward.length - 1], "backward:t0052")  // the short first page ends it
        for (let i = 1; i < backward.length; ++i)
            compare(backward[i], "backward:t" + String(964 - 38 * i).padStart(4, "0"))
    }

    Component {
        id: searchResults
        ListView {
            property var camBar
            property var store
            width: 300
            height: 400
            model: store.spacesModel
            delegate: Item {
                required property string spaceId
                width: 300
                height: 40
                // What a result's click does: open the space, then go on with this delegate.
                function open() {
                    camBar.openSpace(spaceId)
                    return spaceId + "|" + ListView.view.store.size + "|" + ListView.view.store.searchPhrase
                }
            }
        }
    }

    // Opening a space drops the search under the delegate that asked for it: the delegate, its
    // model and its store stay usable until control is back in the event loop.
    function test_openSpaceFromASearchResult() {
        const camBar = CamBarBench.camBar()
        camBar.openSearch()
        const search = camBar.searchCambarStore
        verify(search !== null)
        search.searchPhrase = "Space 1"
        const list = createTemporaryObject(searchResults, testCase, { camBar: camBar, store: search.spacesStore })
        tryCompare(list, "count", 91, 2000)
        // The view makes its delegates at its next polish, after the rows arrive.
        tryVerify(() => list.itemAtIndex(1) !== null, 2000)
        const result = list.itemAtIndex(1)
        compare(result.open(), "space0001|91|Space 1")
        compare(camBar.cambarState, CambarStateClass.Channels)
        compare(camBar.searchCambarStore, null)
        compare(camBar.channelsStore.channels.count, 3)
        wait(0)
        wait(0)
    }
}
