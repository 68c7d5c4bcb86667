// An object of the component at url, made a child of parent with properties; null when the component
// or the object cannot be made, the reason logged: the component's errors, or failureText (by default
// a line naming the url).
function create(url, parent, properties, failureText) {
    const component = Qt.createComponent(url)
    if (component.status !== Component.Ready) {
        console.error(component.errorString())
        return null
    }
    const object = component.createObject(parent, properties)
    if (!object)
        console.error(failureText ?? "Error while creating " + url)
    return object
}

// The design system's dialog; the caller gives it its buttons and opens it.
function createDialog(parent, properties) {
    return create("qrc:/qt/qml/Lumora/Modals/Dialog.qml", parent, properties, "Error while creating dialog")
}

// Explains why the microphone needs the system's permission and asks for it through the store.
function openRequestMicrophonePermissionsDialog(parent, playerStore) {
    const dialog = create("qrc:/qt/qml/videowall/views/RequestMicrophonePermissionsDialog.qml", parent,
                          { playerStore: playerStore })
    if (dialog)
        dialog.open()
    else
        console.error("Error during open popup")
}

// Tells in the window's snack bar that a screenshot could not be written.
function showScreenshotFailed(window) {
    if (window && window.pushView)
        window.pushView.store.showSnackbar(QT_TRID_NOOP("screenshot_not_saved_title"),
                                           QT_TRID_NOOP("screenshot_not_saved_descr"), false)
    else
        console.warn("Screenshot not saved, and no snack bar to tell it")
}
