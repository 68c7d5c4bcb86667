import QtQuick
import QtTest
import videowall
import videowall as Wall
import "../bench"

// The wall channel's video widget: player or stub by state, the push view of the window while the
// player shows, and the player's display mode kept in step with the window's full screen.
ViewBench {
    id: bench

    Component {
        id: viewComponent

        VideoWidgetMultiSpace {
            anchors.fill: parent
        }
    }

    Component {
        id: contentComponent

        FakeMultiSpaceContentStore {}
    }

    Component {
        id: playerComponent

        FakePlayerStore {
            visibility: "expanded"
        }
    }

    TestCase {
        name: "VideoWidgetMultiSpace"
        when: windowShown

        function init() {
            window.showNormal()
            window.pushView = null
        }

        function makeStore(state) {
            const store = createTemporaryObject(contentComponent, bench, { videoWidgetState: state })
            if (state === Wall.PlayerStateClass.PlayerState.kLoaded)
                store.playerStore = createTemporaryObject(playerComponent, bench)
            return store
        }

        function makeView(store) {
            const view = createTemporaryObject(viewComponent, window, { contentStore: store, window: window })
            verify(view)
            return view
        }

        function shown(view) {
            return view.children[0].item
        }

        function test_stateTable_data() {
            return [
                { tag: "kLoading", state: Wall.PlayerStateClass.PlayerState.kLoading, player: false, loading: true },
                { tag: "kLoaded", state: Wall.PlayerStateClass.PlayerState.kLoaded, player: true, loading: false },
                { tag: "kLimit", state: Wall.PlayerStateClass.PlayerState.kLimit, player: false, loading: false },
                { tag: "kRemoved", state: Wall.PlayerStateClass.PlayerState.kRemoved, player: false, loading: false },
            ]
        }

        function test_stateTable(data) {
            const store = makeStore(data.state)
            store.limitExceededValue = 16
            const view = makeView(store)
            const item = shown(view)
            if (data.player) {
                verify(item.children[0] instanceof PlayerView)
                compare(item.children[0].store, store.playerStore)
                compare(item.children[0].optionalCellSize, Qt.size(bench.width, bench.height))
                verify(item.children[0].disablePlayerAutostart)
                verify(item.children[0].enableDoubleClickFullscreen)
                compare(window.pushView, item.children[1])
                compare(window.pushView.store.windowID, "videoWidget")
            } else {
                verify(item instanceof LoadingPlayerStub)
                compare(item.isLoading, data.loading)
                compare(item.limitExceededValue, 16)
                compare(item.optionalCellSize, Qt.size(bench.width, bench.height))
                compare(window.pushView, null)
            }
        }

        // The push view is the window's only while the player shows.
        function test_pushViewFollowsThePlayer() {
            const store = makeStore(Wall.PlayerStateClass.PlayerState.kLoading)
            const view = makeView(store)
            compare(window.pushView, null)
            store.playerStore = createTemporaryObject(playerComponent, bench)
            store.videoWidgetState = Wall.PlayerStateClass.PlayerState.kLoaded
            verify(window.pushView instanceof PushView)
            store.videoWidgetState = Wall.PlayerStateClass.PlayerState.kLimit
            store.playerStore = null
            compare(window.pushView, null)
        }

        function test_limitChangeUpdatesTheStub() {
            const store = makeStore(Wall.PlayerStateClass.PlayerState.kLimit)
            const view = makeView(store)
            store.limitExceededValue = 9
            compare(shown(view).limitExceededValue, 9)
        }

        // A player made while the window is full screen starts in "fullscreen".
        function test_playerInFullScreenWindow() {
            window.showFullScreen()
            const store = makeStore(Wall.PlayerStateClass.PlayerState.kLoading)
            const view = makeView(store)
            const player = createTemporaryObject(playerComponent, bench)
            store.playerStore = player
            store.videoWidgetState = Wall.PlayerStateClass.PlayerState.kLoaded
            compare(player.visibility, "fullscreen")
        }

        // The window's frame leaves full screen: the player follows.
        function test_windowLeavesFullScreen() {
            const store = makeStore(Wall.PlayerStateClass.PlayerState.kLoaded)
            const view = makeView(store)
            compare(store.playerStore.visibility, "expanded")
            window.showFullScreen()
            compare(store.playerStore.visibility, "fullscreen")
            window.showNormal()
            compare(store.playerStore.visibility, "expanded")
        }

        // The player's own full-screen switch reaches the window, which returns to where it was.
        function test_playerModeMovesTheWindow() {
            const store = makeStore(Wall.PlayerStateClass.PlayerState.kLoaded)
            const view = makeView(store)
            window.showMaximized()
            store.playerStore.visibility = "fullscreen"
            compare(window.visibility, Window.FullScreen)
            store.playerStore.visibility = "expanded"
            compare(window.visibility, Window.Maximized)
        }

        function test_escapeOnlyInFullScreen() {
            const store = makeStore(Wall.PlayerStateClass.PlayerState.kLoaded)
            const view = makeView(store)
            window.log.clear()
            keyClick(Qt.Key_Escape)
            compare(store.playerStore.visibility, "expanded")
            compare(window.visibility, Window.Windowed)
            store.playerStore.visibility = "fullscreen"
            compare(window.visibility, Window.FullScreen)
            keyClick(Qt.Key_Escape)
            compare(store.playerStore.visibility, "expanded")
            compare(window.visibility, Window.Windowed)
        }

        // Another channel in the same window: the controls show again and their timer starts over.
        function test_storeSwapShowsTheControls() {
            const store = makeStore(Wall.PlayerStateClass.PlayerState.kLoaded)
            const view = makeView(store)
            const mouseArea = findChild(view, "mouseArea")
            const inactiveTimer = findChild(view, "inactiveTimer")
            verify(mouseArea && inactiveTimer)
            inactiveTimer.stop()
            mouseArea.showControlsWithTimer = false
            compare(mouseArea.state, "controlsOff")
            const next = createTemporaryObject(playerComponent, bench)
            store.playerStore = next
            compare(shown(view).children[0].store, next)
            verify(mouseArea.showControlsWithTimer)
            compare(mouseArea.state, "controlsOn")
            verify(inactiveTimer.running)
        }
    }
}
