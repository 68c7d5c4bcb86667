import QtQuick
import QtQuick.Controls
import QtTest
import videowall
import "../bench"
import "../../Lumora/support/helpers.js" as H

// The controls bar on fake stores: the grid size rule, the status badge, the overflow rule, the
// microphone rule, the hover and open-menu flags, what each button does, its menus, speed keys,
// statistics popup, AI reminder and archive-debug panel, and its names inside a player view.
ViewBench {
    id: bench

    Component {
        id: storeComponent

        FakePlayerStore {
            property string quality: "HQ"
            property bool hasSubStream: true
            property bool hasAccessToSound: true
            property bool hasAccessToPtz: true
            property bool hasAccessToExportArchive: true
            property bool hasMicrophone: true
            property bool muteMicrophone: true
            property bool muteFigures: false
            property var availableSources: [{ type: "primary_source", name: "Front door", edgeID: "edge-1" },
                                            { type: "cloud_archive_source", name: "Cloud", edgeID: "edge-1" }]
            property string edgeID: "edge-1"
            property string sourceType: "primary_source"
            property bool isAutomationControlEnabled: false
            property bool isStatisticsEnabled: false
            property bool hasStatistics: false
            property var videoStatistics: ["fps: 25"]
            property bool isMonoChannel: false
            property bool allPlaybackSpeedsEnabled: false
            property bool isTimelineDebugEnabled: false
            property bool ptzMode: false
            property int ptzFlags: 1
            property string channelName: "Front door"

            function toggleMicro() { log.record("toggleMicro") }
            function muteMicro() { log.record("muteMicro") }
            function openCalendarPopup() { log.record("openCalendarPopup") }
            function selectSource(index) { log.record("selectSource", [index]) }
        }
    }

    Component {
        id: archiveComponent

        FakeArchiveStore {
            property real playSpeed: 1
            property bool iFramesOnly: false
            property var availablePlaybackSpeeds: [{ playingSpeed: "iframesOnly" }, { playingSpeed: "0.5x" },
                                                   { playingSpeed: "1.0x" }, { playingSpeed: "2.0x" }]
            property bool isSimultaneousPlaybackActive: false
            property bool canPlay: true
            property bool canJumpToPreviousActivityBorder: true
            property bool canJumpToNextActivityBorder: true
            property bool isLoading: false
            property bool canReport: true
            property string positionString: "12:30:05"
            property QtObject aiReminderStore: null

            function jumpToPreviousActivityBorder() { log.record("jumpToPreviousActivityBorder") }
            function jumpToNextActivityBorder() { log.record("jumpToNextActivityBorder") }
            function openReportPopup() { log.record("openReportPopup") }
            function openReportPopupAfterAiReminder(isPositive) { log.record("openReportPopupAfterAiReminder", [isPositive]) }
            function setPrePostBuffers(pre, post) { log.record("setPrePostBuffers", [pre, post]) }
        }
    }

    Component {
        id: reminderStoreComponent

        QtObject {
            readonly property CallLog log: CallLog {}

            signal show(string text, color color)
            signal hide

            function showReminder() { log.record("showReminder") }
        }
    }

    Component {
        id: exportStoreComponent

        QtObject {
            property bool isExportModePossible: true
            property bool isCloudExport: false
            readonly property CallLog log: CallLog {}

            signal showSideBar(bool shouldShow)

            function openExport(sideBarIsHidden) { log.record("openExport", [sideBarIsHidden]) }
        }
    }

    Component {
        id: automationStoreComponent

        QtObject {
            property bool isEnabled: true
        }
    }

    Component {
        id: controlsComponent

        VideoControls {
            accessiblePrefix: "cell_video_controls"
            isMuteButtonVisible: true
        }
    }

    Component {
        id: playerComponent

        PlayerView {
            anchors.fill: parent
        }
    }

    Component { id: spyComponent; SignalSpy {} }

    Component {
        id: textFieldComponent

        TextField {
            width: 100
            height: 30
        }
    }

    TestCase {
        name: "VideoControls"
        when: windowShown

        function makeStore(properties) {
            return createTemporaryObject(storeComponent, bench, properties ?? {})
        }

        function makeArchive(properties) {
            return createTemporaryObject(archiveComponent, bench, properties ?? {})
        }

        function archiveStore(properties, archiveProperties) {
            const store = makeStore(Object.assign({ mode: "archive", visibility: "expanded" }, properties ?? {}))
            store.archiveStore = makeArchive(archiveProperties)
            return store
        }

        function makeControls(store, properties) {
            const controls = createTemporaryObject(controlsComponent, window, Object.assign({
                store: store,
                width: 1000,
                height: 600,
                isLikeFullscreen: store.visibility !== "windowed",
                optionalCellSize: Qt.size(400, 300)
            }, properties ?? {}))
            verify(controls !== null)
            return controls
        }

        function part(controls, name) {
            return findChild(controls, name)
        }

        function spy(target, signalName) {
            return createTemporaryObject(spyComponent, bench, { target: target, signalName: signalName })
        }

        function shown(item) {
            return item.visible && item.parent.visible
        }

        // A grid cell: below 160 in either direction the small buttons leave.
        function test_gridSizeRule_data() {
            return [
                { tag: "159x400 archive", mode: "archive", size: Qt.size(159, 400), playPause: false, changeMode: false, screenshot: false },
                { tag: "400x159 live", mode: "live", size: Qt.size(400, 159), playPause: false, changeMode: false, screenshot: false },
                { tag: "160x160 archive", mode: "archive", size: Qt.size(160, 160), playPause: true, changeMode: true, screenshot: false },
                { tag: "160x160 live", mode: "live", size: Qt.size(160, 160), playPause: false, changeMode: true, screenshot: true }
            ]
        }

        function test_gridSizeRule(data) {
            const store = data.mode === "archive" ? archiveStore({ visibility: "windowed" }) : makeStore()
            const controls = makeControls(store, { optionalCellSize: data.size, width: data.size.width,
                                                   height: data.size.height })
            compare(controls.isControlVisibleInGrid, data.size.width >= 160 && data.size.height >= 160)
            compare(shown(part(controls, "playPauseButton")), data.playPause)
            compare(shown(part(controls, "changeModeButton")), data.changeMode)
            compare(shown(part(controls, "screenshotButton")), data.screenshot)
            compare(part(controls, "topRow").visible, false)
        }

        function test_statusBadge() {
            const store = archiveStore({ mode: "live", visibility: "expanded" })
            const controls = makeControls(store)
            const badge = part(controls, "statusBadge")
            compare(badge.text, "live_view_button")
            compare(badge.visible, true)
            compare(badge.status, ui.ds4.status.ATTENTION)
            store.isEdgeSleeping = true
            compare(badge.visible, false)
            store.isChannelOnline = false
            compare(badge.text, "offline")
            compare(badge.visible, true)
            store.mode = "archive"
            compare(badge.text, "12:30:05")
            compare(badge.status, ui.ds4.status.DEFAULT)
            store.archiveStore = null
            compare(badge.visible, false)
            compare(part(controls, "cameraNameBadge").text, "Front door")
        }

        // A camera name as long as a peer cloud may send stays left of the top-right row, elided;
        // a short one keeps its own width.
        function test_longCameraNameStopsBeforeTheTopRow_data() {
            return [
                { tag: "short", name: "Front door", elided: false },
                { tag: "300 characters", name: "Gate ".repeat(60), elided: true },
                { tag: "one word of 400", name: "W".repeat(400), elided: true }
            ]
        }

        function test_longCameraNameStopsBeforeTheTopRow(data) {
            const store = archiveStore({ mode: "live", channelName: data.name })
            const controls = makeControls(store)
            const badge = part(controls, "cameraNameBadge")
            const topRow = part(controls, "topRow")
            verify(shown(topRow))
            compare(badge.text, data.name)
            const badgeRight = badge.mapToItem(controls, badge.width, 0).x
            const rowLeft = topRow.mapToItem(controls, 0, 0).x
            verify(badgeRight <= rowLeft - controls.buttonMargin,
                   "the badge ends at " + badgeRight + ", the top row begins at " + rowLeft)
            const label = Array.from(badge.children).find(child => child.truncated !== undefined)
            compare(label.truncated, data.elided)
            verify(label.x >= 0 && label.x + label.width <= badge.width)
        }

        // An operator-view archive player: the overflow button replaces four buttons while the
        // bottom-right row comes within seven button widths.
        function test_overflowRule_data() {
            return [
                { tag: "narrow", width: 360, more: true },
                { tag: "wide", width: 1000, more: false }
            ]
        }

        function test_overflowRule(data) {
            const store = archiveStore()
            const controls = makeControls(store, { operatorView: true, width: data.width })
            const more = part(controls, "moreActions")
            const right = part(controls, "bottomRowRight")
            compare(controls.moreActionsShown, 8 + 7 * more.width >= right.x)
            compare(more.visible, data.more)
            for (const name of ["speedButton", "filterButton", "exportButton", "screenshotButton"])
                compare(part(controls, name).visible, !data.more, name)
            verify(part(controls, "prevButton").visible)
            compare(more.x, part(controls, "bottomRow").x + part(controls, "bottomRow").width + 4)
        }

        function test_microphoneRule() {
            const store = makeStore({ visibility: "expanded" })
            const controls = makeControls(store)
            verify(part(controls, "microphoneButton").isEnabled)
            store.hasAccessToSound = false
            compare(store.log.count("muteMicro"), 1)
            store.isChannelOnline = false
            compare(store.log.count("muteMicro"), 1)
            store.hasAccessToSound = true
            store.isChannelOnline = true
            compare(store.log.count("muteMicro"), 1)
            store.isCodecSupported = false
            compare(store.log.count("muteMicro"), 2)
        }

        function test_hoverFlag_data() {
            return [
                { tag: "quality counts", name: "qualityButton", hovered: true },
                { tag: "full screen counts", name: "fullscreenButton", hovered: true },
                { tag: "sources does not count", name: "sourcesButton", hovered: false },
                { tag: "a disabled button reports no hover", name: "qualityButton", offline: true, hovered: false }
            ]
        }

        function test_hoverFlag(data) {
            const store = makeStore({ visibility: "expanded", isChannelOnline: !data.offline })
            const controls = makeControls(store)
            const button = part(controls, data.name)
            verify(button.visible)
            mouseMove(button, button.width / 2, button.height / 2)
            tryCompare(controls, "isAnyButtonHovered", data.hovered)
            mouseMove(controls, 500, 300)
            tryCompare(controls, "isAnyButtonHovered", false)
        }

        function test_sheetFlag_data() {
            return [
                { tag: "quality", button: "qualityButton", sheet: "qualitySheetAction" },
                { tag: "objects", button: "figuresButton", sheet: "figuresSheetAction" },
                { tag: "sources", button: "sourcesButton", sheet: "sourcesSheetAction" },
                { tag: "speed", button: "speedButton", sheet: "speedSheetAction" }
            ]
        }

        function test_sheetFlag(data) {
            const store = archiveStore({ hasObjectDetection: true })
            const controls = makeControls(store)
            compare(controls.isSheetActionOpened, false)
            const button = part(controls, data.button)
            mouseClick(button)
            const sheet = part(controls, data.sheet)
            tryCompare(sheet, "opened", true)
            verify(controls.isSheetActionOpened)
            keyClick(Qt.Key_Escape)
            tryCompare(controls, "isSheetActionOpened", false)
        }

        // A menu left open when its button stops acting would still act: it closes.
        function test_menuClosesWithItsButton_data() {
            return [
                { tag: "quality, channel offline", button: "qualityButton", sheet: "qualitySheetAction", off: "isChannelOnline" },
                { tag: "objects, codec unsupported", button: "figuresButton", sheet: "figuresSheetAction", off: "isCodecSupported" },
                { tag: "sources, archive right lost", button: "sourcesButton", sheet: "sourcesSheetAction", off: "hasAccessToArchive" }
            ]
        }

        function test_menuClosesWithItsButton(data) {
            const store = archiveStore({ hasObjectDetection: true })
            const controls = makeControls(store)
            const button = part(controls, data.button)
            verify(button.isEnabled)
            mouseClick(button)
            const sheet = part(controls, data.sheet)
            tryCompare(sheet, "opened", true)
            store[data.off] = false
            compare(button.isEnabled, false)
            tryCompare(sheet, "visible", false)
        }

        function test_sheetPlacement() {
            const store = archiveStore()
            const controls = makeControls(store)
            const quality = part(controls, "qualitySheetAction")
            const qualityButton = part(controls, "qualityButton")
            quality.open()
            tryCompare(quality, "opened", true)
            compare(quality.x, -(quality.width - qualityButton.width))
            compare(quality.y, qualityButton.height + 1)
            quality.close()
            tryCompare(quality, "visible", false)
            const speed = part(controls, "speedSheetAction")
            speed.open()
            tryCompare(speed, "opened", true)
            compare(speed.x, 0)
            compare(speed.y, -(speed.height + 1))
        }

        // Each button's action on a store that allows everything.
        function test_buttonActions_data() {
            return [
                { tag: "PTZ", button: "ptzButton", mode: "live", check: s => s.ptzMode === true },
                { tag: "microphone", button: "microphoneButton", mode: "live", check: s => s.log.count("toggleMicro") === 1 },
                { tag: "play", button: "playPauseButton", check: s => s.archiveStore.log.count("togglePlay") === 1 },
                { tag: "previous", button: "prevButton", check: s => s.archiveStore.log.count("jumpToPreviousActivityBorder") === 1 },
                { tag: "next", button: "nextButton", check: s => s.archiveStore.log.count("jumpToNextActivityBorder") === 1 },
                { tag: "report", button: "reportButton", check: s => s.archiveStore.log.count("openReportPopup") === 1 },
                { tag: "calendar", button: "calendarButton", check: s => s.log.count("openCalendarPopup") === 1 },
                { tag: "to live", button: "changeModeButton", check: s => s.log.names() === "openLive" },
                { tag: "to archive", button: "changeModeButton", mode: "live", check: s => s.log.names() === "openArchive" },
                { tag: "statistics", button: "statsButton", check: s => s.hasStatistics === true },
                { tag: "export", button: "exportButton", check: s => s.exportStore.log.lastArgs("openExport")[0] === true },
                { tag: "sound", button: "muteButton", signal: "soundButtonClicked" },
                { tag: "full screen", button: "fullscreenButton", signal: "changeFullscreenMode" },
                { tag: "filter", button: "filterButton", signal: "openFilterPopup" },
                { tag: "screenshot", button: "screenshotButton", signal: "openSaveScreenShotDialog" },
                { tag: "automation", button: "automationControlButton", mode: "live", signal: "automationControlButtonClicked" }
            ]
        }

        function test_buttonActions(data) {
            const store = archiveStore({ mode: data.mode ?? "archive", hasObjectDetection: true, isStatisticsEnabled: true,
                                         isAutomationControlEnabled: true })
            store.exportStore = createTemporaryObject(exportStoreComponent, bench)
            store.automationControlStore = createTemporaryObject(automationStoreComponent, bench)
            const controls = makeControls(store, { isCamBarHidden: true })
            const signalSpy = data.signal ? spy(controls, data.signal) : null
            const button = part(controls, data.button)
            verify(shown(button), data.button + " shown")
            verify(button.isEnabled, data.button + " enabled")
            mouseClick(button)
            if (signalSpy)
                compare(signalSpy.count, 1)
            else
                verify(data.check(store), store.log.names())
        }

        function test_buttonFaces() {
            const store = archiveStore({}, { playSpeed: 0.5 })
            const controls = makeControls(store)
            compare(part(controls, "speedButton").text, "0.5X")
            store.archiveStore.playSpeed = 1
            compare(part(controls, "speedButton").text, "1X")
            compare(part(controls, "filterButton").icon, ui.icons.Filter.M)
            store.archiveStore.filterMask = 0x05
            compare(part(controls, "filterButton").icon, ui.icons.FilterActive.M)
            compare(part(controls, "sourcesButton").icon, ui.icons.Video.M)
            store.sourceType = "other"
            compare(part(controls, "sourcesButton").icon.toString(), "")
            compare(part(controls, "qualityButton").text, "camera_more_quality_high_short")
            compare(part(controls, "muteButton").icon, ui.icons.VolumeOff.M)
            store.muteAudio = false
            compare(part(controls, "muteButton").icon, ui.icons.Volume.M)
        }

        // The info toggle starts inactive with every appearance of the bar.
        function test_infoButton() {
            const store = archiveStore()
            let controls = makeControls(store, { operatorView: true })
            const clicks = spy(controls, "infoButtonClicked")
            const info = part(controls, "infoButton")
            mouseClick(info)
            mouseClick(info)
            compare(clicks.count, 2)
            compare(clicks.signalArguments[0][0], true)
            compare(clicks.signalArguments[1][0], false)
            mouseClick(info)
            verify(info.isActive)
            controls.destroy()
            controls = makeControls(store, { operatorView: true })
            compare(part(controls, "infoButton").isActive, false)
        }

        function test_menuChoices() {
            const store = archiveStore({ quality: "AQ" })
            const controls = makeControls(store)
            const quality = part(controls, "qualitySheetAction")
            compare(quality.options.length, 3)
            quality.optionSelected(1)
            compare(store.quality, "HQ")
            compare(quality.options.length, 2)
            quality.optionSelected(1)
            compare(store.quality, "LQ")

            const figures = part(controls, "figuresSheetAction")
            figures.optionSelected(1)
            compare(store.muteFigures, true)
            compare(figures.options.map(option => option.isSelected), [false, true])
            figures.optionSelected(0)
            compare(store.muteFigures, false)

            const sources = part(controls, "sourcesSheetAction")
            compare(sources.options.map(option => option.text), ["Front door", "cloud_archive_feature"])
            sources.optionSelected(1)
            compare(store.log.lastArgs("selectSource"), [1])

            const speed = part(controls, "speedSheetAction")
            speed.optionSelected(3)
            compare(store.archiveStore.playSpeed, 2)
            speed.optionSelected(2)
            compare(store.archiveStore.playSpeed, 1)
            speed.optionSelected(0)
            compare(store.archiveStore.iFramesOnly, true)
            compare(store.archiveStore.playSpeed, 1)
            compare(speed.options.map(option => option.isSelected), [true, false, true, false])
        }

        // Columns: key, cloud archive, mono channel, extended speeds, presentation; the speed after the key.
        function test_speedKeys_data() {
            return [
                { tag: "1", key: Qt.Key_1, speed: 0.5 },
                { tag: "2", key: Qt.Key_2, start: 2, speed: 1 },
                { tag: "3", key: Qt.Key_3, speed: 1.5 },
                { tag: "4 on a cloud archive", key: Qt.Key_4, cloud: true, speed: 2 },
                { tag: "5", key: Qt.Key_5, speed: 4 },
                { tag: "6", key: Qt.Key_6, speed: 8 },
                { tag: "5 on a cloud archive", key: Qt.Key_5, cloud: true, speed: 1 },
                { tag: "6 on a mono channel", key: Qt.Key_6, mono: true, speed: 1 },
                { tag: "5 on a cloud archive with extended speeds", key: Qt.Key_5, cloud: true, all: true, speed: 4 },
                { tag: "6 on a mono channel with extended speeds", key: Qt.Key_6, mono: true, all: true, speed: 8 },
                { tag: "4 in live mode", key: Qt.Key_4, mode: "live", speed: 1 },
                { tag: "4 in a grid cell without the pointer", key: Qt.Key_4, visibility: "windowed", speed: 1 },
                { tag: "4 in a hovered grid cell", key: Qt.Key_4, visibility: "windowed", hovered: true, speed: 2 },
                { tag: "4 typed into a text field", key: Qt.Key_4, typing: true, speed: 1 }
            ]
        }

        function test_speedKeys(data) {
            const store = archiveStore({ mode: data.mode ?? "archive", isCloudArchive: !!data.cloud, isMonoChannel: !!data.mono,
                                         allPlaybackSpeedsEnabled: !!data.all, visibility: data.visibility ?? "expanded",
                                         hovered: !!data.hovered },
                                       { playSpeed: data.start ?? 1 })
            const controls = makeControls(store)
            if (data.typing) {
                const field = createTemporaryObject(textFieldComponent, window)
                field.forceActiveFocus()
                keyClick(data.key)
                compare(field.text, "4")
            } else {
                controls.forceActiveFocus()
                keyClick(data.key)
            }
            compare(store.archiveStore.playSpeed, data.speed)
        }

        function test_overflowPopup() {
            const store = archiveStore({ hasAccessToExportArchive: false }, { playSpeed: 1.5 })
            store.exportStore = createTemporaryObject(exportStoreComponent, bench)
            const controls = makeControls(store, { operatorView: true, width: 360 })
            const screenshots = spy(controls, "openSaveScreenShotDialog")
            const more = part(controls, "moreActions")
            verify(more.visible)
            mouseClick(more)
            const popup = part(controls, "moreActionsPopup")
            tryCompare(popup, "opened", true)
            compare(popup.width, 240)
            compare(popup.y, -popup.height)
            const entries = ["speed", "filter", "export", "screenshot"].map(name => findChild(popup.contentItem, "more_" + name))
            compare(entries.map(entry => entry.visible), [true, true, true, true])
            compare(entries.map(entry => entry.isEnabled), [true, true, false, true])
            compare(entries[0].text, "video_playback_speed - 1.5x")
            compare(entries[0].accessiblePrefix, "cell_video_controls_speed")
            mouseClick(entries[3])
            compare(screenshots.count, 1)
            tryCompare(popup, "visible", false)
            mouseClick(more)
            tryCompare(popup, "opened", true)
            mouseClick(entries[0])
            tryCompare(part(controls, "speedSheetAction"), "opened", true)
            compare(popup.visible, false)
        }

        function test_statisticsPopup() {
            const store = archiveStore({ mode: "live", isStatisticsEnabled: true })
            const controls = makeControls(store)
            const loader = part(controls, "statisticsLoader")
            verify(loader.item !== null)
            const popup = loader.item
            compare(popup.opened, false)
            mouseClick(part(controls, "statsButton"))
            compare(store.hasStatistics, true)
            tryCompare(popup, "opened", true)
            compare(popup.x, part(controls, "topRow").width - popup.width)
            compare(popup.y, part(controls, "topRow").height)
            store.hasStatistics = false
            tryCompare(popup, "opened", false)
            store.hasStatistics = true
            tryCompare(popup, "opened", true)
            popup.close()
            tryCompare(store, "hasStatistics", false)
        }

        // The popup does not close by outside clicks: it goes when its button does.
        function test_statisticsCloseWithTheirButton() {
            const store = archiveStore({ mode: "live", isStatisticsEnabled: true })
            const controls = makeControls(store)
            const popup = part(controls, "statisticsLoader").item
            mouseClick(part(controls, "statsButton"))
            tryCompare(popup, "opened", true)
            controls.isLikeFullscreen = false
            verify(!part(controls, "statsButton").visible)
            tryCompare(popup, "opened", false)
            controls.isLikeFullscreen = true
            tryCompare(popup, "opened", true)
        }

        function test_statisticsNeedTheSwitch() {
            const controls = makeControls(makeStore({ visibility: "expanded", isStatisticsEnabled: false }))
            compare(part(controls, "statisticsLoader").item, null)
        }

        function test_reminder() {
            const store = archiveStore()
            store.archiveStore.aiReminderStore = createTemporaryObject(reminderStoreComponent, bench)
            const reminderStore = store.archiveStore.aiReminderStore
            const controls = makeControls(store)
            compare(reminderStore.log.count("showReminder"), 1)
            const reminder = part(controls, "reminder")
            compare(reminder.visible, false)
            reminderStore.show("Was it a <b>person</b>?", "#ff0000")
            tryCompare(reminder, "opened", true)
            verify(controls.isSheetActionOpened)
            compare(reminder.title, "Was it a <b>person</b>?")
            compare(reminder.borderColor, "#ff0000")
            compare(reminder.animationDuration, 500)
            compare(reminder.isSuccess, false)
            compare(reminder.x, controls.width - reminder.width - 8)
            compare(reminder.y, part(controls, "bottomRowRight").y - reminder.height - 24)
            reminder.rightButtonClicked()
            compare(reminder.isSuccess, true)
            compare(store.archiveStore.log.lastArgs("openReportPopupAfterAiReminder"), [true])
            reminderStore.hide()
            tryCompare(reminder, "visible", false)

            reminderStore.show("Again?", "#00ff00")
            tryCompare(reminder, "opened", true)
            compare(reminder.isSuccess, false)
            reminder.leftButtonClicked()
            compare(store.archiveStore.log.lastArgs("openReportPopupAfterAiReminder"), [false])

            // Another archive store closes it without a fade.
            store.archiveStore = makeArchive()
            compare(reminder.animationDuration, 0)
            tryCompare(reminder, "visible", false, 100)
        }

        function test_debugPanel() {
            const store = archiveStore({ isTimelineDebugEnabled: true })
            const controls = makeControls(store)
            const loader = part(controls, "debugPrePostBuffersLoader")
            verify(loader.item !== null)
            compare(loader.y, 40)
            const smart = findChild(loader.item, "smartCheckBox")
            compare(smart.text, "smart")
            compare(smart.checked, true)
            mouseClick(smart)
            compare(store.archiveStore.log.count("toggleSmartBuffer"), 1)
            findChild(loader.item, "postBufferField").text = "250"
            mouseClick(findChild(loader.item, "applyButton"))
            compare(store.archiveStore.log.lastArgs("setPrePostBuffers"), [0, 250])
            verify(controls.activeFocus)
            store.archiveStore = null
            compare(loader.item, null)
        }

        function test_debugPanelNeedsTheSwitch() {
            const controls = makeControls(archiveStore())
            compare(part(controls, "debugPrePostBuffersLoader").item, null)
        }

        // The player view's bar carries the view's prefix; names of one live and one archive cell.
        function test_accessibleNamesInPlayerView_data() {
            return [
                { tag: "live", mode: "live", names: ["_quality", "_mute", "_fullscreen", "_microphone", "_screenshot",
                                                     "_calendar", "_change_mode"] },
                { tag: "archive", mode: "archive", names: ["_quality", "_play_pause", "_prev", "_next", "_speed", "_filter",
                                                           "_screenshot", "_calendar", "_change_mode"] }
            ]
        }

        function test_accessibleNamesInPlayerView(data) {
            const store = data.mode === "archive" ? archiveStore() : makeStore({ visibility: "expanded" })
            const view = createTemporaryObject(playerComponent, window, {
                store: store, parentWindow: window, optionalCellSize: Qt.size(400, 300), disablePlayerAutostart: true
            })
            const prefix = "video_player_edge-1_channel-1_video_controls"
            tryVerify(() => H.byName(view, prefix + "_area") !== null)
            const controls = H.byName(view, prefix + "_area")
            compare(controls.isMuteButtonVisible, true)
            for (const name of data.names) {
                const button = H.byName(view, prefix + name + "_button_contained_rect_medium_area")
                verify(button !== null, name)
                verify(button.visible, name)
            }
            verify(H.byName(view, prefix + "_camera_name_badge_badge_area").visible)
            verify(H.byName(view, prefix + "_camera_status_badge_badge_area").visible)
        }
    }
}
