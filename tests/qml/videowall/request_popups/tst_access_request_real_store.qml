import QtQuick
import QtTest
import RequestPopupsTest
import videowall
import "../bench"

// The access-request popup over the real store: a request built by clicks, read back by protoc.
ViewBench {
    id: bench

    Component {
        id: popupComponent

        AccessRequestPopup {
            destructOnClose: false
        }
    }

    TestCase {
        name: "AccessRequestOnTheStore"
        when: windowShown

        function child(parent, name) {
            const found = findChild(parent, name)
            verify(found, name)
            return found
        }

        function topStep(popup, depth) {
            tryVerify(() => popup.currentChild && popup.currentChild.x === 0 && popup.child.stepCounter === depth)
            return popup.currentChild
        }

        function backToForm(popup, step) {
            let gone = false
            step.Component.destruction.connect(() => gone = true)
            tryVerify(() => gone)
            topStep(popup, 0)
        }

        function test_twoCamerasWithArchiveForTwoHours() {
            const store = RequestPopupsBench.makeStore([
                { channelGuid: "1", channelName: "Door", roomName: "Hall" },
                { channelGuid: "2", channelName: "Gate", roomName: "Hall" },
                { channelGuid: "3", channelName: "Shed", roomName: "Yard" }
            ], "1")
            const popup = createTemporaryObject(popupComponent, bench.window, { store: store })
            popup.open()
            tryCompare(popup, "opened", true)
            tryCompare(popup.child, "accessiblePrefix", "access_popup_step")
            compare(store.selectedCamerasAmount, 1)

            // The cameras: the player's own one is picked; the shed joins it.
            mouseClick(child(popup.contentItem, "camerasRow"))
            let step = topStep(popup, 1)
            mouseClick(child(step, "cameraRow_2"))
            compare(store.selectedCamerasAmount, 2)
            mouseClick(child(step, "saveButton"))
            backToForm(popup, step)
            compare(store.selectedCamerasAmount, 2)

            mouseClick(child(popup.contentItem, "permissionsRow"))
            step = topStep(popup, 1)
            mouseClick(child(step, "archiveRow"))
            mouseClick(child(step, "saveButton"))
            backToForm(popup, step)
            verify(store.accessArchive)

            child(popup.contentItem, "camerasPicker").selectCallback(1)
            compare(store.camerasAccessDuration, 1)

            const send = child(popup.contentItem, "sendButton")
            mouseDoubleClickSequence(send)
            // The button waits while the request is on its way.
            verify(store.isRequestInProgress)
            verify(!send.isEnabled)
            tryVerify(() => RequestPopupsBench.snackbars.indexOf("request_sent") !== -1)
            compare(RequestPopupsBench.requestCount(), 1)
            compare(RequestPopupsBench.lastRequestDecoded(),
                    "space_id: \"space-1\"\n"
                    + "video_permissions {\n"
                    + "  channels {\n    video_edge_id: \"edge-1\"\n    channel_id: \"1\"\n  }\n"
                    + "  channels {\n    video_edge_id: \"edge-3\"\n    channel_id: \"3\"\n  }\n"
                    + "  permissions: VIEW_LIVE_STREAM\n"
                    + "  permissions: VIEW_ARCHIVE\n"
                    + "  duration: TEMPORARY_PERMISSIONS_DURATION_2_HOURS\n"
                    + "}\n")
        }
    }
}
