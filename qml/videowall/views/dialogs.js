// Explains why the microphone needs the system's permission and asks for it through the store.
function openRequestMicrophonePermissionsDialog(parent, playerStore) {
    const component = Qt.createComponent("qrc:/qt/qml/videowall/views/RequestMicrophonePermissionsDialog.qml")
    if (component.status !== Component.Ready) {
        console.error(component.errorString())
        return
    }
    const dialog = component.createObject(parent, { playerStore: playerStore })
    if (dialog)
        dialog.open()
    else
        console.error("Error during open popup")
}
