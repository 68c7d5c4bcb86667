import QtQml

// What the shell and the wall read of a window's slideshow store.
QtObject {
    property bool isWallMode: false
    property string name: ""
    property bool isRunning: false
    property bool isSuspended: false
}
