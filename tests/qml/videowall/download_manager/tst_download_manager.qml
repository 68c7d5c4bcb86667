import QtQuick
import QtTest
import Lumora as Lumora

// The download-manager window over a fake store: the state table, one dialog at a time, the close
// rules and the row buttons.
TestCase {
    id: testCase

    name: "DownloadManager"
    when: windowShown

    QtObject {
        id: fakeStore

        property ListModel exportModel: ListModel {}
        property var calls: []
        property var existingFiles: []

        signal showDownloadManager
        signal closeDownloadManager

        function cancelExport(index) { calls.push("cancel " + index) }
        function restartExport(index) { calls.push("restart " + index) }
        function hasRunningExports() {
            for (let i = 0; i < exportModel.count; ++i) {
                if (exportModel.get(i).state === "downloading")
                    return true
            }
            return false
        }
        function isFileExists(path) { return existingFiles.indexOf(path) >= 0 }
        function showFileInFolder(path) { calls.push("reveal " + path) }
    }

    SignalSpy {
        id: closeSpy

        target: fakeStore
        signalName: "closeDownloadManager"
    }

    property var window: null

    function addRow(state, fileName, progress, bitrate) {
        fakeStore.exportModel.append({ fileName: fileName, filePath: "/videos/" + fileName + ".mp4", state: state,
                                       progress: progress, bitrate: bitrate })
    }

    function rows() {
        const repeater = findChild(window.contentItem, "downloadRows")
        verify(repeater)
        const result = []
        for (let i = 0; i < repeater.count; ++i)
            result.push(repeater.itemAt(i))
        return result
    }

    function init() {
        fakeStore.exportModel.clear()
        fakeStore.calls = []
        fakeStore.existingFiles = []
        closeSpy.clear()
        const component = Qt.createComponent("qrc:/qt/qml/videowall/views/DownloadManager.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null, { store: fakeStore })
        verify(window)
        tryVerify(() => window.visible)
    }

    function cleanup() {
        if (window.popupInstance)
            window.popupInstance.close()
        window.destroy()
        window = null
    }

    function test_window() {
        compare(window.width, 840)
        compare(window.accessiblePrefix, "download_manager")
        verify(window.isMaximizeButtonHidden)
    }

    function test_stateTable_data() {
        return [
            { tag: "downloading", state: "downloading", subtitle: "42% at 1.5 MB/s, not {0}",
              color: Lumora.Style.colors.secondary, style: Lumora.Style.ds4.buttonMini.cross },
            { tag: "download_failed", state: "download_failed", subtitle: "Failed",
              color: Lumora.Style.colors.attention, style: Lumora.Style.ds4.buttonMini.restore },
            { tag: "save_failed", state: "save_failed", subtitle: "Failed",
              color: Lumora.Style.colors.attention, style: Lumora.Style.ds4.buttonMini.restore },
            { tag: "downloaded", state: "downloaded", subtitle: "Done",
              color: Lumora.Style.colors.secondary, style: Lumora.Style.ds4.buttonMini.search },
            { tag: "unknown", state: "unknown", subtitle: "Done",
              color: Lumora.Style.colors.secondary, style: Lumora.Style.ds4.buttonMini.search }
        ]
    }

    function test_stateTable(data) {
        addRow(data.state, "cam", 42, "1.5")
        const row = rows()[0]
        compare(row.title, "cam")
        compare(row.subtitle, data.subtitle)
        compare(String(row.subtitleColor), String(Qt.color(data.color)))
        compare(row.styleButton, data.style)
        compare(row.accessiblePrefix, "download_manager_download_0")
    }

    function test_interruptingARunningRow() {
        addRow("downloaded", "first", 100, "0.0")
        addRow("downloading", "second", 10, "2.0")
        rows()[1].clickedButton()
        const dialog = window.popupInstance
        verify(dialog)
        compare(dialog.title, "interrupt_download")
        // A second request while a dialog is open does nothing.
        rows()[1].clickedButton()
        compare(window.popupInstance, dialog)
        dialog.primaryButtonData.action()
        tryVerify(() => window.popupInstance === null)
        compare(fakeStore.calls, [])

        rows()[1].clickedButton()
        verify(window.popupInstance)
        window.popupInstance.secondaryButtonData.action()
        compare(fakeStore.calls, ["cancel 1"])
        tryVerify(() => window.popupInstance === null)
    }

    function test_failedRowsRestartAtOnce() {
        addRow("save_failed", "cam", 10, "0.0")
        rows()[0].clickedButton()
        compare(fakeStore.calls, ["restart 0"])
        verify(!window.popupInstance)
    }

    function test_downloadedRowRevealsItsFileOrSaysItIsGone() {
        addRow("downloaded", "gone", 100, "0.0")
        addRow("downloaded", "here", 100, "0.0")
        fakeStore.existingFiles = ["/videos/here.mp4"]
        rows()[0].clickedButton()
        verify(window.popupInstance)
        compare(window.popupInstance.title, "file_not_found")
        compare(window.popupInstance.subtitle, "video_fragment_not_found")
        window.popupInstance.primaryButtonData.action()
        tryVerify(() => window.popupInstance === null)
        rows()[1].clickedButton()
        compare(fakeStore.calls, ["reveal /videos/here.mp4"])
    }

    function test_closingWhileDownloadingAsksFirst() {
        addRow("downloading", "cam", 10, "2.0")
        window.close()
        verify(window.visible)
        compare(closeSpy.count, 0)
        verify(window.popupInstance)
        compare(window.popupInstance.title, "interrupt_download")
        window.popupInstance.secondaryButtonData.action()
        compare(closeSpy.count, 1)
    }

    function test_closingWithoutRunningExportsGoesAtOnce() {
        addRow("downloaded", "cam", 100, "0.0")
        window.close()
        compare(closeSpy.count, 1)
        verify(!window.popupInstance)
    }
}
