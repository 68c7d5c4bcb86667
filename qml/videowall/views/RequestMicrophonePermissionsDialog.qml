import QtQuick
import Lumora.Modals as LumoraModals

// Asks the user to let the system give the application the microphone.
LumoraModals.Dialog {
    id: dialog

    required property var playerStore

    title: qsTrId("allow_app_michtophone_access")
    subtitle: qsTrId("allow_app_michtophone_access_desktop")
    primaryButtonData: ({
        text: qsTrId("give_location_access_button"),
        status: ui.ds4.status.DEFAULT,
        action: () => {
            dialog.playerStore.requestMicroPermission()
            dialog.close()
        }
    })
    secondaryButtonData: ({
        text: qsTrId("cancel"),
        status: ui.ds4.status.DEFAULT,
        action: () => dialog.close()
    })
}
