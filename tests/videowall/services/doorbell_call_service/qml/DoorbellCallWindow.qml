import QtQuick

// A stand-in for the program's call window: what the call flow relies on of it.
Window {
    required property QtObject windowRootStore
    objectName: "call window"
    title: windowRootStore.deviceName
    width: 800
    height: 600
    visible: true

    property bool accepted: windowRootStore.isCallAccepted
    property string duration: windowRootStore.callDuration

    function accept() { windowRootStore.acceptCall() }
    function hangUp() { windowRootStore.hangUp() }
}
