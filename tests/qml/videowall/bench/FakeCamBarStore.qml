import QtQuick

// A camera-bar store as the camera bar reads it: the state, the spaces list with its paging calls,
// and the child stores a test sets. Navigation and drags are recorded.
QtObject {
    id: store

    property int cambarState: 0
    property string activeSpaceName: ""
    property QtObject channelsStore: null
    property QtObject searchCambarStore: null
    property QtObject spacesStore: QtObject {
        property int size: spacesModel.count
        property bool isLoading: false
        property string searchPhrase: ""
        property ListModel spacesModel: ListModel {}
        readonly property CallLog log: CallLog {}

        function lastCreatedItem(index) { log.record("lastCreatedItem", [index]) }
    }
    readonly property CallLog log: CallLog {}

    function openSpacesList() { log.record("openSpacesList") }
    function openSpace(spaceId) { log.record("openSpace", [spaceId]) }
    function openSearch() { log.record("openSearch") }
    function startDrag(spaceId) { log.record("startDrag", [spaceId]) }
    function drop(action) { log.record("drop", [action]) }
}
