import QtQuick
import QtQuick.Dialogs
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import "qrc:/qt/qml/videowall/views/dialogs.js" as Dialogs

// The export panel of an archive cell: the fragment's ends, quality and sound, and the button that
// starts a cloud export or, for a direct export, asks where to save the file.
Item {
    id: exportView

    property var accessiblePrefix: "download_video_fragment"
    property real exportBarWidth: 375
    required property var playerStore
    property var exportStore: playerStore.exportStore

    // True while the calendar edits the start, false while it edits the end.
    property bool isLeftSlider: false
    readonly property int minRange: Math.trunc(exportStore.exportMinDuration)
    readonly property int maxRange: Math.trunc(exportStore.exportMaxDuration)

    signal soundButtonClicked

    // A dialog of the design system whose one button runs primaryButton.action, then closes it.
    function openPopup(title, subtitle, primaryButton) {
        const dialog = Dialogs.create("qrc:/qt/qml/Lumora/Modals/Dialog.qml", window.contentItem,
                                      { title: title, subtitle: subtitle })
        if (!dialog) {
            console.log("Error during open popup")
            return
        }
        dialog.primaryButtonData = {
            text: primaryButton.text,
            action: () => {
                primaryButton.action()
                dialog.close()
            }
        }
        dialog.open()
    }

    function openSaveDialog(file) {
        saveDialog.openOn(file, exportView)
    }

    function submit() {
        if (exportStore.isCloudExport) {
            exportStore.startCloudExport()
            return
        }
        if (exportStore.isBusyDownloading()) {
            window.pushView.store.showSnackbar(qsTrId("too_many_parallel_exports_title"),
                                               qsTrId("too_many_parallel_exports_descr"), false)
            return
        }
        openSaveDialog(exportStore.suggestSaveFile())
    }

    function onSaveAccepted() {
        const file = saveDialog.chosenFile
        if (exportStore.isFileNameEmpty(file)) {
            openPopup(qsTrId("name_should_have_symbols"), qsTrId("name_should_have_symbols_descr"),
                      { text: qsTrId("ok"), action: () => exportView.openSaveDialog(exportStore.suggestSaveFile()) })
            return
        }
        if (!exportStore.hasSpaceInStorage(file)) {
            openPopup(qsTrId("lack_memory_download"), qsTrId("lack_memory_download_video_descr"),
                      { text: qsTrId("select_another_storage"), action: () => exportView.openSaveDialog(file) })
            return
        }
        exportStore.startDirectExport(file)
    }

    // The chosen moment becomes the edited end; the other end follows within the length bounds.
    function applyCalendarDate(dateTime) {
        const chosen = Math.floor(dateTime.getTime() / 1000)
        const clamp = (value, low, high) => Math.min(Math.max(value, low), high)
        if (isLeftSlider) {
            exportStore.startDateTs = chosen
            exportStore.endDateTs = exportStore.startDateTs
                    + clamp(exportStore.endDateTs - exportStore.startDateTs, minRange, maxRange)
        } else {
            exportStore.endDateTs = chosen
            exportStore.startDateTs = exportStore.endDateTs
                    - clamp(exportStore.endDateTs - exportStore.startDateTs, minRange, maxRange)
        }
    }

    function flipQuality() {
        const quality = playerStore.quality
        if ((quality === "HQ" || quality === "AQ") && playerStore.hasSubStream)
            playerStore.quality = "LQ"
        else if (quality === "LQ")
            playerStore.quality = "HQ"
    }

    Accessible.name: accessiblePrefix + "_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Pane

    Component.onDestruction: {
        window.isDialogOpened = false
        saveDialog.close()
    }

    Connections {
        target: exportView.exportStore

        function onShowDialog(title, message) {
            exportView.openPopup(title, message, { text: qsTrId("got_it_button"), action: () => {} })
        }
    }

    Connections {
        target: exportView.playerStore.calendarStore
        ignoreUnknownSignals: true

        function onJumpToDate(dateTime) {
            exportView.applyCalendarDate(dateTime)
        }
    }

    Rectangle {
        id: divider

        anchors.top: parent.top
        anchors.right: parent.right
        width: exportView.exportBarWidth
        height: 1
        color: Lumora.Style.backgrounds.lowest
    }

    LumoraContainers.ContainerContent {
        id: content

        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: exportView.exportBarWidth
        accessiblePrefix: exportView.accessiblePrefix + "_content"

        header: Component {
            LumoraContainers.HeaderContainer {
                Rectangle {
                    width: exportView.exportBarWidth
                    height: 1
                    color: Lumora.Style.backgrounds.lowest
                }
            }
        }

        footer: Component {
            LumoraContainers.ContainerBottomBar {
                width: exportView.exportBarWidth
                height: 120
                backgroundColor: ui.ds3.bg.high
                accessiblePrefix: exportView.accessiblePrefix + "_bottom_bar"

                LumoraContainers.SectionSpace {
                    LumoraControls.ButtonContained {
                        objectName: "submitButton"
                        width: parent.width
                        text: exportView.exportStore.isCloudExport ? qsTrId("submit") : qsTrId("download_button")
                        isEnabled: exportView.exportStore.isRequestPossible
                        accessiblePrefix: exportView.accessiblePrefix + "_submit"

                        onClicked: exportView.submit()
                    }

                    LumoraControls.ButtonOutlined {
                        objectName: "cancelButton"
                        width: parent.width
                        text: qsTrId("cancel")
                        accessiblePrefix: exportView.accessiblePrefix + "_cancel"

                        onClicked: exportView.exportStore.exportMode = false
                    }
                }
            }
        }

        LumoraContainers.SectionRounded {
            header: Component {
                LumoraRows.TitleLeftAlign {
                    title: qsTrId("fragment_timing")
                    accessiblePrefix: exportView.accessiblePrefix + "_timing_header"
                }
            }
            footer: Component {
                LumoraRows.Comment {
                    objectName: "timingLimit"
                    visible: !exportView.exportStore.isCloudExport
                    text: qsTrId("direct_export_fragment_selection_limit")
                    accessiblePrefix: exportView.accessiblePrefix + "_timing_limit"
                }
            }

            LumoraRows.InfoTitleSecondary {
                objectName: "startRow"
                visible: exportView.exportStore.isCloudExport
                title: qsTrId("starting_from")
                subtitle: exportView.exportStore.startDateString
                accessiblePrefix: exportView.accessiblePrefix + "_start_date"
            }

            LumoraRows.InfoTitleSecondaryButtonIcon {
                objectName: "startCalendarRow"
                visible: !exportView.exportStore.isCloudExport
                title: qsTrId("starting_from")
                subtitle: exportView.exportStore.startDateString
                buttonIconSource: ui.icons.Calendar.M
                accessiblePrefix: exportView.accessiblePrefix + "_start_date"

                onButtonIconClicked: {
                    exportView.isLeftSlider = true
                    exportView.playerStore.openCalendarPopup(exportView.exportStore.startDateTs, true)
                }
            }

            LumoraRows.InfoTitleSecondary {
                objectName: "endRow"
                visible: exportView.exportStore.isCloudExport
                title: qsTrId("ending_at")
                subtitle: exportView.exportStore.endDateString
                accessiblePrefix: exportView.accessiblePrefix + "_end_date"
            }

            LumoraRows.InfoTitleSecondaryButtonIcon {
                objectName: "endCalendarRow"
                visible: !exportView.exportStore.isCloudExport
                title: qsTrId("ending_at")
                subtitle: exportView.exportStore.endDateString
                buttonIconSource: ui.icons.Calendar.M
                accessiblePrefix: exportView.accessiblePrefix + "_end_date"

                onButtonIconClicked: {
                    exportView.isLeftSlider = false
                    exportView.playerStore.openCalendarPopup(exportView.exportStore.endDateTs, false)
                }
            }
        }

        LumoraContainers.SectionRounded {
            header: Component {
                LumoraRows.TitleLeftAlign {
                    title: qsTrId("fragment_preferences")
                    accessiblePrefix: exportView.accessiblePrefix + "_preferences_header"
                }
            }
            footer: Component {
                LumoraRows.Comment {
                    objectName: "audioComment"
                    visible: exportView.playerStore.hasAccessToSound
                    text: qsTrId("enable_audio_download_descr")
                    accessiblePrefix: exportView.accessiblePrefix + "_audio_descr"
                }
            }

            LumoraRows.SettingsSwitch {
                objectName: "qualitySwitch"
                title: qsTrId("high_quality")
                isChecked: exportView.exportStore.inHighQuality
                onSwitchCallback: () => exportView.flipQuality()
                accessiblePrefix: exportView.accessiblePrefix + "_high_quality"
            }

            LumoraRows.SettingsSwitch {
                objectName: "audioSwitch"
                visible: exportView.playerStore.hasAccessToSound
                title: qsTrId("enable_audio_download")
                isChecked: exportView.exportStore.withAudio
                onSwitchCallback: () => exportView.soundButtonClicked()
                accessiblePrefix: exportView.accessiblePrefix + "_audio"
            }
        }

        LumoraContainers.SectionRounded {
            LumoraRows.CommentImportant {
                icon: Lumora.Style.icons.Info.S
                subtitle: qsTrId("download_info")
                accessiblePrefix: exportView.accessiblePrefix + "_info"
            }
        }
    }

    SaveFileDialog {
        id: saveDialog

        nameFilters: ["MPEG-4 (*.mp4)"]

        onAccepted: exportView.onSaveAccepted()
        onVisibleChanged: window.isDialogOpened = visible
    }
}
