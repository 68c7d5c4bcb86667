import QtQuick
import QtTest
import videowall
import "../bench"

// The slideshow editor's camera rows hold a preview each while they exist: a row that goes lets its
// preview go at once, and a later update of that preview reaches no row.
ViewBench {
    id: bench

    // What the popup gives its steps.
    readonly property real maxStepHeight: 600
    readonly property real minStepHeight: 0

    // The preview a row subscribes to; counts itself out when it ends.
    Component {
        id: previewComponent

        QtObject {
            id: preview

            property var store: null
            property string shown: ""

            signal updated(var url)

            function url() { return shown }

            Component.onDestruction: {
                if (!store)
                    return
                store.released += 1
                store.handed = store.handed.filter(held => held !== preview)
            }
        }
    }

    Component {
        id: configStoreComponent

        QtObject {
            id: configStore

            property int released: 0
            // The previews handed out and not yet ended.
            property var handed: []
            readonly property string channelsFilter: ""
            readonly property int channelsLoaded: 1
            readonly property int activeSpaceChannelsSelected: 0
            readonly property ListModel channelsToSelect: ListModel {}

            signal sectionSelectionChanged(var sectionName)

            function subscribeToPreview(edgeId, channelGuid, spaceId) {
                const preview = previewComponent.createObject(null, { store: configStore })
                handed = handed.concat([preview])
                return preview
            }
            // Every preview still held gets a new picture.
            function updateAll(url) {
                for (const preview of handed)
                    preview.updated(url)
            }
            function isSectionFullyChecked(section) { return false }
            function toggleSectionSelection(section, spaceId) {}
            function toggleChannelSelection(id, spaceId) {}
            function discardChannelsChanges() {}
            function setChannelsFilter(text) {}
        }
    }

    Component {
        id: stepComponent

        ChannelSelectMultiSpace {
            width: 480
            height: 600
            spaceId: "s"
            spaceName: "Demo space"
        }
    }

    TestCase {
        name: "SlideshowChannelRows"
        when: windowShown

        function test_a_row_that_goes_lets_its_preview_go() {
            const store = createTemporaryObject(configStoreComponent, bench)
            for (const guid of ["c1", "c2"])
                store.channelsToSelect.append({ id: guid, channelGuid: guid, edgeId: "e", spaceId: "s", title: "Camera " + guid,
                                                roomName: "Hall", groupName: "Hall", isChecked: false, hasAccessToLive: true,
                                                edgeType: "camera", edgeColor: "black" })
            const step = createTemporaryObject(stepComponent, bench.window, { context: { configStore: store } })
            verify(step)
            tryVerify(() => findChild(step, "channelRow_c1") !== null && findChild(step, "channelRow_c2") !== null)
            // A row the list made and dropped while laying out lets its preview go too.
            tryVerify(() => store.handed.length === 2, 5000, `${store.handed.length} previews held by two rows`)

            const released = store.released
            store.channelsToSelect.remove(0)
            tryVerify(() => findChild(step, "channelRow_c1") === null, 5000, "the removed row is still there")
            // Whatever previews are still held get a picture: the kept row shows it, the gone one
            // is not written to (a warning of its document would fail the test).
            store.updateAll("image://channel_preview_service/s/e/c2/1")
            const kept = findChild(step, "channelRow_c2")
            compare(kept.previewUrl, "image://channel_preview_service/s/e/c2/1")
            compare(kept.image.source.toString(), "image://channel_preview_service/s/e/c2/1")
            tryCompare(store, "released", released + 1)
            compare(store.handed.length, 1)
        }
    }
}
