import QtQuick
import QtQuick.Controls
import QtTest
import videowall
import "../bench"

// The player view on fake player, archive and export stores: its parts and their bindings, the
// store attachment, the controls' visibility, clicks, display modes and shortcuts.
ViewBench {
    id: bench

    Component { id: playerStoreComponent; FakePlayerStore {} }
    Component { id: archiveStoreComponent; FakeArchiveStore {} }
    Component { id: ptzStoreComponent; FakePtzStore {} }
    Component { id: spyComponent; SignalSpy {} }
    Component { id: exportStoreComponent; FakeExportStore {} }
    Component { id: requestAccessStoreComponent; FakeRequestAccessStore {} }
    Component { id: reportStoreComponent; FakeReportStore {} }
    Component { id: calendarStoreComponent; FakeCalendarStore {} }

    Component {
        id: figuresStoreComponent

        QtObject {
            property var objectFigures: []
            property var lineCrossingFigures: []
            property var debugFigures: []
        }
    }

    // A grid cell's loader: the view reads its state to tell a dragged cell.
    Component {
        id: cellComponent

        Item {
            property string state: "default"
            width: 400
            height: 300
        }
    }

    Component {
        id: playerComponent

        PlayerView {
            anchors.fill: parent
        }
    }

    Component {
        id: textFieldComponent

        TextField {
            width: 100
            height: 30
        }
    }

    TestCase {
        id: testCase

        name: "PlayerView"
        when: windowShown

        property var cell: null
        property var cells: []

        function makeStore(properties) {
            return createTemporaryObject(playerStoreComponent, bench, properties ?? {})
        }

        function makeArchiveStore(properties) {
            return createTemporaryObject(archiveStoreComponent, bench, properties ?? {})
        }

        function makeView(store, properties, size) {
            cell = createTemporaryObject(cellComponent, window, { width: size ? size.width : 400, height: size ? size.height : 300 })
            cells.push(cell)
            const view = createTemporaryObject(playerComponent, cell, Object.assign({
                store: store,
                parentWindow: window,
                optionalCellSize: size ?? Qt.size(400, 300)
            }, properties ?? {}))
            verify(view !== null)
            return view
        }

        function part(view, name) {
            return findChild(view, name)
        }

        // The views go before the stores they show: none of them reads a store already gone.
        function cleanup() {
            for (const made of cells)
                made.destroy()
            cells = []
        }

        function init() {
            window.store.isFullscreenVideo = false
            window.store.isSidebarHidden = false
            window.isDialogOpened = false
        }

        function test_accessibleNames() {
            const view = makeView(makeStore())
            compare(view.accessiblePrefix, "video_player_edge-1_channel-1")
            compare(view.Accessible.name, "video_player_edge-1_channel-1_area")
            compare(part(view, "videoOverlay").accessiblePrefix, "video_player_edge-1_channel-1_video_overlay")
        }

        function test_autostart_data() {
            return [
                { tag: "opens live", disabled: false, expected: 1 },
                { tag: "autostart disabled", disabled: true, expected: 0 },
            ]
        }

        function test_autostart(data) {
            const store = makeStore()
            makeView(store, { disablePlayerAutostart: data.disabled })
            // The start waits for the next turn of the event loop.
            compare(store.log.count("openLive"), 0)
            wait(50)
            compare(store.log.count("openLive"), data.expected)
        }

        function test_overlayBindings_data() {
            return [
                { tag: "live", store: {}, archive: null, operator: false,
                  expected: { mode: "live", activityType: "NONE", activityTimestampBegin: "", isCloudArchive: false,
                              hardLimitExceeded: false, isAccessRequestButtonVisible: false } },
                { tag: "access request", store: { isAccessRequestPossible: true }, archive: null, operator: false,
                  expected: { isAccessRequestButtonVisible: true } },
                { tag: "operator view hides access request", store: { isAccessRequestPossible: true }, archive: null, operator: true,
                  expected: { isAccessRequestButtonVisible: false } },
                { tag: "cloud flag only in archive", store: { isCloudArchive: true }, archive: null, operator: false,
                  expected: { isCloudArchive: false } },
                { tag: "cloud archive", store: { isCloudArchive: true, mode: "archive" },
                  archive: { hardLimitExceeded: true, activity: { timestampBegin: "10:00", timestampEnd: "10:05", type: "MOTION" } },
                  operator: false,
                  expected: { isCloudArchive: true, hardLimitExceeded: true, activityType: "MOTION",
                              activityTimestampBegin: "10:00", activityTimestampEnd: "10:05", mode: "archive" } },
                { tag: "store flags", store: { isEdgeOnline: false, isEdgeSleeping: true, isChannelOnline: false,
                                               isZombieChannel: true, isCodecSupported: false, isLoading: true,
                                               hasAccessToLive: false, hasAccessToArchive: false },
                  archive: null, operator: false,
                  expected: { isEdgeOnline: false, isEdgeSleeping: true, isChannelOnline: false, isZombieChannel: true,
                              isCodecSupported: false, isLoading: true, hasAccessToLive: false, hasAccessToArchive: false } },
            ]
        }

        function test_overlayBindings(data) {
            const store = makeStore(data.store)
            if (data.archive)
                store.archiveStore = makeArchiveStore(data.archive)
            const view = makeView(store, { operatorView: data.operator, disablePlayerAutostart: true })
            const overlay = part(view, "videoOverlay")
            for (const key in data.expected)
                compare(overlay[key], data.expected[key], key)
            compare(overlay.optionalCellSize, Qt.size(400, 300))
            compare(overlay.isLikeFullscreen, false)
        }

        function test_overlaySignals() {
            const store = makeStore()
            const view = makeView(store, { disablePlayerAutostart: true })
            const overlay = part(view, "videoOverlay")
            overlay.requestAccessButtonPressed()
            compare(store.log.count("openAccessRequestPopup"), 1)
            overlay.wakeUpButtonPressed()
            compare(store.log.count("wakeUpEdge"), 1)
            const archive = makeArchiveStore()
            store.archiveStore = archive
            store.mode = "archive"
            overlay.wakeUpButtonPressed()
            compare(archive.log.count("togglePlay"), 1)
            compare(store.log.count("wakeUpEdge"), 1)
        }

        function test_figuresLayer() {
            const store = makeStore()
            const view = makeView(store, { disablePlayerAutostart: true })
            verify(!part(view, "figuresContainer").active)
            store.figuresStore = createTemporaryObject(figuresStoreComponent, testCase)
            verify(part(view, "figuresContainer").active)
            const figures = part(view, "figuresContainer").item.children[0]
            compare(figures.store, store.figuresStore)
            // On the letterboxed picture: 16:9 in 400 x 300 is 400 x 225, 37.5 px down.
            compare(Qt.rect(figures.x, figures.y, figures.width, figures.height), Qt.rect(0, 37.5, 400, 225))
        }

        function test_renderSize_data() {
            return [
                { tag: "unknown shape gives a square", ratio: Qt.size(-1, -1), tolerance: 0, visibility: "windowed", size: Qt.size(300, 300) },
                { tag: "no tolerance letterboxes", ratio: Qt.size(16, 9), tolerance: 0, visibility: "windowed", size: Qt.size(400, 225) },
                { tag: "within tolerance fills", ratio: Qt.size(4, 3), tolerance: 5, visibility: "windowed", size: Qt.size(400, 300) },
                { tag: "expanded never stretches", ratio: Qt.size(16, 9), tolerance: 50, visibility: "expanded", size: Qt.size(400, 225) },
                { tag: "tall picture", ratio: Qt.size(9, 16), tolerance: 0, visibility: "windowed", size: Qt.size(168.75, 300) },
            ]
        }

        function test_renderSize(data) {
            const store = makeStore({ aspectRatio: data.ratio, aspectRatioTolerance: data.tolerance, visibility: data.visibility })
            const view = makeView(store, { disablePlayerAutostart: true })
            const output = part(view, "videoOutput")
            fuzzyCompare(output.width, data.size.width, 0.01)
            fuzzyCompare(output.height, data.size.height, 0.01)
            fuzzyCompare(output.x, (400 - data.size.width) / 2, 0.01)
            fuzzyCompare(output.y, (300 - data.size.height) / 2, 0.01)
        }

        // The zoom of an expanded picture goes with its rendered size, not with each new resolution.
        function test_zoomResetsOnlyWhenTheRenderedSizeChanges_data() {
            return [
                { tag: "same shape, new resolution", ratio: Qt.size(1280, 720), reset: false },
                { tag: "new picture shape", ratio: Qt.size(4, 3), reset: true },
            ]
        }

        function test_zoomResetsOnlyWhenTheRenderedSizeChanges(data) {
            const store = makeStore({ aspectRatio: Qt.size(16, 9), visibility: "expanded" })
            const view = makeView(store, { disablePlayerAutostart: true })
            const overlay = part(view, "zoomOverlay")
            overlay.zoom(200, 150, 3)
            compare(overlay.scale, 3)
            store.aspectRatio = data.ratio
            compare(overlay.scale, data.reset ? 1 : 3)
        }

        // The picture is drawn from the video itself, zoomed or not: a layer enlarged would show its
        // own pixels, and one that takes a new picture asks the window for a second frame after it.
        function test_thePictureIsDrawnFromTheVideoItself() {
            const store = makeStore({ aspectRatio: Qt.size(16, 9), visibility: "expanded" })
            const view = makeView(store, { disablePlayerAutostart: true })
            const output = part(view, "videoOutput")
            const overlay = part(view, "zoomOverlay")
            verify(!output.layer.enabled)
            overlay.zoom(200, 150, 3)
            verify(!output.layer.enabled)
        }

        function test_timelineRule_data() {
            return [
                { tag: "live", mode: "live", archive: true, simultaneous: true, visibility: "windowed", size: Qt.size(400, 300), shown: false },
                { tag: "archive without store", mode: "archive", archive: false, simultaneous: true, visibility: "expanded", size: Qt.size(400, 300), shown: false },
                { tag: "simultaneous 199x300", mode: "archive", archive: true, simultaneous: true, visibility: "windowed", size: Qt.size(199, 300), shown: false },
                { tag: "simultaneous 200x200", mode: "archive", archive: true, simultaneous: true, visibility: "windowed", size: Qt.size(200, 200), shown: true },
                { tag: "simultaneous 300x199", mode: "archive", archive: true, simultaneous: true, visibility: "windowed", size: Qt.size(300, 199), shown: false },
                { tag: "simultaneous small expanded", mode: "archive", archive: true, simultaneous: true, visibility: "expanded", size: Qt.size(100, 100), shown: true },
                { tag: "single windowed", mode: "archive", archive: true, simultaneous: false, visibility: "windowed", size: Qt.size(400, 300), shown: false },
                { tag: "single expanded", mode: "archive", archive: true, simultaneous: false, visibility: "expanded", size: Qt.size(400, 300), shown: true },
                { tag: "single fullscreen", mode: "archive", archive: true, simultaneous: false, visibility: "fullscreen", size: Qt.size(400, 300), shown: true },
            ]
        }

        function test_timelineRule(data) {
            const store = makeStore({ mode: data.mode, isSimultaneousPlaybackSupported: data.simultaneous, visibility: data.visibility })
            if (data.archive)
                store.archiveStore = makeArchiveStore()
            const view = makeView(store, { disablePlayerAutostart: true }, data.size)
            const timeline = part(view, "timelineLoader")
            compare(timeline.active, data.shown)
            compare(timeline.height, data.shown ? 56 : 0)
        }

        function test_focusFrame_data() {
            return [
                { tag: "plain cell", focus: false, mode: "live", visibility: "windowed", active: false },
                { tag: "selected cell", focus: true, mode: "live", visibility: "windowed", active: true, colour: "interactive" },
                { tag: "archive cell", focus: false, mode: "archive", visibility: "windowed", active: true, colour: "nonessential" },
                { tag: "selected archive cell", focus: true, mode: "archive", visibility: "windowed", active: true, colour: "interactive" },
                { tag: "expanded archive", focus: false, mode: "archive", visibility: "expanded", active: false },
            ]
        }

        function test_focusFrame(data) {
            const view = makeView(makeStore({ mode: data.mode, visibility: data.visibility }),
                                  { isFocusActive: data.focus, disablePlayerAutostart: true })
            const frame = part(view, "focusLoader")
            compare(frame.active, data.active)
            if (!data.active)
                return
            compare(frame.item.border.width, 3)
            compare(frame.item.border.color, ui.ds4.figure[data.colour])
            compare(frame.item.color, Qt.rgba(0, 0, 0, 0))
        }

        function test_exportFooter_data() {
            return [
                { tag: "cloud", cloud: true, text: "download_fragment_selection_limit" },
                { tag: "direct", cloud: false, text: "direct_export_fragment_selection_limit" },
            ]
        }

        function test_exportFooter(data) {
            const store = makeStore()
            const view = makeView(store, { disablePlayerAutostart: true })
            const footer = part(view, "exportFooter")
            verify(!footer.active)
            compare(footer.height, 0)
            store.exportStore = createTemporaryObject(exportStoreComponent, testCase, { isCloudExport: data.cloud })
            store.exportMode = true
            verify(footer.active)
            tryCompare(footer, "height", 75)
            compare(footer.item.color, ui.ds4.bg.base)
            compare(footer.item.children[0].text, data.text)
        }

        // The export panel stands in its own column beside the video while the cell exports.
        function test_exportPanel() {
            const store = makeStore()
            let toggles = 0
            const view = makeView(store, { disablePlayerAutostart: true, toggleSoundCallback: () => ++toggles })
            const panel = part(view, "exportLoader")
            verify(!panel.active)
            store.exportStore = createTemporaryObject(exportStoreComponent, testCase)
            store.exportMode = true
            tryVerify(() => panel.status === Loader.Ready)
            compare(panel.item.playerStore, store)
            tryCompare(panel, "width", 375)
            compare(panel.x + panel.width, view.width)
            panel.item.soundButtonClicked()
            compare(toggles, 1)
            store.exportMode = false
            verify(!panel.active)
        }

        function test_attachSteps() {
            window.store.windowId = "window-7"
            const first = makeStore()
            const view = makeView(first, { disablePlayerAutostart: true })
            const sink = part(view, "videoOutput").videoSink
            verify(sink !== null)
            compare(first.videoSink, sink)
            compare(first.windowId, "window-7")

            const second = makeStore({ primaryChannelGUID: "channel-2" })
            view.store = second
            compare(first.log.count("stop"), 1)
            compare(first.videoSink, null)
            compare(second.videoSink, sink)
            compare(second.windowId, "window-7")
            compare(view.accessiblePrefix, "video_player_edge-1_channel-2")
            verify(!part(view, "fileDialog").visible)
        }

        // A store switch closes an open save dialog and stops the previous store.
        function test_storeSwitchClosesDialog() {
            const first = makeStore()
            const view = makeView(first, { disablePlayerAutostart: true })
            first.openScreenshotFileDialog("file:///tmp/shot.png")
            tryCompare(part(view, "fileDialog"), "visible", true)
            view.store = makeStore()
            tryCompare(part(view, "fileDialog"), "visible", false)
            compare(first.log.count("stop"), 1)
        }

        function test_destroyFullscreen_data() {
            return [
                { tag: "fullscreen", visibility: "fullscreen", flag: false },
                { tag: "expanded", visibility: "expanded", flag: true },
            ]
        }

        function test_destroyFullscreen(data) {
            const store = makeStore({ visibility: data.visibility })
            const view = makeView(store, { disablePlayerAutostart: true })
            window.store.isFullscreenVideo = true
            view.destroy()
            tryVerify(() => store.log.count("stop") === 1)
            compare(window.store.isFullscreenVideo, data.flag)
            compare(store.videoSink, null)
        }

        // A replaced export store still brings the side bar back and hides it.
        function test_sideBarFollowsExportStore() {
            const store = makeStore()
            makeView(store, { disablePlayerAutostart: true })
            const first = createTemporaryObject(exportStoreComponent, testCase)
            store.exportStore = first
            first.showSideBar(false)
            verify(window.store.isSidebarHidden)
            first.showSideBar(true)
            verify(!window.store.isSidebarHidden)
            const second = createTemporaryObject(exportStoreComponent, testCase)
            store.exportStore = second
            second.showSideBar(false)
            verify(window.store.isSidebarHidden)
            first.showSideBar(true)
            verify(window.store.isSidebarHidden)
            second.showSideBar(true)
            verify(!window.store.isSidebarHidden)
        }

        function test_controlsState_data() {
            return [
                { tag: "disabled wins", disabled: true, visibility: "expanded", mode: "archive", exportMode: true, ptz: true, hovered: true, state: "controlsAlwaysOff", opacity: 0 },
                { tag: "windowed archive", disabled: false, visibility: "windowed", mode: "archive", exportMode: false, ptz: false, hovered: false, state: "controlsAlwaysOn", opacity: 1 },
                { tag: "export mode", disabled: false, visibility: "expanded", mode: "live", exportMode: true, ptz: false, hovered: false, state: "controlsAlwaysOn", opacity: 1 },
                { tag: "ptz", disabled: false, visibility: "windowed", mode: "live", exportMode: false, ptz: true, hovered: false, state: "controlsAlwaysOn", opacity: 1 },
                { tag: "expanded with timer", disabled: false, visibility: "expanded", mode: "live", exportMode: false, ptz: false, hovered: false, state: "controlsOn", opacity: 1 },
                { tag: "windowed hovered", disabled: false, visibility: "windowed", mode: "live", exportMode: false, ptz: false, hovered: true, state: "controlsOn", opacity: 1 },
                { tag: "windowed not hovered", disabled: false, visibility: "windowed", mode: "live", exportMode: false, ptz: false, hovered: false, state: "controlsOff", opacity: 0 },
                { tag: "expanded archive", disabled: false, visibility: "expanded", mode: "archive", exportMode: false, ptz: false, hovered: false, state: "controlsOn", opacity: 1 },
            ]
        }

        function test_controlsState(data) {
            const store = makeStore({ visibility: data.visibility, mode: data.mode, exportMode: data.exportMode, hovered: data.hovered })
            if (data.ptz)
                store.ptzStore = createTemporaryObject(ptzStoreComponent, testCase)
            const view = makeView(store, { disablePlayerControls: data.disabled, disablePlayerAutostart: true })
            const area = part(view, "mouseArea")
            compare(area.state, data.state)
            tryCompare(part(view, "playerControls"), "opacity", data.opacity)
            compare(part(view, "controlsLoader").active, data.opacity > 0)
        }

        function test_draggedCellHidesControls() {
            const store = makeStore({ hovered: true })
            const view = makeView(store, { disablePlayerAutostart: true })
            compare(part(view, "mouseArea").state, "controlsOn")
            cell.state = "dragging"
            compare(part(view, "mouseArea").state, "controlsOff")
            verify(!part(view, "mouseArea").enabled)
        }

        function test_inactivityTimer() {
            const store = makeStore({ visibility: "expanded" })
            const view = makeView(store, { disablePlayerAutostart: true })
            const timer = part(view, "inactiveTimer")
            compare(timer.interval, 5000)
            timer.interval = 100
            view.showControls()
            tryCompare(part(view, "mouseArea"), "state", "controlsOff")
            tryCompare(part(view, "playerControls"), "opacity", 0)
            // Pointer movement shows them again.
            mouseMove(view, 100, 100)
            mouseMove(view, 120, 110)
            compare(part(view, "mouseArea").state, "controlsOn")
            // Hidden controls stay hidden across a trip to the grid and back, until the pointer moves.
            timer.interval = 100
            view.showControls()
            tryCompare(part(view, "mouseArea"), "state", "controlsOff")
            store.visibility = "windowed"
            store.visibility = "fullscreen"
            compare(part(view, "mouseArea").state, "controlsOff")
            // Windowed archive cells keep them on, with the timer disabled.
            store.visibility = "windowed"
            store.mode = "archive"
            verify(!timer.isEnabled)
            compare(part(view, "mouseArea").state, "controlsAlwaysOn")
        }

        function test_changeFullscreenMode_data() {
            return [
                { tag: "expanded", from: "expanded", to: "fullscreen" },
                { tag: "fullscreen", from: "fullscreen", to: "expanded" },
                { tag: "windowed", from: "windowed", to: "windowed" },
            ]
        }

        function test_changeFullscreenMode(data) {
            const store = makeStore({ visibility: data.from })
            const view = makeView(store, { disablePlayerAutostart: true, requestFullScreenModeChange: true })
            view.changeFullscreenMode()
            compare(store.visibility, data.to)
            verify(!view.requestFullScreenModeChange)
        }

        function archiveView(visibility, properties) {
            const store = makeStore({ visibility: visibility, mode: "archive" })
            store.archiveStore = makeArchiveStore()
            const view = makeView(store, Object.assign({ disablePlayerAutostart: true }, properties ?? {}))
            return view
        }

        function test_clickTogglesPlayAfterInterval() {
            const view = archiveView("expanded")
            const archive = view.store.archiveStore
            verify(view.archiveShortcutsEnabled)
            mouseClick(view, 200, 150)
            compare(archive.log.count("togglePlay"), 0)
            tryCompare(archive, "isPlaying", true, Application.styleHints.mouseDoubleClickInterval + 200)
            compare(archive.log.count("togglePlay"), 1)
        }

        function test_doubleClick_data() {
            return [
                { tag: "expanded leaves", visibility: "expanded", exportMode: false, fullscreenToggle: false, expected: "windowed" },
                { tag: "fullscreen to expanded", visibility: "fullscreen", exportMode: false, fullscreenToggle: false, expected: "expanded" },
                { tag: "export mode keeps", visibility: "expanded", exportMode: true, fullscreenToggle: false, expected: "expanded" },
                { tag: "fullscreen toggle at release", visibility: "expanded", exportMode: false, fullscreenToggle: true, expected: "fullscreen" },
            ]
        }

        function test_doubleClick(data) {
            const view = archiveView(data.visibility, { enableDoubleClickFullscreen: data.fullscreenToggle })
            view.store.exportMode = data.exportMode
            mouseDoubleClickSequence(view, 200, 150)
            compare(view.store.visibility, data.expected)
            verify(!view.requestFullScreenModeChange)
            // The double-click dropped the pending single click.
            wait(Application.styleHints.mouseDoubleClickInterval + 50)
            compare(view.store.archiveStore.log.count("togglePlay"), 0)
        }

        function test_wakeUpClick() {
            const store = makeStore({ visibility: "expanded", isEdgeSleeping: true })
            const view = makeView(store, { disablePlayerAutostart: true })
            // Away from the overlay's own wake-up button in the middle.
            mouseClick(view, 20, 20)
            compare(store.log.count("wakeUpEdge"), 0)
            tryVerify(() => store.log.count("wakeUpEdge") === 1, Application.styleHints.mouseDoubleClickInterval + 200)
        }

        function test_pressAndHold() {
            const view = archiveView("fullscreen")
            const archive = view.store.archiveStore
            mousePress(view, 200, 150)
            tryCompare(archive, "speed", 2, 2000)
            mouseRelease(view, 200, 150)
            compare(archive.speed, 1)
            compare(archive.log.count("finishPressAndHoldSpeedUp"), 1)
        }

        function test_shortcuts_data() {
            return [
                { tag: "Right", key: Qt.Key_Right, mode: "archive", visibility: "expanded", call: "advancePosition", args: [5] },
                { tag: "Left", key: Qt.Key_Left, mode: "archive", visibility: "expanded", call: "advancePosition", args: [-5] },
                { tag: "Space", key: Qt.Key_Space, mode: "archive", visibility: "expanded", call: "togglePlay", args: [] },
                { tag: "F5", key: Qt.Key_F5, mode: "archive", visibility: "expanded", call: "toggleSmartBuffer", args: [] },
                { tag: "Right windowed", key: Qt.Key_Right, mode: "archive", visibility: "windowed", call: "advancePosition", args: null },
                { tag: "Space windowed", key: Qt.Key_Space, mode: "archive", visibility: "windowed", call: "togglePlay", args: null },
            ]
        }

        function test_shortcuts(data) {
            const view = archiveView(data.visibility)
            const archive = view.store.archiveStore
            view.forceActiveFocus()
            keyClick(data.key)
            if (data.args === null) {
                compare(archive.log.count(data.call), 0)
            } else {
                compare(archive.log.count(data.call), 1)
                compare(archive.log.lastArgs(data.call), data.args)
            }
        }

        function test_tabShortcut_data() {
            return [
                { tag: "live expanded", mode: "live", visibility: "expanded", simultaneous: false, hovered: false, call: "openArchive" },
                { tag: "archive expanded", mode: "archive", visibility: "expanded", simultaneous: false, hovered: false, call: "openLive" },
                { tag: "live no access", mode: "live", visibility: "expanded", simultaneous: false, hovered: false, access: false, call: null },
                { tag: "archive export", mode: "archive", visibility: "expanded", simultaneous: false, hovered: false, exportMode: true, call: null },
                { tag: "windowed hovered simultaneous", mode: "live", visibility: "windowed", simultaneous: true, hovered: true, call: "openArchive" },
                { tag: "windowed not hovered", mode: "live", visibility: "windowed", simultaneous: true, hovered: false, call: null },
                { tag: "windowed single", mode: "live", visibility: "windowed", simultaneous: false, hovered: true, call: null },
                { tag: "operator view", mode: "live", visibility: "expanded", simultaneous: false, hovered: false, operator: true, call: null },
            ]
        }

        function test_tabShortcut(data) {
            const store = makeStore({ mode: data.mode, visibility: data.visibility, isSimultaneousPlaybackSupported: data.simultaneous,
                                      hovered: data.hovered, hasAccessToArchive: data.access ?? true, exportMode: data.exportMode ?? false })
            const view = makeView(store, { disablePlayerAutostart: true, operatorView: data.operator ?? false })
            view.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            compare(store.log.count("openArchive") + store.log.count("openLive"), data.call ? 1 : 0)
            if (data.call)
                compare(store.log.count(data.call), 1)
        }

        Component {
            id: fourPlayersComponent

            Grid {
                columns: 2
                width: 800
                height: 600
            }
        }

        // Only the view that can act listens to F5, so four players in a window do not make it ambiguous.
        function test_f5WithFourPlayers_data() {
            return [
                { tag: "expanded", expanded: 2, hovered: -1, expected: 2 },
                { tag: "hovered", expanded: -1, hovered: 1, expected: 1 },
                { tag: "none", expanded: -1, hovered: -1, expected: -1 },
            ]
        }

        function test_f5WithFourPlayers(data) {
            const grid = createTemporaryObject(fourPlayersComponent, window)
            const stores = []
            for (let i = 0; i < 4; ++i) {
                const store = makeStore({ mode: "archive", visibility: i === data.expanded ? "expanded" : "windowed",
                                          hovered: i === data.hovered })
                store.archiveStore = makeArchiveStore()
                stores.push(store)
                const holder = createTemporaryObject(cellComponent, grid)
                createTemporaryObject(playerComponent, holder, { store: store, parentWindow: window,
                                                                 optionalCellSize: Qt.size(400, 300), disablePlayerAutostart: true })
            }
            grid.forceActiveFocus()
            keyClick(Qt.Key_F5)
            for (let i = 0; i < 4; ++i)
                compare(stores[i].archiveStore.log.count("toggleSmartBuffer"), i === data.expected ? 1 : 0, "player " + i)
        }

        function test_frameStepKeys_data() {
            return [
                { tag: "period", signal: "periodKeyPressed", forward: true },
                { tag: "comma", signal: "commaKeyPressed", forward: false },
            ]
        }

        function test_frameStepKeys(data) {
            const view = archiveView("expanded")
            const archive = view.store.archiveStore
            view.forceActiveFocus()
            window.keyEvents[data.signal]()
            compare(archive.log.lastArgs("advanceFrame"), [data.forward])
            // Typing into a text field steps no frame.
            const field = createTemporaryObject(textFieldComponent, window)
            field.forceActiveFocus()
            verify(field.activeFocus)
            window.keyEvents[data.signal]()
            compare(archive.log.count("advanceFrame"), 1)
        }

        function test_frameStepKeysNeedArchiveShortcuts() {
            const view = archiveView("windowed")
            window.keyEvents.periodKeyPressed()
            compare(view.store.archiveStore.log.count("advanceFrame"), 0)
        }

        // The dialog's name field shows the suggested file's name; a name typed without the filter's
        // extension gets it.
        function test_screenshotDialog_data() {
            return [
                { tag: "suggestion", accept: true, typed: null, saved: "file:///tmp/Entrance 29 Dec 2026 12_11_24.png" },
                { tag: "typed without extension", accept: true, typed: "mine", saved: "file:///tmp/mine.png" },
                { tag: "typed with a dot", accept: true, typed: "door.left", saved: "file:///tmp/door.left.png" },
                { tag: "typed with extension", accept: true, typed: "mine.PNG", saved: "file:///tmp/mine.PNG" },
                { tag: "reject", accept: false },
            ]
        }

        function test_screenshotDialog(data) {
            const store = makeStore()
            const view = makeView(store, { disablePlayerAutostart: true })
            const dialog = part(view, "fileDialog")
            compare(dialog.nameFilters, ["Images/PNG (*.png)"])
            store.openScreenshotFileDialog("file:///tmp/Entrance 29 Dec 2026 12_11_24.png")
            tryCompare(dialog, "visible", true)
            verify(window.isDialogOpened)
            compare(String(dialog.selectedFile), "file:///tmp/Entrance 29 Dec 2026 12_11_24.png")
            const field = bench.shownNameField(testCase, dialog)
            compare(field.text, "Entrance 29 Dec 2026 12_11_24.png")
            if (data.typed)
                bench.typeFileName(field, data.typed)
            if (data.accept) {
                dialog.accept()
                compare(store.log.count("saveScreenshot"), 1)
                compare(String(store.log.lastArgs("saveScreenshot")[0]), data.saved)
                compare(store.log.count("discardScreenshot"), 0)
            } else {
                dialog.reject()
                compare(store.log.count("discardScreenshot"), 1)
                compare(store.log.count("saveScreenshot"), 0)
            }
            tryCompare(window, "isDialogOpened", false)
        }

        // The cell's dialog opens with the keyboard in its name field; Return saves the name typed.
        function test_screenshotDialogSavesOnReturn() {
            const store = makeStore()
            const view = makeView(store, { disablePlayerAutostart: true })
            const dialog = part(view, "fileDialog")
            // A folder no one writes in while the dialog shows.
            const folder = String(Qt.resolvedUrl("save_dialog_folder/"))
            store.openScreenshotFileDialog(folder + "Entrance 29 Dec 2026 12_11_24.png")
            tryCompare(dialog, "visible", true)
            const field = bench.shownNameField(testCase, dialog)
            tryVerify(() => field.activeFocus, 20000, "the keyboard is not in the name field")
            bench.typeKeys(testCase, "entrance 12_11_24 saved")
            keyClick(Qt.Key_Return)
            tryVerify(() => !dialog.visible, 20000, "Return does not save")
            compare(store.log.count("saveScreenshot"), 1)
            compare(String(store.log.lastArgs("saveScreenshot")[0]), folder + "entrance 12_11_24 saved.png")
        }

        // A cell's dialog asked for while another cell's shows over the same window: each dialog keeps
        // its own suggestion, and Return saves the one that has the keyboard under its own name.
        function test_screenshotDialogOfACellOpenedWhileAnotherCellsShows() {
            const folder = String(Qt.resolvedUrl("save_dialog_folder/"))
            const firstStore = makeStore()
            const first = part(makeView(firstStore, { disablePlayerAutostart: true }), "fileDialog")
            const secondStore = makeStore()
            const second = part(makeView(secondStore, { disablePlayerAutostart: true }), "fileDialog")
            firstStore.openScreenshotFileDialog(folder + "Entrance 29 Dec 2026 12_11_24.png")
            tryCompare(first, "visible", true)
            const firstField = bench.shownNameField(testCase, first)
            secondStore.openScreenshotFileDialog(folder + "Yard 29 Dec 2026 12_11_25.png")
            tryCompare(second, "visible", true)
            tryVerify(() => second.nameField !== null && second.nameField.activeFocus, 20000,
                      "the keyboard is not in the second dialog's name field")
            compare(second.nameField.text, "Yard 29 Dec 2026 12_11_25.png")
            compare(firstField.text, "Entrance 29 Dec 2026 12_11_24.png")
            keyClick(Qt.Key_Return)
            tryVerify(() => !second.visible, 20000, "Return does not save the second dialog's file")
            compare(secondStore.log.count("saveScreenshot"), 1)
            compare(String(secondStore.log.lastArgs("saveScreenshot")[0]), folder + "Yard 29 Dec 2026 12_11_25.png")
            compare(firstStore.log.count("saveScreenshot"), 0)
            verify(first.visible)
            first.reject()
            tryCompare(first, "visible", false)
        }

        // A screenshot that could not be written is told in the window's snack bar.
        function test_aFailedScreenshotIsToldInTheSnackBar() {
            const store = makeStore()
            makeView(store, { disablePlayerAutostart: true })
            const spy = createTemporaryObject(spyComponent, bench, { target: window.pushView.store, signalName: "showSnackbar" })
            store.screenshotFailed()
            compare(spy.count, 1)
            compare(Array.from(spy.signalArguments[0]), ["screenshot_not_saved_title", "screenshot_not_saved_descr", false])
        }

        // The items below root whose accessible name is name and that show.
        function shownByName(root, name) {
            let found = []
            if (root.Accessible && root.Accessible.name === name && root.visible)
                found.push(root)
            for (let i = 0; i < root.children.length; ++i)
                found = found.concat(shownByName(root.children[i], name))
            return found
        }

        // The store's request for the microphone opens the permission dialog on this store.
        // The access-request and report popups exist while their stores do; closing one hands the
        // store back and restores the window's focus or the controls.
        function test_storePopupsFollowTheirStores_data() {
            return [
                { tag: "access request", loader: "accessRequestLoader", close: "closeAccessRequestPopup" },
                { tag: "calendar", loader: "calendarLoader", close: "closeCalendarPopup" },
                { tag: "report", loader: "reportLoader", close: "closeReportPopup" }
            ]
        }

        function test_storePopupsFollowTheirStores(data) {
            const archive = makeArchiveStore()
            const store = makeStore({ mode: "archive", archiveStore: archive })
            const view = makeView(store, {})
            const loader = part(view, data.loader)
            verify(!loader.item)
            const components = { "access request": requestAccessStoreComponent, "calendar": calendarStoreComponent,
                                 "report": reportStoreComponent }
            const popupStore = createTemporaryObject(components[data.tag], bench)
            if (data.tag === "report")
                archive.reportStore = popupStore
            else if (data.tag === "calendar")
                store.calendarStore = popupStore
            else
                store.requestAccessInSpaceStore = popupStore
            tryVerify(() => loader.item && loader.item.opened)
            compare(loader.item.store, popupStore)
            window.log.clear()
            loader.item.close()
            tryVerify(() => !loader.item)
            const log = data.tag === "report" ? archive.log : store.log
            compare(log.count(data.close), 1)
            compare(window.log.count("restoreFocusItem"), data.tag === "report" ? 0 : 1)
        }

        function test_microphonePermissionDialog() {
            const store = makeStore()
            const view = makeView(store, { disablePlayerAutostart: true })
            store.openRequestMicrophonePermissions()
            const root = view.Window.contentItem
            tryVerify(() => shownByName(root, "dialog_popup_first_button_contained_area").length === 1)
            mouseClick(shownByName(root, "dialog_popup_first_button_contained_area")[0])
            compare(store.log.count("requestMicroPermission"), 1)
            tryVerify(() => shownByName(root, "dialog_popup_first_button_contained_area").length === 0)
        }

        function test_screenshotRequestAndSound() {
            const store = makeStore({ muteAudio: true })
            const view = makeView(store, { disablePlayerAutostart: true })
            view.toggleSoundCallback()
            verify(!store.muteAudio)
            view.toggleSoundCallback()
            verify(store.muteAudio)
        }
    }
}
