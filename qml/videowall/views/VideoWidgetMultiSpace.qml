import QtQuick
import videowall
import videowall as Wall

// One channel of the multi-space video wall, live or from the archive, in the video-widget window:
// the player with the window's push notifications while the channel is loaded, the loading or
// limit stub otherwise. The player's display mode and the window's full screen follow each other.
Item {
    id: view

    required property var contentStore
    required property var window
    readonly property size optionalCellSize: Qt.size(width, height)
    readonly property var playerStore: contentStore ? contentStore.playerStore : null
    readonly property bool isLoaded: !!contentStore
                                     && contentStore.videoWidgetState === Wall.PlayerStateClass.PlayerState.kLoaded

    // The player fills a window in any state; full screen is the window's own.
    function updatePlayerVisibilityState() {
        if (!contentStore || !contentStore.playerStore)
            return
        contentStore.playerStore.visibility = window.visibility === Window.FullScreen ? "fullscreen" : "expanded"
    }

    // Synchronised from the change handlers before the loader swaps its content: a player made while
    // the window is full screen starts in "fullscreen".
    Component.onCompleted: updatePlayerVisibilityState()
    onPlayerStoreChanged: updatePlayerVisibilityState()
    onIsLoadedChanged: updatePlayerVisibilityState()

    Loader {
        id: contentLoader

        anchors.fill: parent
        sourceComponent: view.isLoaded ? playerComponent : stubComponent
    }

    Component {
        id: playerComponent

        Item {
            PlayerView {
                id: player

                anchors.fill: parent
                store: view.playerStore
                parentWindow: view.window
                optionalCellSize: view.optionalCellSize
                disablePlayerAutostart: true
                enableDoubleClickFullscreen: true
                onStoreChanged: showControls()
            }

            WindowPushView {
                ownerWindow: view.window
                windowID: view.contentStore.windowId
            }
        }
    }

    Component {
        id: stubComponent

        LoadingPlayerStub {
            isLoading: !!view.contentStore
                       && view.contentStore.videoWidgetState === Wall.PlayerStateClass.PlayerState.kLoading
            limitExceededValue: view.contentStore ? view.contentStore.limitExceededValue : 0
            optionalCellSize: view.optionalCellSize
        }
    }

    // The player's own full-screen controls reach the window.
    Connections {
        target: view.playerStore

        function onVisibilityChanged() {
            const mode = view.playerStore.visibility
            if (mode === "fullscreen" && view.window.visibility !== Window.FullScreen)
                view.window.showFullScreen()
            else if (mode === "expanded" && view.window.visibility === Window.FullScreen)
                view.window.visibility = view.window.previousVisibility
        }
    }

    // The window's own full screen, entered or left by any means, reaches the player.
    Connections {
        target: view.window
        enabled: !!view.contentStore && !!view.playerStore

        function onVisibilityChanged() {
            view.updatePlayerVisibilityState()
        }
    }

    Shortcut {
        sequences: [StandardKey.Cancel]
        enabled: !!view.playerStore && view.playerStore.visibility === "fullscreen"
        onActivated: view.playerStore.visibility = "expanded"
    }
}
