import QtQuick
import QtQuick.Layouts
import QtMultimedia
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import Lumora.Controls as LumoraControls
import "fitOrFill.js" as FitOrFill
import "qrc:/qt/qml/videowall/views/dialogs.js" as Dialogs

// The view of one player store: its video with detection figures, zoom, status overlay, controls
// and archive timeline, the pointer and keyboard input of the player, and the popups that belong to
// it. It keeps no state of its own beyond a few flags: decisions read the store, actions call it.
// The display mode is the store's visibility: "windowed" (a grid cell), "expanded" or "fullscreen".
RowLayout {
    id: player

    // Typed, so that a store deleted before the view reads as null.
    required property QtObject store
    required property var parentWindow
    required property size optionalCellSize
    property string accessiblePrefix: "video_player_" + (store ? store.primaryEdgeID + "_" + store.primaryChannelGUID : "")
    readonly property bool isLikeFullscreen: playerView.isLikeFullscreen
    readonly property bool archiveShortcutsEnabled: store !== null && store.mode === "archive" && !!store.archiveStore
                                                    && isLikeFullscreen && store.hasAccessToArchive
    property bool disablePlayerAutostart: false
    property bool disablePlayerControls: false
    property bool enableDoubleClickFullscreen: false
    property bool isDefaultSoundCallback: true
    property bool isFocusActive: false
    property bool operatorView: false
    property var toggleSoundCallback: function () {
        store.muteAudio = !store.muteAudio
    }
    property bool requestFullScreenModeChange: false

    // A video-wall window's store carries the side-bar and full-screen flags; other windows' stores
    // (an alarm-event window) only a window id, and a content window has none.
    readonly property bool isWallWindow: !!parentWindow && !!parentWindow.store
                                         && parentWindow.store.isFullscreenVideo !== undefined
    readonly property bool isHoveredInGrid: !!store && store.hovered === true && !!parent && parent.state !== "dragging"
    readonly property bool timelineShown: {
        if (!store || store.mode !== "archive" || !store.archiveStore)
            return false
        if (store.isSimultaneousPlaybackSupported)
            return isLikeFullscreen || (optionalCellSize.width >= 200 && optionalCellSize.height >= 200)
        return isLikeFullscreen
    }
    readonly property bool tabShortcutEnabled: {
        if (operatorView || !store)
            return false
        const base = store.mode === "live" ? store.isArchiveSwitchSupported && store.hasAccessToArchive
                                           : !store.exportMode
        if (!base)
            return false
        return store.isSimultaneousPlaybackSupported ? isLikeFullscreen || isHoveredInGrid : isLikeFullscreen
    }

    signal toggleInfo(bool visible)

    function changeFullscreenMode() {
        if (store.visibility === "expanded")
            store.visibility = "fullscreen"
        else if (store.visibility === "fullscreen")
            store.visibility = "expanded"
        requestFullScreenModeChange = false
    }

    // The single-click action on a like-fullscreen view: wake a sleeping edge, else play or pause.
    function onPlayerViewClick() {
        if (store.mode === "live" && store.isEdgeSleeping && isLikeFullscreen)
            store.wakeUpEdge()
        else if (archiveShortcutsEnabled)
            store.archiveStore.togglePlay()
    }

    function showControls() {
        if (!inactiveTimer.isEnabled)
            return
        mouseArea.showControlsWithTimer = true
        inactiveTimer.restart()
    }

    // Typing in a text field of the window must not step the archive frame by frame.
    function isTextInputFocused() {
        const item = Window.activeFocusItem
        return !!item && (item instanceof TextInput || item instanceof TextEdit)
    }

    spacing: 0

    Accessible.name: accessiblePrefix + "_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    // The PTZ panel beside the picture while the cell's camera can be steered.
    Loader {
        id: ptzLoader
        objectName: "ptzLoader"

        Layout.fillHeight: true
        Layout.preferredWidth: 320
        active: !!player.store && !!player.store.ptzStore && !player.operatorView
        visible: active

        sourceComponent: PtzBar {
            store: player.store.ptzStore
            parentWindow: player.parentWindow
            sidebarWidth: ptzLoader.width
        }
    }

    ColumnLayout {
        id: videoColumn

        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: 0
        clip: true

        Item {
            id: playerView

            property QtObject store: player.store
            property QtObject previousStore: null
            readonly property bool isLikeFullscreen: !!store && store.visibility !== "windowed"

            // The steps of attaching the view to a new store; the previous one stops playing here.
            function attach() {
                if (previousStore && previousStore !== store) {
                    previousStore.stop()
                    previousStore.videoSink = null
                }
                if (store) {
                    if (player.parentWindow && player.parentWindow.store)
                        store.windowId = player.parentWindow.store.windowId
                    store.videoSink = videoOutput.videoSink
                }
                previousStore = store
                fileDialog.close()
            }

            Layout.fillWidth: true
            Layout.fillHeight: true

            onStoreChanged: attach()
            onIsLikeFullscreenChanged: {
                if (!isLikeFullscreen)
                    zoomOverlay.resetZoom()
            }

            Component.onCompleted: {
                previousStore = store
                if (store && player.parentWindow && player.parentWindow.store)
                    store.windowId = player.parentWindow.store.windowId
                Qt.callLater(() => {
                    if (!player.disablePlayerAutostart && playerView.store)
                        playerView.store.openLive()
                })
            }
            Component.onDestruction: {
                if (!store)
                    return
                store.stop()
                if (store.visibility === "fullscreen" && player.isWallWindow)
                    player.parentWindow.store.isFullscreenVideo = false
            }

            Rectangle {
                id: videoOutputContainer

                readonly property size renderSize: player.store && player.store.aspectRatio
                                                   ? FitOrFill.renderSize(width, height, player.store.aspectRatio,
                                                                          playerView.isLikeFullscreen ? 0 : player.store.aspectRatioTolerance)
                                                   : Qt.size(0, 0)

                anchors.fill: parent
                color: player.operatorView ? Lumora.Style.ds4.bg.lowest : Lumora.Style.ds4.special.black
                transform: Matrix4x4 {
                    matrix: zoomOverlay.getMatrix()
                }

                onRenderSizeChanged: zoomOverlay.resetZoom()

                VideoOutput {
                    id: videoOutput
                    objectName: "videoOutput"
                    // No layer: a layer that takes a new picture asks the window for another frame
                    // after the one that showed it, so every picture cost two, and the main thread
                    // waited on the render thread for the second.

                    width: videoOutputContainer.renderSize.width
                    height: videoOutputContainer.renderSize.height
                    x: (videoOutputContainer.width - width) / 2
                    y: (videoOutputContainer.height - height) / 2
                    fillMode: VideoOutput.Stretch

                    Component.onCompleted: {
                        if (player.store)
                            player.store.videoSink = videoOutput.videoSink
                    }
                    // Another view may have taken the store's frames over meanwhile: its sink stays.
                    Component.onDestruction: {
                        if (player.store && player.store.videoSink === videoOutput.videoSink)
                            player.store.videoSink = null
                    }
                }
            }

            Loader {
                id: figuresContainer
                objectName: "figuresContainer"

                anchors.fill: parent
                active: !!player.store && !!player.store.figuresStore
                transform: Matrix4x4 {
                    matrix: zoomOverlay.getMatrix()
                }

                sourceComponent: Item {
                    FiguresOverlay {
                        store: player.store?.figuresStore ?? null
                        width: videoOutput.contentRect.width
                        height: videoOutput.contentRect.height
                        x: (parent.width - videoOutput.width) / 2 + videoOutput.contentRect.x
                        y: (parent.height - videoOutput.height) / 2 + videoOutput.contentRect.y
                    }
                }
            }

            // The access request of a cell without live rights, while the store keeps one.
            Loader {
                objectName: "accessRequestLoader"

                active: !!player.store && !!player.store.requestAccessInSpaceStore
                sourceComponent: AccessRequestPopup {
                    destructOnClose: false
                    visible: true
                    store: player.store.requestAccessInSpaceStore
                    onClosed: {
                        player.store.closeAccessRequestPopup()
                        if (player.parentWindow)
                            player.parentWindow.restoreFocusItem()
                    }
                }
            }

            // The archive's date and time picker, while the store keeps a calendar store.
            Loader {
                objectName: "calendarLoader"

                active: !!player.store && !!player.store.calendarStore
                sourceComponent: CalendarPopup {
                    destructOnClose: false
                    visible: true
                    store: player.store.calendarStore
                    onClosed: {
                        player.store.closeCalendarPopup()
                        if (player.parentWindow)
                            player.parentWindow.restoreFocusItem()
                    }
                }
            }

            // The detection report of the archive position, while the archive store keeps one.
            Loader {
                objectName: "reportLoader"

                active: !!player.store && !!player.store.archiveStore && !!player.store.archiveStore.reportStore
                sourceComponent: ReportPopup {
                    destructOnClose: false
                    visible: true
                    store: player.store.archiveStore.reportStore
                    onClosed: {
                        player.store.archiveStore.closeReportPopup()
                        player.showControls()
                    }
                }
            }

            MouseArea {
                id: mouseArea
                objectName: "mouseArea"

                readonly property bool areControlsVisible: playerView.isLikeFullscreen || player.isHoveredInGrid
                property bool showControlsWithTimer: true
                readonly property bool controlsShown: state === "controlsAlwaysOn" || state === "controlsOn"

                anchors.fill: parent
                enabled: areControlsVisible
                hoverEnabled: true
                propagateComposedEvents: true
                cursorShape: {
                    if (!playerView.isLikeFullscreen)
                        return Qt.PointingHandCursor
                    return playerControls.opacity <= 0 ? Qt.BlankCursor : Qt.ArrowCursor
                }

                // The first state whose condition holds decides whether the controls show.
                states: [
                    State {
                        name: "controlsAlwaysOff"
                        when: player.disablePlayerControls
                    },
                    State {
                        name: "controlsAlwaysOn"
                        when: !!player.store && ((!playerView.isLikeFullscreen && player.store.mode === "archive")
                                                 || player.store.exportMode || !!player.store.ptzStore)
                    },
                    State {
                        name: "controlsOn"
                        when: playerView.isLikeFullscreen ? mouseArea.showControlsWithTimer : mouseArea.areControlsVisible
                    },
                    State {
                        name: "controlsOff"
                        when: true
                    }
                ]

                // In a grid cell the press goes on to the grid, which selects, drags and expands.
                onPressed: mouse => mouse.accepted = playerView.isLikeFullscreen
                onClicked: mouse => {
                    player.showControls()
                    mouse.accepted = playerView.isLikeFullscreen
                    if (playerView.isLikeFullscreen)
                        clickTimer.restart()
                }
                onDoubleClicked: mouse => {
                    clickTimer.stop()
                    if (player.enableDoubleClickFullscreen) {
                        player.requestFullScreenModeChange = true
                        return
                    }
                    if (player.store.exportMode)
                        return
                    if (player.store.visibility === "expanded")
                        player.store.visibility = "windowed"
                    else if (player.store.visibility === "fullscreen")
                        player.store.visibility = "expanded"
                }
                onPositionChanged: player.showControls()

                Timer {
                    id: clickTimer
                    objectName: "clickTimer"

                    interval: Application.styleHints.mouseDoubleClickInterval
                    onTriggered: player.onPlayerViewClick()
                }

                LumoraControls.ZoomOverlay {
                    id: zoomOverlay
                    objectName: "zoomOverlay"

                    enabled: playerView.isLikeFullscreen && !!player.store
                             && (player.store.mode === "live" ? player.store.hasAccessToLive : player.store.hasAccessToArchive)
                    cursorShape: mouseArea.cursorShape
                    previewSource: videoOutputContainer
                    isPreviewVisible: !videoOverlay.isOverlayVisible
                    rightMargin: 8
                    topMargin: 54
                    pressAndHoldInterval: 500

                    onInputEvent: player.showControls()
                    onMousePressedAndHold: mouse => {
                        if (mouse.button === Qt.LeftButton && player.store.archiveStore)
                            player.store.archiveStore.startPressAndHoldSpeedUp()
                    }
                    onMouseReleased: {
                        if (player.store.archiveStore)
                            player.store.archiveStore.finishPressAndHoldSpeedUp()
                        if (player.requestFullScreenModeChange)
                            player.changeFullscreenMode()
                    }
                }

                VideoOverlay {
                    id: videoOverlay
                    objectName: "videoOverlay"

                    readonly property var archiveStore: player.store ? player.store.archiveStore : null

                    anchors.fill: parent
                    accessiblePrefix: player.accessiblePrefix + "_video_overlay"
                    activityTimestampBegin: archiveStore ? archiveStore.activity.timestampBegin : ""
                    activityTimestampEnd: archiveStore ? archiveStore.activity.timestampEnd : ""
                    activityType: archiveStore ? archiveStore.activity.type : "NONE"
                    hasAccessToArchive: player.store?.hasAccessToArchive ?? false
                    hasAccessToLive: player.store?.hasAccessToLive ?? false
                    isChannelOnline: player.store?.isChannelOnline ?? false
                    isZombieChannel: player.store?.isZombieChannel ?? false
                    isCodecSupported: player.store?.isCodecSupported ?? false
                    isEdgeOnline: player.store?.isEdgeOnline ?? false
                    isEdgeSleeping: player.store?.isEdgeSleeping ?? false
                    isLoading: player.store?.isLoading ?? false
                    hasLiveError: player.store?.hasLiveError ?? false
                    mode: player.store?.mode ?? "live"
                    isAccessRequestButtonVisible: player.operatorView ? false : player.store?.isAccessRequestPossible ?? false
                    isCloudArchive: player.store?.mode === "archive" && player.store.isCloudArchive
                    isLikeFullscreen: playerView.isLikeFullscreen
                    hardLimitExceeded: !!archiveStore && archiveStore.hardLimitExceeded
                    optionalCellSize: player.optionalCellSize

                    onRequestAccessButtonPressed: player.store.openAccessRequestPopup()
                    onWakeUpButtonPressed: {
                        if (player.store.mode === "archive") {
                            if (archiveStore)
                                archiveStore.togglePlay()
                        } else {
                            player.store.wakeUpEdge()
                        }
                    }
                }

                Item {
                    id: playerControls
                    objectName: "playerControls"

                    anchors.fill: parent
                    opacity: mouseArea.controlsShown ? 1 : 0

                    Behavior on opacity {
                        NumberAnimation { duration: 200 }
                    }

                    Loader {
                        id: controlsLoader
                        objectName: "controlsLoader"

                        anchors.top: parent.top
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: timelineLoader.top
                        active: playerControls.opacity > 0.001

                        sourceComponent: VideoControls {
                            accessiblePrefix: player.accessiblePrefix + "_video_controls"
                            isCamBarHidden: player.isWallWindow && player.parentWindow.store.isSidebarHidden === true
                            isLikeFullscreen: playerView.isLikeFullscreen
                            isMuteButtonVisible: !!player.store && player.store.hasAudio
                                                 && (player.isDefaultSoundCallback || player.store.visibility === "fullscreen")
                            operatorView: player.operatorView
                            optionalCellSize: player.optionalCellSize
                            store: player.store

                            onAutomationControlButtonClicked: player.store.automationControlMode = !player.store.automationControlMode
                            onChangeFullscreenMode: player.changeFullscreenMode()
                            onInfoButtonClicked: active => player.toggleInfo(active)
                            onOpenSaveScreenShotDialog: player.store.prepareScreenshot()
                            onShowControls: player.showControls()
                            onSoundButtonClicked: player.toggleSoundCallback()
                        }
                    }

                    Loader {
                        id: timelineLoader
                        objectName: "timelineLoader"

                        anchors.bottom: parent.bottom
                        anchors.left: parent.left
                        anchors.right: parent.right
                        height: active ? 56 : 0
                        active: player.timelineShown

                        // Its top 8 px lie over the picture, so the cursor and the preview reach above it.
                        sourceComponent: Timeline {
                            store: player.store
                            aspectRatio: player.store.aspectRatio
                            accessiblePrefix: player.accessiblePrefix + "_timeline"

                            onInputEvent: player.showControls()
                        }
                    }
                }

                // Hides the like-fullscreen controls after a while without input.
                Timer {
                    id: inactiveTimer
                    objectName: "inactiveTimer"

                    readonly property bool isEnabled: playerView.isLikeFullscreen && mouseArea.state !== "controlsAlwaysOn"

                    interval: 5000
                    onTriggered: {
                        if (!isEnabled)
                            return
                        const controls = controlsLoader.item
                        const timeline = timelineLoader.item
                        if (controls && (controls.isSheetActionOpened || controls.isAnyButtonHovered))
                            return
                        if (timeline && (timeline.isHovered || timeline.isMoving))
                            return
                        mouseArea.showControlsWithTimer = false
                    }
                }
            }

            Loader {
                id: focusLoader
                objectName: "focusLoader"

                anchors.fill: parent
                active: player.isFocusActive
                        || (!!player.store && player.store.mode === "archive" && player.store.visibility === "windowed")

                sourceComponent: Rectangle {
                    color: "transparent"
                    border.width: 3
                    border.color: player.isFocusActive ? Lumora.Style.ds4.figure.interactive
                                                       : Lumora.Style.ds4.figure.nonessential
                }
            }
        }

        Loader {
            id: exportFooter
            objectName: "exportFooter"

            Layout.fillWidth: true
            Layout.preferredHeight: active ? 75 : 0
            active: !!player.store && player.store.exportMode
            visible: active

            sourceComponent: Rectangle {
                color: Lumora.Style.ds4.bg.base

                LumoraRows.Comment {
                    anchors.fill: parent
                    anchors.margins: 24
                    icon: Lumora.Style.icons.Info.S
                    text: player.store?.exportStore?.isCloudExport
                          ? qsTrId("download_fragment_selection_limit")
                          : qsTrId("direct_export_fragment_selection_limit")
                    accessiblePrefix: player.accessiblePrefix + "_export_footer"
                }
            }

            onLoaded: {
                if (timelineLoader.item && timelineLoader.item.setupSlider)
                    timelineLoader.item.setupSlider()
            }
        }
    }

    // The automation panel of the cell's space, beside the video while the store asks for it.
    Loader {
        id: automationControlLoader
        objectName: "automationControlLoader"

        Layout.fillHeight: true
        Layout.preferredWidth: 320
        active: !!player.store && player.store.automationControlMode === true && !player.operatorView
        visible: active

        sourceComponent: AutomationControlBar {
            store: player.store.automationControlStore
            sidebarWidth: automationControlLoader.width
            onCloseRequested: player.store.automationControlMode = false
        }
    }

    // The export panel beside the video while the cell is in export mode.
    Loader {
        id: exportLoader
        objectName: "exportLoader"

        Layout.fillHeight: true
        Layout.preferredWidth: active ? 375 : -1
        active: !!player.store && player.store.exportMode
        visible: active

        sourceComponent: ExportView {
            playerStore: player.store
            onSoundButtonClicked: player.toggleSoundCallback()
        }
    }

    // The save dialog of a screenshot that the store keeps until it is saved or discarded.
    SaveFileDialog {
        id: fileDialog
        objectName: "fileDialog"

        nameFilters: ["Images/PNG (*.png)"]

        onAccepted: player.store.saveScreenshot(chosenFile)
        onRejected: player.store.discardScreenshot()
        onVisibleChanged: {
            if (player.parentWindow && player.parentWindow.isDialogOpened !== undefined)
                player.parentWindow.isDialogOpened = visible
        }

        Component.onDestruction: {
            if (player.parentWindow && player.parentWindow.isDialogOpened !== undefined)
                player.parentWindow.isDialogOpened = false
            if (player.store)
                player.store.discardScreenshot()
            close()
        }
    }

    Connections {
        target: player.store
        ignoreUnknownSignals: true

        function onOpenScreenshotFileDialog(filePath) {
            fileDialog.openOn(filePath, player)
        }

        function onScreenshotFailed() {
            Dialogs.showScreenshotFailed(player.parentWindow)
        }

        function onOpenRequestMicrophonePermissions() {
            Dialogs.openRequestMicrophonePermissionsDialog(player, player.store)
        }

        function onShowControls() {
            player.showControls()
        }
    }

    // Follows the current export store, which the player store creates and replaces over time.
    Connections {
        target: player.store ? player.store.exportStore : null
        ignoreUnknownSignals: true

        function onShowSideBar(shouldShow) {
            if (player.isWallWindow)
                player.parentWindow.store.isSidebarHidden = !shouldShow
        }
    }

    Connections {
        target: player.parentWindow ? player.parentWindow.keyEvents : null
        ignoreUnknownSignals: true

        function onCommaKeyPressed() {
            if (!player.archiveShortcutsEnabled || player.isTextInputFocused())
                return
            player.store.archiveStore.advanceFrame(false)
            player.showControls()
        }

        function onPeriodKeyPressed() {
            if (!player.archiveShortcutsEnabled || player.isTextInputFocused())
                return
            player.store.archiveStore.advanceFrame(true)
            player.showControls()
        }
    }

    Shortcut {
        sequence: "Right"
        enabled: player.archiveShortcutsEnabled
        autoRepeat: true
        onActivated: {
            player.store.archiveStore.advancePosition(5)
            player.showControls()
        }
    }

    Shortcut {
        sequence: "Left"
        enabled: player.archiveShortcutsEnabled
        autoRepeat: true
        onActivated: {
            player.store.archiveStore.advancePosition(-5)
            player.showControls()
        }
    }

    Shortcut {
        sequence: "Tab"
        enabled: player.tabShortcutEnabled
        autoRepeat: false
        onActivated: {
            if (player.store.mode === "live")
                player.store.openArchive()
            else
                player.store.openLive()
            player.showControls()
        }
    }

    Shortcut {
        sequence: "Space"
        enabled: player.archiveShortcutsEnabled
        autoRepeat: false
        onActivated: {
            player.onPlayerViewClick()
            player.showControls()
        }
    }

    // Window-wide: only the view that can act listens, or several players would make it ambiguous.
    Shortcut {
        sequence: "F5"
        enabled: !!player.store && !!player.store.archiveStore && (player.isLikeFullscreen || player.isHoveredInGrid)
        autoRepeat: false
        onActivated: {
            player.store.archiveStore.toggleSmartBuffer()
            player.showControls()
        }
    }
}
