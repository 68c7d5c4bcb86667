import QtQuick
import QtTest
import videowall
import "../bench"
import "qrc:/qt/qml/videowall/views/wall_rules.js" as Rules

// The toolbar: the controls each mode shows, their accessible names, the two menus and the
// camera-settings request.
ViewBench {
    id: bench

    FakeToolbarStore { id: fakeToolbarStore }

    Component {
        id: toolbarComponent

        VideoWallToolbar {
            availableVideoPlaybackSpeeds: []
            hasSoundAccess: true
            isFilterApplied: false
            isSoundEnabled: true
            mode: ({ name: "welcome" })
            showArchiveControls: false
            toolbarStore: fakeToolbarStore
            videoPlaybackSpeed: 1.0
            isCameraSettingsAvailable: false
        }
    }

    // Each control by its object name, with the accessible prefix it must carry.
    readonly property var controls: ({
        newLayoutButton: "videowall_toolbar_new_layout_button",
        backButton: "videowall_toolbar_back_button",
        divider: "",
        cameraSettingsButton: "videowall_toolbar_camera_settings_button",
        exportText: "videowall_toolbar_export_text",
        createSlideshowButton: "videowall_toolbar_create_slideshow_button",
        slideshowSettingsButton: "videowall_toolbar_slideshow_settings_button",
        startStopSlideshowButton: "videowall_toolbar_start_stop_slideshow_button",
        editSlideshowButton: "videowall_toolbar_edit_slideshow_button",
        layoutSettingsButton: "videowall_toolbar_layout_settings_button",
        unsavedChangesButton: "videowall_toolbar_unsaved_changed_button",
        videoPlaybackSpeedButton: "videowall_toolbar_layout_playback_speed_button",
        filterButton: "videowall_toolbar_layout_filter_button",
        globalSoundButton: "videowall_toolbar_global_sound_button",
        slideshowsToggle: "videowall_toolbar_toggle_slideshow_button",
        cameraBarToggle: "videowall_toolbar_toggle_cambar_button"
    })

    SignalSpy { id: spy }

    TestCase {
        name: "VideoWallToolbar"
        when: windowShown

        function make(properties) {
            return createTemporaryObject(toolbarComponent, window, properties)
        }

        function visibleControls(toolbar) {
            const shown = []
            for (const name in bench.controls) {
                const control = findChild(toolbar, name)
                verify(control !== null, name)
                if (control.visible)
                    shown.push(name)
            }
            return shown.sort().join(",")
        }

        function test_visibleControls_data() {
            const sound = "globalSoundButton"
            const rows = [
                { tag: "welcome", mode: { name: "welcome" },
                  shown: ["newLayoutButton", sound, "slideshowsToggle", "cameraBarToggle"] },
                { tag: "wall live, saved", mode: { name: "wall", hasUnsavedChanges: false },
                  shown: ["newLayoutButton", "divider", "layoutSettingsButton", sound, "slideshowsToggle",
                          "cameraBarToggle"] },
                { tag: "wall archive, unsaved", mode: { name: "wall", hasUnsavedChanges: true }, archive: true,
                  shown: ["newLayoutButton", "divider", "layoutSettingsButton", "unsavedChangesButton",
                          "videoPlaybackSpeedButton", "filterButton", sound, "slideshowsToggle", "cameraBarToggle"] },
                { tag: "wall without the key", mode: { name: "wall" },
                  shown: ["newLayoutButton", "divider", "layoutSettingsButton", sound, "slideshowsToggle",
                          "cameraBarToggle"] },
                { tag: "expanded, settings", mode: { name: "expanded" }, cameraSettings: true, archive: true,
                  shown: ["backButton", "cameraSettingsButton", sound, "cameraBarToggle"] },
                { tag: "expanded, no settings", mode: { name: "expanded" },
                  shown: ["backButton", sound, "cameraBarToggle"] },
                { tag: "export", mode: { name: "export" }, archive: true, cameraSettings: true,
                  shown: ["backButton", "divider", "exportText", sound] },
                { tag: "slideshow empty", mode: { name: "slideshow_empty" },
                  shown: ["backButton", "divider", "createSlideshowButton", "slideshowSettingsButton", sound] },
                { tag: "slideshow grid", mode: { name: "slideshow_grid" },
                  shown: ["backButton", "divider", "createSlideshowButton", "slideshowSettingsButton", sound] },
                { tag: "slideshow on the wall", mode: { name: "slideshow_videowall", isPlaying: true, expanded: false },
                  shown: ["backButton", "divider", "startStopSlideshowButton", "editSlideshowButton", sound] },
                { tag: "slideshow, cell expanded", mode: { name: "slideshow_videowall", expanded: true },
                  shown: ["backButton", "divider", sound] },
                { tag: "no sound access", mode: { name: "welcome" }, noSound: true,
                  shown: ["newLayoutButton", "slideshowsToggle", "cameraBarToggle"] }
            ]
            return rows
        }

        function test_visibleControls(data) {
            const toolbar = make({ mode: data.mode, showArchiveControls: data.archive === true,
                                   isCameraSettingsAvailable: data.cameraSettings === true,
                                   hasSoundAccess: data.noSound !== true })
            compare(visibleControls(toolbar), data.shown.slice().sort().join(","))
        }

        function test_accessibleNames() {
            const toolbar = make({})
            compare(toolbar.Accessible.name, "videowall_toolbar_area")
            compare(toolbar.Accessible.role, Accessible.ToolBar)
            for (const name in bench.controls) {
                const control = findChild(toolbar, name)
                if (name === "divider") {
                    compare(control.Accessible.name, "divider")
                    compare(control.Accessible.role, Accessible.Separator)
                } else {
                    compare(control.accessiblePrefix, bench.controls[name], name)
                }
            }
            compare(findChild(toolbar, "unsavedChangesSheetAction").accessiblePrefix,
                    "videowall_toolbar_unsaved_changes_sheet_action")
            compare(findChild(toolbar, "videoPlaybackSheetAction").accessiblePrefix, "")
            compare(toolbar.height, 52)
        }

        function test_startStopFollowsPlaying_data() {
            return [
                { tag: "playing", isPlaying: true, text: "stop", icon: ui.icons.Stop.S },
                { tag: "stopped", isPlaying: false, text: "start", icon: ui.icons.Start.S },
                { tag: "key missing", isPlaying: undefined, text: "start", icon: ui.icons.Start.S }
            ]
        }

        function test_startStopFollowsPlaying(data) {
            const mode = { name: "slideshow_videowall" }
            if (data.isPlaying !== undefined)
                mode.isPlaying = data.isPlaying
            const button = findChild(make({ mode: mode }), "startStopSlideshowButton")
            compare(button.text, data.text)
            compare(String(button.icon), data.icon)
        }

        function test_clicksEmitSignals_data() {
            return [
                { tag: "new layout", mode: { name: "wall" }, control: "newLayoutButton", signal: "newLayoutClicked" },
                { tag: "back", mode: { name: "export" }, control: "backButton", signal: "backClicked" },
                { tag: "create slideshow", mode: { name: "slideshow_grid" }, control: "createSlideshowButton",
                  signal: "createSlideshowClicked" },
                { tag: "slideshow settings", mode: { name: "slideshow_empty" }, control: "slideshowSettingsButton",
                  signal: "slideshowsSettingsClicked" },
                { tag: "start/stop", mode: { name: "slideshow_videowall" }, control: "startStopSlideshowButton",
                  signal: "startStopSlideshowClicked" },
                { tag: "edit slideshow", mode: { name: "slideshow_videowall" }, control: "editSlideshowButton",
                  signal: "editSlideshowClicked" },
                { tag: "layout settings", mode: { name: "wall" }, control: "layoutSettingsButton",
                  signal: "layoutSettingsClicked" },
                { tag: "filter", mode: { name: "wall" }, control: "filterButton", signal: "filterButtonClicked" },
                { tag: "sound", mode: { name: "wall" }, control: "globalSoundButton", signal: "soundButtonClicked" },
                { tag: "slideshows", mode: { name: "wall" }, control: "slideshowsToggle",
                  signal: "slideshowsButtonClicked" },
                { tag: "camera bar", mode: { name: "welcome" }, control: "cameraBarToggle",
                  signal: "toggleSidebarClicked" }
            ]
        }

        function test_clicksEmitSignals(data) {
            const toolbar = make({ mode: data.mode, showArchiveControls: true })
            spy.clear()
            spy.target = toolbar
            spy.signalName = data.signal
            mouseClick(findChild(toolbar, data.control))
            compare(spy.count, 1)
        }

        function test_cameraSettingsCallsTheStore() {
            fakeToolbarStore.log.clear()
            const toolbar = make({ mode: { name: "expanded", spaceLocator: "space-1", primaryEdgeID: "edge-1",
                                           primaryChannelGUID: "channel-1" },
                                   isCameraSettingsAvailable: true })
            mouseClick(findChild(toolbar, "cameraSettingsButton"))
            compare(fakeToolbarStore.log.names(), "openCameraSettingsPopup")
            compare(fakeToolbarStore.log.lastArgs("openCameraSettingsPopup"), ["space-1", "edge-1", "channel-1"])
        }

        function test_speedText_data() {
            return [
                { tag: "normal", speed: 1.0, text: "video_playback_speed - 1X" },
                { tag: "half", speed: 0.5, text: "video_playback_speed - 0.5X" },
                { tag: "double", speed: 2.0, text: "video_playback_speed - 2X" },
                { tag: "one and a half", speed: 1.5, text: "video_playback_speed - 1.5X" },
                { tag: "sixteen", speed: 16, text: "video_playback_speed - 16X" }
            ]
        }

        function test_speedText(data) {
            compare(Rules.speedButtonText("video_playback_speed", data.speed), data.text)
            const toolbar = make({ mode: { name: "wall" }, showArchiveControls: true, videoPlaybackSpeed: data.speed })
            compare(findChild(toolbar, "videoPlaybackSpeedButton").text, data.text)
        }

        function test_speedEntryParse_data() {
            return [
                { tag: "normal", entry: "normal_speed", speed: 1.0 },
                { tag: "half", entry: "0.5x", speed: 0.5 },
                { tag: "double", entry: "2.0x", speed: 2.0 },
                { tag: "eight", entry: "8.0x", speed: 8.0 }
            ]
        }

        function test_speedEntryParse(data) {
            compare(Rules.speedOfEntry(data.entry, "normal_speed"), data.speed)
        }

        function test_speedMenu() {
            const speeds = [{ playingSpeed: "0.5x" }, { playingSpeed: "1.0x" }, { playingSpeed: "2.0x" }]
            const toolbar = make({ mode: { name: "wall" }, showArchiveControls: true, videoPlaybackSpeed: 0.5,
                                   availableVideoPlaybackSpeeds: speeds })
            const sheet = findChild(toolbar, "videoPlaybackSheetAction")
            compare(sheet.options.map(o => o.text), ["0.5x", "normal_speed", "2.0x"])
            compare(sheet.options.map(o => o.isSelected), [true, false, false])
            spy.clear()
            spy.target = toolbar
            spy.signalName = "updateVideoPlaybackSpeed"
            mouseClick(findChild(toolbar, "videoPlaybackSpeedButton"))
            tryCompare(sheet, "opened", true)
            verify(findChild(toolbar, "videoPlaybackSpeedButton").showPress)
            sheet.optionSelected(1)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 1.0)
            sheet.optionSelected(2)
            compare(spy.signalArguments[1][0], 2.0)
        }

        function test_emptySpeedListGivesAnEmptyMenu() {
            const toolbar = make({ mode: { name: "wall" }, showArchiveControls: true })
            compare(findChild(toolbar, "videoPlaybackSheetAction").options.length, 0)
        }

        function test_speedMenuClosesWhenAllPlayLive() {
            const toolbar = make({ mode: { name: "wall" }, showArchiveControls: true,
                                   availableVideoPlaybackSpeeds: [{ playingSpeed: "1.0x" }] })
            const sheet = findChild(toolbar, "videoPlaybackSheetAction")
            mouseClick(findChild(toolbar, "videoPlaybackSpeedButton"))
            tryCompare(sheet, "opened", true)
            toolbar.showArchiveControls = false
            tryCompare(sheet, "visible", false)
            verify(!findChild(toolbar, "videoPlaybackSpeedButton").visible)
        }

        function openUnsavedMenu(toolbar) {
            const button = findChild(toolbar, "unsavedChangesButton")
            tryCompare(button, "visible", true)
            mouseClick(button)
            const sheet = findChild(toolbar, "unsavedChangesSheetAction")
            tryCompare(sheet, "opened", true)
            return sheet
        }

        function test_unsavedMenuEntries_data() {
            return [
                { tag: "undo", index: 0, signal: "undoClicked", staysOpen: true },
                { tag: "redo", index: 1, signal: "redoClicked", staysOpen: true },
                { tag: "save", index: 2, signal: "saveChangesClicked", staysOpen: false },
                { tag: "save as", index: 3, signal: "saveAsChangesClicked", staysOpen: false },
                { tag: "discard", index: 4, signal: "resetChangesClicked", staysOpen: false }
            ]
        }

        function test_unsavedMenuEntries(data) {
            const toolbar = make({ mode: { name: "wall", hasUnsavedChanges: true, canUndo: true, canRedo: true } })
            const sheet = openUnsavedMenu(toolbar)
            compare(sheet.closeOnOptionSelect, false)
            compare(sheet.options.map(o => o.text),
                    ["undo", "redo", "save_changes", "save_new_layout", "discard_changes_button"])
            compare(sheet.options[4].status, ui.ds4.status.ATTENTION)
            spy.clear()
            spy.target = toolbar
            spy.signalName = data.signal
            mouseClick(bench.findOption(sheet, data.index))
            tryCompare(spy, "count", 1)
            if (data.staysOpen) {
                wait(300)
                verify(sheet.visible)
            } else {
                tryCompare(sheet, "visible", false)
            }
        }

        function test_undoRedoFollowTheMode_data() {
            return [
                { tag: "neither", canUndo: false, canRedo: false },
                { tag: "undo only", canUndo: true, canRedo: false },
                { tag: "redo only", canUndo: false, canRedo: true }
            ]
        }

        function test_undoRedoFollowTheMode(data) {
            const toolbar = make({ mode: { name: "wall", hasUnsavedChanges: true, canUndo: data.canUndo,
                                           canRedo: data.canRedo } })
            const sheet = findChild(toolbar, "unsavedChangesSheetAction")
            compare(sheet.options[0].isEnabled, data.canUndo)
            compare(sheet.options[1].isEnabled, data.canRedo)
        }

        // Leaving the wall (a cell expands) hides the button and closes its open menu.
        function test_unsavedMenuClosesWhenTheModeLeavesTheWall() {
            const toolbar = make({ mode: { name: "wall", hasUnsavedChanges: true } })
            const sheet = openUnsavedMenu(toolbar)
            toolbar.mode = { name: "expanded" }
            tryCompare(sheet, "visible", false)
            tryVerify(() => !findChild(toolbar, "unsavedChangesButton").visible)
        }

        // Changes going while the menu is open close it and fade the button over the menu's time;
        // with the menu closed the button goes at once.
        function test_unsavedButtonFades() {
            const toolbar = make({ mode: { name: "wall", hasUnsavedChanges: true } })
            const button = findChild(toolbar, "unsavedChangesButton")
            compare(button.opacity, 1.0)
            toolbar.mode = { name: "wall", hasUnsavedChanges: false }
            compare(button.opacity, 0.0)
            verify(!button.visible)
            toolbar.mode = { name: "wall", hasUnsavedChanges: true }
            compare(button.opacity, 1.0)
            const sheet = openUnsavedMenu(toolbar)
            verify(button.showPress)
            toolbar.mode = { name: "wall", hasUnsavedChanges: false }
            verify(button.visible)
            verify(button.opacity > 0)
            tryCompare(sheet, "visible", false)
            tryCompare(button, "opacity", 0.0)
            verify(!button.visible)
            verify(!button.showPress)
        }
    }

    // An option row of a sheet by its position.
    function findOption(sheet, index) {
        const rows = []
        const walk = item => {
            if (item.Accessible && item.Accessible.name === sheet.accessiblePrefix + "_sheet_action_option_" + index + "_area")
                rows.push(item)
            for (let i = 0; i < item.children.length; ++i)
                walk(item.children[i])
        }
        walk(sheet.contentItem)
        return rows[0]
    }
}
