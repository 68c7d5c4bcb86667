import QtQuick
import Lumora as Lumora
import Lumora.Windows as LumoraWindows

// The reusable secondary window: it shows the view that its content store names, titled by the
// store's title key. A new store replaces the view (always a fresh one) and brings the window back
// to the front; closing hands the window back to its reusable-window object.
LumoraWindows.WindowMediumPlayer {
    id: window

    required property var windowRootContext
    readonly property var roboto: Lumora.Style.robotoRegular
    readonly property var ui: Lumora.Style
    // The shown content's push view while it has one.
    property var pushView: null
    readonly property var contentStore: windowRootContext ? windowRootContext.contentStore : null

    hasFocus: active
    statusBarTitle: contentStore ? qsTrId(contentStore.titleKey) : ""
    iconSource: Lumora.Style.applicationIcon
    bodyComponent: contentLoaderComponent

    Component.onCompleted: {
        isMaximizeButtonHidden = !windowRootContext.isMaximizable
        requestActivate()
        showNormalWindow()
    }
    onClosing: windowRootContext.close()

    Connections {
        target: window.windowRootContext

        function onContentStoreChanged() {
            if (!window.windowRootContext.contentStore)
                return
            window.showRestoredWindow()
            window.requestActivate()
            window.raise()
        }
    }

    Shortcut {
        sequences: [StandardKey.Close]
        context: Qt.WindowShortcut
        onActivated: window.windowRootContext.close()
    }

    Component {
        id: contentLoaderComponent

        Loader {
            id: contentLoader

            // Destroys the shown view and creates it anew, also for the same url.
            function updateSource() {
                const store = window.windowRootContext.contentStore
                // Emptied first: the loader would keep a view whose url did not change.
                source = ""
                if (store)
                    setSource(store.componentUrl, { contentStore: store, window: window })
            }

            anchors.fill: parent
            Component.onCompleted: updateSource()

            Connections {
                target: window.windowRootContext

                function onContentStoreChanged() {
                    contentLoader.updateSource()
                }
            }
        }
    }
}
