import QtQuick

// A tab store as the grid and its base use it: the cells model, the selection, the camera-bar
// player and the operations, each recorded.
QtObject {
    id: store

    property int rows: 2
    property int columns: 2
    property int selectedIndex: -1
    property bool isGlobalSoundEnabled: true
    property int limitExceededValue: 16
    property var highlightedCells: []
    property var channelsInGrid: []
    property QtObject playerStore: null
    property int camBarPlayerType: 2
    // What the wall's toolbar, popups and shortcuts read and call.
    property string id: "tab-1"
    property bool canUndo: false
    property bool canRedo: false
    property bool hasUnsavedChanges: false
    property bool allPlayersPlayLive: true
    property int videoPlaybackFilterMask: 0xff
    property double videoPlaybackSpeed: 1.0
    property var availableVideoPlaybackSpeeds: []
    property ListModel cells: ListModel {
        dynamicRoles: true
    }
    readonly property CallLog log: CallLog {}

    signal camBarPlayerStoreClosed
    signal toggleGlobalSound

    function clearCell(index) {
        log.record("clearCell", [index])
        cells.set(index, { id: "cleared-" + index, type: 0, playerStore: {}, videoEdgeID: "", channelGUID: "" })
    }
    function replaceCell(index, spaceId, edgeId, channelId, preview, aspectRatio) {
        log.record("replaceCell", [index, spaceId, edgeId, channelId, preview, aspectRatio])
    }
    function openCamBarPlayer(spaceId, edgeId, channelId) {
        log.record("openCamBarPlayer", [spaceId, edgeId, channelId])
    }
    function closeCamBarPlayer() { log.record("closeCamBarPlayer") }
    function prepareCamBarPlayer(spaceId, edgeId, channelId) {
        log.record("prepareCamBarPlayer", [spaceId, edgeId, channelId])
    }
    function beginDrag() { log.record("beginDrag") }
    function endDrag() { log.record("endDrag") }
    function move(first, second) { log.record("move", [first, second]) }
    function updateHighlightedCells(startIndex) { log.record("updateHighlightedCells", [startIndex]) }

    function undo() { log.record("undo") }
    function redo() { log.record("redo") }
    function resetChanges() { log.record("resetChanges") }
    // Without data it saves the grid; with data, the grid into new settings.
    function saveChanges(data) { log.record("saveChanges", data === undefined ? [] : [data]) }
    function videoPlaybackTogglePlay() { log.record("videoPlaybackTogglePlay") }
    function videoPlaybackPause() { log.record("videoPlaybackPause") }
    function advancePosition(msecs) { log.record("advancePosition", [msecs]) }
    function updateVideoPlaybackSpeed(speed) { log.record("updateVideoPlaybackSpeed", [speed]) }

    onToggleGlobalSound: log.record("toggleGlobalSound")
}
