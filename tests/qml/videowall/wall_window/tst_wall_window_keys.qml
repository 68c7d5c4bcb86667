import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Windows as LumoraWindows
import videowall
import "../bench"

// A real window holding the main screen on fake stores. Run by wall_window_keys.py under X: once
// the window is shown and active it prints "WALL_WINDOW_READY"; the driver then presses Ctrl+Comma
// with xdotool, which the window's key events turn into the layout settings popup.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    Component {
        id: windowComponent

        // Named `window`, as the shell names its video-wall windows: the documents under it reach
        // their window by that name.
        LumoraWindows.WindowLarge {
            id: window

            property QtObject store: FakeWallStore {}
            property bool underPopup: false
            property bool hasFocus: true
            readonly property QtObject popupRegistry: QtObject {
                property var unsavedChangesPopup: null
            }

            width: 1280
            height: 800
            title: "Wall keys"
            bodyComponent: MainScreen {
                rootStore: null
                store: window.store
                parentWindow: window
                popupRegistry: window.popupRegistry
            }
        }
    }

    TestCase {
        name: "WallWindowKeys"
        when: windowShown

        function test_ctrlCommaOpensLayoutSettings() {
            const wallWindow = createTemporaryObject(windowComponent, root)
            wallWindow.store.setTabNames(["Main", "Yard"])
            wallWindow.show()
            wallWindow.requestActivate()
            tryVerify(() => wallWindow.active, 10000)
            let base = null
            const find = item => {
                if (item.layoutPopupState !== undefined && item.accessiblePrefix === "videowall_base")
                    base = item
                for (let i = 0; i < item.children.length; ++i)
                    find(item.children[i])
            }
            tryVerify(() => {
                find(wallWindow.contentItem)
                return base !== null
            }, 10000)
            compare(base.layoutPopupState, VideoWallBase.LayoutPopupState.Deactivated)
            console.log("WALL_WINDOW_READY")
            tryCompare(base, "layoutPopupState", VideoWallBase.LayoutPopupState.LayoutSettings, 20000)
        }
    }
}
