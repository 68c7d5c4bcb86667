import QtQml

// A window's toolbar store: the global sound and the camera-settings request.
QtObject {
    property bool isGlobalSoundEnabled: false
    readonly property CallLog log: CallLog {}

    signal toggleGlobalSound

    function openCameraSettingsPopup(spaceId, edgeId, channelGuid) {
        log.record("openCameraSettingsPopup", [spaceId, edgeId, channelGuid])
    }
}
