import QtQuick
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Controls as LumoraControls
import Lumora.Objects as LumoraObjects
import Lumora.Components as LumoraComponents

// The wide tile of a smart lock with an unlatch button in its lower right corner; a click on the
// button asks to unlatch and is no click on the tile.
LumoraComponents.LumoraComponent {
    id: buttonAutomationLockCloud

    signal unlatchClicked

    property int deviceState: ui.ds4.deviceState.DEFAULT
    required property url icon
    property bool isChecked: false
    property bool isControlEnabled: true
    required property bool isLoading
    required property string name
    required property string room
    property color stateIconColor: ui.ds4.figure.nonessential
    property url stateIconSource: ""

    width: 296
    height: 128
    radius: 16
    backgroundColor: ui.ds4.bg.high
    // Its own rule: the parent's state plays no part.
    isEnabled: isControlEnabled && !isLoading

    Rectangle {
        id: content

        anchors.fill: parent
        color: "transparent"
        radius: 16
        border.width: buttonAutomationLockCloud.isChecked && !buttonAutomationLockCloud.isLoading ? 2 : 0
        border.color: ui.ds4.figure.interactive
        opacity: buttonAutomationLockCloud.isEnabled ? 1.0 : 0.3

        LumoraAtoms.ImageSquareSmall {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.top: parent.top
            anchors.topMargin: 8
            source: buttonAutomationLockCloud.icon
            accessiblePrefix: buttonAutomationLockCloud.accessiblePrefix + "_image"
        }

        LumoraObjects.IconSmall {
            id: stateIcon

            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.top: parent.top
            anchors.topMargin: 16
            color: buttonAutomationLockCloud.stateIconColor
            source: buttonAutomationLockCloud.stateIconSource
            visible: !buttonAutomationLockCloud.isLoading
            accessiblePrefix: buttonAutomationLockCloud.accessiblePrefix + "_state_icon"
        }

        Column {
            id: column

            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.right: unlatchButton.left
            anchors.rightMargin: 8
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            height: 32

            Lumora.Text {
                width: parent.width
                hasElide: true
                wrapMode: Text.NoWrap
                text: buttonAutomationLockCloud.name
                aStyle: ui.ds4.text.body.SBold
                color: ui.ds4.figure.base
                accessiblePrefix: buttonAutomationLockCloud.accessiblePrefix + "_device_name"
            }

            Lumora.Text {
                width: parent.width
                hasElide: true
                wrapMode: Text.NoWrap
                text: buttonAutomationLockCloud.room
                aStyle: ui.ds4.text.body.XSRegular
                color: ui.ds4.figure.secondary
                accessiblePrefix: buttonAutomationLockCloud.accessiblePrefix + "_device_room"
            }
        }

        LumoraObjects.ButtonContainedRect {
            id: unlatchButton

            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            isEnabled: buttonAutomationLockCloud.isEnabled
            rightIcon: ui.icons.CloseDoor.S
            text: qsTrId("unlatch_door")
            status: ui.ds4.status.SECONDARY
            accessiblePrefix: buttonAutomationLockCloud.accessiblePrefix + "_open_button"
            onClicked: buttonAutomationLockCloud.unlatchClicked()
        }
    }

    LumoraObjects.SpinnerSmall {
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.top: parent.top
        anchors.topMargin: 16
        visible: buttonAutomationLockCloud.isLoading
        accessiblePrefix: buttonAutomationLockCloud.accessiblePrefix + "_spinner"
    }

    // Updating and offline first; otherwise locked or open.
    LumoraAtoms.BadgeLabelOutlined {
        id: deviceStateBadge

        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 44
        accessiblePrefix: buttonAutomationLockCloud.accessiblePrefix + "_device_state_badge"
        text: {
            const states = ui.ds4.deviceState
            if (buttonAutomationLockCloud.deviceState === states.UPDATING)
                return qsTrId("firmware_update_progress_info")
            if (buttonAutomationLockCloud.deviceState === states.OFFLINE)
                return qsTrId("offline")
            return buttonAutomationLockCloud.isChecked ? qsTrId("state_locked") : qsTrId("state_open")
        }
        status: {
            const states = ui.ds4.deviceState
            if (buttonAutomationLockCloud.deviceState === states.UPDATING)
                return ui.ds4.status.WARNING
            if (buttonAutomationLockCloud.deviceState === states.OFFLINE)
                return ui.ds4.status.ATTENTION
            return ui.ds4.status.DEFAULT
        }
    }
}
