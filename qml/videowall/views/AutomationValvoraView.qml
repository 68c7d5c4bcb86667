import QtQuick
import Lumora.Controls as LumoraControls
import "qrc:/qt/qml/videowall/views/dialogs.js" as Dialogs

// The tile of one water valve: it shows the valve store's state, switches the valve on a click and
// shows the store's two error modals.
Item {
    id: root

    // The device store belongs to the automation store, which may delete it before this view goes.
    required property var store
    required property var toDs4DeviceState
    property var accessiblePrefix: ""

    function openModal(title, description, buttonText, action) {
        const modal = Dialogs.create("qrc:/qt/qml/Lumora/Modals/ModalInfo.qml", root, {
            objectName: "valveModal",
            sections: [{ title: title, description: description }],
            buttonText: buttonText
        })
        if (!modal)
            return
        if (action)
            modal.buttonAction = function () {
                action()
                modal.close()
            }
        modal.open()
    }

    width: buttonAutomationRelayBistable.width
    height: buttonAutomationRelayBistable.height

    LumoraControls.ButtonAutomationRelayBistable {
        id: buttonAutomationRelayBistable
        objectName: "valveTile"

        accessiblePrefix: root.accessiblePrefix
        name: root.store?.name ?? ""
        room: root.store?.roomName ?? ""
        stateIconColor: root.store?.stateColor ?? ui.ds4.figure.nonessential
        stateIconSource: root.store?.stateIcon ?? ""
        isLoading: root.store?.isLoading ?? false
        isControlEnabled: root.store?.isEnabled ?? false
        icon: root.store?.deviceImage ?? ""
        deviceState: root.toDs4DeviceState(root.store?.deviceState)
        isChecked: root.store?.isChecked ?? false

        onClicked: root.store.switchToggle()
    }

    Connections {
        target: root.store

        function onOpenBatteryErrorPopup() {
            root.openModal(qsTrId("batteries_error_vlv_title"), qsTrId("install_batterie_correctly_descr"), "", null)
        }

        function onOpenValveStuckErrorPopup() {
            root.openModal(qsTrId("failed_operate_valve_title"), qsTrId("valve_stuck_with_rights_descr_new"),
                           qsTrId("close_valve"), () => root.store.closeValvora())
        }
    }
}
