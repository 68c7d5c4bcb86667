import QtQuick
import QtTest
import videowall
import "../bench"

// The channel list, its row and cards over a fake channel store: preview subscriptions ended at
// once on pooling, the added mark, the empty states, the card notices and the drag card's fit.
ViewBench {
    id: bench

    Component { id: tabStoreComponent; FakeTabStore {} }

    Component {
        id: proxyComponent

        QtObject {
            property string current: ""

            signal updated(string url)

            function url() { return current }
        }
    }

    Component {
        id: storeComponent

        QtObject {
            id: fakeStore

            property bool channelsNotFound: channels.count === 0
            property bool isLoading: false
            property bool showingZombies: false
            property string filter: ""
            property var hiddenSections: []
            property string standaloneCamerasSectionName: "standalone"
            property var channelsInGrid: []
            property ListModel channels: ListModel {}
            property var proxies: []
            property int destroyedProxies: 0
            readonly property CallLog log: CallLog {}

            function subscribeToPreview(edgeId, channelGuid) {
                const proxy = proxyComponent.createObject(null, { current: "" })
                proxy.Component.destruction.connect(() => { if (fakeStore) fakeStore.destroyedProxies += 1 })
                proxies.push(proxy)
                return proxy
            }
            function setDragCursor(on) { log.record("setDragCursor", [on]) }
            function setSectionState(section, collapse) { log.record("setSectionState", [section, collapse]) }
            function collapseAllSections() { log.record("collapseAllSections") }
            function expandAllSections() { log.record("expandAllSections") }
            function addSectionToGrid(section) { log.record("addSectionToGrid", [section]) }
        }
    }

    Component {
        id: listComponent

        CamBarChannelsContainer {
            x: 900
            width: 320
            height: 300
            camBarStore: null
            disableCamBarDrag: false
        }
    }

    Component { id: cardComponent; CamBarChannelCard { width: 320; height: 292 } }
    Component { id: dragFaceComponent; CamBarDragCardMultiSpace { width: 160; height: 128 } }
    Component { id: rowComponent; CameraDelegate { width: 300; height: 56 } }
    Component { id: liveFaceComponent; CamBarDragCard { width: 160; height: 128 } }

    TestCase {
        name: "CamBarChannels"
        when: windowShown

        function row(edge, added) {
            return { id: edge + "_ch", spaceId: "s1", primaryEdgeId: edge, primaryChannelGuid: "ch",
                     channelName: "Camera " + edge, roomName: "", groupName: "", isMonoChannel: false, isZombie: false,
                     isOnline: true, isUpdating: false, isAddedToWall: added ?? false, hasAccessToLive: true,
                     edgeColor: "WHITE", edgeType: "", aspectRatio: Qt.size(16, 9), groupingProperty: "" }
        }

        function makeList(rows, properties) {
            const store = createTemporaryObject(storeComponent, bench)
            for (const r of rows)
                store.channels.append(r)
            const tab = createTemporaryObject(tabStoreComponent, bench)
            const list = createTemporaryObject(listComponent, bench, Object.assign({
                store: store, tabStore: tab, expandedChannel: null }, properties ?? {}))
            return list
        }

        function rowOf(list, edge) {
            const area = findChild(list, "channelArea_" + edge + "_ch")
            return area ? area.parent : null
        }

        function test_pooledRowsEndTheirSubscriptionAtOnce() {
            const rows = []
            for (let i = 0; i < 30; ++i)
                rows.push(row("e" + i))
            const list = makeList(rows)
            tryVerify(() => rowOf(list, "e0") !== null)
            const store = list.store
            // Scroll to the end: rows leave the view and are pooled.
            list.list.positionViewAtEnd()
            tryVerify(() => rowOf(list, "e29") !== null)
            // destroy() ends a proxy when control is back in the event loop.
            tryVerify(() => store.destroyedProxies > 0)
            wait(0)
            // Every live proxy belongs to a row in use; none is left to the garbage collector.
            compare(store.proxies.length - store.destroyedProxies,
                    list.list.contentItem.children.filter(item => item.sub !== undefined && item.sub !== null).length)
        }

        function test_previewUpdatesTheRowImage() {
            const list = makeList([row("a")])
            tryVerify(() => rowOf(list, "a") !== null)
            const proxy = list.store.proxies[list.store.proxies.length - 1]
            proxy.updated("image://channel_preview_service/s1/a/ch/1")
            compare(String(rowOf(list, "a").image), "image://channel_preview_service/s1/a/ch/1")
        }

        function test_addedMark_data() {
            return [
                { tag: "in the grid", added: true, expanded: null, marked: true },
                { tag: "not in the grid", added: false, expanded: null, marked: false },
                { tag: "expanded is this one", added: false, expanded: { edgeID: "a", channelGUID: "ch" }, marked: true },
                { tag: "another is expanded", added: true, expanded: { edgeID: "b", channelGUID: "ch" }, marked: false }
            ]
        }

        function test_addedMark(data) {
            const list = makeList([row("a", data.added)], { expandedChannel: data.expanded })
            tryVerify(() => rowOf(list, "a") !== null)
            compare(rowOf(list, "a").isAdded, data.marked)
        }

        function test_emptyStates_data() {
            return [
                { tag: "filter", filter: "x", zombies: false, title: "no_results_found" },
                { tag: "filter while zombies", filter: "x", zombies: true, title: "no_results_found" },
                { tag: "no cameras", filter: "", zombies: false, title: "no_cameras_space" },
                { tag: "no deleted cameras", filter: "", zombies: true, title: "no_deleted_cameras" }
            ]
        }

        function test_emptyStates(data) {
            const list = makeList([])
            list.store.filter = data.filter
            list.store.showingZombies = data.zombies
            const panel = findChild(list, "channelsNotFound")
            verify(panel.visible)
            compare(panel.title, qsTrId(data.title))
            list.store.isLoading = true
            verify(!panel.visible)
            verify(findChild(list, "loadingCover").visible)
        }

        function test_cardNotice_data() {
            return [
                { tag: "offline first", online: false, access: false, preview: "", text: "offline_now_preview_aos" },
                { tag: "then access", online: true, access: false, preview: "p", text: "camera_access_denied" },
                { tag: "then preview", online: true, access: true, preview: "", text: "no_preview_available" },
                { tag: "none", online: true, access: true, preview: Qt.resolvedUrl("red.png"), text: "" }
            ]
        }

        function test_cardNotice(data) {
            const card = createTemporaryObject(cardComponent, bench, {
                isOnline: data.online, hasAccessToLive: data.access, previewSource: data.preview })
            const notice = findChild(card, "notice")
            compare(notice.visible, data.text !== "")
            compare(card.notice.text, data.text === "" ? "" : qsTrId(data.text))
            // Without live access no preview shows, whatever the source.
            if (!data.access)
                compare(String(findChild(card, "previewImage").source), "")
        }

        function test_dragCardFit_data() {
            return [
                { tag: "16:9", ratio: Qt.size(16, 9), width: 152, height: 85.5, x: 0, y: 3.25 },
                { tag: "4:3", ratio: Qt.size(4, 3), width: 122.667, height: 92, x: 14.667, y: 0 }
            ]
        }

        function test_dragCardFit(data) {
            const face = createTemporaryObject(dragFaceComponent, bench, { previewSource: Qt.resolvedUrl("red.png") })
            face.aspectRatio = data.ratio
            const image = findChild(face, "previewImage")
            // The footer's line is laid out with the next frame.
            tryCompare(findChild(face, "imageContainer"), "height", 92)
            fuzzyCompare(face.renderSize.width, data.width, 0.01)
            fuzzyCompare(face.renderSize.height, data.height, 0.01)
            fuzzyCompare(image.x, data.x, 0.01)
            fuzzyCompare(image.y, data.y, 0.01)
        }

        function test_liveCardWithoutAndWithAStore() {
            const empty = createTemporaryObject(liveFaceComponent, bench, { store: null })
            compare(empty.renderSize, Qt.size(0, 0))
            verify(!findChild(empty, "mark").visible)
            compare(findChild(empty, "dimming").opacity, 0)
            verify(empty.videoSink !== null)
            const store = createTemporaryQmlObject("import QtQml; QtObject { property string channelName: 'Door'; "
                + "property bool isChannelOnline: false; property bool hasAccessToLive: false; "
                + "property size aspectRatio: Qt.size(16, 9) }", bench)
            const live = createTemporaryObject(liveFaceComponent, bench, { store: store })
            compare(live.mark.text, qsTrId("offline_now_preview_aos"))
            compare(findChild(live, "dimming").opacity, 0.6)
            tryCompare(live.renderSize, "height", 85.5)
        }

        function test_offlineMarkNarrowsTheText() {
            const plain = createTemporaryObject(rowComponent, bench)
            const offline = createTemporaryObject(rowComponent, bench, { isOffline: true, sideMargins: 8 })
            plain.sideMargins = 8
            const textOf = item => findChild(item, "textColumn")
            compare(textOf(plain).x, 64)
            compare(textOf(plain).width, 300 - 16 - 64)
            compare(textOf(offline).width, 300 - 48 - 64)
        }

        function test_aPooledRowTakesItsColourAtOnce() {
            const delegate = createTemporaryObject(rowComponent, bench, { isAdded: true })
            compare(delegate.color, ui.ds4.special.black)
            delegate.pool()
            delegate.isAdded = false
            compare(delegate.color, ui.ds4.bg.highest)
            delegate.reuse()
            delegate.isAdded = true
            verify(delegate.color !== ui.ds4.special.black)
            tryCompare(delegate, "color", ui.ds4.special.black)
        }
    }
}
