import QtQuick

// A stand-in for the program's notification: what the call flow relies on of it.
Window {
    required property QtObject windowRootStore
    objectName: "notification"
    title: windowRootStore.deviceName
    width: 500
    height: 376
    visible: true
    flags: Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint

    function accept() { windowRootStore.acceptCall() }
    function decline() { windowRootStore.rejectCall() }
    function expand() { windowRootStore.expandCallWindow() }
}
