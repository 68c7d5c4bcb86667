import QtQuick
import QtTest
import ShellTest

// The root document's video-wall window and highlights on three offscreen screens. The windows are
// made from the document's window component, as its openWindow handler makes them, with window
// stores of the bench: the program's type over fake child stores, which the root store takes back
// when a window ends. The root store itself is the program's and not the subject here.
TestCase {
    id: testCase

    name: "ShellWindows"

    property var shell: null

    function initTestCase() {
        const component = Qt.createComponent("qrc:/qt/qml/videowall/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        shell = component.createObject(null, { titleBarName: "Mosaiq" })
        verify(shell)
    }

    function cleanupTestCase() {
        shell.updateMonitorHighlight(false)
    }

    function makeWindow(monitorIndex, mode, unsavedChanges) {
        const store = ShellBench.windowStore(mode ?? "wall", unsavedChanges ?? false)
        const window = shell.windowComponent.createObject(null, {
            rootStore: shell.rootStore,
            store: store,
            showFps: false,
            toBeActivated: true,
            qmlScreen: shell.screenEntry(null, monitorIndex)
        })
        verify(window)
        return window
    }

    function gone(window) {
        let destroyed = false
        window.Component.destruction.connect(() => destroyed = true)
        return () => destroyed
    }

    function test_namesForEveryDocument() {
        compare(shell.ui.ds4.status.ATTENTION !== undefined, true)
        verify(shell.roboto.name.length > 0)
        verify(shell.rootStore)
        compare(Qt.application.screens.length, 3)
    }

    function test_title_data() {
        return [
            { tag: "wall on display 2", monitor: 1, mode: "wall", wallMode: false, name: "", expected: "Mosaiq - Video Wall - Display 2" },
            { tag: "slideshow", monitor: 0, mode: "slideshow", wallMode: false, name: "Night", expected: "Mosaiq - Slideshow - Display 1" },
            { tag: "slideshow in wall mode", monitor: 2, mode: "slideshow", wallMode: true, name: "Night", expected: "Mosaiq - Slideshow - Night - Display 3" },
            { tag: "other mode", monitor: 1, mode: "export", wallMode: false, name: "", expected: "Mosaiq -  - Display 2" },
        ]
    }

    function test_title(data) {
        const window = makeWindow(data.monitor, data.mode)
        ShellBench.showSlideshow(window.store, data.wallMode, data.name)
        compare(window.statusBarTitle, data.expected)
        compare(window.title, data.expected)
        window.destroy()
    }

    // An index beyond the screens takes the entry of the window's own screen, else the primary one.
    function test_monitorIndexBeyondTheScreens() {
        ignoreWarning(/Monitor index 7 is beyond the 3 screens; using the primary screen/)
        compare(shell.screenEntry(null, 7), Qt.application.screens[0])
    }

    // With windows on monitors 1 and 3: one highlight, on monitor 2, showing 2.
    function test_highlights() {
        const first = makeWindow(0)
        const third = makeWindow(2)
        shell.windowsList = [first, third]
        shell.updateMonitorHighlight(true)
        compare(shell.monitorsHighlightList.length, 1)
        compare(shell.monitorsHighlightList[0].monitorIndex + 1, 2)
        compare(shell.monitorsHighlightList[0].screen.name, "Middle")
        shell.updateMonitorHighlight(false)
        compare(shell.monitorsHighlightList.length, 0)
        shell.windowsList = []
        first.destroy()
        third.destroy()
    }

    // With changes: the dialog, one at a time; cancel keeps the window, discard closes it.
    function test_closeGuard() {
        const window = makeWindow(0, "wall", true)
        const store = window.store
        const isGone = gone(window)
        window.close()
        const dialog = window.popupRegistry.unsavedChangesPopup
        verify(dialog)
        tryCompare(dialog, "opened", true)
        window.close()
        compare(window.popupRegistry.unsavedChangesPopup, dialog)
        dialog.close()
        tryCompare(window.popupRegistry, "unsavedChangesPopup", null)
        verify(!isGone())
        verify(window.visible)

        window.close()
        const second = window.popupRegistry.unsavedChangesPopup
        tryCompare(second, "opened", true)
        second.discardAction(second)
        tryVerify(isGone)
        compare(ShellBench.discards(store), 1)
        compare(ShellBench.saves(store), 0)
    }

    function test_closeWithoutChanges() {
        const window = makeWindow(0)
        const store = window.store
        const isGone = gone(window)
        window.close()
        tryVerify(isGone)
        compare(ShellBench.discards(store), 0)
        compare(ShellBench.saves(store), 0)
    }

    function test_underPopup() {
        const window = makeWindow(0, "wall", true)
        window.requestActivate()
        tryVerify(() => window.active)
        verify(!window.underPopup)
        window.close()
        const dialog = window.popupRegistry.unsavedChangesPopup
        tryCompare(dialog, "opened", true)
        tryVerify(() => window.underPopup)
        dialog.close()
        tryVerify(() => !window.underPopup)
        window.destroy()
    }

    Component {
        id: goneWindowComponent

        QtObject {
            property var store: null
            property bool deactivate: true
        }
    }

    // A window's end takes it out of the list, the others stay.
    function test_windowEndLeavesTheList() {
        const first = createTemporaryObject(goneWindowComponent, testCase)
        const second = createTemporaryObject(goneWindowComponent, testCase)
        shell.windowsList = [first, second]
        shell.rootStore.windowDestroyed(first)
        compare(shell.windowsList, [second])
        shell.rootStore.windowDestroyed(second)
        compare(shell.windowsList, [])
    }

    // Video full screen both ways: the store's flag moves the window, and leaving through the frame
    // clears the flag.
    function test_fullScreenVideo() {
        const window = makeWindow(0)
        window.store.isFullscreenVideo = true
        tryCompare(window, "visibility", Window.FullScreen)
        verify(!window.closeFSWithTitleButton)
        window.store.isFullscreenVideo = false
        tryVerify(() => window.visibility !== Window.FullScreen)
        verify(window.closeFSWithTitleButton)
        window.store.isFullscreenVideo = true
        tryCompare(window, "visibility", Window.FullScreen)
        window.showNormal()
        tryCompare(window.store, "isFullscreenVideo", false)
        window.destroy()
    }
}
