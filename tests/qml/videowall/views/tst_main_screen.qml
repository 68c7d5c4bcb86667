import QtQuick
import QtTest
import videowall
import videowall as Wall
import "../bench"
import "qrc:/qt/qml/videowall/views/wall_rules.js" as Rules

// The main screen: the page for each window state, the camera bar's slot (its width animation and
// when it hides at once) and the expanded channel it would hand the camera bar.
ViewBench {
    id: bench

    Component {
        id: wallWindowComponent

        FakeWindow {
            width: 1280
            height: 800
            store: FakeWallStore {}
        }
    }

    Component {
        id: screenComponent

        MainScreen {
            rootStore: null
        }
    }

    TestCase {
        name: "MainScreen"
        when: windowShown

        property var wallWindow: null

        function make(windowState) {
            wallWindow = createTemporaryObject(wallWindowComponent, bench)
            wallWindow.store.setTabNames(["Main"])
            wallWindow.store.windowState = windowState
            const screen = createTemporaryObject(screenComponent, wallWindow, {
                store: wallWindow.store, parentWindow: wallWindow, popupRegistry: wallWindow.popupRegistry })
            verify(screen !== null)
            return screen
        }

        // The holder's values as the module defines them.
        function test_windowStateHolder() {
            compare(Wall.windowState.Loading, 0)
            compare(Wall.windowState.Wall, 1)
            compare(Wall.windowState.NoChannels, 2)
            compare(Wall.windowState.NoAccessToChannels, 3)
            compare(Wall.windowState.NoSpaces, 4)
        }

        // The connection strip is the footer and stays folded.
        function test_connectionStripFolded() {
            const screen = make(1)
            const footer = findChild(screen, "connectionStatusFooter")
            verify(footer !== null)
            compare(footer.nwStatus, "connected")
            compare(footer.height, 0)
            verify(!footer.visible)
        }

        function test_pageChoice_data() {
            return [
                { tag: "loading", state: 0, page: "loading" },
                { tag: "wall", state: 1, page: "wall" },
                { tag: "no channels", state: 2, page: "noChannels" },
                { tag: "no access", state: 3, page: "noAccess" },
                { tag: "no spaces", state: 4, page: "noSpaces" },
                { tag: "unknown", state: 7, page: "loading" },
                { tag: "negative", state: -1, page: "loading" }
            ]
        }

        function test_pageChoice(data) {
            const holder = { Loading: 0, Wall: 1, NoChannels: 2, NoAccessToChannels: 3, NoSpaces: 4 }
            compare(Rules.pageChoice(data.state, holder), data.page)
        }

        function test_pages_data() {
            const notFound = ui.illustrations.NotFound.XL
            return [
                { tag: "loading", state: 0, loading: true },
                { tag: "unknown", state: 9, loading: true },
                { tag: "wall", state: 1, wall: true },
                { tag: "no channels", state: 2, icon: notFound, title: "no_cameras_space",
                  description: "no_cameras_space_for_video_wall" },
                { tag: "no access", state: 3, icon: ui.illustrations.NoChannelsAccess.XL,
                  title: "no_access_video_wall_cameras", description: "no_access_video_wall_cameras_descr" },
                { tag: "no spaces", state: 4, icon: notFound, title: "create_a_space",
                  description: "create_space_video_wall" }
            ]
        }

        function test_pages(data) {
            const screen = make(data.state)
            compare(screen.Accessible.name, "main_screen_screen")
            const page = screen.page
            verify(page !== null)
            if (data.loading) {
                compare(page.objectName, "loadingPage")
            } else if (data.wall) {
                verify(page.videoWallBase !== undefined)
                compare(page.videoWallBase.Accessible.name, "videowall_base")
            } else {
                compare(page.Accessible.name, "videowall_stub")
                compare(page.iconSource, data.icon)
                compare(page.titleText, data.title)
                compare(page.descriptionText, data.description)
            }
        }

        function test_leavingTheWallDestroysIt() {
            const screen = make(1)
            const base = screen.page.videoWallBase
            let destroyed = false
            base.Component.destruction.connect(() => destroyed = true)
            wallWindow.store.windowState = 0
            tryVerify(() => destroyed)
            compare(screen.page.objectName, "loadingPage")
        }

        // Hiding and showing the bar animate its width for 250 ms plus a 50 ms pause, and the base
        // hears of the resizing all that time.
        function test_sidebarAnimates() {
            const screen = make(1)
            const slot = screen.page.cambarLoader
            const base = screen.page.videoWallBase
            compare(slot.widthItem, 320)
            verify(slot.visible)
            verify(!base.isSideBarResizing)
            const started = Date.now()
            wallWindow.store.isSidebarHidden = true
            verify(base.isSideBarResizing)
            verify(slot.visible)
            tryCompare(slot, "widthItem", 0)
            verify(!slot.visible)
            tryCompare(base, "isSideBarResizing", false)
            verify(Date.now() - started >= 250)
            verify(base.width > 1000)
            wallWindow.store.isSidebarHidden = false
            verify(base.isSideBarResizing)
            tryVerify(() => slot.visible)
            tryCompare(slot, "widthItem", 320)
            tryCompare(base, "isSideBarResizing", false)
        }

        function test_hiddenAtOnce_data() {
            return [
                { tag: "slideshow mode", slideshow: true },
                { tag: "full-screen video", fullscreen: true }
            ]
        }

        function test_hiddenAtOnce(data) {
            const screen = make(1)
            const slot = screen.page.cambarLoader
            const base = screen.page.videoWallBase
            if (data.slideshow)
                wallWindow.store.mode = "slideshow"
            else
                wallWindow.store.isFullscreenVideo = true
            verify(!slot.visible)
            compare(slot.widthItem, 320)
            verify(!base.isSideBarResizing)
            if (data.slideshow)
                wallWindow.store.mode = "wall"
            else
                wallWindow.store.isFullscreenVideo = false
            verify(slot.visible)
            compare(slot.widthItem, 320)
            verify(!base.isSideBarResizing)
        }

        function test_expandedChannel_data() {
            return [
                { tag: "channel", cell: { primaryChannelGUID: "channel-1", primaryEdgeID: "edge-1" },
                  channel: { channelGUID: "channel-1", edgeID: "edge-1" } },
                { tag: "empty edge", cell: { primaryChannelGUID: "channel-1", primaryEdgeID: "" }, channel: null },
                { tag: "empty channel", cell: { primaryChannelGUID: "", primaryEdgeID: "edge-1" }, channel: null },
                { tag: "nothing expanded", cell: null, channel: null }
            ]
        }

        function test_expandedChannel(data) {
            const screen = make(1)
            const slot = screen.page.cambarLoader
            if (data.cell) {
                data.cell.playerStore = {}
                screen.page.videoWallBase.gridBody.expandCell(data.cell)
            }
            compare(slot.expandedChannel, data.channel)
            compare(Rules.expandedChannel(null), null)
        }
    }
}
