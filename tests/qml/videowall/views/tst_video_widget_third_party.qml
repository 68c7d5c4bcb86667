import QtCore
import QtQuick
import QtTest
import videowall
import "../bench"
import "../../Lumora/support/helpers.js" as H

// The video widget of an RTSP or camera-cloud camera: what it shows for each store state, its
// controls and their timing, the native surface's render target and the screenshot dialog.
ViewBench {
    id: bench

    Component {
        id: viewComponent

        VideoWidgetThirdParty {
            width: 640
            height: 400
        }
    }

    Component {
        id: contentComponent

        FakeThirdPartyContentStore {}
    }

    Component {
        id: playerComponent

        FakeThirdPartyPlayerStore {}
    }

    Component {
        id: spyComponent

        SignalSpy {}
    }

    TestCase {
        id: testCase

        name: "VideoWidgetThirdParty"
        when: windowShown

        function init() {
            window.showNormal()
            window.isResizing = false
            window.isDialogOpened = false
            mouseMove(bench, bench.width - 1, bench.height - 1)
        }

        function makeStore(playerProperties) {
            const store = createTemporaryObject(contentComponent, bench)
            if (playerProperties)
                store.playerStore = createTemporaryObject(playerComponent, bench, playerProperties)
            return store
        }

        function makeView(store) {
            const view = createTemporaryObject(viewComponent, window, { contentStore: store, window: window })
            verify(view)
            return view
        }

        function byType(item, predicate) {
            if (predicate(item))
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = byType(item.children[i], predicate)
                if (found)
                    return found
            }
            return null
        }

        function shown(view) {
            return view.children[0].item
        }

        function button(view, name) {
            let item = H.byName(view, name + "_button_contained_rect_medium_area")
            while (item && item.isEnabled === undefined)
                item = item.parent
            verify(item, name)
            return item
        }

        function badge(view, name) {
            return H.byName(view, name + "_badge_area")
        }

        function mouseArea(view) {
            return byType(view, item => item.objectName === "videoWidgetMouseArea")
        }

        function test_loaderTable_data() {
            return [
                { tag: "no player, no error", player: null, error: false, expected: "stub" },
                { tag: "no player, error", player: null, error: true, expected: "error" },
                { tag: "RTSP player", player: { isNativeRendering: false }, error: false, expected: "video" },
                { tag: "native player", player: { isNativeRendering: true }, error: false, expected: "native" },
            ]
        }

        function test_loaderTable(data) {
            const store = makeStore(data.player)
            store.hasError = data.error
            const view = makeView(store)
            const item = shown(view)
            verify(item)
            const kind = item instanceof LoadingPlayerStub ? "stub"
                       : item instanceof VideoPlayerView ? "video"
                       : H.byName(item, "video_widget_error") ? "error"
                       : byType(item, child => child.objectName === "videoWidgetNativeSurface") ? "native"
                       : "?"
            compare(kind, data.expected)
            const loader = view.children[0]
            if (data.expected === "stub")
                compare(item.optionalCellSize, Qt.size(640, 400))
            if (data.expected === "native") {
                compare(loader.y, view.controlsItem.topInset)
                compare(loader.height, 400 - view.controlsItem.topInset - view.controlsItem.bottomInset)
                verify(view.controlsItem.topInset > 2 * 8)
            } else {
                compare(loader.y, 0)
                compare(loader.height, 400)
            }
            compare(badge(view, "video_widget_camera_name").visible, true)
            compare(badge(view, "video_widget_live").visible, data.player !== null && !data.error)
        }

        // A camera name from outside is shown as it is, never as markup.
        function test_cameraNameIsPlainText() {
            const store = makeStore({})
            store.cameraName = "<b>Gate</b><img src=\"http://example.com/x.png\">"
            const view = makeView(store)
            const text = H.byName(view, "video_widget_camera_name_badge_text")
            verify(text)
            compare(text.text, store.cameraName)
            compare(text.textFormat, Text.PlainText)
        }

        // The view follows the store: a player that goes after a fatal error leaves the notice.
        function test_playerGoesOnError() {
            const store = makeStore({})
            const view = makeView(store)
            verify(shown(view) instanceof VideoPlayerView)
            store.playerStore = null
            store.hasError = true
            verify(H.byName(shown(view), "video_widget_error"))
            verify(!badge(view, "video_widget_live").visible)
        }

        function test_buttons_data() {
            return [
                { tag: "loading", loading: true, audio: true, enabled: false, mute: true },
                { tag: "playing", loading: false, audio: true, enabled: true, mute: true },
                { tag: "without audio", loading: false, audio: false, enabled: true, mute: false },
            ]
        }

        function test_buttons(data) {
            const store = makeStore({ isLoading: data.loading, hasAudio: data.audio })
            const view = makeView(store)
            const mute = button(view, "video_widget_mute")
            const fullScreen = button(view, "video_widget_full_screen")
            compare(mute.visible, data.mute)
            compare(mute.isEnabled, data.enabled)
            compare(button(view, "video_widget_play_pause").isEnabled, data.enabled)
            compare(button(view, "video_widget_screenshot").isEnabled, data.enabled)
            verify(fullScreen.isEnabled)
            // Without the mute button, the full-screen button takes the row's first place.
            const row = fullScreen.parent
            compare(fullScreen.mapToItem(row, 0, 0).x, data.mute ? mute.width + 4 : 0)
        }

        function test_buttonActions() {
            const store = makeStore({})
            const player = store.playerStore
            const view = makeView(store)
            mouseMove(view, 100, 100)
            tryCompare(view.controlsItem, "opacity", 1.0)
            mouseClick(button(view, "video_widget_mute"))
            compare(player.isMuted, true)
            compare(button(view, "video_widget_mute").icon, ui.icons.VolumeOff.M)
            mouseClick(button(view, "video_widget_play_pause"))
            mouseClick(button(view, "video_widget_play_pause"))
            mouseClick(button(view, "video_widget_screenshot"))
            compare(player.log.names(), "pause,play,prepareScreenshot")
            compare(player.log.lastArgs("prepareScreenshot"), ["Gate"])
            mouseClick(button(view, "video_widget_full_screen"))
            compare(window.visibility, Window.FullScreen)
            mouseClick(button(view, "video_widget_full_screen"))
            compare(window.visibility, Window.Windowed)
        }

        // Windowed: shown while the mouse is over the view, gone 200 ms after it leaves.
        function test_hoverControls() {
            const view = makeView(makeStore({}))
            compare(view.controlsItem.opacity, 0.0)
            mouseMove(view, 200, 200)
            tryCompare(view.controlsItem, "opacity", 1.0, 1000)
            mouseMove(bench, 1000, 700)
            compare(view.controlsItem.state, "controlsOff")
            tryCompare(view.controlsItem, "opacity", 0.0, 1000)
        }

        // Full screen: the controls keep their state until the mouse moves, then go 5 s after the
        // last move and the cursor blanks once they are gone.
        function test_fullScreenControls() {
            const view = makeView(makeStore({}))
            const area = mouseArea(view)
            window.showFullScreen()
            tryCompare(view.controlsItem, "opacity", 1.0, 1000)
            wait(5500)
            compare(view.controlsItem.opacity, 1.0)
            mouseMove(view, 300, 300)
            wait(3000)
            mouseMove(view, 310, 300)
            const moved = Date.now()
            compare(area.cursorShape, Qt.ArrowCursor)
            // 5 s after the last move, not the first. A coarse timer may fire up to 5 % early, never
            // sooner; a loaded machine only makes it late.
            tryVerify(() => view.controlsItem.opacity < 1.0, 10000)
            verify(Date.now() - moved >= 5000 * 0.95 - 20, "the controls went " + (Date.now() - moved) + " ms after the last move")
            tryCompare(view.controlsItem, "opacity", 0.0, 3000)
            compare(area.cursorShape, Qt.BlankCursor)
            mouseClick(view, 300, 300)
            tryCompare(view.controlsItem, "opacity", 1.0, 1000)
            compare(area.cursorShape, Qt.ArrowCursor)
        }

        function test_doubleClickTogglesFullScreen() {
            const view = makeView(makeStore({}))
            mouseDoubleClickSequence(view, 300, 200)
            compare(window.visibility, Window.FullScreen)
            mouseDoubleClickSequence(view, 300, 200)
            compare(window.visibility, Window.Windowed)
        }

        // Drawn natively: controls always shown, no double-click full screen.
        function test_nativeRendering() {
            const view = makeView(makeStore({ isNativeRendering: true }))
            tryCompare(view.controlsItem, "opacity", 1.0, 1000)
            mouseDoubleClickSequence(view, 300, 200)
            compare(window.visibility, Window.Windowed)
            mouseMove(bench, 1000, 700)
            wait(300)
            compare(view.controlsItem.opacity, 1.0)
        }

        function test_escapeOnlyInFullScreen() {
            const view = makeView(makeStore({}))
            window.log.clear()
            keyClick(Qt.Key_Escape)
            compare(window.log.count("showNormal"), 0)
            window.showFullScreen()
            keyClick(Qt.Key_Escape)
            compare(window.visibility, Window.Windowed)
            compare(window.log.count("showNormal"), 1)
        }

        // Only a changed handle reaches the store: h1, 0, h2 and h2 again give three calls. The handles
        // lie far from the surface's own.
        function test_renderTargetHandles() {
            const store = makeStore({ isNativeRendering: true })
            const view = makeView(store)
            const surface = byType(view, item => item.objectName === "videoWidgetNativeSurface")
            verify(surface)
            const player = store.playerStore
            player.log.clear()
            for (const handle of [2000000011, 0, 2000000012, 2000000012])
                surface.passHandle(handle)
            compare(player.log.calls.map(call => call.args[0]), [2000000011, 0, 2000000012])
        }

        function test_surfaceHiddenWhileResizing() {
            const view = makeView(makeStore({ isNativeRendering: true, aspectRatio: Qt.size(4, 3),
                                               aspectRatioTolerance: 0 }))
            const surface = byType(view, item => item.objectName === "videoWidgetNativeSurface")
            verify(surface.visible)
            const area = shown(view)
            compare(surface.height, area.height)
            compare(surface.width, area.height * 4 / 3)
            window.isResizing = true
            verify(!surface.visible)
            window.isResizing = false
            verify(surface.visible)
        }

        // The dialog's name field shows the suggested file's name; a name typed without the filter's
        // extension gets it.
        function test_screenshotDialog_data() {
            return [
                { tag: "RTSP", native: false, filter: "Images/PNG (*.png)", accept: true, typed: "",
                  saved: "file:///tmp/Gate 29 Dec 2026 12_11_24.png" },
                { tag: "RTSP typed", native: false, filter: "Images/PNG (*.png)", accept: true, typed: "gate",
                  saved: "file:///tmp/gate.png" },
                { tag: "RTSP rejected", native: false, filter: "Images/PNG (*.png)", accept: false, typed: "" },
                { tag: "camera cloud typed", native: true, filter: "Images/JPEG (*.jpg)", accept: true, typed: "gate",
                  saved: "file:///tmp/gate.jpg" },
            ]
        }

        function test_screenshotDialog(data) {
            const store = makeStore({ isNativeRendering: data.native })
            const player = store.playerStore
            const view = makeView(store)
            const dialog = view.saveDialog
            const path = "file:///tmp/Gate 29 Dec 2026 12_11_24" + (data.native ? ".jpg" : ".png")
            player.openScreenshotFileDialog(path)
            tryCompare(dialog, "visible", true)
            compare(dialog.nameFilters, [data.filter])
            compare(String(dialog.selectedFile), path)
            verify(window.isDialogOpened)
            const field = bench.shownNameField(testCase, dialog)
            compare(field.text, "Gate 29 Dec 2026 12_11_24" + (data.native ? ".jpg" : ".png"))
            if (data.typed)
                bench.typeFileName(field, data.typed)
            player.log.clear()
            if (data.accept)
                dialog.accept()
            else
                dialog.reject()
            tryCompare(dialog, "visible", false)
            verify(!window.isDialogOpened)
            if (data.accept) {
                compare(player.log.names(), "saveScreenshot")
                compare(String(player.log.lastArgs("saveScreenshot")[0]), data.saved)
            } else {
                compare(player.log.names(), "discardScreenshot")
            }
        }

        // The widget's window has a push view under the video-widget window's id while the view exists; a
        // screenshot that could not be written is told in its snack bar.
        function test_aFailedScreenshotIsToldInTheSnackBar() {
            const store = makeStore({})
            const view = makeView(store)
            verify(window.pushView instanceof PushView)
            compare(window.pushView.store.windowID, "videoWidget")
            const spy = createTemporaryObject(spyComponent, bench, { target: window.pushView.store, signalName: "showSnackbar" })
            store.playerStore.screenshotFailed()
            compare(spy.count, 1)
            compare(Array.from(spy.signalArguments[0]), ["screenshot_not_saved_title", "screenshot_not_saved_descr", false])
            view.destroy()
            tryCompare(window, "pushView", null)
        }

        // The screenshot dialog opened on file, its name field shown: the dialog, its name field and
        // the root item its controls are found under.
        function openScreenshotDialog(player, view, file) {
            player.openScreenshotFileDialog(file)
            tryCompare(view.saveDialog, "visible", true)
            const field = bench.shownNameField(testCase, view.saveDialog)
            return { dialog: view.saveDialog, field: field, root: bench.saveDialogRoot(field) }
        }

        function dialogButton(opened, predicate, what) {
            const found = bench.shownButtons(opened.root, predicate)
            compare(found.length, 1, what)
            return found[0]
        }

        // Once the dialog has settled on the file chosen, as a person sees before pressing Save, Save
        // saves it. The folder is listed on a thread of its own, which a loaded machine may run late; a
        // failure tells the file chosen instead.
        function awaitChosenThenSave(player, opened, chosen) {
            const deadline = Date.now() + 20000
            while (String(opened.dialog.selectedFile) !== chosen && Date.now() < deadline)
                wait(50)
            compare(String(opened.dialog.selectedFile), chosen, "the dialog chose another file")
            saveAs(player, opened, chosen)
        }

        // Save of the dialog saves the screenshot as chosen, and closes it.
        function saveAs(player, opened, chosen) {
            player.log.clear()
            mouseClick(dialogButton(opened, item => item.text === "Save", "Save"))
            tryVerify(() => !opened.dialog.visible, 20000,
                      "Save does not save; the dialog shows " + opened.dialog.currentFolder)
            compare(player.log.names(), "saveScreenshot")
            compare(String(player.log.lastArgs("saveScreenshot")[0]), chosen)
        }

        // A person who opens another folder in the dialog keeps the name its field shows, and Save
        // saves it there: the suggestion is not dropped with the folder it was made for.
        function test_screenshotDialogKeepsTheNameInAnotherFolder() {
            const store = makeStore({})
            const player = store.playerStore
            const view = makeView(store)
            // This test's folder, which holds the folder "bench".
            const folder = String(Qt.resolvedUrl(".."))
            const opened = openScreenshotDialog(player, view, folder + "Gate 29 Dec 2026 12_11_24.png")
            let entries = []
            tryVerify(() => (entries = bench.shownWhere(opened.root, item => item.text === "bench")).length > 0, 20000,
                      "the dialog lists no folder bench")
            mouseDoubleClickSequence(entries[0])
            tryCompare(opened.dialog, "currentFolder", Qt.resolvedUrl("../bench"))
            compare(opened.field.text, "Gate 29 Dec 2026 12_11_24.png")
            awaitChosenThenSave(player, opened, folder + "bench/Gate 29 Dec 2026 12_11_24.png")
        }

        // A folder the person picks in the list once is what Save opens; the name is then saved there.
        function test_screenshotDialogOpensTheFolderPickedInTheList() {
            const store = makeStore({})
            const player = store.playerStore
            const view = makeView(store)
            const folder = String(Qt.resolvedUrl(".."))
            const opened = openScreenshotDialog(player, view, folder + "Gate 29 Dec 2026 12_11_24.png")
            let entries = []
            tryVerify(() => (entries = bench.shownWhere(opened.root, item => item.text === "bench")).length > 0, 20000,
                      "the dialog lists no folder bench")
            mouseClick(entries[0])
            tryCompare(opened.dialog, "selectedFile", Qt.resolvedUrl("../bench"))
            mouseClick(dialogButton(opened, item => item.text === "Save", "Save"))
            tryCompare(opened.dialog, "currentFolder", Qt.resolvedUrl("../bench"))
            verify(opened.dialog.visible, "Save saved instead of opening the folder picked")
            compare(opened.field.text, "Gate 29 Dec 2026 12_11_24.png")
            awaitChosenThenSave(player, opened, folder + "bench/Gate 29 Dec 2026 12_11_24.png")
        }

        // How many entries the dialog lists.
        function listed(opened) {
            const list = bench.shownWhere(opened.root, item => item.objectName === "fileDialogListView")
            return list.length === 1 ? list[0].count : 0
        }

        function upButton(opened) {
            return dialogButton(opened, bench.isUpButton, "the dialog's Up button")
        }

        // Up, folder by folder, to the file system's root. Each folder up holds the one left; it is
        // listed before the next Up.
        function upToTheRoot(opened) {
            while (String(opened.dialog.currentFolder) !== "file:///") {
                const shown = String(opened.dialog.currentFolder)
                tryVerify(() => listed(opened) > 0, 20000, "the dialog does not list " + shown)
                mouseClick(upButton(opened))
                tryVerify(() => String(opened.dialog.currentFolder) !== shown, 20000, "Up does not leave " + shown)
            }
        }

        // Up out of the folder the dialog was opened in, Save saves in the folder shown then: the
        // folder left, which the dialog selects in the list, is not opened again.
        function test_screenshotDialogSavesInTheFolderUp() {
            const store = makeStore({})
            const player = store.playerStore
            const view = makeView(store)
            // This test's folder, which holds the folder "bench", in the folder "qml".
            const folder = String(Qt.resolvedUrl(".."))
            const opened = openScreenshotDialog(player, view, folder + "Gate 29 Dec 2026 12_11_24.png")
            tryVerify(() => bench.shownWhere(opened.root, item => item.text === "bench").length > 0, 20000,
                      "the dialog lists no folder bench")
            mouseClick(upButton(opened))
            tryCompare(opened.dialog, "currentFolder", Qt.resolvedUrl("../../../qml"))
            tryVerify(() => bench.shownWhere(opened.root, item => item.text === "videowall").length > 0, 20000,
                      "the dialog lists no folder videowall")
            compare(opened.field.text, "Gate 29 Dec 2026 12_11_24.png")
            awaitChosenThenSave(player, opened, String(Qt.resolvedUrl("../../../qml/")) + "Gate 29 Dec 2026 12_11_24.png")
        }

        // Up to the file system's root, Save saves there (the program is told the file; whether it can
        // write it there is another matter).
        function test_screenshotDialogSavesInTheRootFolder() {
            const store = makeStore({})
            const player = store.playerStore
            const view = makeView(store)
            const opened = openScreenshotDialog(player, view, String(Qt.resolvedUrl("..")) + "Gate 29 Dec 2026 12_11_24.png")
            upToTheRoot(opened)
            compare(opened.field.text, "Gate 29 Dec 2026 12_11_24.png")
            awaitChosenThenSave(player, opened, "file:///Gate 29 Dec 2026 12_11_24.png")
        }

        // In the file system's root, a name typed in the field is saved by the first Save: a person
        // types it and presses Save, the field still having the focus.
        function test_screenshotDialogSavesANameTypedInTheRootFolder() {
            const store = makeStore({})
            const player = store.playerStore
            const view = makeView(store)
            const opened = openScreenshotDialog(player, view, String(Qt.resolvedUrl("..")) + "Gate 29 Dec 2026 12_11_24.png")
            upToTheRoot(opened)
            tryVerify(() => listed(opened) > 0, 20000, "the dialog does not list the root folder")
            // As the press on Save ends the field's editing: the name is given as the click is handled.
            bench.typeFileName(opened.field, "gate")
            saveAs(player, opened, "file:///gate.png")
        }

        // A folder's path typed in the path field (Ctrl+L) that begins the path of the folder left
        // without being above it: the folder "cambar" typed from its neighbour "cambar_window". Save
        // saves the shown name in the folder typed, not a file named after the rest of the folder
        // left ("_window"). Neither folder lists an entry under the filter.
        function test_screenshotDialogSavesInAFolderTypedBesideTheOneLeft() {
            const store = makeStore({})
            const player = store.playerStore
            const view = makeView(store)
            const left = String(Qt.resolvedUrl("../cambar_window/"))
            const typed = String(Qt.resolvedUrl("../cambar"))
            const opened = openScreenshotDialog(player, view, left + "Gate 29 Dec 2026 12_11_24.png")
            keySequence("Ctrl+L")
            let pathField = []
            tryVerify(() => (pathField = bench.shownWhere(opened.root, item => item.activeFocus && item.selectAll !== undefined
                                                    && item !== opened.field)).length === 1, 20000,
                      "Ctrl+L shows no path field")
            pathField[0].selectAll()
            const path = decodeURIComponent(typed.substring("file://".length))
            for (let i = 0; i < path.length; ++i)
                keyClick(path[i])
            keyClick(Qt.Key_Return)
            tryCompare(opened.dialog, "currentFolder", Qt.resolvedUrl("../cambar"))
            compare(opened.field.text, "Gate 29 Dec 2026 12_11_24.png")
            awaitChosenThenSave(player, opened, typed + "/Gate 29 Dec 2026 12_11_24.png")
        }

        // A folder that holds "Gate.png" and "Garage.mp4".
        readonly property string savedFolder: String(Qt.resolvedUrl("save_dialog_folder/"))
        readonly property string suggested: savedFolder + "Gate 29 Dec 2026 12_11_24.png"

        // The screenshot dialog opened on file with its name field shown, once the keyboard is in
        // that field as it opens.
        function openWithTheKeyboardInTheNameField(player, view, file) {
            player.openScreenshotFileDialog(file)
            tryCompare(view.saveDialog, "visible", true)
            const field = bench.shownNameField(testCase, view.saveDialog)
            tryVerify(() => field.activeFocus, 20000, "the keyboard is not in the name field")
            return { dialog: view.saveDialog, field: field, root: bench.saveDialogRoot(field) }
        }

        // The question the dialog asks before replacing Gate.png, where it shows.
        function overwriteQuestion(opened) {
            return bench.shownWhere(opened.root, item => String(item.text).startsWith("“Gate.png” already exists."))
        }

        // The dialog opens with the keyboard in its name field: Return saves the name it shows or a
        // name typed, Escape cancels.
        function test_screenshotDialogIsDrivenWithTheKeyboard_data() {
            return [
                { tag: "Return saves the suggestion", typed: "", key: Qt.Key_Return,
                  saved: "Gate 29 Dec 2026 12_11_24.png" },
                { tag: "Return saves a name typed", typed: "gate 2", key: Qt.Key_Return, saved: "gate 2.png" },
                { tag: "Enter saves a name typed", typed: "gate 3.png", key: Qt.Key_Enter, saved: "gate 3.png" },
                { tag: "Escape cancels", typed: "", key: Qt.Key_Escape, saved: "" },
                { tag: "Escape cancels a name typed", typed: "gate 2", key: Qt.Key_Escape, saved: "" },
            ]
        }

        function test_screenshotDialogIsDrivenWithTheKeyboard(data) {
            const store = makeStore({})
            const player = store.playerStore
            const view = makeView(store)
            const opened = openWithTheKeyboardInTheNameField(player, view, suggested)
            compare(opened.field.text, "Gate 29 Dec 2026 12_11_24.png")
            if (data.typed)
                bench.typeKeys(testCase, data.typed)
            player.log.clear()
            keyClick(data.key)
            tryVerify(() => !opened.dialog.visible, 20000, "the key does not close the dialog")
            if (data.saved) {
                compare(player.log.names(), "saveScreenshot")
                compare(String(player.log.lastArgs("saveScreenshot")[0]), savedFolder + data.saved)
            } else {
                compare(player.log.names(), "discardScreenshot")
            }
        }

        // The dialog's list of the folder's entries.
        function entryList(opened) {
            const list = bench.shownWhere(opened.root, item => item.objectName === "fileDialogListView")
            verify(list.length === 1, "the dialog shows no list of entries")
            return list[0]
        }

        // Whether the keyboard is in item or in one of its children.
        function keyboardIn(opened, item) {
            let focused = opened.root.Window.activeFocusItem
            while (focused && focused !== item)
                focused = focused.parent
            return focused !== null
        }

        // Tab, or Shift+Tab, from the name field reaches each of the dialog's controls, the list of the
        // folder's entries too, and comes back to the field.
        function test_screenshotDialogReachesEveryControlWithTab_data() {
            return [
                { tag: "Tab", key: Qt.Key_Tab, modifiers: Qt.NoModifier },
                { tag: "Shift+Tab", key: Qt.Key_Backtab, modifiers: Qt.ShiftModifier },
            ]
        }

        function test_screenshotDialogReachesEveryControlWithTab(data) {
            const store = makeStore({})
            const player = store.playerStore
            const view = makeView(store)
            const opened = openWithTheKeyboardInTheNameField(player, view, suggested)
            const controls = {
                "the name field": opened.field,
                "Save": dialogButton(opened, item => item.text === "Save", "Save"),
                "Cancel": dialogButton(opened, item => item.text === "Cancel", "Cancel"),
                "Up": upButton(opened),
                "the filter": bench.shownWhere(opened.root, item => item.currentText === "Images/PNG (*.png)")[0],
                "the list of entries": entryList(opened),
            }
            const reached = new Set()
            for (let i = 0; i < 20; ++i) {
                keyClick(data.key, data.modifiers)
                for (const name in controls) {
                    if (keyboardIn(opened, controls[name]))
                        reached.add(name)
                }
            }
            compare(Object.keys(controls).filter(name => !reached.has(name)), [], "not reached with " + data.tag)
            verify(opened.dialog.visible)
        }

        // In the list of entries, reached with Tab, the arrow keys move from entry to entry and Return
        // takes the entry: a folder is opened, a file is chosen and saved (after the question before
        // replacing it).
        function test_screenshotDialogListIsDrivenWithTheKeyboard_data() {
            return [
                { tag: "a file", opened: suggested, entry: "Gate.png", saved: savedFolder + "Gate.png" },
                { tag: "a folder", opened: String(Qt.resolvedUrl("..")) + "Gate 29 Dec 2026 12_11_24.png", entry: "bench",
                  folder: Qt.resolvedUrl("../bench") },
            ]
        }

        function test_screenshotDialogListIsDrivenWithTheKeyboard(data) {
            const store = makeStore({})
            const player = store.playerStore
            const view = makeView(store)
            const opened = openWithTheKeyboardInTheNameField(player, view, data.opened)
            const list = entryList(opened)
            tryVerify(() => list.count > 0, 20000, "the dialog lists nothing")
            for (let i = 0; i < 20 && !keyboardIn(opened, list); ++i)
                keyClick(Qt.Key_Tab)
            verify(keyboardIn(opened, list), "Tab does not reach the list")
            for (let i = 0; i < list.count && !(list.currentItem && list.currentItem.fileName === data.entry); ++i)
                keyClick(Qt.Key_Down)
            verify(list.currentItem && list.currentItem.fileName === data.entry, "Down does not reach " + data.entry)
            verify(keyboardIn(opened, list), "the arrow keys take the keyboard out of the list")
            player.log.clear()
            keyClick(Qt.Key_Return)
            if (data.folder) {
                tryCompare(opened.dialog, "currentFolder", data.folder)
                verify(opened.dialog.visible, "Return on a folder closed the dialog")
                compare(player.log.names(), "")
                return
            }
            tryVerify(() => overwriteQuestion(opened).length === 1, 20000, "no question before replacing " + data.entry)
            bench.answerYes(testCase, opened.root)
            tryVerify(() => !opened.dialog.visible, 20000, "Yes does not save")
            compare(player.log.names(), "saveScreenshot")
            compare(String(player.log.lastArgs("saveScreenshot")[0]), data.saved)
        }

        // A name typed without its extension names the file with it: where that file exists, the
        // dialog asks before replacing it. No keeps the dialog open; Yes saves over it.
        function test_screenshotDialogAsksBeforeReplacingANameTypedWithoutItsExtension() {
            const store = makeStore({})
            const player = store.playerStore
            const view = makeView(store)
            const opened = openWithTheKeyboardInTheNameField(player, view, suggested)
            bench.typeKeys(testCase, "Gate")
            player.log.clear()
            keyClick(Qt.Key_Return)
            tryVerify(() => overwriteQuestion(opened).length === 1, 20000, "no question before replacing Gate.png")
            keyClick(Qt.Key_Escape)
            tryVerify(() => overwriteQuestion(opened).length === 0, 20000, "Escape does not answer the question")
            verify(opened.dialog.visible)
            compare(player.log.names(), "")
            tryVerify(() => opened.field.activeFocus, 20000, "the keyboard is not back in the name field")
            keyClick(Qt.Key_Return)
            tryVerify(() => overwriteQuestion(opened).length === 1, 20000, "no question before replacing Gate.png")
            bench.answerYes(testCase, opened.root)
            tryVerify(() => !opened.dialog.visible, 20000, "Yes does not save")
            compare(player.log.names(), "saveScreenshot")
            compare(String(player.log.lastArgs("saveScreenshot")[0]), savedFolder + "Gate.png")
        }

        // Every opening shows its own suggestion, also after a name typed and Escape.
        function test_screenshotDialogShowsTheNewSuggestionAfterEscape() {
            const store = makeStore({})
            const player = store.playerStore
            const view = makeView(store)
            for (let i = 0; i < 4; ++i) {
                const file = "Gate 29 Dec 2026 12_11_2" + i + ".png"
                const opened = openWithTheKeyboardInTheNameField(player, view, savedFolder + file)
                compare(opened.field.text, file)
                bench.typeKeys(testCase, "typed-before")
                keyClick(Qt.Key_Escape)
                tryVerify(() => !opened.dialog.visible, 20000, "Escape does not close the dialog")
            }
            const opened = openWithTheKeyboardInTheNameField(player, view, savedFolder + "Gate 29 Dec 2026 12_11_30.png")
            compare(opened.field.text, "Gate 29 Dec 2026 12_11_30.png")
            player.log.clear()
            keyClick(Qt.Key_Return)
            tryVerify(() => !opened.dialog.visible, 20000, "Return does not save")
            compare(String(player.log.lastArgs("saveScreenshot")[0]), savedFolder + "Gate 29 Dec 2026 12_11_30.png")
        }

        // A full path typed in the name field is that file, whichever folder the dialog shows; every
        // time.
        function test_screenshotDialogSavesAFullPathTyped_data() {
            return [
                { tag: "another folder shown", opened: suggested },
                { tag: "the root folder shown", opened: "file:///Gate 29 Dec 2026 12_11_24.png" },
            ]
        }

        function test_screenshotDialogSavesAFullPathTyped(data) {
            const store = makeStore({})
            const player = store.playerStore
            const view = makeView(store)
            // An existing folder other than the one opened.
            const folder = String(Qt.resolvedUrl("../bench"))
            const typed = decodeURIComponent(folder.substring("file://".length)) + "/shot"
            for (let i = 0; i < 20; ++i) {
                const opened = openWithTheKeyboardInTheNameField(player, view, data.opened)
                bench.typeKeys(testCase, typed)
                player.log.clear()
                keyClick(Qt.Key_Return)
                tryVerify(() => !opened.dialog.visible, 20000,
                          "opening " + (i + 1) + ": Return does not save; the dialog chose " + opened.dialog.selectedFile)
                compare(player.log.names(), "saveScreenshot", "opening " + (i + 1))
                compare(String(player.log.lastArgs("saveScreenshot")[0]), folder + "/shot.png", "opening " + (i + 1))
            }
        }

        // What a person types in the name field, then Return: a path from the home folder, one from the
        // folder shown, a name of spaces and letters of several scripts.
        function test_screenshotDialogSavesThePathTyped_data() {
            const views = String(Qt.resolvedUrl("."))
            return [
                { tag: "from home", opened: suggested, typed: "~/shot", saved: homeFolder() + "/shot.png" },
                { tag: "from the folder shown", opened: views + "Gate 29 Dec 2026 12_11_24.png",
                  typed: "save_dialog_folder/shot", saved: savedFolder + "shot.png" },
                { tag: "spaces and scripts", opened: suggested, typed: "Tor \u00e4 \u6771\u4eac", saved: savedFolder + "Tor \u00e4 \u6771\u4eac.png",
                  given: true },
            ]
        }

        function homeFolder() {
            return String(StandardPaths.writableLocation(StandardPaths.HomeLocation))
        }

        function test_screenshotDialogSavesThePathTyped(data) {
            const store = makeStore({})
            const player = store.playerStore
            const view = makeView(store)
            const opened = openWithTheKeyboardInTheNameField(player, view, data.opened)
            // Letters that no key of the test's keyboard types are given as an input method gives them.
            if (data.given)
                opened.field.text = data.typed
            else
                bench.typeKeys(testCase, data.typed)
            player.log.clear()
            keyClick(Qt.Key_Return)
            tryVerify(() => !opened.dialog.visible, 20000, "Return does not save; the dialog chose " + opened.dialog.selectedFile)
            compare(player.log.names(), "saveScreenshot")
            compare(decodeURIComponent(String(player.log.lastArgs("saveScreenshot")[0])), decodeURIComponent(data.saved))
        }

        // A folder's name typed, then Return, opens that folder, as in a platform's dialog: nothing is
        // saved under the folder's name nor beside it, and the keyboard stays in the name field, where a
        // name typed and Return save that file in the folder opened.
        function test_screenshotDialogOpensAFolderTyped_data() {
            return [ { tag: "its name", typed: "save_dialog_folder" }, { tag: "with a slash", typed: "save_dialog_folder/" } ]
        }

        function test_screenshotDialogOpensAFolderTyped(data) {
            const store = makeStore({})
            const player = store.playerStore
            const view = makeView(store)
            const opened = openWithTheKeyboardInTheNameField(player, view, String(Qt.resolvedUrl(".")) + "Gate 29 Dec 2026 12_11_24.png")
            bench.typeKeys(testCase, data.typed)
            player.log.clear()
            keyClick(Qt.Key_Return)
            tryVerify(() => opened.dialog.withoutTrailingSlash(String(opened.dialog.currentFolder)) === String(Qt.resolvedUrl("save_dialog_folder"))
                      || !opened.dialog.visible, 20000)
            verify(opened.dialog.visible, "the dialog saved " + player.log.lastArgs("saveScreenshot"))
            compare(player.log.names(), "")
            compare(opened.dialog.withoutTrailingSlash(String(opened.dialog.currentFolder)), String(Qt.resolvedUrl("save_dialog_folder")))
            tryVerify(() => opened.field.activeFocus, 20000, "the keyboard is not back in the name field")
            bench.typeKeys(testCase, "gate 4")
            keyClick(Qt.Key_Return)
            tryVerify(() => !opened.dialog.visible, 20000, "Return in the folder opened does not save")
            compare(String(player.log.lastArgs("saveScreenshot")[0]), savedFolder + "gate 4.png")
        }

        // Opened and closed many times, with Escape and with Return, the dialog opens each time with
        // the keyboard in its name field showing its suggestion.
        function test_screenshotDialogOpensAndClosesManyTimes() {
            const store = makeStore({})
            const player = store.playerStore
            const view = makeView(store)
            for (let i = 0; i < 50; ++i) {
                const file = "Gate 29 Dec 2026 12_" + String(10 + i) + "_00.png"
                const opened = openWithTheKeyboardInTheNameField(player, view, savedFolder + file)
                compare(opened.field.text, file, "opening " + (i + 1))
                player.log.clear()
                keyClick(i % 2 === 0 ? Qt.Key_Escape : Qt.Key_Return)
                tryVerify(() => !opened.dialog.visible, 20000, "opening " + (i + 1) + ": the dialog does not close")
                if (i % 2 === 1)
                    compare(String(player.log.lastArgs("saveScreenshot")[0]), savedFolder + file, "opening " + (i + 1))
                else
                    compare(player.log.names(), "discardScreenshot", "opening " + (i + 1))
            }
        }

        // The overwrite question answered with the keyboard: Return on it replaces (the keyboard is on
        // Yes), Escape on it keeps the dialog open, and Escape then closes the dialog.
        function test_screenshotDialogsOverwriteQuestionWithTheKeyboard() {
            const store = makeStore({})
            const player = store.playerStore
            const view = makeView(store)
            let opened = openWithTheKeyboardInTheNameField(player, view, suggested)
            bench.typeKeys(testCase, "Gate.png")
            player.log.clear()
            keyClick(Qt.Key_Return)
            tryVerify(() => overwriteQuestion(opened).length === 1, 20000, "no question")
            keyClick(Qt.Key_Escape)
            tryVerify(() => overwriteQuestion(opened).length === 0, 20000, "Escape does not answer")
            verify(opened.dialog.visible)
            tryVerify(() => opened.field.activeFocus, 20000, "the keyboard is not back in the name field")
            keyClick(Qt.Key_Escape)
            tryVerify(() => !opened.dialog.visible, 20000, "Escape does not close the dialog")
            compare(player.log.names(), "discardScreenshot")
            opened = openWithTheKeyboardInTheNameField(player, view, suggested)
            bench.typeKeys(testCase, "Gate")
            player.log.clear()
            keyClick(Qt.Key_Return)
            tryVerify(() => overwriteQuestion(opened).length === 1, 20000, "no question")
            let yes = []
            tryVerify(() => (yes = bench.shownButtons(opened.root, item => item.text === "Yes")).length === 1 && yes[0].activeFocus,
                      20000, "the keyboard is not on Yes")
            keyClick(Qt.Key_Return)
            tryVerify(() => !opened.dialog.visible, 20000, "Return on Yes does not replace")
            compare(String(player.log.lastArgs("saveScreenshot")[0]), savedFolder + "Gate.png")
        }

        // Closing the window with the dialog open: the kept screenshot goes and the flag clears.
        function test_destroyedWithDialogOpen() {
            const store = makeStore({})
            const player = store.playerStore
            const view = viewComponent.createObject(window, { contentStore: store, window: window })
            player.openScreenshotFileDialog("file:///tmp/Gate_screenshot.png")
            tryCompare(view.saveDialog, "visible", true)
            player.log.clear()
            view.destroy()
            tryVerify(() => !window.isDialogOpened)
            compare(player.log.count("discardScreenshot"), 1)
            compare(player.log.count("saveScreenshot"), 0)
        }
    }
}
