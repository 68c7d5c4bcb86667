import QtQuick
import Lumora.Modals as LumoraModals
import "qrc:/qt/qml/videowall/views/dialogs.js" as Dialogs

// The notifications meant for one window: modal dialogs, snack bars in the corner and a blocking
// loading overlay. Every notification makes a new popup; nothing is queued or merged.
Item {
    id: pushView

    required property var store

    // Keys and finished texts alike: a text that is not a known id comes back unchanged.
    function statusFor(isPositive) {
        return isPositive ? ui.ds4.status.DEFAULT : ui.ds4.status.ATTENTION
    }

    function showDialog(title, subtitle, isPositive) {
        const dialog = Dialogs.createDialog(pushView, { title: qsTrId(title), subtitle: qsTrId(subtitle) })
        if (!dialog)
            return
        dialog.primaryButtonData = { text: qsTrId("ok"), status: statusFor(isPositive), action: () => dialog.close() }
        dialog.closed.connect(() => window.restoreFocusItem())
        dialog.open()
    }

    function showSnackbar(title, subtitle, isPositive) {
        const snackbar = Dialogs.create("qrc:/qt/qml/Lumora/Modals/SnackBarPopup.qml", pushView, {
            title: qsTrId(title),
            subtitle: qsTrId(subtitle),
            status: statusFor(isPositive),
        }, "Error while creating snackbar")
        if (!snackbar)
            return
        snackbar.closed.connect(() => window.restoreFocusItem())
        snackbar.open()
    }

    anchors.fill: parent

    LumoraModals.BlockingLoading {
        startSignals: [pushView.store.showBlockingPopup]
        stopSignals: [pushView.store.hideBlockingPopup]
    }

    Connections {
        target: pushView.store

        function onShowPopup(title, subtitle, isPositive) {
            pushView.showDialog(title, subtitle, isPositive)
        }

        function onShowSnackbar(title, subtitle, isPositive) {
            pushView.showSnackbar(title, subtitle, isPositive)
        }
    }
}
