import QtQuick
import videowall

// Stands in for the application's content window: shows the content store's title key and lets a
// test close the window the way the window's own QML does.
Window {
    required property QmlReusableWindow windowRootContext
    readonly property bool maximizable: windowRootContext?.isMaximizable ?? false

    title: windowRootContext?.contentStore?.titleKey ?? ""

    function closeFromQml() {
        windowRootContext.close()
    }
}
