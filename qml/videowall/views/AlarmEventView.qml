import QtQuick
import QtQuick.Layouts
import Lumora as Lumora

// The body of an alarm-event window: the camera live on the left and its archive at the event on the
// right, one player heard at a time, either player able to fill the body alone; a spinner while the
// event loads and the error view when it cannot be shown.
Rectangle {
    id: alarmEventView

    // The player column that fills the body, or null while both share it.
    property var activePlayer: null
    required property var parentWindow
    required property var store
    readonly property var liveStore: store ? store.liveStore : null
    readonly property var archiveStore: store ? store.archiveStore : null
    readonly property bool isExportMode: !!archiveStore && archiveStore.exportMode

    color: ui.ds4.bg.low

    Loader {
        id: bodyLoader

        anchors.fill: parent
        sourceComponent: {
            if (!alarmEventView.store)
                return null
            if (alarmEventView.store.errorStore)
                return errorComponent
            if (alarmEventView.store.isLoading)
                return spinnerComponent
            return eventComponent
        }
    }

    Component {
        id: errorComponent

        AlarmEventErrorView {
            store: alarmEventView.store.errorStore
        }
    }

    Component {
        id: spinnerComponent

        Item {
            objectName: "alarmEventSpinner"

            Lumora.Spinner {
                anchors.centerIn: parent
                size: ui.ds4.spinnerSize.L
            }
        }
    }

    Component {
        id: eventComponent

        RowLayout {
            spacing: 0

            // Steering needs the camera's edge: offline, the live player takes the column's width.
            Loader {
                id: ptzColumn

                objectName: "alarmEventPtzColumn"
                Layout.fillHeight: true
                Layout.preferredWidth: 320
                Layout.topMargin: 1
                Layout.rightMargin: 1
                active: !!alarmEventView.liveStore && !!alarmEventView.liveStore.ptzStore
                        && alarmEventView.liveStore.isEdgeOnline
                visible: active && liveColumn.visible
                sourceComponent: PtzBar {
                    store: alarmEventView.liveStore.ptzStore
                    parentWindow: alarmEventView.parentWindow
                    sidebarWidth: ptzColumn.width
                }
            }

            Loader {
                id: liveColumn

                // Set when this column stopped live itself: the live store tells QML nothing of its playing.
                property bool stoppedLive: false

                function togglePlay() {
                    if (!alarmEventView.liveStore)
                        return
                    if (!stoppedLive) {
                        stoppedLive = true
                        alarmEventView.liveStore.stop()
                    } else {
                        stoppedLive = false
                        alarmEventView.liveStore.openLive()
                    }
                }

                objectName: "alarmEventLiveColumn"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.topMargin: 1
                Layout.rightMargin: 3
                active: !!alarmEventView.liveStore
                visible: alarmEventView.activePlayer !== archiveColumn && !alarmEventView.isExportMode
                sourceComponent: PlayerView {
                    id: livePlayer

                    function changeFullscreenMode() {
                        alarmEventView.activePlayer = alarmEventView.activePlayer ? null : liveColumn
                        archiveColumn.togglePlay()
                        alarmEventView.liveStore.visibility = alarmEventView.activePlayer === liveColumn ? "fullscreen"
                                                                                                         : "expanded"
                        requestFullScreenModeChange = false
                    }

                    store: alarmEventView.liveStore
                    parentWindow: alarmEventView.parentWindow
                    optionalCellSize: Qt.size(implicitWidth, implicitHeight)
                    operatorView: true
                    disablePlayerAutostart: true
                    enableDoubleClickFullscreen: true
                    isDefaultSoundCallback: false
                    toggleSoundCallback: function () {
                        alarmEventView.archiveStore.muteAudio = true
                        alarmEventView.liveStore.muteAudio = !alarmEventView.liveStore.muteAudio
                    }
                }
            }

            Loader {
                id: archiveColumn

                property bool wasPlaying: false

                // Pauses a playing archive while live fills the body; resumes it only if it was playing.
                function togglePlay() {
                    const archive = alarmEventView.archiveStore ? alarmEventView.archiveStore.archiveStore : null
                    if (!archive)
                        return
                    if (archive.isPlaying) {
                        archive.togglePlay()
                        wasPlaying = true
                        return
                    }
                    if (wasPlaying)
                        archive.togglePlay()
                    wasPlaying = false
                }

                objectName: "alarmEventArchiveColumn"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.topMargin: 1
                Layout.leftMargin: 3
                active: !!alarmEventView.archiveStore
                visible: alarmEventView.activePlayer !== liveColumn
                sourceComponent: PlayerView {
                    id: archivePlayer

                    function changeFullscreenMode() {
                        alarmEventView.activePlayer = alarmEventView.activePlayer ? null : archiveColumn
                        liveColumn.togglePlay()
                        alarmEventView.archiveStore.visibility = alarmEventView.activePlayer === archiveColumn
                                                                 ? "fullscreen" : "expanded"
                        requestFullScreenModeChange = false
                    }

                    store: alarmEventView.archiveStore
                    parentWindow: alarmEventView.parentWindow
                    optionalCellSize: Qt.size(width, height)
                    operatorView: true
                    disablePlayerAutostart: true
                    enableDoubleClickFullscreen: true
                    isDefaultSoundCallback: false
                    toggleSoundCallback: function () {
                        alarmEventView.liveStore.muteAudio = true
                        alarmEventView.archiveStore.muteAudio = !alarmEventView.archiveStore.muteAudio
                    }
                    onToggleInfo: value => {
                        sidebar.visible = Qt.binding(() => value && archiveColumn.visible
                                                            && !alarmEventView.isExportMode)
                    }
                }
            }

            AlarmEventSidebar {
                id: sidebar

                objectName: "alarmEventSidebar"
                Layout.preferredWidth: 320
                Layout.fillHeight: true
                Layout.topMargin: 1
                Layout.leftMargin: 1
                visible: false
                cameraName: alarmEventView.store.cameraName
                eventTimeString: alarmEventView.store.eventTime
                eventTriggerString: alarmEventView.store.trigger
                spaceName: alarmEventView.store.spaceName
                hasPermissions: !!alarmEventView.archiveStore && alarmEventView.archiveStore.hasAccessToArchive
                onViewEventButtonClicked: {
                    if (hasPermissions)
                        alarmEventView.store.showEvent()
                }
            }
        }
    }
}
