import QtQuick
import QtQuick.Controls as Controls
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Controls as LumoraControls
import Lumora.Modals as LumoraModals
import "video_controls_rules.js" as Rules

// The bar of buttons and badges over one player cell's video: the camera name and status at the top
// left, the stream buttons at the top right, playback at the bottom left, archive navigation at the
// bottom right, and the menus, popups, speed keys and reminder those open. Which button shows and
// acts is decided by the rules library from the stores; the bar keeps no state but its info toggle.
Item {
    id: controls

    property var accessiblePrefix: "video_player_controls"
    readonly property QtObject archiveStore: store ? store.archiveStore : null
    readonly property real buttonMargin: 8
    readonly property bool isAnyButtonHovered: qualityButton.isHovered || figuresButton.isHovered
                                               || muteButton.isHovered || microphoneButton.isHovered
                                               || screenshotButton.isHovered || statsButton.isHovered
                                               || fullscreenButton.isHovered || ptzButton.isHovered
                                               || playPauseButton.isHovered || prevButton.isHovered
                                               || nextButton.isHovered || filterButton.isHovered
                                               || exportButton.isHovered || reportButton.isHovered
                                               || calendarButton.isHovered || changeModeButton.isHovered
                                               || speedButton.isHovered || automationControlButton.isHovered
    property bool isCamBarHidden: false
    readonly property size controlsHideSize: Qt.size(160, 160)
    readonly property bool isControlVisibleInGrid: controlsHideSize.height <= optionalCellSize.height
                                                   && controlsHideSize.width <= optionalCellSize.width
    property bool isLikeFullscreen: false
    required property bool isMuteButtonVisible
    readonly property bool isSheetActionOpened: qualitySheetAction.visible || figuresSheetAction.visible
                                                || sourcesSheetAction.visible || speedSheetAction.visible
                                                || reminder.visible
    property bool operatorView: false
    required property size optionalCellSize
    // Typed, so that a store deleted before the bar reads as null.
    required property QtObject store

    readonly property bool moreActionsShown: Rules.moreActionsShown(operatorView, bottomRow.x, bottomRow.archiveButtonsCount,
                                                                    moreActions.width, bottomRowRight.x)
    // What the rules read: the player store's members, the archive store's and the bar's own.
    readonly property var inputs: {
        const s = store
        const archive = archiveStore
        const exportStore = s ? s.exportStore ?? null : null
        const automationStore = s ? s.automationControlStore ?? null : null
        return {
            likeFullscreen: isLikeFullscreen,
            bigInGrid: isControlVisibleInGrid,
            operatorView: operatorView,
            isMuteButtonVisible: isMuteButtonVisible,
            moreActionsShown: moreActionsShown,
            mode: s ? s.mode : "",
            quality: s ? s.quality : "",
            hasSubStream: !!s && s.hasSubStream,
            exportMode: !!s && s.exportMode,
            hasAccessToLive: !!s && s.hasAccessToLive,
            hasAccessToArchive: !!s && s.hasAccessToArchive,
            hasAccessToSound: !!s && s.hasAccessToSound,
            hasAccessToPtz: !!s && s.hasAccessToPtz,
            hasAccessToExportArchive: !!s && s.hasAccessToExportArchive,
            isChannelOnline: !!s && s.isChannelOnline,
            isZombieChannel: !!s && s.isZombieChannel,
            isEdgeSleeping: !!s && s.isEdgeSleeping,
            isCodecSupported: !!s && s.isCodecSupported,
            hasObjectDetection: !!s && s.hasObjectDetection,
            hasMicrophone: !!s && s.hasMicrophone,
            availableSources: s ? s.availableSources : [],
            isAutomationControlEnabled: !!s && s.isAutomationControlEnabled,
            automationControlMode: !!s && s.automationControlMode,
            automationStoreEnabled: !!automationStore && automationStore.isEnabled,
            isStatisticsEnabled: !!s && s.isStatisticsEnabled,
            isCloudArchive: !!s && s.isCloudArchive,
            isMonoChannel: !!s && s.isMonoChannel,
            allPlaybackSpeedsEnabled: !!s && s.allPlaybackSpeedsEnabled,
            ptzMode: !!s && s.ptzMode,
            ptzFlags: s ? s.ptzFlags : 0,
            isSimultaneousPlaybackSupported: !!s && s.isSimultaneousPlaybackSupported,
            isArchiveSwitchSupported: !!s && s.isArchiveSwitchSupported,
            isScreenshotEnabled: !!s && s.isScreenshotEnabled,
            exportModePossible: !!exportStore && exportStore.isExportModePossible === true,
            archive: archive ? {
                canPlay: archive.canPlay,
                canJumpToPreviousActivityBorder: archive.canJumpToPreviousActivityBorder,
                canJumpToNextActivityBorder: archive.canJumpToNextActivityBorder,
                isLoading: archive.isLoading,
                hardLimitExceeded: archive.hardLimitExceeded,
                canReport: archive.canReport,
                filterMask: archive.filterMask
            } : null
        }
    }
    readonly property var table: Rules.controls(inputs)
    readonly property var badge: Rules.statusBadge(inputs)
    readonly property bool microphoneEnabled: table.microphoneButton.enabled
    // In a grid several archive cells keep their bars: only the cell that can act takes the speed
    // keys, as the player's own window-wide keys do, or none would act.
    readonly property bool speedKeysEnabled: !!store && store.mode === "archive" && !!archiveStore
                                             && (isLikeFullscreen || store.hovered === true)

    signal automationControlButtonClicked
    signal changeFullscreenMode
    signal infoButtonClicked(bool active)
    signal openFilterPopup
    signal openSaveScreenShotDialog
    signal showControls
    signal soundButtonClicked

    function applySpeedKey(key) {
        const speed = Rules.speedForKey(key, {
            mode: store.mode,
            isMonoChannel: store.isMonoChannel,
            isCloudArchive: store.isCloudArchive,
            allPlaybackSpeedsEnabled: store.allPlaybackSpeedsEnabled,
            archive: archiveStore
        })
        if (speed !== null)
            archiveStore.playSpeed = speed
    }

    function openExport() {
        store.exportStore.openExport(isCamBarHidden)
    }

    visible: table.bar.shown

    Accessible.name: accessiblePrefix + "_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    // Closing the microphone when the user can no longer speak through it.
    onMicrophoneEnabledChanged: {
        if (!microphoneEnabled && store)
            store.muteMicro()
    }

    component BarButton: LumoraControls.ButtonContainedRectMedium {
        required property string part
        readonly property var rule: controls.table[part]

        objectName: part
        accessiblePrefix: controls.accessiblePrefix + "_" + suffix
        property string suffix: ""
        visible: rule.shown
        isEnabled: rule.enabled
        isActive: rule.active === true
        // The menu the button opens; it closes once the button stops acting, so that a choice
        // made in it cannot act for a disabled button.
        property var menu: null
        onIsEnabledChanged: {
            if (!isEnabled && menu)
                menu.close()
        }
    }

    component SpeedKey: Shortcut {
        required property string key

        sequence: key
        context: Qt.WindowShortcut
        enabled: controls.speedKeysEnabled
        autoRepeat: false
        onActivated: controls.applySpeedKey(key)
    }

    // A choice menu under or over its button; the host acts on the chosen option.
    component ChoiceSheet: LumoraModals.SheetAction {
        property bool dropsUp: false

        x: dropsUp ? 0 : -(width - parent.width)
        y: dropsUp ? -(height + 1) : parent.height + 1
    }

    // An entry of the overflow popup, standing in for the bar button of the same name.
    component OverflowEntry: LumoraControls.ButtonTextRect {
        required property int entry
        readonly property var rule: moreActionsPopup.entries[entry]

        objectName: "more_" + rule.name
        accessiblePrefix: controls.accessiblePrefix + "_" + rule.name
        status: ui.ds4.status.SECONDARY
        maxWidth: moreActionsColumn.width
        visible: rule.shown
        isEnabled: rule.enabled
    }

    Loader {
        id: debugPrePostBuffersLoader
        objectName: "debugPrePostBuffersLoader"

        y: 40
        active: !!controls.store && controls.store.isTimelineDebugEnabled === true && !!controls.archiveStore

        sourceComponent: Column {
            Controls.TextField {
                id: preBufferField
                objectName: "preBufferField"
            }

            Controls.TextField {
                id: postBufferField
                objectName: "postBufferField"
            }

            Controls.CheckBox {
                objectName: "smartCheckBox"
                text: "smart"
                checked: true
                onCheckedChanged: controls.archiveStore.toggleSmartBuffer()
            }

            Controls.Button {
                objectName: "applyButton"
                text: "apply"
                onClicked: {
                    controls.archiveStore.setPrePostBuffers(Rules.bufferValue(preBufferField.text),
                                                            Rules.bufferValue(postBufferField.text))
                    controls.focus = true
                }
            }
        }
    }

    // The question whether an AI detection was right; it outlives a fade of the controls because
    // the reminder store raises it again when the bar reappears.
    LumoraModals.DialogNonModal {
        id: reminder
        objectName: "reminder"

        readonly property real bottomMarginValue: 24
        readonly property var archiveStore: controls.archiveStore

        function closeReminder(isPositive) {
            isSuccess = true
            archiveStore.openReportPopupAfterAiReminder(isPositive)
        }

        x: controls.width - width - controls.buttonMargin
        y: bottomRowRight.y - height - bottomMarginValue
        leftButtonText: qsTrId("no")
        rightButtonText: qsTrId("yes")

        onLeftButtonClicked: closeReminder(false)
        onRightButtonClicked: closeReminder(true)
        // Another archive, or none: the question no longer belongs here.
        onArchiveStoreChanged: {
            animationDuration = 0
            close()
        }

        Component.onCompleted: {
            if (archiveStore && archiveStore.aiReminderStore)
                archiveStore.aiReminderStore.showReminder()
        }

        Connections {
            target: reminder.archiveStore ? reminder.archiveStore.aiReminderStore ?? null : null

            function onShow(text, color) {
                reminder.isSuccess = false
                reminder.animationDuration = 500
                reminder.title = text
                reminder.borderColor = color.toString()
                reminder.open()
            }

            function onHide() {
                reminder.close()
            }
        }
    }

    Row {
        id: topRow
        objectName: "topRow"

        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: controls.buttonMargin
        spacing: 4
        visible: controls.table.topRow.shown

        BarButton {
            id: qualityButton

            part: "qualityButton"
            suffix: "quality"
            text: {
                const id = Rules.qualityTextId(controls.store ? controls.store.quality : "")
                return id === "" ? "" : qsTrId(id)
            }
            menu: qualitySheetAction
            onClicked: qualitySheetAction.open()

            ChoiceSheet {
                id: qualitySheetAction
                objectName: "qualitySheetAction"

                title: qsTrId("camera_more_quality_title")
                options: controls.store ? Rules.qualityOptions(controls.store.quality, controls.store.hasSubStream) : []
                onOptionSelected: index => controls.store.quality = options[index].value
            }
        }

        BarButton {
            id: figuresButton

            part: "figuresButton"
            suffix: "figures"
            icon: controls.store && controls.store.muteFigures ? ui.icons.ObjectDetectiondisabled.M : ui.icons.ObjectDetection.M
            menu: figuresSheetAction
            onClicked: figuresSheetAction.open()

            ChoiceSheet {
                id: figuresSheetAction
                objectName: "figuresSheetAction"

                title: qsTrId("spotlight_objects")
                options: Rules.figuresOptions(controls.store ? controls.store.muteFigures : false)
                onOptionSelected: index => {
                    const action = options[index].action
                    if (action)
                        controls.store.muteFigures = action.muteFigures
                }
            }
        }

        BarButton {
            id: muteButton

            part: "muteButton"
            suffix: "mute"
            icon: controls.store && controls.store.muteAudio ? ui.icons.VolumeOff.M : ui.icons.Volume.M
            onClicked: controls.soundButtonClicked()
        }

        BarButton {
            id: sourcesButton

            part: "sourcesButton"
            suffix: "sources"
            icon: {
                const name = Rules.sourceIcon(controls.store ? controls.store.sourceType : "")
                return name === "" ? "" : ui.icons[name].M
            }
            menu: sourcesSheetAction
            onClicked: sourcesSheetAction.open()

            ChoiceSheet {
                id: sourcesSheetAction
                objectName: "sourcesSheetAction"

                title: qsTrId("camera_more_source")
                options: controls.store ? Rules.sourceOptions(controls.store.availableSources, controls.store.edgeID,
                                                              controls.store.sourceType) : []
                onOptionSelected: index => controls.store.selectSource(index)
            }
        }

        BarButton {
            id: automationControlButton

            part: "automationControlButton"
            suffix: "automation_control"
            icon: ui.icons.SwitchOn.M
            onClicked: controls.automationControlButtonClicked()
        }

        BarButton {
            id: statsButton

            part: "statsButton"
            suffix: "statistic"
            icon: ui.icons.Stat.M
            onClicked: controls.store.hasStatistics = !controls.store.hasStatistics

            Loader {
                id: statisticsLoader
                objectName: "statisticsLoader"

                active: !!controls.store && controls.store.isStatisticsEnabled === true

                sourceComponent: StatisticsPopup {
                    id: statistics
                    objectName: "statistics"

                    parent: topRow
                    x: parent.width - width
                    y: parent.height
                    // It closes with its button, as nothing else could close it; the user's choice
                    // stays, and the popup is back with the button.
                    openState: !!controls.store && controls.store.hasStatistics && statsButton.rule.shown
                    store: controls.store

                    onOpenedChanged: {
                        if (!opened && controls.store && statsButton.rule.shown)
                            controls.store.hasStatistics = false
                    }
                }
            }
        }

        BarButton {
            id: fullscreenButton

            part: "fullscreenButton"
            suffix: "fullscreen"
            icon: controls.store && controls.store.visibility === "fullscreen" ? ui.icons.OffFullScreen.M : ui.icons.FullScreen.M
            onClicked: controls.changeFullscreenMode()
        }
    }

    Column {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.margins: controls.buttonMargin
        spacing: 4

        LumoraAtoms.BadgeLabelContained {
            id: cameraNameBadge
            objectName: "cameraNameBadge"

            accessiblePrefix: controls.accessiblePrefix + "_camera_name_badge"
            // Left of the top-right row, whatever length of name the cloud sends.
            maximumWidth: Math.max(0, (topRow.visible ? topRow.x : controls.width) - 2 * controls.buttonMargin)
            status: ui.ds4.status.TRANSLUCENT
            text: controls.store ? controls.store.channelName ?? "" : ""
        }

        LumoraAtoms.BadgeLabelContained {
            id: statusBadge
            objectName: "statusBadge"

            readonly property string badgeState: controls.badge.state

            accessiblePrefix: controls.accessiblePrefix + "_camera_status_badge"
            status: badgeState === "archive" ? ui.ds4.status.DEFAULT : ui.ds4.status.ATTENTION
            text: {
                if (badgeState === "offline")
                    return qsTrId("offline")
                if (badgeState === "live")
                    return qsTrId("live_view_button")
                if (badgeState === "archive")
                    return controls.archiveStore.positionString ?? ""
                return ""
            }
            visible: controls.badge.shown && text !== ""
        }
    }

    Row {
        id: bottomRow
        objectName: "bottomRow"

        property int archiveButtonsCount: 7

        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.margins: controls.buttonMargin
        spacing: 4

        BarButton {
            id: ptzButton

            part: "ptzButton"
            suffix: "ptz"
            icon: ui.icons.PTZ.M
            onClicked: controls.store.ptzMode = !controls.store.ptzMode
        }

        BarButton {
            id: microphoneButton

            part: "microphoneButton"
            suffix: "microphone"
            icon: controls.store && controls.store.muteMicrophone ? ui.icons.Mic.M : ui.icons.MicFilled.M
            onClicked: controls.store.toggleMicro()
        }

        BarButton {
            id: playPauseButton

            part: "playPauseButton"
            suffix: "play_pause"
            icon: controls.archiveStore && controls.archiveStore.isPlaying ? ui.icons.Pause.M : ui.icons.Start.M
            onClicked: controls.archiveStore.togglePlay()
        }

        BarButton {
            id: prevButton

            part: "prevButton"
            suffix: "prev"
            icon: ui.icons.Prev.M
            onClicked: controls.archiveStore.jumpToPreviousActivityBorder()
        }

        BarButton {
            id: nextButton

            part: "nextButton"
            suffix: "next"
            icon: ui.icons.Next.M
            onClicked: controls.archiveStore.jumpToNextActivityBorder()
        }

        BarButton {
            id: speedButton

            part: "speedButton"
            suffix: "speed"
            text: controls.archiveStore ? Rules.speedNumber(controls.archiveStore.playSpeed) + "X" : ""
            onClicked: speedSheetAction.open()

            ChoiceSheet {
                id: speedSheetAction
                objectName: "speedSheetAction"

                dropsUp: true
                title: qsTrId("video_playback_speed")
                options: Rules.speedOptions(controls.archiveStore)
                onOptionSelected: index => {
                    const choice = Rules.speedChoice(options[index], controls.archiveStore)
                    if (choice.iFramesOnly !== undefined)
                        controls.archiveStore.iFramesOnly = choice.iFramesOnly
                    else
                        controls.archiveStore.playSpeed = choice.playSpeed
                }
            }

            SpeedKey { key: "1" }
            SpeedKey { key: "2" }
            SpeedKey { key: "3" }
            SpeedKey { key: "4" }
            SpeedKey { key: "5" }
            SpeedKey { key: "6" }
        }

        BarButton {
            id: filterButton

            part: "filterButton"
            suffix: "filter"
            icon: ui.icons[Rules.filterIcon(controls.archiveStore)].M
            onClicked: controls.openFilterPopup()
        }

        BarButton {
            id: exportButton

            part: "exportButton"
            suffix: "export"
            icon: ui.icons.Download.M
            onClicked: controls.openExport()
        }

        BarButton {
            id: screenshotButton

            part: "screenshotButton"
            suffix: "screenshot"
            icon: ui.icons.Photo.M
            onClicked: controls.openSaveScreenShotDialog()
        }

        BarButton {
            id: reportButton

            part: "reportButton"
            suffix: "report"
            icon: ui.icons.ReportProblem.M
            onClicked: controls.archiveStore.openReportPopup()
        }
    }

    BarButton {
        id: moreActions

        part: "moreActions"
        suffix: "more_actions"
        anchors.bottom: bottomRow.bottom
        anchors.left: bottomRow.right
        anchors.leftMargin: 4
        icon: ui.icons.MoreActions.M
        onClicked: moreActionsPopup.open()

        Controls.Popup {
            id: moreActionsPopup
            objectName: "moreActionsPopup"

            readonly property var entries: Rules.overflowEntries(controls.inputs)

            width: 240
            padding: 0
            x: 0
            y: -height
            closePolicy: Controls.Popup.CloseOnEscape | Controls.Popup.CloseOnPressOutside

            background: Rectangle {
                color: ui.ds4.bg.highest
                radius: 8
            }

            contentItem: Column {
                id: moreActionsColumn

                OverflowEntry {
                    entry: 0
                    text: qsTrId("video_playback_speed") + " - "
                          + (controls.archiveStore ? Rules.speedNumber(controls.archiveStore.playSpeed) : "") + "x"
                    onClicked: {
                        moreActionsPopup.close()
                        speedSheetAction.open()
                    }
                }

                OverflowEntry {
                    entry: 1
                    icon: ui.icons[Rules.filterIcon(controls.archiveStore)].S
                    text: qsTrId("camera_more_filter")
                    onClicked: {
                        moreActionsPopup.close()
                        controls.openFilterPopup()
                    }
                }

                OverflowEntry {
                    entry: 2
                    icon: ui.icons.Download.S
                    text: qsTrId("camera_more_export")
                    onClicked: {
                        moreActionsPopup.close()
                        controls.openExport()
                    }
                }

                OverflowEntry {
                    entry: 3
                    icon: ui.icons.Photo.S
                    text: qsTrId("camera_more_screenshot")
                    onClicked: {
                        moreActionsPopup.close()
                        controls.openSaveScreenShotDialog()
                    }
                }
            }
        }
    }

    Row {
        id: bottomRowRight
        objectName: "bottomRowRight"

        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.margins: controls.buttonMargin
        spacing: 4
        visible: controls.table.bottomRowRight.shown

        BarButton {
            id: calendarButton

            part: "calendarButton"
            suffix: "calendar"
            icon: ui.icons.Calendar.M
            onClicked: controls.store.openCalendarPopup()
        }

        BarButton {
            id: changeModeButton

            part: "changeModeButton"
            suffix: "change_mode"
            icon: ui.icons.Uptime.M
            onClicked: {
                if (controls.store.mode === "live")
                    controls.store.openArchive()
                else
                    controls.store.openLive()
            }
        }

        BarButton {
            id: infoButton

            property bool active: false

            part: "infoButton"
            suffix: "info"
            icon: ui.icons.Info.M
            isActive: active
            onClicked: {
                active = !active
                controls.infoButtonClicked(active)
            }
        }
    }
}
