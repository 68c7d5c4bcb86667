import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Screens as LumoraScreens
import "../bench"

// The bench gives a view what the shell gives it in the program: the names ui, roboto, window and
// maxPopupHeight by lookup, and a window whose members record what the view asks of them.
ViewBench {
    id: bench

    // A document that, like every view, uses the shell's names without declaring them.
    Component {
        id: probeComponent

        Item {
            readonly property var style: ui
            readonly property string fontName: roboto.name
            readonly property var host: window
            readonly property real popupLimit: maxPopupHeight

            Lumora.Text {
                objectName: "probeText"
                text: "probe"
            }
        }
    }

    Component {
        id: popupComponent

        LumoraScreens.ScreenItemPopupSmall {
            title: "probe"
        }
    }

    TestCase {
        name: "ViewBench"
        when: windowShown

        function test_namesResolveInACreatedView() {
            const probe = createTemporaryObject(probeComponent, window)
            verify(probe !== null)
            compare(probe.style, Lumora.Style)
            verify(probe.fontName.length > 0)
            compare(probe.host, window)
            compare(probe.popupLimit, bench.height - (bench.height % 2) - 64)
        }

        function test_windowRecordsCalls() {
            window.log.clear()
            window.restoreFocusItem()
            window.showFullScreen()
            compare(window.visibility, Window.FullScreen)
            compare(window.previousVisibility, Window.Windowed)
            window.showNormal()
            compare(window.visibility, Window.Windowed)
            compare(window.previousVisibility, Window.FullScreen)
            compare(window.log.names(), "restoreFocusItem,showFullScreen,showNormal")
        }

        function test_windowStoreChanges() {
            const store = window.store
            store.log.clear()
            store.unsavedChanges = true
            verify(store.hasUnsavedChanges())
            store.discardChanges()
            verify(!store.hasUnsavedChanges())
            compare(store.log.names(), "hasUnsavedChanges,discardChanges,hasUnsavedChanges")
        }

        // A popup parented to the window opens over it and destroys itself once closed.
        function test_popupOpensInTheWindowAndGoes() {
            const popup = popupComponent.createObject(window)
            verify(popup !== null)
            closedSpy.target = popup
            let destroyed = 0
            popup.Component.destruction.connect(() => ++destroyed)
            popup.open()
            tryCompare(popup, "opened", true)
            verify(popup.height <= maxPopupHeight)
            popup.close()
            tryCompare(closedSpy, "count", 1)
            tryVerify(() => destroyed === 1)
        }

        SignalSpy {
            id: closedSpy

            signalName: "closed"
        }
    }
}
