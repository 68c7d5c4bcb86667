import QtQuick
import Lumora as Lumora
import Lumora.Modals as LumoraModals
import Lumora.Objects as LumoraObjects
import "qrc:/qt/qml/videowall/views/wall_rules.js" as Rules

// The bar above the tabs: which buttons show follows the mode map alone; every click becomes a
// signal for the video-wall base, except the camera-settings request, which goes to the toolbar
// store directly.
Item {
    id: toolbar

    readonly property string accessiblePrefix: "videowall_toolbar"
    required property var availableVideoPlaybackSpeeds
    required property bool hasSoundAccess
    required property bool isFilterApplied
    required property bool isSoundEnabled
    required property var mode
    required property bool showArchiveControls
    required property var toolbarStore
    required property double videoPlaybackSpeed
    required property bool isCameraSettingsAvailable

    readonly property string modeName: mode && mode.name !== undefined ? String(mode.name) : ""
    readonly property bool isSlideshowMode: modeName === "slideshow_videowall" || modeName === "slideshow_grid"
                                            || modeName === "slideshow_empty"
    readonly property bool showsRunningSlideshowControls: modeName === "slideshow_videowall"
                                                          && !(mode && mode.expanded === true)
    readonly property bool isPlaying: mode ? mode.isPlaying === true : false
    readonly property bool showsSpeedButton: modeName === "wall" && showArchiveControls

    signal backClicked
    signal createSlideshowClicked
    signal editSlideshowClicked
    signal filterButtonClicked
    signal layoutSettingsClicked
    signal newLayoutClicked
    signal redoClicked
    signal resetChangesClicked
    signal saveAsChangesClicked
    signal saveChangesClicked
    signal slideshowsButtonClicked
    signal slideshowsSettingsClicked
    signal soundButtonClicked
    signal startStopSlideshowClicked
    signal toggleSidebarClicked
    signal undoClicked
    signal updateVideoPlaybackSpeed(double playbackSpeed)

    width: parent ? parent.width : 0
    height: buttonsRow.height + 16

    Accessible.name: accessiblePrefix + "_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.ToolBar

    onShowsSpeedButtonChanged: {
        if (!showsSpeedButton)
            videoPlaybackSheetAction.close()
    }

    Row {
        id: buttonsRow

        anchors.left: parent.left
        anchors.top: parent.top
        anchors.leftMargin: 8
        anchors.topMargin: 8
        spacing: 16

        LumoraObjects.ButtonContainedRect {
            id: newLayoutBtn

            objectName: "newLayoutButton"
            icon: Lumora.Style.icons.Plus.S
            text: qsTrId("create_layout_button")
            accessiblePrefix: toolbar.accessiblePrefix + "_new_layout_button"
            visible: toolbar.modeName === "welcome" || toolbar.modeName === "wall"
            onClicked: toolbar.newLayoutClicked()
        }

        LumoraObjects.ButtonContainedRect {
            objectName: "backButton"
            icon: Lumora.Style.icons.Back.M
            accessiblePrefix: toolbar.accessiblePrefix + "_back_button"
            visible: toolbar.modeName !== "welcome" && toolbar.modeName !== "wall"
            onClicked: toolbar.backClicked()
        }

        Rectangle {
            id: divider

            objectName: "divider"
            width: 1
            height: buttonsRow.height
            color: Lumora.Style.ds4.special.hole
            visible: toolbar.modeName !== "welcome" && toolbar.modeName !== "expanded"
            Accessible.name: "divider"
            Accessible.ignored: !visible
            Accessible.role: Accessible.Separator
        }

        LumoraObjects.ButtonContainedRect {
            objectName: "cameraSettingsButton"
            icon: Lumora.Style.icons.Settings.S
            text: qsTrId("camera_settings_title_different")
            accessiblePrefix: toolbar.accessiblePrefix + "_camera_settings_button"
            visible: toolbar.modeName === "expanded" && toolbar.isCameraSettingsAvailable
            onClicked: toolbar.toolbarStore.openCameraSettingsPopup(toolbar.mode.spaceLocator, toolbar.mode.primaryEdgeID,
                                                                    toolbar.mode.primaryChannelGUID)
        }

        Lumora.Text {
            id: exportText

            objectName: "exportText"
            anchors.verticalCenter: parent.verticalCenter
            aStyle: ui.ds4.text.title.XSRegular
            horizontalAlignment: Text.AlignHCenter
            hasElide: true
            text: qsTrId("download_request")
            accessiblePrefix: toolbar.accessiblePrefix + "_export_text"
            visible: toolbar.modeName === "export"
        }

        LumoraObjects.ButtonContainedRect {
            objectName: "createSlideshowButton"
            icon: Lumora.Style.icons.Plus.S
            text: qsTrId("create_button")
            accessiblePrefix: toolbar.accessiblePrefix + "_create_slideshow_button"
            visible: toolbar.modeName === "slideshow_empty" || toolbar.modeName === "slideshow_grid"
            onClicked: toolbar.createSlideshowClicked()
        }

        LumoraObjects.ButtonContainedRect {
            objectName: "slideshowSettingsButton"
            icon: Lumora.Style.icons.Settings.S
            text: qsTrId("settings")
            accessiblePrefix: toolbar.accessiblePrefix + "_slideshow_settings_button"
            visible: toolbar.modeName === "slideshow_empty" || toolbar.modeName === "slideshow_grid"
            onClicked: toolbar.slideshowsSettingsClicked()
        }

        LumoraObjects.ButtonContainedRect {
            objectName: "startStopSlideshowButton"
            icon: toolbar.isPlaying ? Lumora.Style.icons.Stop.S : Lumora.Style.icons.Start.S
            text: toolbar.isPlaying ? qsTrId("stop") : qsTrId("start")
            status: ui.ds4.status.SPECIAL_DISARMED
            accessiblePrefix: toolbar.accessiblePrefix + "_start_stop_slideshow_button"
            visible: toolbar.showsRunningSlideshowControls
            onClicked: toolbar.startStopSlideshowClicked()
        }

        LumoraObjects.ButtonContainedRect {
            objectName: "editSlideshowButton"
            icon: Lumora.Style.icons.Settings.S
            text: qsTrId("edit")
            accessiblePrefix: toolbar.accessiblePrefix + "_edit_slideshow_button"
            visible: toolbar.showsRunningSlideshowControls
            onClicked: toolbar.editSlideshowClicked()
        }

        LumoraObjects.ButtonContainedRect {
            objectName: "layoutSettingsButton"
            icon: Lumora.Style.icons.LayoutSettings.S
            text: qsTrId("layout_settings")
            accessiblePrefix: toolbar.accessiblePrefix + "_layout_settings_button"
            visible: toolbar.modeName === "wall"
            onClicked: toolbar.layoutSettingsClicked()
        }

        LumoraObjects.ButtonContainedRect {
            id: unsavedChangesButton

            readonly property bool isButtonVisible: toolbar.modeName === "wall"
                                                    && toolbar.mode.hasUnsavedChanges === true

            objectName: "unsavedChangesButton"
            icon: Lumora.Style.icons.WarningFilled.M
            text: qsTrId("unsaved_changes")
            status: ui.ds4.status.WARNING
            accessiblePrefix: toolbar.accessiblePrefix + "_unsaved_changed_button"
            disableClickColorChange: true
            showPress: false
            animationDuration: sheetAction.animationDuration
            opacity: 0
            visible: opacity !== 0
            onClicked: sheetAction.open()
            onIsButtonVisibleChanged: {
                if (!isButtonVisible)
                    sheetAction.close()
            }

            states: [
                State {
                    name: "hidden"
                    when: !unsavedChangesButton.isButtonVisible
                },
                State {
                    name: "visible_with_dropdown"
                    when: unsavedChangesButton.isButtonVisible && sheetAction.visible
                },
                State {
                    name: "visible_without_dropdown"
                    when: unsavedChangesButton.isButtonVisible && !sheetAction.visible
                }
            ]
            transitions: [
                Transition {
                    to: "visible_without_dropdown"

                    NumberAnimation { target: unsavedChangesButton; property: "opacity"; to: 1.0; duration: 0 }
                },
                Transition {
                    from: "visible_without_dropdown"
                    to: "hidden"

                    NumberAnimation { target: unsavedChangesButton; property: "opacity"; to: 0.0; duration: 0 }
                },
                Transition {
                    from: "visible_with_dropdown"
                    to: "hidden"

                    NumberAnimation {
                        target: unsavedChangesButton
                        property: "opacity"
                        to: 0.0
                        duration: sheetAction.animationDuration
                    }
                }
            ]

            LumoraModals.SheetAction {
                id: sheetAction

                // Each entry's action runs once the sheet reports its index.
                readonly property var actions: [
                    () => toolbar.undoClicked(),
                    () => toolbar.redoClicked(),
                    () => {
                        toolbar.saveChangesClicked()
                        sheetAction.close()
                    },
                    () => {
                        toolbar.saveAsChangesClicked()
                        sheetAction.close()
                    },
                    () => {
                        toolbar.resetChangesClicked()
                        sheetAction.close()
                    }
                ]

                objectName: "unsavedChangesSheetAction"
                width: 300
                x: 0
                y: unsavedChangesButton.height + 1
                closeOnOptionSelect: false
                accessiblePrefix: toolbar.accessiblePrefix + "_unsaved_changes_sheet_action"
                options: [
                    { text: qsTrId("undo"), isEnabled: toolbar.mode.canUndo === true },
                    { text: qsTrId("redo"), isEnabled: toolbar.mode.canRedo === true },
                    { text: qsTrId("save_changes") },
                    { text: qsTrId("save_new_layout") },
                    { text: qsTrId("discard_changes_button"), status: ui.ds4.status.ATTENTION }
                ]

                onAboutToShow: unsavedChangesButton.showPress = true
                onAboutToHide: unsavedChangesButton.showPress = false
                onOptionSelected: index => {
                    if (index >= 0 && index < actions.length)
                        actions[index]()
                }
            }
        }

        LumoraObjects.ButtonContainedRect {
            id: videoPlaybackSpeedButton

            objectName: "videoPlaybackSpeedButton"
            icon: ui.icons.PlaybackSpeed.S
            text: Rules.speedButtonText(qsTrId("video_playback_speed"), toolbar.videoPlaybackSpeed)
            accessiblePrefix: toolbar.accessiblePrefix + "_layout_playback_speed_button"
            disableClickColorChange: true
            showPress: false
            animationDuration: videoPlaybackSheetAction.animationDuration
            visible: toolbar.showsSpeedButton
            onClicked: videoPlaybackSheetAction.open()

            LumoraModals.SheetAction {
                id: videoPlaybackSheetAction

                objectName: "videoPlaybackSheetAction"
                width: 300
                x: 0
                y: videoPlaybackSpeedButton.height + 1
                options: Rules.speedOptions(toolbar.availableVideoPlaybackSpeeds, toolbar.videoPlaybackSpeed,
                                            qsTrId("normal_speed"))

                onAboutToShow: videoPlaybackSpeedButton.showPress = true
                onAboutToHide: videoPlaybackSpeedButton.showPress = false
                onOptionSelected: index => {
                    const option = options[index]
                    if (option)
                        toolbar.updateVideoPlaybackSpeed(Rules.speedOfEntry(option.text, qsTrId("normal_speed")))
                }
            }
        }

        LumoraObjects.ButtonContainedRect {
            objectName: "filterButton"
            icon: toolbar.isFilterApplied ? ui.icons.FilterActive.M : ui.icons.Filter.M
            text: qsTrId("camera_more_filter")
            accessiblePrefix: toolbar.accessiblePrefix + "_layout_filter_button"
            visible: toolbar.modeName === "wall" && toolbar.showArchiveControls
            onClicked: toolbar.filterButtonClicked()
        }
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        LumoraObjects.ButtonContainedRect {
            objectName: "globalSoundButton"
            icon: toolbar.isSoundEnabled ? Lumora.Style.icons.Volume.S : Lumora.Style.icons.VolumeOff.S
            accessiblePrefix: toolbar.accessiblePrefix + "_global_sound_button"
            visible: toolbar.hasSoundAccess
            onClicked: toolbar.soundButtonClicked()
        }

        LumoraObjects.ButtonContainedRect {
            objectName: "slideshowsToggle"
            icon: Lumora.Style.icons.Slideshow.S
            accessiblePrefix: toolbar.accessiblePrefix + "_toggle_slideshow_button"
            visible: !toolbar.isSlideshowMode && toolbar.modeName !== "expanded" && toolbar.modeName !== "export"
            onClicked: toolbar.slideshowsButtonClicked()
        }

        LumoraObjects.ButtonContainedRect {
            objectName: "cameraBarToggle"
            icon: Lumora.Style.icons.SidebarRight.S
            accessiblePrefix: toolbar.accessiblePrefix + "_toggle_cambar_button"
            visible: !toolbar.isSlideshowMode && toolbar.modeName !== "export"
            onClicked: toolbar.toggleSidebarClicked()
        }
    }
}
