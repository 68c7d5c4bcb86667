import QtQuick
import QtTest
import "qrc:/qt/qml/videowall/views/dialogs.js" as Dialogs
import "../bench"

// The design-system dialog as the views make it through their shared helper. The line a failed
// creation logs is read from the runner's output by grid_log_lines.py.
ViewBench {
    id: bench

    TestCase {
        name: "Dialogs"
        when: windowShown

        function test_aDialogIsMade() {
            const dialog = Dialogs.createDialog(window, { title: "Delete", subtitle: "For good" })
            verify(dialog !== null)
            compare(dialog.title, "Delete")
            compare(dialog.subtitle, "For good")
            compare(dialog.parent, window.Window.contentItem)
            dialog.destroy()
        }

        // Properties that are no object make the creation fail.
        function test_aFailedCreationIsLogged() {
            ignoreWarning(/createObject: value is not an object/)
            compare(Dialogs.createDialog(window, []), null)
        }
    }
}
