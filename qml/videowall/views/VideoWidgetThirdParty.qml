import QtQuick
import QtQuick.Dialogs
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Components.Rows as LumoraRows
import Lumora.Controls as LumoraControls
import videowall
import "fitOrFill.js" as FitOrFill
import "qrc:/qt/qml/videowall/views/dialogs.js" as Dialogs

// The video widget of a camera reached without a video edge: an RTSP camera drawn through the
// scene graph, or a camera of the other maker's cloud drawn natively into a child window. It shows
// the picture, a loading stub until the player exists, an error notice when the camera cannot be
// played, and the badges and buttons over the picture.
Item {
    id: view

    required property var contentStore
    required property var window
    readonly property size optionalCellSize: Qt.size(width, height)
    readonly property var playerStore: contentStore ? contentStore.playerStore : null
    readonly property bool isNativeRendering: !!playerStore && playerStore.isNativeRendering
    readonly property bool isFullScreen: !!window && window.visibility === Window.FullScreen
    readonly property bool isStoreLoading: !playerStore || playerStore.isLoading
    property bool showControlsWithTimer: true
    // Set while the view is destroyed: the dialog's own closing then discards nothing more.
    property bool isGoing: false
    readonly property alias controlsItem: controls
    readonly property alias saveDialog: saveDialog

    function toggleFullScreen() {
        if (isFullScreen)
            window.showNormal()
        else
            window.showFullScreen()
    }

    // In full screen the controls come back for 5 s after each mouse move or click.
    function showControls() {
        if (!isFullScreen)
            return
        showControlsWithTimer = true
        inactivityTimer.restart()
    }

    Loader {
        id: videoLoader

        anchors.fill: parent
        anchors.topMargin: view.isNativeRendering ? controls.topInset : 0
        anchors.bottomMargin: view.isNativeRendering ? controls.bottomInset : 0
        sourceComponent: {
            if (!view.playerStore)
                return view.contentStore && view.contentStore.hasError ? errorComponent : stubComponent
            return view.isNativeRendering ? nativeComponent : videoComponent
        }
    }

    Component {
        id: videoComponent

        VideoPlayerView {
            playerStore: view.playerStore
            zoomEnabled: true
            hasTopControls: true
            clip: true
        }
    }

    Component {
        id: nativeComponent

        Item {
            // The store may go before the view does.
            readonly property size renderSize: view.playerStore
                                               ? FitOrFill.renderSize(width, height, view.playerStore.aspectRatio,
                                                                      view.playerStore.aspectRatioTolerance)
                                               : Qt.size(0, 0)

            NativeSurfaceItem {
                objectName: "videoWidgetNativeSurface"

                // The handle last handed to the store.
                property var givenHandle: 0

                // The store starts drawing on a new handle and stops on 0; the same handle again
                // changes nothing.
                function passHandle(handle) {
                    if (!view.playerStore || handle === givenHandle)
                        return
                    givenHandle = handle
                    view.playerStore.setRenderTarget(handle)
                }

                anchors.centerIn: parent
                width: parent.renderSize.width
                height: parent.renderSize.height
                // The child window follows the window system, not the scene: it would lag behind
                // a live resize.
                visible: !!view.window && !view.window.isResizing
                Component.onCompleted: passHandle(nativeHandle)
                onNativeHandleChanged: passHandle(nativeHandle)
            }
        }
    }

    Component {
        id: stubComponent

        LoadingPlayerStub {
            optionalCellSize: view.optionalCellSize
        }
    }

    Component {
        id: errorComponent

        Item {
            LumoraRows.InfoContainerIcon {
                anchors.verticalCenter: parent.verticalCenter
                icon.source: Lumora.Style.icons.VideoOff.M
                textElement.text: qsTrId("camera_error")
                accessiblePrefix: "video_widget_error"
            }
        }
    }

    MouseArea {
        id: mouseArea

        objectName: "videoWidgetMouseArea"
        anchors.fill: parent
        hoverEnabled: true
        // A natively drawn picture lies above the scene and takes the mouse itself: no gestures.
        acceptedButtons: view.isNativeRendering ? Qt.NoButton : Qt.LeftButton | Qt.RightButton
        cursorShape: view.isFullScreen && controls.opacity === 0 ? Qt.BlankCursor : Qt.ArrowCursor
        // Presses go on to the zoom layer below; a double-click arrives here all the same.
        onPressed: mouse => mouse.accepted = false
        onPositionChanged: view.showControls()
        onDoubleClicked: view.toggleFullScreen()

        // Clicks are seen without taking the presses from the zoom layer.
        TapHandler {
            enabled: !view.isNativeRendering
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            gesturePolicy: TapHandler.DragThreshold
            onTapped: view.showControls()
        }

        Timer {
            id: inactivityTimer

            interval: 5000
            onTriggered: {
                if (view.isFullScreen)
                    view.showControlsWithTimer = false
            }
        }

        Item {
            id: controls

            readonly property int padding: 8
            readonly property int topInset: Math.floor(Math.max(badgeColumn.height, topRow.height) + 2 * padding)
            readonly property int bottomInset: Math.floor(bottomRow.height + 2 * padding)
            readonly property bool shown: {
                if (view.isNativeRendering)
                    return true
                if (view.isFullScreen)
                    return view.showControlsWithTimer
                return mouseArea.containsMouse
            }

            anchors.fill: parent
            opacity: 0.0
            state: shown ? "controlsOn" : "controlsOff"
            states: [
                State {
                    name: "controlsOn"
                    PropertyChanges { controls.opacity: 1.0 }
                },
                State {
                    name: "controlsOff"
                    PropertyChanges { controls.opacity: 0.0 }
                }
            ]
            transitions: Transition {
                NumberAnimation { property: "opacity"; duration: 200 }
            }

            Column {
                id: badgeColumn

                anchors.top: parent.top
                anchors.left: parent.left
                anchors.margins: controls.padding
                spacing: 4

                LumoraAtoms.BadgeLabelContained {
                    status: ui.ds4.status.TRANSLUCENT
                    text: view.contentStore ? view.contentStore.cameraName : ""
                    accessiblePrefix: "video_widget_camera_name"
                }

                LumoraAtoms.BadgeLabelContained {
                    status: ui.ds4.status.ATTENTION
                    text: qsTrId("live_view_button")
                    visible: !!view.playerStore && !view.contentStore.hasError
                    accessiblePrefix: "video_widget_live"
                }
            }

            Row {
                id: topRow

                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: controls.padding
                spacing: 4

                LumoraControls.ButtonContainedRectMedium {
                    icon: view.playerStore && view.playerStore.isMuted ? Lumora.Style.icons.VolumeOff.M
                                                                       : Lumora.Style.icons.Volume.M
                    isEnabled: !view.isStoreLoading
                    visible: !!view.playerStore && view.playerStore.hasAudio
                    accessiblePrefix: "video_widget_mute"
                    onClicked: view.playerStore.isMuted = !view.playerStore.isMuted
                }

                LumoraControls.ButtonContainedRectMedium {
                    icon: view.isFullScreen ? Lumora.Style.icons.OffFullScreen.M : Lumora.Style.icons.FullScreen.M
                    accessiblePrefix: "video_widget_full_screen"
                    onClicked: view.toggleFullScreen()
                }
            }

            Row {
                id: bottomRow

                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.margins: controls.padding
                spacing: 4

                LumoraControls.ButtonContainedRectMedium {
                    icon: view.playerStore && view.playerStore.isPlaying ? Lumora.Style.icons.Pause.M
                                                                         : Lumora.Style.icons.Start.M
                    isEnabled: !view.isStoreLoading
                    accessiblePrefix: "video_widget_play_pause"
                    onClicked: {
                        if (view.playerStore.isPlaying)
                            view.playerStore.pause()
                        else
                            view.playerStore.play()
                    }
                }

                LumoraControls.ButtonContainedRectMedium {
                    icon: Lumora.Style.icons.Photo.M
                    isEnabled: !view.isStoreLoading
                    accessiblePrefix: "video_widget_screenshot"
                    onClicked: view.playerStore.prepareScreenshot(view.contentStore.cameraName)
                }
            }
        }
    }

    // The window's notifications, under the video-widget window's id: a screenshot that could not be
    // written is told there.
    WindowPushView {
        ownerWindow: view.window
        windowID: "videoWidget"
    }

    SaveFileDialog {
        id: saveDialog

        // The camera cloud's SDK writes the file itself, and only as JPEG.
        nameFilters: view.isNativeRendering ? ["Images/JPEG (*.jpg)"] : ["Images/PNG (*.png)"]
        onVisibleChanged: {
            if (view.window)
                view.window.isDialogOpened = visible
        }
        onAccepted: {
            if (view.playerStore)
                view.playerStore.saveScreenshot(chosenFile)
        }
        onRejected: {
            if (view.playerStore && !view.isGoing)
                view.playerStore.discardScreenshot()
        }
        Component.onDestruction: {
            view.isGoing = true
            if (view.window)
                view.window.isDialogOpened = false
            if (view.playerStore)
                view.playerStore.discardScreenshot()
            close()
        }
    }

    Connections {
        target: view.playerStore
        ignoreUnknownSignals: true

        function onOpenScreenshotFileDialog(filePath) {
            saveDialog.openOn(filePath, view)
        }

        function onScreenshotFailed() {
            Dialogs.showScreenshotFailed(view.window)
        }
    }

    Shortcut {
        sequences: [StandardKey.Cancel]
        enabled: view.isFullScreen
        onActivated: view.window.showNormal()
    }
}
