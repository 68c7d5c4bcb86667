import QtQuick
import QtQuick.Controls as Controls
import Lumora as Lumora
import Lumora.Windows as LumoraWindows
import videowall
import "qrc:/qt/qml/videowall/views/dialogs.js" as Dialogs

// The root document: it owns the root store and turns its signals into one video-wall window per
// monitor, the numbered monitor-highlight windows, window titles, full-screen video, the
// unsaved-changes guard on closing and the report of each window's end. Every document created
// under it finds ui and roboto here, and window inside a video-wall window.
QtObject {
    id: root

    required property string titleBarName
    readonly property RootStore rootStore: RootStore {
        // Called once by each window while it is destroyed, whatever destroyed it.
        function windowDestroyed(wnd) {
            root.windowsList = root.windowsList.filter(other => other !== wnd)
            root.rootStore.windowClosed(wnd.store, wnd.deactivate)
            if (root.windowsList.length === 0) {
                console.log("force gc start")
                gc()
                console.log("force gc end")
            }
        }

        onOpenWindow: (windowStore, screen, monitorIndex) => {
            const window = root.windowComponent.createObject(root, {
                rootStore: root.rootStore,
                store: windowStore,
                showFps: root.rootStore.featureFlag("VIDEOWALL_FPS_COUNTER", false),
                screen: screen,
                toBeActivated: true,
                qmlScreen: root.screenEntry(screen, monitorIndex)
            })
            root.windowsList = root.windowsList.concat([window])
            root.rootStore.onWindowCreated(window)
        }
        onCloseWindow: (windowStore, deactivate) => {
            const window = root.windowsList.find(candidate => candidate.store === windowStore)
            if (!window)
                return
            window.deactivate = deactivate
            window.destroy()
        }
        onResetHighlight: isEnabled => {
            root.updateMonitorHighlight(isEnabled)
            for (const window of root.windowsList) {
                if (window.toBeActivated) {
                    window.requestActivate()
                    window.toBeActivated = false
                }
            }
        }
        onUpdateScreens: availableScreens => {
            for (const window of root.windowsList) {
                const index = availableScreens.indexOf(window.screen)
                if (index >= 0)
                    window.qmlScreen = Qt.application.screens[index]
            }
        }
    }
    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular
    property var windowsList: []
    property var monitorsHighlightList: []
    property var focusedWindow: null

    // The entry of Qt.application.screens for a window's monitor. An index beyond the list (the
    // desktop application and this program counted screens differently) falls back to the entry of
    // the window's own screen, else to the primary one, which Qt lists first.
    function screenEntry(screen, monitorIndex) {
        const screens = Qt.application.screens
        if (monitorIndex >= 0 && monitorIndex < screens.length)
            return screens[monitorIndex]
        const own = screens.find(entry => !!screen && entry.name === screen.name)
        console.warn("Monitor index", monitorIndex, "is beyond the", screens.length, "screens; using",
                     own ? own.name : "the primary screen")
        return own ?? screens[0]
    }

    function createHighlight(screen, monitorIndex) {
        return Dialogs.create("qrc:/qt/qml/Lumora/Windows/MonitorIndexWindow.qml", root,
                              { screen: screen, monitorIndex: monitorIndex })
    }

    function updateMonitorHighlight(isEnabled) {
        for (const highlight of monitorsHighlightList)
            highlight.destroy()
        monitorsHighlightList = []
        if (!isEnabled)
            return
        const screens = Qt.application.screens
        const highlights = []
        for (let i = 0; i < screens.length; ++i) {
            if (windowsList.some(window => window.qmlScreen === screens[i]))
                continue
            const highlight = createHighlight(screens[i], i)
            if (highlight)
                highlights.push(highlight)
        }
        monitorsHighlightList = highlights
    }

    property Component windowComponent: Component {
        LumoraWindows.WindowLarge {
            id: window

            required property var store
            required property var rootStore
            required property var qmlScreen
            property bool toBeActivated: false
            property bool deactivate: true
            property bool closeFSWithTitleButton: true
            readonly property QtObject popupRegistry: QtObject {
                property var unsavedChangesPopup: null
            }
            property alias pushView: pushView
            readonly property Item popupOverlay: Controls.Overlay.overlay
            // The active focus item lies in a popup: its parents lead to the popup overlay.
            readonly property bool underPopup: {
                for (let item = window.activeFocusItem; item; item = item.parent) {
                    if (item === popupOverlay)
                        return true
                }
                return false
            }

            function buildModeName() {
                if (store.mode === "wall")
                    return "Video Wall"
                if (store.mode === "slideshow")
                    return store.slideshowStore.isWallMode ? "Slideshow - " + store.slideshowStore.name : "Slideshow"
                return ""
            }

            function openUnsavedChangesDialog() {
                if (popupRegistry.unsavedChangesPopup)
                    return
                const dialog = Dialogs.create("qrc:/qt/qml/videowall/popups/UnsavedChangesDialog.qml", window.contentItem, {
                    discardAction: d => {
                        window.store.discardChanges()
                        d.close()
                        window.close()
                    },
                    saveAction: d => {
                        window.store.saveChanges()
                        d.close()
                        window.close()
                    }
                })
                if (!dialog)
                    return
                popupRegistry.unsavedChangesPopup = dialog
                dialog.closed.connect(() => window.popupRegistry.unsavedChangesPopup = null)
                dialog.open()
            }

            hasFocus: root.focusedWindow === window
            iconSource: Lumora.Style.applicationIcon
            statusBarTitle: {
                const mode = buildModeName()
                const screens = Qt.application.screens
                const index = screens.length > 1 ? screens.indexOf(qmlScreen) : -1
                return index < 0 ? root.titleBarName + " - " + mode
                                 : root.titleBarName + " - " + mode + " - Display " + (index + 1)
            }
            bodyComponent: Component {
                // The main screen by its address: the body stays empty, with the loader's warning,
                // in a build without it.
                Loader {
                    Component.onCompleted: setSource("qrc:/qt/qml/videowall/views/MainScreen.qml", {
                        parentWindow: window,
                        popupRegistry: window.popupRegistry,
                        rootStore: window.rootStore,
                        store: window.store
                    })
                }
            }

            // Normal on Linux: the window manager places and sizes the window itself.
            Component.onCompleted: {
                if (Qt.platform.os === "linux")
                    showNormalWindow()
                else
                    showMaximizedWindow()
            }
            Component.onDestruction: root.rootStore.windowDestroyed(window)
            onActiveChanged: {
                if (active)
                    root.focusedWindow = window
            }
            onClosing: close => {
                if (store.hasUnsavedChanges()) {
                    close.accepted = false
                    openUnsavedChangesDialog()
                    return
                }
                window.destroy()
            }
            // The user left a full screen entered for video through the window's frame.
            onVisibilityChanged: visibility => {
                if (visibility !== Window.FullScreen && !closeFSWithTitleButton)
                    store.isFullscreenVideo = false
            }

            PushView {
                id: pushView

                anchors.fill: parent
                store: PushStore {
                    windowID: window.store.windowId
                }
            }

            Connections {
                target: window.store

                function onIsFullscreenVideoChanged() {
                    if (window.store.isFullscreenVideo && window.visibility !== Window.FullScreen) {
                        window.closeFSWithTitleButton = false
                        window.showFullScreen()
                    } else if (!window.store.isFullscreenVideo && window.visibility === Window.FullScreen
                               && !window.closeFSWithTitleButton) {
                        window.visibility = window.previousVisibility
                        window.closeFSWithTitleButton = true
                    }
                }
            }

            Shortcut {
                sequences: [StandardKey.Close]
                onActivated: window.close()
            }
        }
    }
}
