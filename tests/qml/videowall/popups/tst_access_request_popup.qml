import QtQuick
import QtQuick.Controls
import QtTest
import videowall
import "../bench"

// The access-request popup over a fake store: the step it starts with, the form's rows and send
// rule, and the camera and permission steps as transactions over the store's choices.
ViewBench {
    id: bench

    Component {
        id: storeComponent

        FakeRequestAccessStore {}
    }

    Component {
        id: popupComponent

        AccessRequestPopup {
            destructOnClose: false
        }
    }

    TestCase {
        name: "AccessRequestPopup"
        when: windowShown

        readonly property var cameras: [
            { channelGuid: "1", channelName: "Door", roomName: "Hall", hasAccessToLive: true },
            { channelGuid: "2", channelName: "Gate", roomName: "Hall", hasAccessToLive: false },
            { channelGuid: "3", channelName: "Shed", roomName: "Yard", hasAccessToLive: true }
        ]

        function makeStore(properties) {
            // Kept to the end of the run: a store outlives the popups over it, as in the program.
            const store = storeComponent.createObject(bench, properties)
            store.setCameras(cameras, ["1"])
            return store
        }

        function open(store) {
            const popup = createTemporaryObject(popupComponent, bench.window, { store: store })
            verify(popup)
            popup.open()
            tryCompare(popup, "opened", true)
            return popup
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

        function waitGone(item) {
            let gone = false
            item.Component.destruction.connect(() => gone = true)
            tryVerify(() => gone)
        }

        function test_firstStep_data() {
            return [
                { tag: "loading", props: { isLoading: true }, step: "loading_step" },
                { tag: "loading wins over the explanation",
                  props: { isLoading: true, roleHasSpacePermanentAccess: true, isPrivacyManagerAbsent: true },
                  step: "loading_step" },
                { tag: "nothing to request",
                  props: { roleHasSpacePermanentAccess: true, isPrivacyManagerAbsent: true },
                  step: "no_privacy_manager_in_space_step" },
                { tag: "no live rights gives the form",
                  props: { roleHasSpacePermanentAccess: true, isPrivacyManagerAbsent: true, roleHasAccessToLive: false },
                  step: "access_popup_step" },
                { tag: "a privacy manager gives the form", props: { roleHasSpacePermanentAccess: true },
                  step: "access_popup_step" },
                { tag: "no permanent access gives the form", props: { isPrivacyManagerAbsent: true },
                  step: "access_popup_step" }
            ]
        }

        function test_firstStep(data) {
            const popup = open(makeStore(data.props))
            compare(popup.child.accessiblePrefix, data.step)
        }

        function test_loadingGivesWayToTheFormOnce() {
            const store = makeStore({ isLoading: true })
            const popup = open(store)
            compare(popup.child.accessiblePrefix, "loading_step")
            const loading = popup.child
            store.isLoading = false
            tryCompare(popup.child, "accessiblePrefix", "access_popup_step")
            verify(popup.child !== loading)
        }

        function test_crossGotItAndEscapeClose_data() {
            return [
                { tag: "loading cross", props: { isLoading: true }, how: "cross" },
                { tag: "explanation cross", props: { roleHasSpacePermanentAccess: true, isPrivacyManagerAbsent: true },
                  how: "cross" },
                { tag: "explanation got it", props: { roleHasSpacePermanentAccess: true, isPrivacyManagerAbsent: true },
                  how: "gotItButton" },
                { tag: "form cross", props: {}, how: "cross" },
                { tag: "form escape", props: {}, how: "escape" }
            ]
        }

        function test_crossGotItAndEscapeClose(data) {
            const popup = open(makeStore(data.props))
            let closedCount = 0
            popup.closed.connect(() => ++closedCount)
            if (data.how === "escape") {
                popup.child.forceActiveFocus()
                keyClick(Qt.Key_Escape)
            } else if (data.how === "cross") {
                child(popup.contentItem, "header").rightFirstIconClicked()
            } else {
                mouseClick(child(popup.contentItem, data.how))
            }
            tryVerify(() => closedCount === 1)
        }

        function test_sendButtonRule_data() {
            return [
                { tag: "cameras picked", live: true, picked: ["1"], space: false, permanent: false, enabled: true },
                { tag: "no camera picked", live: true, picked: [], space: false, permanent: false, enabled: false },
                { tag: "live off", live: false, picked: ["1"], space: false, permanent: false, enabled: false },
                { tag: "space only", live: false, picked: [], space: true, permanent: false, enabled: true },
                { tag: "space while holding it", live: false, picked: [], space: true, permanent: true, enabled: false },
                { tag: "in flight", live: true, picked: ["1"], space: false, permanent: false, inFlight: true,
                  enabled: false }
            ]
        }

        function test_sendButtonRule(data) {
            const store = makeStore({ accessLive: data.live, accessSpace: data.space,
                                      roleHasSpacePermanentAccess: data.permanent,
                                      isRequestInProgress: data.inFlight === true })
            store.applySelection(data.picked)
            const popup = open(store)
            const button = child(popup.contentItem, "sendButton")
            compare(button.isEnabled, data.enabled)
            mouseClick(button)
            compare(store.log.count("sendRequest"), data.enabled ? 1 : 0)
        }

        // A double click sends one request: the button waits while the first is on its way.
        function test_aDoubleClickSendsOnce() {
            const store = makeStore({})
            const popup = open(store)
            const button = child(popup.contentItem, "sendButton")
            mouseDoubleClickSequence(button)
            compare(store.log.count("sendRequest"), 1)
            verify(!button.isEnabled)
            verify(button.isLoading)
        }

        function test_formRows_data() {
            return [
                { tag: "all", props: {}, space: true, cameraRows: true, noVideo: false, noPm: false },
                { tag: "permanent access hides the space", props: { roleHasSpacePermanentAccess: true },
                  space: false, cameraRows: true, noVideo: false, noPm: false },
                { tag: "live off hides the camera rows", props: { accessLive: false },
                  space: true, cameraRows: false, noVideo: false, noPm: false },
                { tag: "no live rights warns", props: { roleHasAccessToLive: false, accessLive: false,
                                                        isAccessLiveToggleEnabled: false },
                  space: true, cameraRows: false, noVideo: true, noPm: false },
                { tag: "no privacy manager warns",
                  props: { isPrivacyManagerAbsent: true, accessLive: false, isAccessLiveToggleEnabled: false },
                  space: true, cameraRows: false, noVideo: false, noPm: true }
            ]
        }

        function test_formRows(data) {
            const popup = open(makeStore(data.props))
            compare(child(popup.contentItem, "spaceSection").visible, data.space)
            for (const name of ["camerasRow", "permissionsRow", "camerasPicker"])
                compare(child(popup.contentItem, name).visible, data.cameraRows, name)
            compare(child(popup.contentItem, "noVideoRightsWarning").visible, data.noVideo)
            compare(child(popup.contentItem, "noPrivacyManagerWarning").visible, data.noPm)
            compare(child(popup.contentItem, "liveSwitch").isEnabled, data.props.isAccessLiveToggleEnabled ?? true)
        }

        function test_switchesNegateTheStore() {
            const store = makeStore({})
            const popup = open(store)
            const space = child(popup.contentItem, "spaceSwitch")
            space.onSwitchCallback()
            verify(store.accessSpace)
            verify(child(popup.contentItem, "spacePicker").visible)
            child(popup.contentItem, "liveSwitch").onSwitchCallback()
            verify(!store.accessLive)
        }

        function test_durationPickers() {
            const store = makeStore({ accessSpace: true })
            const popup = open(store)
            const form = popup.child
            compare(form.cameraTimeRequestModel.length, 4)
            compare(form.spaceTimeRequestModel.length, 5)
            compare(form.spaceTimeRequestModel[4], "permanent_access")
            compare(store.spaceAccessDuration, 0)
            compare(store.camerasAccessDuration, 0)
            child(popup.contentItem, "spacePicker").currentIndex = 4
            compare(store.spaceAccessDuration, 4)
            child(popup.contentItem, "camerasPicker").currentIndex = 1
            compare(store.camerasAccessDuration, 1)
        }

        function test_subtitles() {
            const store = makeStore({ accessArchive: true, accessPtz: true })
            const popup = open(store)
            compare(child(popup.contentItem, "permissionsRow").subtitle, "badge_live, archive_title, badge_ptz")
            verify(child(popup.contentItem, "camerasRow").subtitle !== "all_photo")
            store.applySelection(["1", "2", "3"])
            compare(child(popup.contentItem, "camerasRow").subtitle, "all_photo")
        }

        function openCameras(store) {
            const popup = open(store)
            store.log.clear()
            mouseClick(child(popup.contentItem, "camerasRow"))
            // The snapshot is taken before the step (and its rows) exist.
            compare(store.log.calls[0].name, "saveSelectedCameras")
            compare(store.log.count("saveSelectedCameras"), 1)
            const step = topStep(popup)
            store.log.clear()
            return { popup: popup, step: step }
        }

        function test_cameraStepBackRestoresTheSelection() {
            const store = makeStore({})
            const opened = openCameras(store)
            const save = child(opened.step, "saveButton")
            verify(!save.isEnabled)
            mouseClick(child(opened.step, "cameraRow_2"))
            compare(store.log.lastArgs("selectCamera"), [2])
            verify(save.isEnabled)
            // Nothing picked: Save stays off.
            mouseClick(child(opened.step, "cameraRow_0"))
            mouseClick(child(opened.step, "cameraRow_2"))
            compare(store.selectedCamerasAmount, 0)
            verify(!save.isEnabled)
            opened.step.goBack()
            waitGone(opened.step)
            compare(store.log.count("saveSelectedCameras"), 0)
            compare(store.log.count("discardRecentlySelectedCameras"), 1)
            compare(store.selected, ["1"])
        }

        function test_cameraStepSaveKeepsTheSelection() {
            const store = makeStore({})
            const opened = openCameras(store)
            mouseClick(child(opened.step, "cameraRow_2"))
            mouseClick(child(opened.step, "saveButton"))
            waitGone(opened.step)
            compare(store.log.names().replace(/,?subscribeToPreview/g, ""),
                    "selectCamera,saveSelectedCameras,discardRecentlySelectedCameras")
            compare(store.selected.slice().sort(), ["1", "3"])
        }

        function test_cameraStepClosedWithThePopupRestores() {
            const store = makeStore({})
            const opened = openCameras(store)
            mouseClick(child(opened.step, "cameraRow_2"))
            opened.popup.destroy()
            waitGone(opened.step)
            compare(store.log.count("discardRecentlySelectedCameras"), 1)
            compare(store.selected, ["1"])
        }

        function test_cameraStepRoomsAndSearch() {
            const store = makeStore({})
            const opened = openCameras(store)
            const hall = child(opened.step, "roomHeader_Hall")
            compare(hall.buttonText, "check_all")
            hall.buttonClicked()
            compare(store.log.lastArgs("sectionCamerasSelection"), ["Hall", true])
            compare(hall.buttonText, "uncheck_all")
            hall.buttonClicked()
            compare(store.log.lastArgs("sectionCamerasSelection"), ["Hall", false])
            const search = child(opened.step, "cameraSearch")
            search.atomInput.text = "sh"
            search.inputFinished()
            compare(store.filter, "sh")
            opened.step.goBack()
            waitGone(opened.step)
            compare(store.filter, "")
        }

        function test_cameraRowImages() {
            const store = makeStore({})
            store.previewUrls = { "1": "image://preview/1", "2": "image://preview/2" }
            const popup = open(store)
            mouseClick(child(popup.contentItem, "camerasRow"))
            const opened = { popup: popup, step: topStep(popup) }
            const asked = store.log.calls.filter(call => call.name === "subscribeToPreview").map(call => call.args)
            // Each row asks for its own camera's preview.
            for (const id of ["1", "2", "3"])
                verify(asked.some(args => args[0] === "edge-" + id && args[1] === id), id)
            compare(String(child(opened.step, "cameraRow_0").image.source), "image://preview/1")
            // Without live rights the device picture stands in for the preview.
            compare(String(child(opened.step, "cameraRow_1").image.source),
                    String(child(opened.step, "cameraRow_1").defaultImage))
            compare(String(child(opened.step, "cameraRow_2").image.source),
                    String(child(opened.step, "cameraRow_2").defaultImage))
            compare(child(opened.step, "cameraRow_0").title, "Door")
        }

        function openPermissions(store) {
            const popup = open(store)
            mouseClick(child(popup.contentItem, "permissionsRow"))
            return { popup: popup, step: topStep(popup) }
        }

        function test_permissionRowsByRole_data() {
            return [
                { tag: "all", props: { accessArchive: true }, rows: [true, true, true, true], section: true },
                { tag: "export needs archive on", props: {}, rows: [true, false, true, true], section: true },
                { tag: "export needs its right", props: { accessArchive: true, roleHasAccessToArchiveExport: false },
                  rows: [true, false, true, true], section: true },
                { tag: "none", props: { roleHasAccessToArchive: false, roleHasAccessToSound: false,
                                        roleHasAccessToPtz: false },
                  rows: [false, false, false, false], section: false }
            ]
        }

        function test_permissionRowsByRole(data) {
            const opened = openPermissions(makeStore(data.props))
            const names = ["archiveRow", "exportRow", "soundRow", "ptzRow"]
            for (let i = 0; i < names.length; ++i)
                compare(child(opened.step, names[i]).visible, data.rows[i], names[i])
            compare(child(opened.step, "additionalSection").visible, data.section)
        }

        function test_permissionsBackRestoresInOrder() {
            const store = makeStore({ accessArchive: true, accessArchiveExport: true })
            const opened = openPermissions(store)
            const save = child(opened.step, "saveButton")
            verify(!save.isEnabled)
            mouseClick(child(opened.step, "soundRow"))
            mouseClick(child(opened.step, "ptzRow"))
            mouseClick(child(opened.step, "exportRow"))
            mouseClick(child(opened.step, "archiveRow"))
            verify(store.accessSound && store.accessPtz && !store.accessArchive && !store.accessArchiveExport)
            verify(save.isEnabled)
            const writes = []
            store.accessArchiveChanged.connect(() => writes.push("archive"))
            store.accessSoundChanged.connect(() => writes.push("sound"))
            store.accessPtzChanged.connect(() => writes.push("ptz"))
            store.accessArchiveExportChanged.connect(() => writes.push("export"))
            opened.step.goBack()
            waitGone(opened.step)
            compare(writes, ["archive", "sound", "ptz", "export"])
            verify(store.accessArchive && store.accessArchiveExport && !store.accessSound && !store.accessPtz)
        }

        function test_permissionsSaveKeeps() {
            const store = makeStore({})
            const opened = openPermissions(store)
            mouseClick(child(opened.step, "soundRow"))
            mouseClick(child(opened.step, "saveButton"))
            waitGone(opened.step)
            verify(store.accessSound)
        }
    }
}
