import QtQuick
import QtQuick.Controls
import QtTest
import videowall
import "../bench"
import "../../Lumora/support/helpers.js" as H

// The video-wall base on fake stores: the body and toolbar it shows, the unsaved-changes guard of
// every action that leaves the selected tab, the back button, the layout popup's state machine,
// save as, and the keyboard shortcuts.
ViewBench {
    id: bench

    Component {
        id: wallWindowComponent

        FakeWindow {
            width: 1280
            height: 800
            store: FakeWallStore {}
        }
    }

    Component {
        id: baseComponent

        VideoWallBase {
            anchors.fill: parent
            isSideBarResizing: false
        }
    }

    Component {
        id: searchStoreComponent

        FakeSearchLayoutStore {}
    }

    Component {
        id: exportPlayerComponent

        QtObject {
            property string visibility: "expanded"
            property QtObject exportStore: QtObject {
                property bool exportMode: true
            }
        }
    }

    TestCase {
        id: testCase

        name: "VideoWallBase"
        when: windowShown

        property var wallWindow: null
        property var base: null

        // A base in a window whose store has these tab names, with unsaved changes or not.
        function make(tabNames, unsaved) {
            wallWindow = createTemporaryObject(wallWindowComponent, bench)
            const store = wallWindow.store
            store.setTabNames(tabNames)
            store.unsavedChanges = unsaved === true
            store.tabStore.hasUnsavedChanges = unsaved === true
            const base = createTemporaryObject(baseComponent, wallWindow, {
                store: store, window: wallWindow, popupRegistry: wallWindow.popupRegistry })
            verify(base !== null)
            waitForRendering(base)
            store.log.clear()
            base.forceActiveFocus()
            testCase.base = base
            return base
        }

        function storeCalls() {
            return wallWindow.store.log.calls.filter(call => call.name !== "hasUnsavedChanges")
                .map(call => call.args.length > 0 ? call.name + "(" + call.args.join(",") + ")" : call.name).join(",")
        }

        function toolbarControl(base, name) {
            return findChild(base, name)
        }

        function unsavedDialog() {
            return wallWindow.popupRegistry.unsavedChangesPopup
        }

        // The slideshow popup that the base made and that is open, or null.
        function slideshowPopup() {
            const popup = findChild(testCase.base, "createSlideshowPopup")
            return popup && popup.opened ? popup : null
        }

        function closeSlideshowPopup() {
            const popup = slideshowPopup()
            verify(popup)
            let gone = false
            popup.Component.destruction.connect(() => gone = true)
            popup.close()
            tryVerify(() => gone)
        }

        // Slideshow mode shows the welcome panel without slideshows and their grid with some; each
        // opens the slideshow popup its way.
        function test_slideshowBodies() {
            const base = make(["Main"])
            const slideshowStore = wallWindow.store.slideshowStore
            wallWindow.store.mode = "slideshow"
            compare(base.gridBody.accessiblePrefix, "videowall_base_slideshow_empty")
            slideshowStore.log.clear()
            mouseClick(findChild(base.gridBody, "createSlideshowButton"))
            tryVerify(() => slideshowPopup() !== null)
            compare(slideshowPopup().editSlideshow, false)
            compare(slideshowStore.log.names(), "selectSlideshow")
            compare(slideshowStore.log.lastArgs("selectSlideshow"), [""])
            closeSlideshowPopup()
            compare(slideshowStore.log.names(), "selectSlideshow,resetSlideshow")

            slideshowStore.slideshows.append({ id: "{s}", name: "Night" })
            tryCompare(base.gridBody, "accessiblePrefix", "videowall_base_slideshow_grid")
            const card = H.byName(base.gridBody, "videowall_base_slideshow_grid_0_card_area")
            verify(card)
            slideshowStore.log.clear()
            mouseClick(card, 100, 100)
            compare(slideshowStore.log.names(), "openSlideshow")
            compare(slideshowStore.log.lastArgs("openSlideshow"), ["{s}"])
            mouseMove(card, 120, 100)
            tryVerify(() => H.byName(card, "videowall_base_slideshow_grid_0_card_settings_icon_area").visible)
            slideshowStore.log.clear()
            mouseClick(card, card.width - 28, 28)
            tryVerify(() => slideshowPopup() !== null)
            compare(slideshowPopup().editSlideshow, true)
            compare(slideshowStore.log.lastArgs("selectSlideshow"), ["{s}"])
            closeSlideshowPopup()
        }

        function test_slideshowToolbarOpensThePopups() {
            const base = make(["Main"])
            const slideshowStore = wallWindow.store.slideshowStore
            slideshowStore.slideshows.append({ id: "{s}", name: "Night" })
            wallWindow.store.mode = "slideshow"
            slideshowStore.log.clear()
            mouseClick(findChild(base, "slideshowSettingsButton"))
            let loop = null
            tryVerify(() => (loop = findChild(base, "slideshowLoopPopup")) !== null && loop.opened)
            findChild(loop.contentItem, "intervalPicker").selectCallback(4)
            const save = findChild(loop.contentItem, "saveButton")
            tryCompare(save, "isEnabled", true)
            mouseClick(save)
            compare(slideshowStore.log.lastArgs("setInterval"), [60])
            // Saving closes the popup, which then goes.
            tryVerify(() => findChild(base, "slideshowLoopPopup") === null)

            // On the wall the toolbar edits the open slideshow: no other is selected.
            slideshowStore.isWallMode = true
            slideshowStore.log.clear()
            tryVerify(() => findChild(base, "editSlideshowButton").visible)
            mouseClick(findChild(base, "editSlideshowButton"))
            tryVerify(() => slideshowPopup() !== null)
            compare(slideshowPopup().editSlideshow, true)
            compare(slideshowStore.log.count("selectSlideshow"), 0)
            closeSlideshowPopup()
        }

        function test_bodyAndToolbar_data() {
            return [
                { tag: "tabs", tabs: ["Main", "Yard"], body: "videowall_base_grid", mode: "wall", tabBar: true },
                { tag: "no tabs", tabs: [], body: "videowall_grid_empty", mode: "welcome", tabBar: false }
            ]
        }

        function test_bodyAndToolbar(data) {
            const base = make(data.tabs)
            compare(base.Accessible.name, "videowall_base")
            compare(base.gridBody.accessiblePrefix, data.body)
            const toolbar = findChild(base, "toolBar")
            compare(toolbar.mode.name, data.mode)
            compare(findChild(base, "tabBarLoader").visible, data.tabBar)
            verify(base.showCamBar)
            // The names an accessibility client finds on the wall.
            verify(H.byName(base, "videowall_toolbar_area").visible)
            verify(H.byName(base, "videowall_toolbar_new_layout_button_button_area").visible)
            verify(!findChild(base, "backButton").visible)
            wallWindow.store.isFullscreenVideo = true
            verify(!toolbar.visible)
        }

        function test_expandedBodyGivesTheToolbarItsMode() {
            const base = make(["Main"])
            base.gridBody.expandCell({ playerStore: {}, spaceLocator: "space-1", primaryEdgeID: "edge-1",
                                       primaryChannelGUID: "channel-1", isCameraSettingsAvailable: true })
            const toolbar = findChild(base, "toolBar")
            compare(toolbar.mode, { name: "expanded", spaceLocator: "space-1", primaryEdgeID: "edge-1",
                                    primaryChannelGUID: "channel-1" })
            verify(toolbar.isCameraSettingsAvailable)
            base.gridBody.setCellMode("export")
            compare(toolbar.mode.name, "export")
        }

        // Each guarded action with its way in: clicks, keys or the tab bar.
        function runAction(base, action) {
            switch (action) {
            case "selectTab": {
                const tab = H.byName(base, "videowall_base_folders_delegate_Yard_folder_area")
                mousePress(tab)
                mouseRelease(tab)
                break
            }
            case "slideshow":
                mouseClick(toolbarControl(base, "slideshowsToggle"))
                break
            case "createLayout":
                mouseClick(toolbarControl(base, "newLayoutButton"))
                break
            case "previousTab":
                keySequence("Alt+Left")
                break
            case "nextTab":
                keySequence("Alt+Right")
                break
            }
        }

        // Columns: action, answer of the dialog (or no changes), the store calls in order.
        function test_guard_data() {
            const rows = []
            const actions = {
                selectTab: { run: "selectedTabIndex(1)", closeFirst: false },
                slideshow: { run: "enterSlideshowMode", closeFirst: false },
                createLayout: { run: "createLayout", closeFirst: true },
                previousTab: { run: "selectNextTab(false)", closeFirst: true },
                nextTab: { run: "selectNextTab(true)", closeFirst: true }
            }
            for (const action in actions) {
                const run = actions[action].run
                rows.push({ tag: action + ", no changes", action: action, unsaved: false, answer: "",
                            calls: run })
                rows.push({ tag: action + ", discard", action: action, unsaved: true, answer: "discard",
                            calls: "discardChanges," + run })
                rows.push({ tag: action + ", save", action: action, unsaved: true, answer: "save",
                            calls: "saveChanges," + run })
                rows.push({ tag: action + ", cancel", action: action, unsaved: true, answer: "cancel", calls: "" })
            }
            return rows
        }

        function test_guard(data) {
            const base = make(["Main", "Yard"], data.unsaved)
            const slideshowStore = wallWindow.store.slideshowStore
            slideshowStore.log.clear()
            const slideshowCalls = () => slideshowStore.log.names()
            const observed = () => {
                let calls = storeCalls()
                if (slideshowCalls() !== "")
                    calls = (calls !== "" ? calls + "," : "") + slideshowCalls()
                if (base.layoutPopupState === VideoWallBase.LayoutPopupState.CreateLayout)
                    calls = (calls !== "" ? calls + "," : "") + "createLayout"
                return calls
            }
            runAction(base, data.action)
            if (!data.unsaved) {
                verify(unsavedDialog() === null)
                compare(observed(), data.calls)
                return
            }
            const dialog = unsavedDialog()
            verify(dialog !== null)
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "unsaved_layout_changes_video_wall")
            compare(observed(), "")
            if (data.answer === "cancel") {
                mouseClick(H.byName(dialog.contentItem, "unsaved_changes_dialog_third_button_button_area"))
            } else {
                const calls = []
                const name = data.answer === "discard" ? "unsaved_changes_dialog_first_button_button_contained_area"
                                                       : "unsaved_changes_dialog_second_button_button_area"
                mouseClick(H.byName(dialog.contentItem, name))
            }
            tryVerify(() => unsavedDialog() === null)
            compare(observed(), data.calls)
        }

        // The press on another tab opens the dialog; the release that follows opens no second one.
        function test_oneDialogPerWindow() {
            const base = make(["Main", "Yard", "Porch"], true)
            let created = 0
            const tab = H.byName(base, "videowall_base_folders_delegate_Yard_folder_area")
            mousePress(tab)
            tryVerify(() => unsavedDialog() !== null)
            const first = unsavedDialog()
            mouseRelease(tab)
            compare(unsavedDialog(), first)
            keySequence("Alt+Right")
            compare(unsavedDialog(), first)
            // The window's own close guard registered a dialog: the base opens none.
            first.close()
            tryVerify(() => unsavedDialog() === null)
            wallWindow.popupRegistry.unsavedChangesPopup = { close: () => {} }
            mouseClick(toolbarControl(base, "newLayoutButton"))
            verify(base.layoutPopupState === VideoWallBase.LayoutPopupState.Deactivated)
            wallWindow.popupRegistry.unsavedChangesPopup = null
        }

        function test_clickOnTheSelectedTabDoesNothing() {
            const base = make(["Main", "Yard"], true)
            mouseClick(H.byName(base, "videowall_base_folders_delegate_Main_folder_area"))
            verify(unsavedDialog() === null)
            compare(storeCalls(), "")
        }

        function test_backInSlideshowMode_data() {
            return [
                { tag: "slideshow on the wall", isWallMode: true, call: "closeWallMode" },
                { tag: "slideshow list", isWallMode: false, call: "closeSlideshowMode" }
            ]
        }

        function test_backInSlideshowMode(data) {
            const base = make([])
            const slideshowStore = wallWindow.store.slideshowStore
            slideshowStore.isWallMode = data.isWallMode
            wallWindow.store.mode = "slideshow"
            slideshowStore.log.clear()
            verify(!base.showCamBar)
            const back = toolbarControl(base, "backButton")
            tryVerify(() => back.visible)
            waitForRendering(base)
            mouseClick(back)
            compare(slideshowStore.log.names(), data.call)
        }

        // Back leaves export first (the cell's export store), then the expansion, then nothing.
        function test_backLeavesExportThenExpansion() {
            const base = make(["Main"])
            const playerStore = exportPlayerComponent.createObject(base)
            base.gridBody.expandCell({ playerStore: playerStore, primaryEdgeID: "edge-1", primaryChannelGUID: "channel-1" })
            base.gridBody.setCellMode("export")
            const back = toolbarControl(base, "backButton")
            waitForRendering(base)
            mouseClick(back)
            verify(!playerStore.exportStore.exportMode)
            verify(base.gridBody.expanded)
            // The grid leaves export mode once the export store has.
            base.gridBody.setCellMode("default")
            waitForRendering(base)
            mouseClick(back)
            verify(!base.gridBody.expanded)
            verify(!back.visible)
            compare(wallWindow.store.slideshowStore.log.names(), "")
        }

        function test_toolbarSignalsReachTheStores() {
            const base = make(["Main"])
            const tabStore = wallWindow.store.tabStore
            const toolbar = findChild(base, "toolBar")
            tabStore.log.clear()
            toolbar.undoClicked()
            toolbar.redoClicked()
            toolbar.saveChangesClicked()
            toolbar.resetChangesClicked()
            toolbar.updateVideoPlaybackSpeed(2.0)
            compare(tabStore.log.names(), "undo,redo,saveChanges,resetChanges,updateVideoPlaybackSpeed")
            compare(tabStore.log.lastArgs("updateVideoPlaybackSpeed"), [2.0])
            mouseClick(toolbarControl(base, "cameraBarToggle"))
            verify(wallWindow.store.isSidebarHidden)
            mouseClick(toolbarControl(base, "cameraBarToggle"))
            verify(!wallWindow.store.isSidebarHidden)
        }

        // The wall's filter: all kinds offered, the store's mask edited from empty when nothing is
        // filtered, playback paused while choosing, the applied mask written to the tab store.
        function test_filterButtonEditsTheTabMask_data() {
            return [
                { tag: "no filter", mask: 0xff, start: 0x01, click: "filter_motion", applied: 0x05 },
                { tag: "a filter", mask: 0x25, start: 0x25, click: "filter_human", applied: 0x05 }
            ]
        }

        function test_filterButtonEditsTheTabMask(data) {
            const base = make(["Main"])
            const tabStore = wallWindow.store.tabStore
            tabStore.videoPlaybackFilterMask = data.mask
            tabStore.log.clear()
            findChild(base, "toolBar").filterButtonClicked()
            let popup = null
            tryVerify(() => (popup = findChild(base, "filterPopup")) !== null && popup.opened)
            compare(popup.checkMask, data.start)
            verify(popup.orvoDevice && popup.displayRing)
            compare(tabStore.log.names(), "videoPlaybackPause")
            mouseClick(findChild(popup.contentItem, data.click))
            mouseClick(findChild(popup.footerItem, "applySelectedButton"))
            compare(tabStore.videoPlaybackFilterMask, data.applied)
            tryVerify(() => findChild(base, "filterPopup") === null)
        }

        // The layout popup: create, then settings while open keeps it, closing deactivates.
        function test_layoutPopupStates() {
            const base = make(["Main", "Yard"])
            const loader = findChild(base, "layoutPopupLoader")
            mouseClick(toolbarControl(base, "newLayoutButton"))
            compare(base.layoutPopupState, VideoWallBase.LayoutPopupState.CreateLayout)
            const popup = loader.item
            verify(popup !== null)
            tryCompare(popup, "opened", true)
            compare(popup.editTab, null)
            compare(popup.tabsCount, 2)
            wallWindow.keyEvents.ctrlCommaKeysSequence()
            compare(base.layoutPopupState, VideoWallBase.LayoutPopupState.LayoutSettings)
            compare(loader.item, popup)
            compare(popup.editTab.name, "Main")
            // The popup now shows the layout's own settings, unchanged.
            compare(popup.nameInput.atomInput.text, "Main")
            verify(!popup.hasChanges)
            popup.close()
            tryCompare(base, "layoutPopupState", VideoWallBase.LayoutPopupState.Deactivated)
            compare(loader.item, null)
        }

        // Control+Comma opens the settings of the wall's layout; a window showing slideshows has none
        // to offer, so there it does nothing.
        function test_ctrlCommaOpensTheSettingsOnlyOnTheWall_data() {
            return [
                { tag: "wall", mode: "wall", wallMode: false, opened: true },
                { tag: "slideshow grid", mode: "slideshow", wallMode: false, opened: false },
                { tag: "slideshow on the wall", mode: "slideshow", wallMode: true, opened: false },
                { tag: "slideshow running", mode: "slideshow", wallMode: true, running: true, opened: false }
            ]
        }

        function test_ctrlCommaOpensTheSettingsOnlyOnTheWall(data) {
            const base = make(["Main", "Yard"])
            const store = wallWindow.store
            store.slideshowStore.isWallMode = data.wallMode
            store.slideshowStore.running = data.running === true
            store.mode = data.mode
            wallWindow.keyEvents.ctrlCommaKeysSequence()
            compare(base.layoutPopupState, data.opened ? VideoWallBase.LayoutPopupState.LayoutSettings
                                                       : VideoWallBase.LayoutPopupState.Deactivated)
            compare(findChild(base, "layoutPopupLoader").item !== null, data.opened)
        }

        // Changed settings go with the grid's unsaved changes in one step, else to the window store.
        function test_layoutUpdateRoute_data() {
            return [
                { tag: "unsaved grid", unsaved: true, tabCalls: "saveChanges", windowCalls: "" },
                { tag: "saved grid", unsaved: false, tabCalls: "", windowCalls: "updateTab" }
            ]
        }

        function test_layoutUpdateRoute(data) {
            const base = make(["Main"], data.unsaved)
            base.openTabSettings()
            const popup = findChild(base, "layoutPopupLoader").item
            wallWindow.store.tabStore.log.clear()
            popup.updateTab({ id: "tab-1", name: "Main", rows: 2, columns: 2 })
            compare(wallWindow.store.tabStore.log.names(), data.tabCalls)
            compare(wallWindow.store.log.calls.filter(c => c.name === "updateTab").map(c => c.name).join(","),
                    data.windowCalls)
            popup.createTab({ name: "New" })
            popup.removeTab("tab-1")
            compare(storeCalls().replace(/\(.*?\)/g, ""), data.windowCalls + (data.windowCalls ? "," : "")
                    + "addTab,removeTab")
        }

        // Save as checks the name it saves: the trimmed one.
        function test_saveAs_data() {
            return [
                { tag: "new name", name: "Porch", saved: "Porch" },
                { tag: "taken", name: "Main", saved: "" },
                { tag: "taken after trimming", name: " Main", saved: "" },
                { tag: "new name, trimmed", name: " Porch ", saved: "Porch" }
            ]
        }

        function test_saveAs(data) {
            const base = make(["Main"])
            base.openSaveAsLayoutPopup()
            let dialog = null
            tryVerify(() => (dialog = H.byName(bench.Overlay.overlay, "videowall_base_save_as_popup_input_field_input_single_line_area")) !== null)
            let input = null
            const findInput = item => {
                if (item.atomInput !== undefined && item.accessiblePrefix === "videowall_base_save_as_popup_input_field")
                    input = item
                for (let i = 0; i < item.children.length; ++i)
                    findInput(item.children[i])
            }
            findInput(bench.Overlay.overlay)
            // A name is typed at once: the field has the keyboard when the dialog shows.
            tryVerify(() => input.atomInput.activeFocus, 5000)
            keyClick("P")
            compare(input.atomInput.text, "P")
            input.atomInput.text = data.name
            mouseClick(H.byName(bench.Overlay.overlay, "videowall_base_save_as_popup_first_button_button_contained_area"))
            if (data.saved === "") {
                compare(input.errorText, "name_already_exists")
                compare(storeCalls(), "")
                keyClick(Qt.Key_Escape)
            } else {
                compare(storeCalls(), "saveTabAs(" + data.saved + ")")
            }
            tryVerify(() => H.byName(bench.Overlay.overlay, "videowall_base_save_as_popup_input_field_input_single_line_area") === null)
        }

        // Columns: sequence, drag, expanded, mode, tab count; the store call expected (or none).
        function test_shortcuts_data() {
            const rows = [
                { tag: "undo", keys: StandardKey.Undo, tabCall: "undo" },
                { tag: "undo while dragging", keys: StandardKey.Undo, drag: true, tabCall: "" },
                { tag: "undo while expanded", keys: StandardKey.Undo, expanded: true, tabCall: "" },
                { tag: "redo", keys: StandardKey.Redo, tabCall: "redo" },
                { tag: "save", keys: StandardKey.Save, tabCall: "saveChanges" },
                { tag: "save while expanded", keys: StandardKey.Save, expanded: true, tabCall: "" },
                { tag: "new", keys: StandardKey.New, state: "createLayout" },
                { tag: "add tab", keys: StandardKey.AddTab, state: "createLayout" },
                { tag: "new while dragging", keys: StandardKey.New, drag: true, state: "" },
                { tag: "new, slideshow on the wall", keys: StandardKey.New, mode: "slideshow", wallMode: true,
                  state: "" },
                { tag: "save as", keys: StandardKey.SaveAs, saveAs: true },
                { tag: "delete", keys: "Ctrl+D", deleteDialog: true },
                { tag: "delete without tabs", keys: "Ctrl+D", tabs: 0, deleteDialog: false },
                { tag: "delete in slideshow mode", keys: "Ctrl+D", mode: "slideshow", deleteDialog: false },
                { tag: "delete while expanded", keys: "Ctrl+D", expanded: true, deleteDialog: false },
                { tag: "back", keys: "Alt+Left", windowCall: "selectNextTab(false)" },
                { tag: "forward", keys: "Alt+Right", windowCall: "selectNextTab(true)" },
                { tag: "forward with one tab", keys: "Alt+Right", tabs: 1, windowCall: "" },
                { tag: "forward while dragging", keys: "Alt+Right", drag: true, windowCall: "" },
                { tag: "left", keys: StandardKey.MoveToPreviousChar, tabCall: "advancePosition(-5000)" },
                { tag: "right", keys: StandardKey.MoveToNextChar, tabCall: "advancePosition(5000)" },
                { tag: "right without tabs", keys: StandardKey.MoveToNextChar, tabs: 0, tabCall: "" },
                { tag: "right while expanded", keys: StandardKey.MoveToNextChar, expanded: true, tabCall: "" },
                { tag: "space", keys: "Space", tabCall: "videoPlaybackTogglePlay" },
                { tag: "space while dragging", keys: "Space", drag: true, tabCall: "" },
                { tag: "space, slideshow running", keys: "Space", mode: "slideshow", wallMode: true, running: true,
                  slideshowCall: "stop" },
                { tag: "space, slideshow stopped", keys: "Space", mode: "slideshow", wallMode: true,
                  slideshowCall: "start" },
                { tag: "escape clears the selection", keys: StandardKey.Cancel, selectionCleared: true },
                { tag: "backspace clears the selection", keys: "Backspace", selectionCleared: true },
                { tag: "escape closes the expansion", keys: StandardKey.Cancel, expanded: true, collapsed: true },
                { tag: "escape keeps an export", keys: StandardKey.Cancel, expanded: true, export: true,
                  collapsed: false },
                { tag: "escape leaves full screen", keys: StandardKey.Cancel, expanded: true, fullscreen: true,
                  collapsed: false, visibility: "expanded" },
                { tag: "escape keeps an export in full screen", keys: StandardKey.Cancel, expanded: true,
                  fullscreen: true, export: true, collapsed: false, visibility: "fullscreen" },
                { tag: "space, slideshow, archive cell selected", keys: "Space", mode: "slideshow", wallMode: true,
                  running: true, archiveCell: true, tabCall: "videoPlaybackTogglePlay", slideshowCall: "" }
            ]
            return rows
        }

        function test_shortcuts(data) {
            const names = ["Main", "Yard", "Porch"].slice(0, data.tabs === undefined ? 2 : data.tabs)
            const base = make(names)
            const store = wallWindow.store
            const tabStore = store.tabStore
            const slideshowStore = store.slideshowStore
            if (data.mode === "slideshow") {
                slideshowStore.isWallMode = data.wallMode === true
                slideshowStore.running = data.running === true
                store.mode = "slideshow"
            }
            let player = null
            if (data.expanded) {
                player = exportPlayerComponent.createObject(base, { visibility: data.fullscreen ? "fullscreen"
                                                                                                : "expanded" })
                base.gridBody.expandCell({ playerStore: player })
                if (data.export)
                    base.gridBody.setCellMode("export")
                store.isFullscreenVideo = data.fullscreen === true
            }
            tabStore.selectedIndex = 1
            if (data.archiveCell)
                base.gridBody.isArchiveCellSelected = true
            wallWindow.isDragging = data.drag === true
            tabStore.log.clear()
            slideshowStore.log.clear()
            store.log.clear()
            if (data.keys === "Backspace")
                keyClick(Qt.Key_Backspace)
            else
                keySequence(data.keys)
            const tabCalls = tabStore.log.calls.map(c => c.args.length ? c.name + "(" + c.args.join(",") + ")" : c.name)
            if (data.tabCall !== undefined)
                compare(tabCalls.join(","), data.tabCall)
            if (data.windowCall !== undefined)
                compare(storeCalls(), data.windowCall)
            if (data.slideshowCall !== undefined)
                compare(slideshowStore.log.names(), data.slideshowCall)
            if (data.state !== undefined)
                compare(base.layoutPopupState === VideoWallBase.LayoutPopupState.CreateLayout ? "createLayout" : "",
                        data.state)
            if (data.saveAs)
                tryVerify(() => H.byName(bench.Overlay.overlay, "videowall_base_save_as_popup_input_field_input_single_line_area") !== null)
            if (data.deleteDialog !== undefined) {
                const found = () => H.byName(bench.Overlay.overlay, "dialog_popup_first_button_contained_area") !== null
                if (data.deleteDialog) {
                    tryVerify(found)
                    tryCompare(H.popupItemOf(H.byName(bench.Overlay.overlay, "dialog_popup_first_button_contained_area"),
                                             bench.Overlay.overlay), "opacity", 1)
                    mouseClick(H.byName(bench.Overlay.overlay, "dialog_popup_first_button_contained_area"))
                    compare(storeCalls(), "removeTab(tab-1)")
                } else {
                    wait(50)
                    verify(!found())
                }
            }
            if (data.selectionCleared)
                compare(tabStore.selectedIndex, -1)
            if (data.collapsed !== undefined)
                compare(base.gridBody.expanded, !data.collapsed)
            if (data.visibility !== undefined)
                compare(player.visibility, data.visibility)
            // What the test opened goes with the base.
            keyClick(Qt.Key_Escape)
            wallWindow.isDragging = false
        }

        // The search button asks the window store for a search store; the popup lives while it does.
        function test_searchPopup() {
            const base = make(["Main", "Yard"])
            mouseClick(findChild(base, "searchButton"))
            compare(storeCalls(), "openSearchLayoutPopup")
            const loader = findChild(base, "searchPopupLoader")
            verify(!loader.active)
            wallWindow.store.searchLayoutStore = searchStoreComponent.createObject(wallWindow)
            tryVerify(() => loader.item !== null && loader.item.opened)
            compare(loader.item.store, wallWindow.store.searchLayoutStore)
            const button = findChild(base, "searchButton")
            const popupRight = loader.item.contentItem.mapToItem(null, loader.item.width, 0).x
            compare(Math.round(popupRight), Math.round(button.mapToItem(null, button.width, 0).x))
            keyClick(Qt.Key_Escape)
            tryCompare(loader.item, "visible", false)
            compare(storeCalls(), "openSearchLayoutPopup,closeSearchLayoutPopup")
        }

        // A press on a slideshow's layout restarts a running interval and selects the layout,
        // without any unsaved-changes question.
        function test_slideshowTabBar_data() {
            return [
                { tag: "running, other layout", running: true, index: 1, calls: "start", selected: 1 },
                { tag: "running, same layout", running: true, index: 0, calls: "start", selected: 0 },
                { tag: "stopped, other layout", running: false, index: 1, calls: "", selected: 1 }
            ]
        }

        function test_slideshowTabBar(data) {
            const base = make(["Layout A", "Layout B"], true)
            const slideshowStore = wallWindow.store.slideshowStore
            slideshowStore.isWallMode = true
            slideshowStore.running = data.running
            wallWindow.store.mode = "slideshow"
            const folders = findChild(base, "slideshowFolders")
            verify(folders !== null)
            verify(findChild(base, "tabBarLoader").visible)
            slideshowStore.log.clear()
            folders.changeCurrentIndexCallback(data.index)
            compare(slideshowStore.log.names(), data.calls)
            compare(wallWindow.store.selectedTabIndex, data.selected)
            verify(unsavedDialog() === null)
        }

        // On the read-only grid of an open slideshow, expanding a cell suspends a running slideshow
        // and closing it resumes; a cell in archive stops it.
        function test_readOnlyGridDrivesTheSlideshow() {
            const base = make(["Layout A"])
            const slideshowStore = wallWindow.store.slideshowStore
            slideshowStore.isWallMode = true
            slideshowStore.running = true
            wallWindow.store.mode = "slideshow"
            const grid = base.gridBody
            verify(grid.readOnlyMode)
            slideshowStore.log.clear()
            grid.expandCell({ playerStore: {} })
            compare(slideshowStore.log.names(), "suspend")
            grid.closeExpanded(grid.state)
            compare(slideshowStore.log.names(), "suspend,start")
            grid.cellEnteredArchiveMode()
            compare(slideshowStore.log.names(), "suspend,start,stop")
            // Stopped: expanding changes nothing.
            grid.expandCell({ playerStore: {} })
            grid.closeExpanded(grid.state)
            compare(slideshowStore.log.names(), "suspend,start,stop")
        }

        function test_toolbarInputsFollowTheStores() {
            const base = make(["Main"])
            const toolbar = findChild(base, "toolBar")
            const tabStore = wallWindow.store.tabStore
            verify(!toolbar.isFilterApplied)
            tabStore.videoPlaybackFilterMask = 0x03
            verify(toolbar.isFilterApplied)
            verify(!toolbar.showArchiveControls)
            tabStore.allPlayersPlayLive = false
            verify(toolbar.showArchiveControls)
            tabStore.hasUnsavedChanges = true
            tabStore.canUndo = true
            compare(toolbar.mode, { name: "wall", hasUnsavedChanges: true, canUndo: true, canRedo: false })
            wallWindow.store.toolbarStore.isGlobalSoundEnabled = true
            verify(toolbar.isSoundEnabled)
            let toggles = 0
            wallWindow.store.toolbarStore.toggleGlobalSound.connect(() => ++toggles)
            toolbar.soundButtonClicked()
            compare(toggles, 1)
        }
    }
}
