import QtQuick
import QtTest
import videowall as Wall
import "../bench"
import "../../Lumora/support/helpers.js" as H

// The alarm-event windows over fake stores: the root view's one window per row, the event body
// with its two players (exclusive sound, one player filling the body, export mode, side bar) and
// the error view.
ViewBench {
    id: bench

    Component { id: playerStoreComponent; FakePlayerStore {} }
    Component { id: archiveStoreComponent; FakeArchiveStore {} }
    Component { id: ptzStoreComponent; FakePtzStore {} }
    Component { id: exportStoreComponent; FakeExportStore {} }

    Component {
        id: errorStoreComponent

        QtObject {
            property string errorTitle: "no_camera_preview_available"
            property string errorDesc: "wrong_company_context_video_link"
            property string windowId: "error-window"
        }
    }

    Component {
        id: alarmStoreComponent

        QtObject {
            property bool isLoading: false
            property var errorStore: null
            property var liveStore: null
            property var archiveStore: null
            property string cameraName: "Yard"
            property string spaceName: "Home"
            property string eventTime: "12:30:05"
            property string trigger: "Motion"
            property string windowId: "event-window"
            readonly property CallLog log: CallLog {}

            function showEvent() { log.record("showEvent") }
        }
    }

    Component {
        id: eventViewComponent

        Wall.AlarmEventView {
            width: 1400
            height: 800
            parentWindow: bench.window
        }
    }

    Component {
        id: errorViewComponent

        Wall.AlarmEventErrorView {
            width: 800
            height: 600
        }
    }

    Component {
        id: rootStoreComponent

        QtObject {
            property ListModel windows: ListModel {}
            readonly property CallLog log: CallLog {}

            function closeEvent(id) {
                log.record("closeEvent", [id])
                for (let i = 0; i < windows.count; ++i) {
                    if (windows.get(i).id === id) {
                        windows.remove(i)
                        return
                    }
                }
            }
        }
    }

    Component {
        id: shellStoreComponent

        QtObject {
            property var windows: []
            property var stores: []

            function onWindowStoreCreated(store) { stores = stores.concat([store]) }
            function onWindowCreated(window) { windows = windows.concat([window]) }
        }
    }

    Component {
        id: rootViewComponent

        Wall.AlarmEventRootView {}
    }

    TestCase {
        id: testCase

        name: "AlarmEventViews"
        when: windowShown

        function find(root, name) {
            return H.byName(root, name)
        }

        function child(item, predicate) {
            if (predicate(item))
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = child(item.children[i], predicate)
                if (found)
                    return found
            }
            return null
        }

        function byObjectName(item, name) {
            return child(item, candidate => candidate.objectName === name)
        }

        // An event store with its two players, the archive player holding a fake archive.
        function loadedStore(archiveProperties) {
            const live = createTemporaryObject(playerStoreComponent, testCase, { visibility: "expanded" })
            const archive = createTemporaryObject(playerStoreComponent, testCase,
                                                  { visibility: "expanded", mode: "archive" })
            archive.archiveStore = createTemporaryObject(archiveStoreComponent, testCase, archiveProperties || {})
            return createTemporaryObject(alarmStoreComponent, testCase, { liveStore: live, archiveStore: archive })
        }

        property var views: []

        function eventView(store) {
            const view = createTemporaryObject(eventViewComponent, bench.window, { store: store })
            verify(view)
            views.push(view)
            return view
        }

        // The views go before the stores they show: none of them reads a store already gone.
        function cleanup() {
            for (const made of views)
                made.destroy()
            views = []
        }

        function players(view) {
            const live = byObjectName(view, "alarmEventLiveColumn")
            const archive = byObjectName(view, "alarmEventArchiveColumn")
            tryVerify(() => live && live.item && archive && archive.item)
            return { live: live, archive: archive, sidebar: byObjectName(view, "alarmEventSidebar") }
        }

        function test_body_follows_the_store_data() {
            return [
                { tag: "loading", loading: true, error: false, body: "spinner" },
                { tag: "error while loading", loading: true, error: true, body: "error" },
                { tag: "error", loading: false, error: true, body: "error" },
                { tag: "loaded", loading: false, error: false, body: "event" },
            ]
        }

        function test_body_follows_the_store(data) {
            const store = loadedStore()
            store.isLoading = data.loading
            store.errorStore = data.error ? createTemporaryObject(errorStoreComponent, testCase) : null
            const view = eventView(store)
            const errorTitle = () => child(view, item => item.text === "no_camera_preview_available")
            tryVerify(() => (data.body === "error") === !!errorTitle())
            compare(!!byObjectName(view, "alarmEventSpinner"), data.body === "spinner")
            compare(!!byObjectName(view, "alarmEventLiveColumn"), data.body === "event")
        }

        function test_sound_is_exclusive() {
            const store = loadedStore()
            const p = players(eventView(store))
            p.archive.item.toggleSoundCallback()
            compare([store.liveStore.muteAudio, store.archiveStore.muteAudio], [true, false])
            p.live.item.toggleSoundCallback()
            compare([store.liveStore.muteAudio, store.archiveStore.muteAudio], [false, true])
            p.live.item.toggleSoundCallback()
            compare([store.liveStore.muteAudio, store.archiveStore.muteAudio], [true, true])
        }

        function test_live_fills_the_body_data() {
            return [
                { tag: "archive playing", playing: true, toggles: 2, playingAfter: true },
                { tag: "archive paused", playing: false, toggles: 0, playingAfter: false },
            ]
        }

        function test_live_fills_the_body(data) {
            const store = loadedStore({ isPlaying: data.playing })
            const view = eventView(store)
            const p = players(view)
            p.archive.item.toggleInfo(true)
            verify(p.sidebar.visible)

            p.live.item.changeFullscreenMode()
            compare(view.activePlayer, p.live)
            compare(store.liveStore.visibility, "fullscreen")
            verify(!p.archive.visible)
            verify(!p.sidebar.visible)
            compare(store.archiveStore.archiveStore.isPlaying, false)

            p.live.item.changeFullscreenMode()
            compare(view.activePlayer, null)
            compare(store.liveStore.visibility, "expanded")
            verify(p.archive.visible && p.live.visible)
            verify(p.sidebar.visible)
            compare(store.archiveStore.archiveStore.isPlaying, data.playingAfter)
            compare(store.archiveStore.archiveStore.log.count("togglePlay"), data.toggles)
            compare(store.liveStore.log.count("stop"), 0)
        }

        // The player's own double-click reaches the window's swap, not the player's plain one.
        function test_double_click_swaps_through_the_window() {
            const store = loadedStore()
            const view = eventView(store)
            const p = players(view)
            mouseDoubleClickSequence(p.live.item)
            tryCompare(view, "activePlayer", p.live)
            compare(store.liveStore.visibility, "fullscreen")
            verify(!p.archive.visible)
        }

        function test_archive_fills_the_body_and_live_stops_until_it_leaves() {
            const store = loadedStore()
            const view = eventView(store)
            const p = players(view)
            p.archive.item.changeFullscreenMode()
            compare(view.activePlayer, p.archive)
            compare(store.archiveStore.visibility, "fullscreen")
            verify(!p.live.visible)
            compare(store.liveStore.log.names(), "stop")
            p.archive.item.changeFullscreenMode()
            compare(view.activePlayer, null)
            compare(store.archiveStore.visibility, "expanded")
            verify(p.live.visible)
            compare(store.liveStore.log.names(), "stop,openLive")
        }

        // Columns: the live store has a PTZ store, its edge is online, the body's layout; the PTZ column's state.
        function test_ptz_column_data() {
            return [
                { tag: "PTZ, edge online", ptz: true, online: true, layout: "both", active: true, shown: true },
                { tag: "no PTZ", ptz: false, online: true, layout: "both", active: false, shown: false },
                { tag: "edge offline", ptz: true, online: false, layout: "both", active: false, shown: false },
                { tag: "archive fills the body", ptz: true, online: true, layout: "archive", active: true, shown: false },
                { tag: "export mode", ptz: true, online: true, layout: "export", active: true, shown: false }
            ]
        }

        function test_ptz_column(data) {
            const store = loadedStore()
            if (data.ptz)
                store.liveStore.ptzStore = createTemporaryObject(ptzStoreComponent, testCase)
            store.liveStore.isEdgeOnline = data.online
            const view = eventView(store)
            const p = players(view)
            const column = byObjectName(view, "alarmEventPtzColumn")
            if (data.layout === "archive")
                p.archive.item.changeFullscreenMode()
            if (data.layout === "export")
                store.archiveStore.exportMode = true
            compare(column.active, data.active)
            compare(column.visible, data.shown)
            if (data.active)
                compare(column.item.store, store.liveStore.ptzStore)
            // Going offline unloads the column.
            store.liveStore.isEdgeOnline = false
            compare(column.active, false)
        }

        // The archive player's window-wide Left and Right do not take the arrows from the focused bar.
        function test_arrows_reach_the_focused_ptz_bar() {
            const store = loadedStore()
            const ptz = createTemporaryObject(ptzStoreComponent, testCase)
            store.liveStore.ptzStore = ptz
            const view = eventView(store)
            players(view)
            const column = byObjectName(view, "alarmEventPtzColumn")
            tryVerify(() => column.item !== null)
            column.item.forceActiveFocus()
            ptz.log.clear()
            keyClick(Qt.Key_Left)
            keyClick(Qt.Key_Right)
            compare(ptz.log.names(), "pantilt,stop,pantilt,stop")
            compare(store.archiveStore.archiveStore.log.count("advancePosition"), 0)
        }

        function test_export_mode_hides_live_and_side_bar() {
            const store = loadedStore()
            const p = players(eventView(store))
            p.archive.item.toggleInfo(true)
            store.archiveStore.exportStore = createTemporaryObject(exportStoreComponent, testCase)
            store.archiveStore.exportMode = true
            verify(!p.live.visible)
            verify(!p.sidebar.visible)
            verify(p.archive.visible)
            store.archiveStore.exportMode = false
            verify(p.live.visible && p.sidebar.visible)
        }

        function test_side_bar_texts_and_view_event_data() {
            return [
                { tag: "with archive access", access: true, calls: "showEvent" },
                { tag: "without archive access", access: false, calls: "" },
            ]
        }

        function test_side_bar_texts_and_view_event(data) {
            const store = loadedStore()
            store.archiveStore.hasAccessToArchive = data.access
            const p = players(eventView(store))
            verify(!p.sidebar.visible)
            p.archive.item.toggleInfo(true)
            verify(p.sidebar.visible)
            for (const text of ["Event detailed view", "Event time", "12:30:05", "Trigger", "Motion", "Space name",
                                "Home", "Device name", "Yard", "View event"])
                verify(child(p.sidebar, item => item.text === text && item.visible), text)
            const button = child(p.sidebar, item => item.text === "View event" && item.isEnabled !== undefined
                                                    && item.clicked !== undefined)
            compare(button.isEnabled, data.access)
            mouseClick(button)
            compare(store.log.names(), data.calls)
            p.archive.item.toggleInfo(false)
            verify(!p.sidebar.visible)
        }

        function test_error_view_texts_data() {
            return [
                { tag: "a reason", title: "no_camera_preview_available", desc: "wrong_company_context_video_link" },
                { tag: "reason 0", title: "", desc: "" },
            ]
        }

        function test_error_view_texts(data) {
            const store = createTemporaryObject(errorStoreComponent, testCase, { errorTitle: data.title,
                                                                                  errorDesc: data.desc })
            const view = createTemporaryObject(errorViewComponent, bench.window, { store: store })
            const title = find(view, "alarm_event_error_title_text_text")
            const description = find(view, "alarm_event_error_description_text_text")
            verify(title && description)
            compare(title.text, data.title)
            compare(description.text, data.desc)
            store.errorTitle = "changed"
            store.errorDesc = "changed too"
            compare(title.text, "changed")
            compare(description.text, "changed too")
        }

        function test_root_view_makes_one_window_per_row() {
            const rootStore = createTemporaryObject(rootStoreComponent, testCase)
            const shell = createTemporaryObject(shellStoreComponent, testCase)
            const root = createTemporaryObject(rootViewComponent, testCase, { store: rootStore, rootStore: shell })
            verify(root)
            const stores = []
            for (let i = 0; i < 3; ++i) {
                const store = i === 1 ? createTemporaryObject(errorStoreComponent, testCase) : loadedStore()
                stores.push(store)
                rootStore.windows.append({ id: i, store: store, error: i === 1 })
            }
            tryCompare(root.views, "count", 3)
            compare(shell.windows.length, 3)
            compare(shell.stores, stores)
            for (let i = 0; i < 3; ++i) {
                const window = root.views.objectAt(i)
                compare(window.title, "Orvo Kordel Desktop")
                verify(window.visible)
                verify(window.pushView)
                compare(window.pushView.store.windowID, stores[i].windowId)
            }
            tryVerify(() => byObjectName(root.views.objectAt(0).contentItem, "alarmEventLiveColumn") !== null)
            verify(byObjectName(root.views.objectAt(1).contentItem, "alarmEventLiveColumn") === null)
            tryVerify(() => child(root.views.objectAt(1).contentItem,
                                  item => item.text === "no_camera_preview_available") !== null)

            const middle = root.views.objectAt(1)
            middle.close()
            compare(rootStore.log.names(), "closeEvent")
            compare(rootStore.log.lastArgs("closeEvent"), [1])
            tryCompare(root.views, "count", 2)
            compare(root.views.objectAt(0).store, stores[0])
            compare(root.views.objectAt(1).store, stores[2])
        }
    }
}
