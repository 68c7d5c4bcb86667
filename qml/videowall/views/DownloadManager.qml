import QtQuick
import QtQuick.Layouts
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Screens as LumoraScreens
import Lumora.Windows as LumoraWindows

// The download manager: one row per file a direct export writes, with its progress or outcome and a
// button to interrupt, restart or reveal it. At most one dialog is open over it at a time.
LumoraWindows.WindowMedium {
    id: downloadManager

    property var store
    property var popupInstance: null
    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    // The subtitle of a row in the given state; placeholders are filled once, after translation.
    function prepareState(state, progress, bitrate) {
        switch (state) {
        case "downloading":
            const speed = qsTrId("megabyte_per_sec_desk").replace("{0}", () => String(bitrate))
            return qsTrId("download_progress_speed_desk").replace("{0}", () => String(progress))
                                                          .replace("{1}", () => speed)
        case "download_failed":
        case "save_failed":
            return qsTrId("download_failed")
        }
        return qsTrId("file_downloaded")
    }

    function prepareStyleButton(state) {
        switch (state) {
        case "downloading":
            return ui.ds4.buttonMini.cross
        case "download_failed":
        case "save_failed":
            return ui.ds4.buttonMini.restore
        }
        return ui.ds4.buttonMini.search
    }

    function prepareSubtitleColor(state) {
        return state === "download_failed" || state === "save_failed" ? ui.colors.attention : ui.colors.secondary
    }

    // A dialog of the design system on the window, remembered until it closes; null when none is made.
    function createDialog(properties, failureText) {
        const component = Qt.createComponent("qrc:/qt/qml/Lumora/Modals/Dialog.qml")
        if (component.status !== Component.Ready) {
            console.log(component.errorString())
            return null
        }
        const dialog = component.createObject(downloadManager.contentItem, properties)
        if (!dialog) {
            console.log(failureText)
            return null
        }
        popupInstance = dialog
        dialog.closed.connect(() => {
            if (downloadManager.popupInstance === dialog)
                downloadManager.popupInstance = null
        })
        return dialog
    }

    function openInterruptDialog(interruptAction) {
        if (popupInstance)
            return
        const dialog = createDialog({
            title: qsTrId("interrupt_download"),
            subtitle: qsTrId("interrupt_download_descr")
        }, "Error while creating interrupt dialog")
        if (!dialog)
            return
        dialog.primaryButtonData = { text: qsTrId("continue_downloading"), action: () => dialog.close() }
        dialog.secondaryButtonData = {
            text: qsTrId("interrupt_button"),
            status: ui.ds4.status.ATTENTION,
            action: () => {
                interruptAction()
                dialog.close()
            }
        }
        dialog.open()
    }

    function openFileNotFoundDialog() {
        if (popupInstance)
            return
        const dialog = createDialog({
            title: qsTrId("file_not_found"),
            subtitle: qsTrId("video_fragment_not_found")
        }, "Error while creating file not found popup")
        if (!dialog)
            return
        dialog.primaryButtonData = { text: qsTrId("ok"), action: () => dialog.close() }
        dialog.open()
    }

    function onRowButton(index, state, filePath) {
        switch (state) {
        case "downloading":
            openInterruptDialog(() => downloadManager.store.cancelExport(index))
            return
        case "download_failed":
        case "save_failed":
            store.restartExport(index)
            return
        }
        if (store.isFileExists(filePath))
            store.showFileInFolder(filePath)
        else
            openFileNotFoundDialog()
    }

    accessiblePrefix: "download_manager"
    statusBarTitle: qsTrId("download_manager")
    bodyComponent: downloadsBody

    Component.onCompleted: {
        isMaximizeButtonHidden = true
        showNormalWindow()
    }

    onClosing: close => {
        if (store.hasRunningExports()) {
            close.accepted = false
            openInterruptDialog(() => downloadManager.store.closeDownloadManager())
            return
        }
        store.closeDownloadManager()
    }

    Connections {
        target: downloadManager.store

        function onShowDownloadManager() {
            if (downloadManager.active)
                return
            downloadManager.showRestoredWindow()
            downloadManager.requestActivate()
            downloadManager.raise()
        }
    }

    Component {
        id: downloadsBody

        LumoraScreens.Screen {
            accessiblePrefix: downloadManager.accessiblePrefix

            LumoraScreens.ScreenItemResponsive {
                accessiblePrefix: downloadManager.accessiblePrefix + "_content"

                LumoraContainers.ContainerContent {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    accessiblePrefix: downloadManager.accessiblePrefix + "_content"

                    LumoraContainers.SectionRounded {
                        Repeater {
                            objectName: "downloadRows"
                            model: downloadManager.store ? downloadManager.store.exportModel : null

                            delegate: LumoraRows.InfoDownloading {
                                required property int index
                                required property string fileName
                                required property string filePath
                                required property string state
                                required property var progress
                                required property var bitrate

                                title: fileName
                                subtitle: downloadManager.prepareState(state, progress, bitrate)
                                subtitleColor: downloadManager.prepareSubtitleColor(state)
                                styleButton: downloadManager.prepareStyleButton(state)
                                accessiblePrefix: downloadManager.accessiblePrefix + "_download_" + index

                                onClickedButton: downloadManager.onRowButton(index, state, filePath)
                            }
                        }
                    }
                }
            }
        }
    }
}
