import QtQuick
import QtTest
import videowall as Wall
import "../bench"
import "../../Lumora/support/helpers.js" as H

// The export panel over fake player and export stores: rows and texts by the kind of export, the
// direct-export chain with the save dialog, the calendar's range rule and the quality switch.
ViewBench {
    id: bench

    Component {
        id: exportStoreComponent

        QtObject {
            property bool isCloudExport: true
            property bool isRequestPossible: true
            property double startDateTs: 1000
            property double endDateTs: 1100
            property string startDateString: "7 March, 14:05:09"
            property string endDateString: "7 March, 14:06:49"
            property double exportMinDuration: 3
            property double exportMaxDuration: 86400
            property bool inHighQuality: true
            property bool withAudio: false
            property bool exportMode: true
            property bool busy: false
            property bool space: true
            property string nextSuggestion: "file:///videos/Garage 1.mp4"
            readonly property CallLog log: CallLog {}

            signal showDialog(string title, string message)

            function isBusyDownloading() { log.record("isBusyDownloading"); return busy }
            function suggestSaveFile() { log.record("suggestSaveFile"); return nextSuggestion }
            function isFileNameEmpty(file) {
                log.record("isFileNameEmpty", [String(file)])
                return decodeURIComponent(String(file)).replace(/^.*\//, "").replace(/\..*$/, "").trim().length === 0
            }
            function hasSpaceInStorage(file) { log.record("hasSpaceInStorage", [String(file)]); return space }
            function startDirectExport(file) { log.record("startDirectExport", [String(file)]) }
            function startCloudExport() { log.record("startCloudExport") }
        }
    }

    Component {
        id: calendarComponent

        QtObject {
            signal jumpToDate(date dateTime)
        }
    }

    Component {
        id: playerStoreComponent

        QtObject {
            property var exportStore: null
            property string quality: "HQ"
            property bool hasSubStream: true
            property bool hasAccessToSound: true
            property var calendarStore: null
            readonly property CallLog log: CallLog {}

            function openCalendarPopup(ts, left) { log.record("openCalendarPopup", [ts, left]) }
            function closeCalendarPopup() { log.record("closeCalendarPopup") }
        }
    }

    Component {
        id: viewComponent

        Wall.ExportView {
            width: 375
            height: 780
        }
    }

    SignalSpy {
        id: snackbarSpy

        target: bench.window.pushView.store
        signalName: "showSnackbar"
    }

    TestCase {
        id: testCase

        name: "ExportView"
        when: windowShown

        property var exportStore
        property var playerStore
        property var view

        function cleanup() {
            // The view goes before the stores it reads.
            if (view)
                view.destroy()
            view = null
        }

        function make(cloud) {
            exportStore = createTemporaryObject(exportStoreComponent, bench, { isCloudExport: cloud })
            playerStore = createTemporaryObject(playerStoreComponent, bench, { exportStore: exportStore })
            view = viewComponent.createObject(window, { playerStore: playerStore })
            verify(view)
            snackbarSpy.clear()
        }

        function item(name) {
            const found = findChild(view, name)
            verify(found, name)
            return found
        }

        function saveDialog() {
            for (const child of view.data) {
                if (child.nameFilters !== undefined)
                    return child
            }
            return null
        }

        function test_kindsOfExport_data() {
            return [
                { tag: "cloud", cloud: true, button: "submit" },
                { tag: "direct", cloud: false, button: "download_button" }
            ]
        }

        function test_kindsOfExport(data) {
            make(data.cloud)
            compare(item("startRow").visible, data.cloud)
            compare(item("endRow").visible, data.cloud)
            compare(item("startCalendarRow").visible, !data.cloud)
            compare(item("endCalendarRow").visible, !data.cloud)
            compare(item("timingLimit").visible, !data.cloud)
            compare(item("submitButton").text, data.button)
            compare(item("startRow").subtitle, "7 March, 14:05:09")
            compare(view.accessiblePrefix, "download_video_fragment")
            exportStore.isRequestPossible = false
            verify(!item("submitButton").isEnabled)
        }

        function test_cloudSubmitStartsTheCloudExport() {
            make(true)
            view.submit()
            compare(exportStore.log.names(), "startCloudExport")
        }

        function test_busyDirectExportShowsTheSnackbarAndNoDialog() {
            make(false)
            exportStore.busy = true
            view.submit()
            compare(snackbarSpy.count, 1)
            compare(snackbarSpy.signalArguments[0][0], "too_many_parallel_exports_title")
            compare(snackbarSpy.signalArguments[0][1], "too_many_parallel_exports_descr")
            compare(snackbarSpy.signalArguments[0][2], false)
            verify(!saveDialog().visible)
        }

        // The save dialog's name field shows the suggested file's name; a name typed without ".mp4" gets it.
        function test_saveDialogShowsTheSuggestionAndAddsTheExtension() {
            make(false)
            exportStore.nextSuggestion = "file:///tmp/Garage 29 Dec 2026 12_11_24.mp4"
            view.submit()
            const dialog = saveDialog()
            tryCompare(dialog, "visible", true)
            const field = bench.shownNameField(testCase, dialog)
            compare(field.text, "Garage 29 Dec 2026 12_11_24.mp4")
            bench.typeFileName(field, "clip")
            dialog.accept()
            compare(exportStore.log.lastArgs("startDirectExport"), ["file:///tmp/clip.mp4"])
            tryVerify(() => !window.isDialogOpened)
        }

        // Up out of the suggested folder, Save exports to the folder shown then, not into the folder
        // left, which the dialog selects in its list.
        function test_saveDialogExportsToTheFolderUp() {
            make(false)
            // This test's folder, which holds the folder "bench", in the folder "qml".
            exportStore.nextSuggestion = String(Qt.resolvedUrl("..")) + "Garage 29 Dec 2026 12_11_24.mp4"
            view.submit()
            const dialog = saveDialog()
            tryCompare(dialog, "visible", true)
            const root = bench.saveDialogRoot(bench.shownNameField(testCase, dialog))
            tryVerify(() => bench.shownWhere(root, item => item.text === "bench").length > 0, 20000,
                      "the dialog lists no folder bench")
            const up = bench.shownButtons(root, bench.isUpButton)
            compare(up.length, 1)
            mouseClick(up[0])
            tryVerify(() => bench.shownWhere(root, item => item.text === "videowall").length > 0, 20000,
                      "the dialog lists no folder videowall")
            const chosen = String(Qt.resolvedUrl("../../../qml/")) + "Garage 29 Dec 2026 12_11_24.mp4"
            // As a person sees the dialog settle before pressing Save; its list may come late.
            tryVerify(() => String(dialog.selectedFile) === chosen, 20000, "the dialog chose " + dialog.selectedFile)
            const save = bench.shownButtons(root, item => item.text === "Save")
            compare(save.length, 1)
            mouseClick(save[0])
            tryVerify(() => !dialog.visible, 20000, "Save does not save; the dialog shows " + dialog.currentFolder)
            compare(exportStore.log.lastArgs("startDirectExport"), [chosen])
        }

        // A name typed without ".mp4" over an existing file: Return asks before replacing the file that
        // will be written; Yes exports to it.
        function test_saveDialogAsksBeforeReplacingANameTypedWithoutItsExtension() {
            make(false)
            const folder = String(Qt.resolvedUrl("save_dialog_folder/"))
            exportStore.nextSuggestion = folder + "Garage 29 Dec 2026 12_11_24.mp4"
            view.submit()
            const dialog = saveDialog()
            tryCompare(dialog, "visible", true)
            const field = bench.shownNameField(testCase, dialog)
            tryVerify(() => field.activeFocus, 20000, "the keyboard is not in the name field")
            const root = bench.saveDialogRoot(field)
            bench.typeKeys(testCase, "Garage")
            keyClick(Qt.Key_Return)
            const question = () => bench.shownWhere(root, item => String(item.text).startsWith("“Garage.mp4” already exists."))
            tryVerify(() => question().length === 1, 20000, "no question before replacing Garage.mp4")
            compare(exportStore.log.count("startDirectExport"), 0)
            bench.answerYes(testCase, root)
            tryVerify(() => !dialog.visible, 20000, "Yes does not export")
            compare(exportStore.log.lastArgs("startDirectExport"), [folder + "Garage.mp4"])
        }

        function find(name) {
            return H.byName(bench.Window.window.contentItem, name)
        }

        // The open dialog's title, and a click on its first button.
        function dialogTitle() {
            const title = find("dialog_popup_title_text")
            return title ? title.text : ""
        }

        function clickDialogButton() {
            let button = find("dialog_popup_first_button_contained_area")
            while (button && button.status === undefined)
                button = button.parent
            verify(button)
            mouseClick(button)
            tryVerify(() => dialogTitle() === "")
        }

        function test_directChainInOrder() {
            make(false)
            const dialog = saveDialog()
            compare(dialog.nameFilters, ["MPEG-4 (*.mp4)"])

            // A blank name: the dialog's "ok" reopens the save dialog with a fresh suggestion.
            exportStore.nextSuggestion = "file:///videos/%20%20.mp4"
            view.submit()
            tryVerify(() => window.isDialogOpened)
            dialog.accept()
            compare(exportStore.log.count("startDirectExport"), 0)
            tryVerify(() => dialogTitle() === "name_should_have_symbols")
            exportStore.nextSuggestion = "file:///videos/Garage 2.mp4"
            clickDialogButton()
            compare(String(dialog.selectedFile), "file:///videos/Garage 2.mp4")
            verify(dialog.visible)

            // No room: the dialog's button reopens the save dialog with the same file.
            exportStore.space = false
            dialog.accept()
            tryVerify(() => dialogTitle() === "lack_memory_download")
            clickDialogButton()
            compare(String(dialog.selectedFile), "file:///videos/Garage 2.mp4")
            compare(exportStore.log.count("startDirectExport"), 0)

            exportStore.space = true
            dialog.accept()
            compare(exportStore.log.lastArgs("startDirectExport"), ["file:///videos/Garage 2.mp4"])
            compare(exportStore.log.names(), "isBusyDownloading,suggestSaveFile,isFileNameEmpty,suggestSaveFile,"
                    + "isFileNameEmpty,hasSpaceInStorage,isFileNameEmpty,hasSpaceInStorage,startDirectExport")
            tryVerify(() => !window.isDialogOpened)
        }


        function test_calendar_data() {
            return [
                { tag: "start after end", left: true, chosen: 1200, start: 1200, end: 1203 },
                { tag: "start 30 hours before end", left: true, chosen: 1100 - 30 * 3600,
                  start: 1100 - 30 * 3600, end: 1100 - 30 * 3600 + 86400 },
                { tag: "start inside", left: true, chosen: 1050, start: 1050, end: 1100 },
                { tag: "end before start", left: false, chosen: 900, start: 897, end: 900 },
                { tag: "end inside", left: false, chosen: 1060, start: 1000, end: 1060 }
            ]
        }

        function test_calendar(data) {
            make(false)
            const calendar = createTemporaryObject(calendarComponent, bench)
            playerStore.calendarStore = calendar
            item(data.left ? "startCalendarRow" : "endCalendarRow").buttonIconClicked()
            compare(playerStore.log.lastArgs("openCalendarPopup"), data.left ? [1000, true] : [1100, false])
            calendar.jumpToDate(new Date(data.chosen * 1000 + 999))
            compare(exportStore.startDateTs, data.start)
            compare(exportStore.endDateTs, data.end)
        }

        function test_qualitySwitch_data() {
            return [
                { tag: "HQ with sub", quality: "HQ", sub: true, after: "LQ" },
                { tag: "AQ with sub", quality: "AQ", sub: true, after: "LQ" },
                { tag: "HQ without sub", quality: "HQ", sub: false, after: "HQ" },
                { tag: "LQ", quality: "LQ", sub: true, after: "HQ" }
            ]
        }

        function test_qualitySwitch(data) {
            make(false)
            playerStore.quality = data.quality
            playerStore.hasSubStream = data.sub
            item("qualitySwitch").onSwitchCallback()
            compare(playerStore.quality, data.after)
        }

        function test_soundRowsFollowAccess() {
            make(false)
            verify(item("audioSwitch").visible)
            verify(item("audioComment").visible)
            playerStore.hasAccessToSound = false
            verify(!item("audioSwitch").visible)
            verify(!item("audioComment").visible)
        }

        function test_cancelLeavesExportMode() {
            make(true)
            item("cancelButton").clicked(null)
            verify(!exportStore.exportMode)
        }

        function test_storeDialogKeepsThePanel() {
            make(true)
            exportStore.showDialog("exports_limit_exceeded", "59 minutes")
            tryVerify(() => dialogTitle() === "exports_limit_exceeded")
            compare(find("dialog_popup_description_text").text, "59 minutes")
            clickDialogButton()
            verify(exportStore.exportMode)
        }
    }
}
