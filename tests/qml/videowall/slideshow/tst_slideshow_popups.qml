import QtQuick
import QtQuick.Controls
import QtTest
import SlideshowTest
import videowall
import "../bench"
import "../../Lumora/support/helpers.js" as H

// The slideshow popups and steps on the window's real slideshow store and editor, saving through
// the real slideshow service into a settings database that a restart reads back.
ViewBench {
    id: bench

    readonly property var store: SlideshowBench.store

    Component {
        id: spyComponent

        SignalSpy {}
    }

    // The editor's side that the space list reads: paged spaces in a list model, no counts.
    Component {
        id: spacesEditorComponent

        QtObject {
            property string spacesFilter: ""
            readonly property QtObject spacesStore: QtObject {
                readonly property bool isLoading: false
                readonly property ListModel spacesModel: ListModel {}

                function lastCreatedItem(index) {}
            }

            signal channelsInSpaceChanged(var spaceId)

            function channelsInSpace(spaceId) { return 0 }
            function setSpacesFilter(text) { spacesFilter = text }
        }
    }

    // The space list of the camera step on its own, with paged spaces a test adds and drops.
    TestCase {
        name: "SpaceListPositioning"
        when: windowShown

        function test_addedRow_data() {
            return [
                // Rows dropped before the view's start moved its origin down: the added row goes to the top.
                { tag: "origin moved", dropped: 20, added: 14, toTop: true },
                { tag: "origin at the top", dropped: 0, added: 37, toTop: false }
            ]
        }

        function test_addedRow(data) {
            const editor = createTemporaryObject(spacesEditorComponent, bench)
            const spaces = editor.spacesStore.spacesModel
            for (let i = 0; i < 40; ++i)
                spaces.append({ spaceId: "s" + i, spaceName: "Space " + i, iconSource: "" })
            const component = Qt.createComponent("qrc:/qt/qml/videowall/popups/slideshow/AddCameraMultiSpaceChannelSection.qml")
            compare(component.status, Component.Ready, component.errorString())
            const section = createTemporaryObject(component, bench, { store: editor, width: 400, height: 256 })
            verify(section)
            const list = findChild(section, "spacesContainer").list
            tryCompare(list, "count", 40)
            list.positionViewAtEnd()
            if (data.dropped > 0)
                spaces.remove(0, data.dropped)
            // The removal is laid out at the list's next polish; the test needs it now.
            list.forceLayout()
            compare(list.originY > 0, data.toTop)
            const before = list.contentY
            spaces.insert(data.added, { spaceId: "new", spaceName: "New space", iconSource: "" })
            let row = null
            tryVerify(() => (row = list.itemAtIndex(data.added)) !== null && row.spaceId === "new", 5000,
                      "the added row is not in view")
            if (data.toTop) {
                tryCompare(list, "contentY", row.y)
                verify(row.y !== before)
            } else {
                compare(list.contentY, before)
                verify(row.y !== list.contentY)
            }
        }
    }

    TestCase {
        name: "SlideshowPopups"
        when: windowShown

        property var calls: []

        function init() {
            if (!store.isSlideshowMode)
                store.enterSlideshowMode()
            SlideshowBench.setLayouts([
                { id: "L1", name: "Lobby", template: "template_2" },
                { id: "L2", name: "Yard", template: "template_1" },
                { id: "L3", name: "Porch", template: "template_9" }
            ])
            store.stop()
            if (store.isWallMode)
                store.closeWallMode()
            store.resetSlideshow()
            // Each case starts without stored slideshows.
            const ids = []
            for (let i = 0; i < store.slideshows.count; ++i)
                ids.push(store.slideshows.get(i).id)
            for (const id of ids)
                store.deleteSlideshow(id)
            compare(SlideshowBench.storedCount(), 0)
        }

        function createPopup(url, properties) {
            const component = Qt.createComponent(url)
            compare(component.status, Component.Ready, component.errorString())
            const popup = component.createObject(bench.window, properties)
            verify(popup)
            popup.open()
            tryCompare(popup, "opened", true)
            return popup
        }

        function createEditor(properties) {
            return createPopup("qrc:/qt/qml/videowall/popups/slideshow/CreateSlideshowMultiSpacePopup.qml",
                               Object.assign({ store: store }, properties))
        }

        function waitGone(popup) {
            let gone = false
            popup.Component.destruction.connect(() => gone = true)
            tryVerify(() => gone)
        }

        function child(parent, name) {
            const found = findChild(parent, name)
            verify(found, name)
            return found
        }

        // The step on top once its slide has ended.
        function topStep(popup) {
            tryVerify(() => popup.currentChild && popup.currentChild.x === 0)
            return popup.currentChild
        }

        function frameTitles() {
            const frames = store.configStore.slideshowData
            const titles = []
            for (let i = 0; i < frames.count; ++i)
                titles.push(frames.get(i).title)
            return titles.join(",")
        }

        function saveButton(popup) {
            return child(popup.contentItem, "saveButton")
        }

        function nameField(popup) {
            return child(popup.contentItem, "nameInput").atomInput
        }

        // Opens the add-camera step from the creation popup.
        function openAddCameras(popup) {
            mouseClick(child(popup.contentItem, "addCamerasButton"))
            const step = topStep(popup)
            compare(step.accessiblePrefix, "add_camera_popup_step")
            return step
        }

        function tickLayout(step, id) {
            const row = child(step, "layoutRow_" + id)
            mouseClick(row)
        }

        // Saves a new slideshow of two layouts through the popup's own steps; gives its id.
        function createSlideshowOfTwoLayouts(name) {
            const popup = createEditor({ slideshowCount: store.slideshows.count, slideshowId: "" })
            nameField(popup).text = name
            const step = openAddCameras(popup)
            tickLayout(step, "L2")
            tickLayout(step, "L1")
            mouseClick(child(step, "applyButton"))
            tryVerify(() => popup.currentChild === popup.child)
            tryCompare(saveButton(popup), "isEnabled", true)
            mouseClick(saveButton(popup))
            waitGone(popup)
            verify(store.isWallMode)
            return store.id
        }

        function test_defaultNameCountsTheSlideshows_data() {
            return [{ tag: "none", count: 0, name: "slideshow_title 1" },
                    { tag: "three", count: 3, name: "slideshow_title 4" }]
        }

        function test_defaultNameCountsTheSlideshows(data) {
            const popup = createEditor({ slideshowCount: data.count, slideshowId: "" })
            compare(nameField(popup).text, data.name)
            compare(nameField(popup).maximumLength, 48)
            const save = saveButton(popup)
            const left = save.mapToItem(popup.contentItem, 0, 0).x
            compare(left, 16)
            compare(popup.contentItem.width - left - save.width, 16)
            popup.close()
            waitGone(popup)
        }

        function test_savedSlideshowReloadsAfterARestart() {
            const id = createSlideshowOfTwoLayouts("Night")
            verify(id !== "")
            compare(SlideshowBench.storedFrames(id), ["layout:L2", "layout:L1"])
            SlideshowBench.restart()
            compare(SlideshowBench.storedName(id), "Night")
            compare(SlideshowBench.storedFrames(id), ["layout:L2", "layout:L1"])
            const popup = createEditor({ editSlideshow: true, slideshowId: id })
            compare(nameField(popup).text, "Night")
            compare(frameTitles(), "Yard,Lobby")
            compare(saveButton(popup).isEnabled, false)
            popup.close()
            waitGone(popup)
            store.deleteSlideshow(id)
        }

        // Edit mode: the button follows the name and the order of the frames.
        function test_editEnableRule() {
            const id = createSlideshowOfTwoLayouts("Edit me")
            store.closeWallMode()
            const popup = createEditor({ editSlideshow: true, slideshowId: id })
            const button = saveButton(popup)
            compare(button.isEnabled, false)
            nameField(popup).text = "Other"
            compare(button.isEnabled, true)
            nameField(popup).text = "Edit me"
            compare(button.isEnabled, false)
            nameField(popup).text = "   "
            compare(button.isEnabled, false)
            nameField(popup).text = "Edit me"
            // A drag of the first frame below the second is a change on its own.
            const list = child(popup.contentItem, "frameList")
            const first = H.byName(list, "create_slideshow_popup_device_sort_small_Lobby_area")
            verify(first)
            const handle = first.mapToItem(popup.contentItem, 452 - 28, 34)
            mousePress(popup.contentItem, handle.x, handle.y)
            for (let i = 1; i <= 20; ++i) {
                mouseMove(popup.contentItem, handle.x, handle.y - 4 * i)
                wait(5)
            }
            mouseRelease(popup.contentItem, handle.x, handle.y - 80)
            compare(frameTitles(), "Lobby,Yard")
            tryCompare(button, "isEnabled", true)
            mouseClick(button)
            waitGone(popup)
            compare(SlideshowBench.storedFrames(id), ["layout:L1", "layout:L2"])
            store.deleteSlideshow(id)
        }

        // One frame makes a new slideshow savable; removing it by its row's button undoes that and
        // rounds the add button's bottom corners again.
        function test_oneFrameEnablesAndItsRemovalDisables() {
            const popup = createEditor({ slideshowCount: 0, slideshowId: "" })
            const add = child(popup.contentItem, "addCamerasButton")
            compare(saveButton(popup).isEnabled, false)
            compare(add.roundBottomCorners, true)
            store.configStore.addTab({ id: "L1", title: "Lobby", type: "layout", template: "template_2",
                                       channelsCount: 4, edgeId: "", channelGuid: "", subtitle: "" })
            tryCompare(saveButton(popup), "isEnabled", true)
            compare(add.roundBottomCorners, false)
            let remove = null
            tryVerify(() => (remove = H.byName(popup.contentItem,
                "create_slideshow_popup_device_sort_small_Lobby_remove_button_icon_area")) !== null)
            waitForRendering(remove)
            mouseClick(remove)
            compare(store.configStore.slideshowData.count, 0)
            compare(saveButton(popup).isEnabled, false)
            compare(add.roundBottomCorners, true)
            popup.close()
            waitGone(popup)
        }

        // A save that stores nothing opens nothing and keeps the popup.
        function test_saveOfNothingKeepsThePopup() {
            const popup = createEditor({ slideshowCount: 0, slideshowId: "" })
            compare(saveButton(popup).isEnabled, false)
            popup.child.save()
            wait(50)
            verify(popup.opened)
            verify(!store.isWallMode)
            compare(SlideshowBench.storedCount(), 0)
            popup.close()
            waitGone(popup)
        }

        function test_openingPausesAndClosingResumes() {
            store.start()
            verify(store.running)
            const popup = createEditor({ slideshowCount: 0, slideshowId: "" })
            verify(!store.running)
            verify(store.suspended)
            popup.close()
            waitGone(popup)
            verify(store.running)
            verify(!store.suspended)
        }

        function test_deleteConfirmedLeavesTheWallAndClosesBoth() {
            const id = createSlideshowOfTwoLayouts("Doomed")
            store.start()
            const popup = createEditor({ editSlideshow: true })
            mouseClick(child(popup.contentItem, "deleteButton"))
            let confirm = null
            tryVerify(() => (confirm = H.byName(bench.Overlay.overlay, "dialog_popup_first_button_contained_area")) !== null)
            tryCompare(H.popupItemOf(confirm, bench.Overlay.overlay), "opacity", 1)
            mouseClick(confirm)
            waitGone(popup)
            compare(SlideshowBench.storedCount(), 0)
            verify(!store.isWallMode)
            verify(!store.running)
        }

        function test_deleteCancelledClosesOnlyTheDialog() {
            const id = createSlideshowOfTwoLayouts("Kept")
            const popup = createEditor({ editSlideshow: true })
            mouseClick(child(popup.contentItem, "deleteButton"))
            let cancel = null
            tryVerify(() => (cancel = H.byName(bench.Overlay.overlay, "dialog_popup_third_button_area")) !== null)
            tryCompare(H.popupItemOf(cancel, bench.Overlay.overlay), "opacity", 1)
            mouseClick(cancel)
            tryVerify(() => H.byName(bench.Overlay.overlay, "dialog_popup_third_button_area") === null)
            verify(popup.opened)
            compare(SlideshowBench.storedCount(), 1)
            popup.close()
            waitGone(popup)
            store.deleteSlideshow(id)
        }

        function test_layoutStepBackRestoresAndApplyKeeps() {
            const popup = createEditor({ slideshowCount: 0, slideshowId: "" })
            let step = openAddCameras(popup)
            compare(child(step, "applyButton").isEnabled, false)
            tickLayout(step, "L1")
            tickLayout(step, "L3")
            compare(store.configStore.layoutsSelected, 2)
            compare(child(step, "applyButton").isEnabled, true)
            step.discardAndGoBack()
            tryVerify(() => popup.currentChild === popup.child)
            compare(store.configStore.slideshowData.count, 0)
            step = openAddCameras(popup)
            tickLayout(step, "L1")
            tickLayout(step, "L3")
            mouseClick(child(step, "applyButton"))
            tryVerify(() => popup.currentChild === popup.child)
            compare(frameTitles(), "Lobby,Porch")
            // An unknown template shows the custom layout's icon.
            compare(popup.iconByTemplate("template_9"), ui.icons.VideoLayout9.M)
            compare(popup.iconByTemplate("template_2"), ui.icons.VideoLayout5.M)
            popup.close()
            waitGone(popup)
        }

        // The channel step: a tick and back, a tick and apply, select-all in list order.
        function test_channelStep() {
            SlideshowBench.deliverCameras("s1", "Home", [
                { edge: "nvr1", guid: "c1", name: "Gate", group: "Recorder" },
                { edge: "nvr1", guid: "c2", name: "Drive", group: "Recorder" },
                { edge: "nvr1", guid: "c3", name: "Shed", group: "Recorder" },
                { edge: "e9", guid: "c9", name: "Attic" }
            ])
            SlideshowBench.setLayouts([])
            const popup = createEditor({ slideshowCount: 0, slideshowId: "" })
            const addStep = openAddCameras(popup)
            // Without layouts there is no tab bar and the spaces are shown at once.
            compare(child(addStep, "tabBar").visible, false)
            let spaceRow = null
            tryVerify(() => (spaceRow = findChild(addStep, "spaceRow_s1")) !== null)
            verify(spaceRow.visible)
            compare(spaceRow.subtitle, "")
            mouseClick(spaceRow)
            let channelStep = topStep(popup)
            compare(channelStep.accessiblePrefix, "channel_select_step")
            tryCompare(channelStep, "channelCount", 4)
            // Sections by group name, "Recorder" before "Standalone".
            const channels = store.configStore.channelsToSelect
            compare(channels.get(0).groupName, "Recorder")
            compare(channels.get(3).groupName, "Standalone")
            // Each row made asks for its preview; without live access it shows the picture of its
            // device kind, the kind's defaults filled in.
            verify(SlideshowBench.previewRequests.indexOf("s1|nvr1|c1") >= 0)
            compare(String(child(channelStep, "channelRow_c1").image.source),
                    String(ui.getDeviceImage("camera", "black")))
            mouseClick(child(channelStep, "channelRow_c2"))
            compare(store.configStore.activeSpaceChannelsSelected, 1)
            mouseClick(H.byName(channelStep, "channel_select_step_header_navbar_left_area"))
            tryVerify(() => popup.currentChild === addStep)
            compare(store.configStore.slideshowData.count, 0)
            tryCompare(spaceRow, "subtitle", "")

            mouseClick(spaceRow)
            channelStep = topStep(popup)
            tryCompare(channelStep, "channelCount", 4)
            mouseClick(child(channelStep, "channelRow_c2"))
            const header = child(channelStep, "sectionHeader_Recorder")
            compare(header.buttonText, "check_all")
            header.buttonClicked()
            compare(frameTitles(), "Drive,Gate,Shed")
            tryCompare(header, "buttonText", "uncheck_all")
            header.buttonClicked()
            compare(store.configStore.slideshowData.count, 0)
            header.buttonClicked()
            mouseClick(child(channelStep, "applyButton"))
            tryVerify(() => popup.currentChild === addStep)
            compare(spaceRow.subtitle, "amount_channels_selected")
            compare(store.configStore.activeSpaceChannelsSelected, 3)

            popup.close()
            waitGone(popup)
        }

        function test_leavingSlideshowModeClosesThePopups() {
            const editor = createEditor({ slideshowCount: 0, slideshowId: "" })
            const loop = createPopup("qrc:/qt/qml/videowall/popups/slideshow/SlideshowLoopSettingsPopup.qml",
                                     { store: store })
            let gone = 0
            editor.Component.destruction.connect(() => ++gone)
            loop.Component.destruction.connect(() => ++gone)
            store.closeSlideshowMode()
            tryVerify(() => gone === 2)
        }

        // A saved slideshow opens on the wall and, once started, moves on at the interval chosen.
        function test_savedSlideshowRunsAtItsInterval() {
            store.setInterval(5)
            const id = createSlideshowOfTwoLayouts("Timed")
            const nexts = createTemporaryObject(spyComponent, bench, { target: store, signalName: "next" })
            const started = Date.now()
            store.start()
            verify(store.running)
            compare(store.interval, 5)
            nexts.wait(10000)
            // A coarse timer may fire up to 5 % early, never sooner.
            verify(Date.now() - started >= 5000 * 0.95 - 20)
            verify(store.running)
            store.suspend()
            verify(!store.running)
            store.deleteSlideshow(id)
        }

        // At the wall window's lowest height the interval row lies between the header and the
        // footer, and the wheel over it leaves it there.
        function test_loopSettingsRowInReachAtTheLowestWindow() {
            compare(bench.height, 800)
            const popup = createPopup("qrc:/qt/qml/videowall/popups/slideshow/SlideshowLoopSettingsPopup.qml",
                                      { store: store })
            const picker = child(popup.contentItem, "intervalPicker")
            const inReach = () => {
                const top = picker.mapToItem(popup.contentItem, 0, 0).y
                return top >= popup.headerHeight && top + picker.height <= popup.height - popup.footerHeight
            }
            waitForRendering(popup.contentItem)
            verify(inReach())
            mouseWheel(popup.contentItem, popup.width / 2, picker.mapToItem(popup.contentItem, 0, 0).y + 10, 0, -120)
            waitForRendering(popup.contentItem)
            verify(inReach())
            popup.close()
            waitGone(popup)
        }

        function test_loopSettings_data() {
            return [
                { tag: "five", interval: 5, shown: "5 seconds", enabled: false },
                { tag: "twenty", interval: 20, shown: "5 seconds", enabled: true }
            ]
        }

        function test_loopSettings(data) {
            store.setInterval(data.interval)
            compare(store.interval, data.interval)
            const popup = createPopup("qrc:/qt/qml/videowall/popups/slideshow/SlideshowLoopSettingsPopup.qml",
                                      { store: store })
            const saved = []
            popup.saveSpeed.connect(seconds => saved.push(seconds))
            const picker = child(popup.contentItem, "intervalPicker")
            compare(picker.model, ["5 seconds", "10 seconds", "15 seconds", "30 seconds", "60 seconds",
                                   "120 seconds"])
            compare(picker.valueText, data.shown)
            compare(saveButton(popup).isEnabled, data.enabled)
            picker.selectCallback(4)
            compare(saveButton(popup).isEnabled, true)
            mouseClick(saveButton(popup))
            waitGone(popup)
            compare(saved, [60])
        }
    }
}
