import QtQuick
import QtQuick.Layouts
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import Lumora.Screens as LumoraScreens
import videowall
import "qrc:/qt/qml/videowall/views/wall_rules.js" as Rules
import "qrc:/qt/qml/videowall/views/dialogs.js" as Dialogs

// The wall of a window beside the camera bar: the toolbar, the tab bar, one body (the tab's grid or
// the empty grid), the layout popups and the wall's keyboard shortcuts. Leaving the selected tab
// with unsaved changes asks first, with at most one dialog per window.
LumoraScreens.ScreenItemResponsive {
    id: base

    enum LayoutPopupState {
        Deactivated = 0,
        CreateLayout = 1,
        LayoutSettings = 2
    }

    required property var store
    required property var window
    required property var popupRegistry
    required property bool isSideBarResizing

    readonly property alias gridBody: bodyLoader.item
    readonly property bool showCamBar: store.mode === "wall"
    property int layoutPopupState: VideoWallBase.LayoutPopupState.Deactivated
    readonly property int tabCount: store.tabs ? store.tabs.count : 0
    readonly property bool archiveShortcutEnabled: !window.isDragging && tabCount > 0
    readonly property int advancePositionStep: 5000

    readonly property var tabStore: store.tabStore
    readonly property var slideshowStore: store.slideshowStore
    readonly property int slideshowCount: slideshowStore && slideshowStore.slideshows
                                          ? slideshowStore.slideshows.count : 0
    readonly property bool isSlideshowWallMode: slideshowStore ? slideshowStore.isWallMode === true : false
    // What the body offers: a body without the member (or no body) yields nothing.
    readonly property bool bodyExpanded: gridBody ? gridBody.expanded === true : false
    readonly property string bodyExpandedCellMode: gridBody && gridBody.expandedCellMode !== undefined
                                                   ? String(gridBody.expandedCellMode) : ""
    readonly property var bodyExpandedCell: gridBody && gridBody.expandedCell ? gridBody.expandedCell : null
    readonly property bool shortcutsEnabled: !window.isDragging && !bodyExpanded
    readonly property string bodyName: Rules.bodyChoice(store.mode, isSlideshowWallMode, slideshowCount, tabCount)

    signal openCreateLayoutPopup
    signal openCreateSlideshowPopup
    signal openSaveAsLayoutPopup

    // Shows the unsaved-changes dialog with the two actions, each handed the dialog.
    function openUnsavedChangesDialog(discardAction, saveAction) {
        if (popupRegistry.unsavedChangesPopup)
            return
        const tabName = store.tabData && store.tabData.name !== undefined ? String(store.tabData.name) : ""
        const dialog = Dialogs.create("qrc:/qt/qml/videowall/popups/UnsavedChangesDialog.qml", base, {
            // Replaced by a function, so that "$" sequences in a tab name stay as typed.
            title: qsTrId("unsaved_layout_changes_video_wall").replace("{0}", () => tabName),
            text: qsTrId("save_or_discard_changes_descr"),
            discardButtonText: qsTrId("discard_changes_button"),
            saveButtonText: qsTrId("save_changes"),
            discardAction: discardAction,
            saveAction: saveAction
        })
        if (!dialog)
            return
        popupRegistry.unsavedChangesPopup = dialog
        dialog.closed.connect(() => {
            if (popupRegistry.unsavedChangesPopup === dialog)
                popupRegistry.unsavedChangesPopup = null
        })
        dialog.open()
    }

    // Runs an action that leaves the selected tab, asking first while it has unsaved changes. The
    // dialog's discard and save run their store call, then the action and the closing in the order
    // the action needs.
    function runGuarded(action, closeBeforeAction) {
        if (!store.hasUnsavedChanges()) {
            action()
            return
        }
        const then = storeCall => dialog => {
            storeCall()
            if (closeBeforeAction) {
                dialog.close()
                action()
            } else {
                action()
                dialog.close()
            }
        }
        openUnsavedChangesDialog(then(() => store.discardChanges()), then(() => store.saveChanges()))
    }

    function openTabSettings() {
        layoutPopupState = VideoWallBase.LayoutPopupState.LayoutSettings
    }

    // Without an id the popup edits the slideshow the store has open on the wall. A popup's parent is
    // an item: the window's content item, over the whole window, as for the slideshow's other popups.
    function openSlideshowSettings(id) {
        const properties = { parent: window.contentItem, store: slideshowStore, editSlideshow: true }
        if (id !== undefined)
            properties.slideshowId = id
        const popup = createSlideshowMultispacePopup.createObject(base, properties)
        if (popup)
            popup.open()
    }

    // The wall offers every kind of event; the popup starts empty when nothing is filtered.
    function openFilterPopup() {
        const mask = tabStore.videoPlaybackFilterMask
        const popup = Dialogs.create("qrc:/qt/qml/videowall/popups/FilterPopup.qml", base, {
            objectName: "filterPopup",
            checkMask: mask === 0xff ? 0x01 : mask,
            orvoDevice: true,
            displayRing: true,
            destructOnClose: false
        })
        if (!popup)
            return
        popup.applyMask.connect(applied => base.tabStore.videoPlaybackFilterMask = applied)
        popup.closed.connect(() => popup.destroy())
        tabStore.videoPlaybackPause()
        popup.open()
    }

    function openSlideshowLoopSettings() {
        const popup = slideshowsSettingsComponent.createObject(base, { parent: window.contentItem })
        if (popup)
            popup.open()
    }

    function selectNextTabGuarded(isForward) {
        if (tabCount < 2)
            return
        runGuarded(() => store.selectNextTab(isForward), true)
    }

    function back() {
        switch (Rules.backStep(bodyExpandedCellMode, bodyExpanded, store.mode, isSlideshowWallMode)) {
        case "exitExportMode":
            gridBody.exitExportMode()
            break
        case "closeExpanded":
            gridBody.closeExpanded(gridBody.state)
            break
        case "closeWallMode":
            slideshowStore.closeWallMode()
            break
        case "closeSlideshowMode":
            slideshowStore.closeSlideshowMode()
            break
        }
    }

    // Escape and Backspace step out of full screen, then out of the expansion, else clear the
    // selection; an export keeps its cell.
    function cancel() {
        if (!gridBody)
            return
        if (store.isFullscreenVideo) {
            if (bodyExpandedCellMode !== "export" && gridBody.closeFullscreen)
                gridBody.closeFullscreen(gridBody.state)
        } else if (bodyExpanded) {
            if (bodyExpandedCellMode !== "export" && gridBody.closeExpanded)
                gridBody.closeExpanded(gridBody.state)
        } else if (gridBody.resetSelector) {
            gridBody.resetSelector()
        }
    }

    function togglePlay() {
        if (isSlideshowWallMode) {
            if (archiveShortcutEnabled && gridBody && gridBody.isArchiveCellSelected === true)
                tabStore.videoPlaybackTogglePlay()
            else if (slideshowStore.running)
                slideshowStore.stop()
            else
                slideshowStore.start()
            return
        }
        tabStore.videoPlaybackTogglePlay()
    }

    function confirmDeleteLayout() {
        const tabId = store.tabData ? store.tabData.id : ""
        const dialog = Dialogs.createDialog(base, {
            title: qsTrId("delete_layout_title"),
            subtitle: qsTrId("delete_layout_descr")
        })
        if (!dialog)
            return
        dialog.primaryButtonData = {
            text: qsTrId("delete"),
            status: ui.ds4.status.ATTENTION,
            action: () => {
                store.removeTab(tabId)
                dialog.close()
            }
        }
        dialog.secondaryButtonData = { text: qsTrId("cancel"), action: () => dialog.close() }
        dialog.open()
    }

    color: Lumora.Style.ds4.bg.base
    accessiblePrefix: "videowall_base"

    onOpenCreateLayoutPopup: runGuarded(() => base.layoutPopupState = VideoWallBase.LayoutPopupState.CreateLayout, true)
    onOpenCreateSlideshowPopup: {
        const popup = createSlideshowMultispacePopup.createObject(base, {
            parent: window.contentItem,
            store: slideshowStore,
            slideshowCount: slideshowCount,
            slideshowId: ""
        })
        if (popup)
            popup.open()
    }
    onOpenSaveAsLayoutPopup: {
        const dialog = saveAsPopupComponent.createObject(base.window)
        if (dialog)
            dialog.open()
    }

    header: Component {
        LumoraScreens.HeaderScreenItem {
            spacing: 0

            VideoWallToolbar {
                id: toolBar

                objectName: "toolBar"
                visible: !base.window.store.isFullscreenVideo
                availableVideoPlaybackSpeeds: base.tabStore.availableVideoPlaybackSpeeds
                hasSoundAccess: true
                isCameraSettingsAvailable: base.bodyExpandedCell
                                           ? base.bodyExpandedCell.isCameraSettingsAvailable === true : false
                isFilterApplied: base.tabStore.videoPlaybackFilterMask !== 0xff
                isSoundEnabled: base.store.toolbarStore.isGlobalSoundEnabled
                mode: Rules.modeMap({
                    mode: base.store.mode,
                    isWallMode: base.isSlideshowWallMode,
                    running: base.slideshowStore ? base.slideshowStore.running : false,
                    suspended: base.slideshowStore ? base.slideshowStore.suspended : false,
                    slideshowCount: base.slideshowCount,
                    tabCount: base.tabCount,
                    expanded: base.bodyExpanded,
                    expandedCellMode: base.bodyExpandedCellMode,
                    expandedCell: base.bodyExpandedCell,
                    hasUnsavedChanges: base.tabStore.hasUnsavedChanges,
                    canUndo: base.tabStore.canUndo,
                    canRedo: base.tabStore.canRedo
                })
                showArchiveControls: !base.tabStore.allPlayersPlayLive
                toolbarStore: base.store.toolbarStore
                videoPlaybackSpeed: base.tabStore.videoPlaybackSpeed

                onBackClicked: base.back()
                onCreateSlideshowClicked: base.openCreateSlideshowPopup()
                onEditSlideshowClicked: base.openSlideshowSettings()
                onFilterButtonClicked: base.openFilterPopup()
                onLayoutSettingsClicked: base.openTabSettings()
                onNewLayoutClicked: base.openCreateLayoutPopup()
                onRedoClicked: base.tabStore.redo()
                onResetChangesClicked: base.tabStore.resetChanges()
                onSaveAsChangesClicked: base.openSaveAsLayoutPopup()
                onSaveChangesClicked: base.tabStore.saveChanges()
                onSlideshowsButtonClicked: base.runGuarded(() => base.slideshowStore.enterSlideshowMode(), false)
                onSlideshowsSettingsClicked: base.openSlideshowLoopSettings()
                onSoundButtonClicked: base.store.toolbarStore.toggleGlobalSound()
                onStartStopSlideshowClicked: {
                    if (base.slideshowStore.running)
                        base.slideshowStore.stop()
                    else
                        base.slideshowStore.start()
                }
                onToggleSidebarClicked: base.store.isSidebarHidden = !base.store.isSidebarHidden
                onUndoClicked: base.tabStore.undo()
                onUpdateVideoPlaybackSpeed: playbackSpeed => base.tabStore.updateVideoPlaybackSpeed(playbackSpeed)
            }

            Loader {
                id: tabBarLoader

                objectName: "tabBarLoader"
                width: parent.width
                visible: base.tabCount > 0 && (base.store.mode === "wall" || base.isSlideshowWallMode)
                sourceComponent: base.store.mode === "wall" ? videowallFolders : slideshowFolders
                onLoaded: height = item.height
            }
        }
    }

    Component {
        id: videowallFolders

        RowLayout {
            height: 40
            spacing: 0

            LumoraControls.Folders {
                objectName: "wallFolders"
                Layout.fillWidth: true
                Layout.preferredHeight: 40
                accessiblePrefix: base.accessiblePrefix + "_folders"
                model: base.store.tabs
                currentIndex: base.store.selectedTabIndex
                dragnDrop: !base.window.underPopup
                changeCurrentIndexCallback: index => {
                    if (index === base.store.selectedTabIndex)
                        return
                    base.runGuarded(() => base.store.selectedTabIndex = index, false)
                }
                moveCallback: (sourceIndex, targetIndex) => base.store.moveTab(sourceIndex, targetIndex)
            }

            Rectangle {
                Layout.preferredWidth: 56
                Layout.preferredHeight: 40
                color: ui.ds4.bg.high

                LumoraControls.ButtonIcon {
                    id: searchButton

                    objectName: "searchButton"
                    anchors.centerIn: parent
                    source: ui.icons.MoreActions.M
                    accessiblePrefix: base.accessiblePrefix + "_search_layout"
                    onClicked: base.store.openSearchLayoutPopup()

                    Loader {
                        objectName: "searchPopupLoader"
                        active: base.store.searchLayoutStore ? true : false
                        sourceComponent: SearchLayoutPopup {
                            // The loader owns it: it goes when the window store drops the search store.
                            destructOnClose: false
                            store: base.store.searchLayoutStore
                            // Popups live in the window's content item: the button's corner is mapped there.
                            x: searchButton.mapToItem(parent, searchButton.width, 0).x - width
                            y: searchButton.mapToItem(parent, 0, searchButton.height + 1).y
                            onClosed: base.store.closeSearchLayoutPopup()
                        }
                    }
                }
            }
        }
    }

    Component {
        id: slideshowFolders

        LumoraControls.Folders {
            objectName: "slideshowFolders"
            accessiblePrefix: base.accessiblePrefix + "_folders"
            model: base.store.tabs
            currentIndex: base.store.selectedTabIndex
            changeCurrentIndexCallback: index => {
                if (base.slideshowStore.running)
                    base.slideshowStore.start()
                if (index !== base.store.selectedTabIndex)
                    base.store.selectedTabIndex = index
            }
        }
    }

    Component {
        id: slideshowsSettingsComponent

        SlideshowLoopSettingsPopup {
            objectName: "slideshowLoopPopup"
            store: base.slideshowStore
            onSaveSpeed: seconds => base.slideshowStore.setInterval(Number(seconds))
        }
    }

    Component {
        id: createSlideshowMultispacePopup

        CreateSlideshowMultiSpacePopup {
            objectName: "createSlideshowPopup"
        }
    }

    Component {
        id: saveAsPopupComponent

        VideoWallDialog {
            height: 248
            isInput: true
            title: qsTrId("create_layout_button")
            label: qsTrId("name_object")
            placeholderText: qsTrId("layout_name_input_tip")
            firstButtonText: qsTrId("save")
            errorMessage: qsTrId("name_already_exists")
            accessiblePrefix: base.accessiblePrefix + "_save_as_popup"
            // The name is saved trimmed, so it is the trimmed name that must be new.
            inputValidator: text => !base.store.tabExists(text.trim())
            inputValueHandler: value => base.store.saveTabAs(value)
        }
    }

    // The body's slot; the layout popup lives here too, so that it takes no room in the row.
    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        Loader {
            id: bodyLoader

            objectName: "bodyLoader"
            anchors.fill: parent
            sourceComponent: {
                switch (base.bodyName) {
                case "wallGrid":
                    return wallGrid
                case "wallEmpty":
                    return wallEmpty
                case "slideshowVideowall":
                    return slideshowVideowall
                case "slideshowGrid":
                    return slideshowGrid
                case "slideshowEmpty":
                    return slideshowEmpty
                }
                return null
            }
        }

        Loader {
            id: layoutPopupLoader

            objectName: "layoutPopupLoader"
            active: base.layoutPopupState !== VideoWallBase.LayoutPopupState.Deactivated
            sourceComponent: CreateLayoutPopup {
                visible: true
                editTab: base.layoutPopupState === VideoWallBase.LayoutPopupState.LayoutSettings ? base.store.tabData : null
                maxGridSize: Qt.size(10, 10)
                tabExistsCallback: name => base.store.tabExists(name)
                tabsCount: base.tabCount

                onClosed: base.layoutPopupState = VideoWallBase.LayoutPopupState.Deactivated
                onCreateTab: data => base.store.addTab(data)
                onRemoveTab: id => base.store.removeTab(id)
                onUpdateTab: data => {
                    if (base.tabStore.hasUnsavedChanges)
                        base.tabStore.saveChanges(data)
                    else
                        base.store.updateTab(data)
                }
            }
        }
    }

    Component {
        id: wallGrid

        VideoWallGrid {
            accessiblePrefix: base.accessiblePrefix + "_grid"
            columns: base.tabStore.columns
            rows: base.tabStore.rows
            model: base.tabStore.cells
            store: base.tabStore
            tabId: base.tabStore.id
            isSideBarResizing: base.isSideBarResizing
            window: base.window
            toolbarStore: base.window.store.toolbarStore

            onLayoutSettingsClick: base.openTabSettings()
            onOpenCameraSettingsPopup: (spaceId, edgeId, channelGUID) =>
                                       base.store.toolbarStore.openCameraSettingsPopup(spaceId, edgeId, channelGUID)
        }
    }

    Component {
        id: slideshowVideowall

        VideoWallGrid {
            columns: base.tabStore.columns
            rows: base.tabStore.rows
            model: base.tabStore.cells
            store: base.tabStore
            tabId: base.tabStore.id
            isSideBarResizing: false
            readOnlyMode: true
            window: base.window
            toolbarStore: base.window.store.toolbarStore

            // Expanding a cell pauses the cycling; closing it resumes.
            onExpandedChanged: {
                if (expanded && base.slideshowStore.running)
                    base.slideshowStore.suspend()
                else if (!expanded && base.slideshowStore.suspended)
                    base.slideshowStore.start()
            }
            onCellEnteredArchiveMode: {
                if (base.slideshowStore.running)
                    base.slideshowStore.stop()
            }
            onLayoutSettingsClick: base.openTabSettings()
            onOpenCameraSettingsPopup: (spaceId, edgeId, channelGUID) =>
                                       base.store.toolbarStore.openCameraSettingsPopup(spaceId, edgeId, channelGUID)
        }
    }

    Component {
        id: slideshowGrid

        SlideshowGridView {
            accessiblePrefix: base.accessiblePrefix + "_slideshow_grid"
            model: base.slideshowStore.slideshows
            // The store has no loading state: its list is there once the window has it.
            isLoading: false

            onClicked: id => base.slideshowStore.openSlideshow(id)
            onEdit: id => base.openSlideshowSettings(id)
        }
    }

    Component {
        id: slideshowEmpty

        SlideshowsWelcomePanel {
            accessiblePrefix: base.accessiblePrefix + "_slideshow_empty"

            onCreateSlideshowButtonClicked: base.openCreateSlideshowPopup()
        }
    }

    Component {
        id: wallEmpty

        VideoWallGridEmpty {
            window: base.window

            onCreateLayoutButtonClicked: base.openCreateLayoutPopup()
        }
    }

    Shortcut {
        objectName: "redoShortcut"
        sequences: [StandardKey.Redo]
        enabled: base.shortcutsEnabled
        onActivated: base.tabStore.redo()
    }

    Shortcut {
        objectName: "undoShortcut"
        sequences: [StandardKey.Undo]
        enabled: base.shortcutsEnabled
        onActivated: base.tabStore.undo()
    }

    Shortcut {
        objectName: "cancelShortcut"
        // The Backspace standard key has no binding on Linux; the key itself is meant.
        sequences: [StandardKey.Cancel, "Backspace"]
        enabled: !base.window.isDragging && base.Window.activeFocusItem !== null
        onActivated: base.cancel()
    }

    Shortcut {
        objectName: "saveShortcut"
        sequences: [StandardKey.Save]
        enabled: base.shortcutsEnabled
        onActivated: base.tabStore.saveChanges()
    }

    Shortcut {
        objectName: "newShortcut"
        sequences: [StandardKey.New, StandardKey.AddTab]
        enabled: base.shortcutsEnabled && !base.isSlideshowWallMode
        onActivated: {
            if (base.store.mode === "slideshow")
                base.openCreateSlideshowPopup()
            else
                base.openCreateLayoutPopup()
        }
    }

    Shortcut {
        objectName: "saveAsShortcut"
        sequences: [StandardKey.SaveAs]
        enabled: base.shortcutsEnabled
        onActivated: base.openSaveAsLayoutPopup()
    }

    Shortcut {
        objectName: "deleteShortcut"
        sequence: "Ctrl+D"
        enabled: base.shortcutsEnabled && base.store.mode === "wall"
        onActivated: {
            if (base.tabCount > 0)
                base.confirmDeleteLayout()
        }
    }

    Shortcut {
        objectName: "backShortcut"
        // The Linux desktops' Back and Forward keys; the generic key scheme would also bind
        // Backspace here, which belongs to the cancel shortcut.
        sequences: ["Alt+Left"]
        enabled: base.shortcutsEnabled
        onActivated: base.selectNextTabGuarded(false)
    }

    Shortcut {
        objectName: "forwardShortcut"
        sequences: ["Alt+Right"]
        enabled: base.shortcutsEnabled
        onActivated: base.selectNextTabGuarded(true)
    }

    Shortcut {
        objectName: "previousPositionShortcut"
        sequences: [StandardKey.MoveToPreviousChar]
        enabled: base.shortcutsEnabled && base.archiveShortcutEnabled
        onActivated: base.tabStore.advancePosition(-base.advancePositionStep)
    }

    Shortcut {
        objectName: "nextPositionShortcut"
        sequences: [StandardKey.MoveToNextChar]
        enabled: base.shortcutsEnabled && base.archiveShortcutEnabled
        onActivated: base.tabStore.advancePosition(base.advancePositionStep)
    }

    Shortcut {
        objectName: "playShortcut"
        sequence: "Space"
        autoRepeat: false
        enabled: !base.bodyExpanded && (base.isSlideshowWallMode || base.archiveShortcutEnabled)
        onActivated: base.togglePlay()
    }

    Connections {
        target: base.window.keyEvents

        // A window showing slideshows has no layout of its own to set up.
        function onCtrlCommaKeysSequence() {
            if (base.shortcutsEnabled && base.store.mode === "wall" && base.tabCount > 0)
                base.openTabSettings()
        }
    }
}
