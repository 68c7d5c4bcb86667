import QtQuick

// A request-access store as the access-request popup sees it: plain flags, a camera list whose rows
// the test fills, a selection with the snapshot of the camera step, and a log of the operations.
QtObject {
    id: store

    property bool isLoading: false
    property bool roleHasSpacePermanentAccess: false
    property bool isPrivacyManagerAbsent: false
    property bool roleHasAccessToLive: true
    property bool roleHasAccessToArchive: true
    property bool roleHasAccessToArchiveExport: true
    property bool roleHasAccessToSound: true
    property bool roleHasAccessToPtz: true
    property bool accessSpace: false
    property bool accessLive: true
    property bool isAccessLiveToggleEnabled: true
    property bool accessArchive: false
    property bool accessArchiveExport: false
    property bool accessSound: false
    property bool accessPtz: false
    property int spaceAccessDuration: -1
    property int camerasAccessDuration: -1
    property bool isRequestInProgress: false
    property string filter: ""
    // The picked camera ids now and when the camera step opened.
    property var selected: []
    property var snapshot: []
    readonly property int selectedCamerasAmount: selected.length
    readonly property bool areSelectedCamerasDifferent: JSON.stringify(selected.slice().sort())
                                                        !== JSON.stringify(snapshot.slice().sort())
    readonly property var fullySelectedSections: {
        const rooms = {}
        for (let row = 0; row < all.count; ++row) {
            const camera = all.get(row)
            const picked = selected.indexOf(camera.channelGuid) !== -1
            rooms[camera.roomName] = (rooms[camera.roomName] ?? true) && picked
        }
        return Object.keys(rooms).filter(room => rooms[room])
    }
    property var previewUrls: ({})
    readonly property CallLog log: CallLog {}

    property ListModel all: ListModel {}
    property ListModel channels: ListModel {
        property var sourceModel: store.all
    }

    // Fills both lists with cameras { channelGuid, channelName, roomName, hasAccessToLive }.
    function setCameras(cameras, picked) {
        all.clear()
        channels.clear()
        for (const camera of cameras) {
            const row = Object.assign({ edgeId: "edge-" + camera.channelGuid, edgeType: "Camera", edgeColor: "white",
                                        isCameraSelected: picked.indexOf(camera.channelGuid) !== -1 }, camera)
            all.append(row)
            channels.append(row)
        }
        selected = picked.slice()
        snapshot = picked.slice()
    }

    function applySelection(ids) {
        selected = ids
        for (let row = 0; row < channels.count; ++row)
            channels.setProperty(row, "isCameraSelected", ids.indexOf(channels.get(row).channelGuid) !== -1)
    }

    function selectCamera(proxyIndex) {
        log.record("selectCamera", [proxyIndex])
        const id = channels.get(proxyIndex).channelGuid
        const index = selected.indexOf(id)
        applySelection(index === -1 ? selected.concat([id]) : selected.filter(other => other !== id))
    }

    function saveSelectedCameras() {
        log.record("saveSelectedCameras")
        snapshot = selected.slice()
    }

    function discardRecentlySelectedCameras() {
        log.record("discardRecentlySelectedCameras")
        applySelection(snapshot.slice())
        filter = ""
    }

    function sectionCamerasSelection(section, select) {
        log.record("sectionCamerasSelection", [section, select])
        let ids = selected.slice()
        for (let row = 0; row < all.count; ++row) {
            const camera = all.get(row)
            if (camera.roomName !== section)
                continue
            ids = ids.filter(id => id !== camera.channelGuid)
            if (select)
                ids.push(camera.channelGuid)
        }
        applySelection(ids)
    }

    function subscribeToPreview(edgeID, channelGUID) {
        log.record("subscribeToPreview", [edgeID, channelGUID])
        return preview.createObject(store, { url_: previewUrls[channelGUID] ?? "" })
    }

    function sendRequest() {
        log.record("sendRequest")
        isRequestInProgress = true
    }

    property Component preview: Component {
        QtObject {
            property string url_: ""
            signal updated(string url)
            function url() { return url_ }
        }
    }
}
