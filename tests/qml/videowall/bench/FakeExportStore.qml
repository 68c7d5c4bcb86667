import QtQuick

// The export store as the player view and the export panel read it: a direct export of 100 s.
QtObject {
    property bool isCloudExport: false
    property bool exportMode: true
    property bool isRequestPossible: false
    property double startDateTs: 1000
    property double endDateTs: 1100
    property string startDateString: ""
    property string endDateString: ""
    property double exportMinDuration: 3
    property double exportMaxDuration: 86400
    property bool inHighQuality: false
    property bool withAudio: false

    signal showSideBar(bool shouldShow)
    signal showDialog(string title, string message)
}
