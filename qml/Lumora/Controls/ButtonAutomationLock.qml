import QtQuick
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Controls as LumoraControls
import Lumora.Objects as LumoraObjects
import Lumora.Components as LumoraComponents

// The tile of a smart lock: picture, state icon, name and room, and a badge that tells locked or
// open, offline or updating. The tile changes nothing itself: its user switches the lock on
// clicked and feeds the new state back.
LumoraComponents.LumoraComponent {
    id: buttonAutomationLock

    property int deviceState: ui.ds4.deviceState.DEFAULT
    required property url icon
    property bool isChecked: false
    property bool isControlEnabled: true
    required property bool isLoading
    required property string name
    required property string room
    property color stateIconColor: ui.ds4.figure.nonessential
    property url stateIconSource: ""

    width: 142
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
        border.width: buttonAutomationLock.isChecked && !buttonAutomationLock.isLoading ? 2 : 0
        border.color: ui.ds4.figure.interactive
        opacity: buttonAutomationLock.isEnabled ? 1.0 : 0.3

        LumoraAtoms.ImageSquareSmall {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.top: parent.top
            anchors.topMargin: 8
            source: buttonAutomationLock.icon
            accessiblePrefix: buttonAutomationLock.accessiblePrefix + "_image"
        }

        LumoraObjects.IconSmall {
            id: stateIcon

            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.top: parent.top
            anchors.topMargin: 16
            color: buttonAutomationLock.stateIconColor
            source: buttonAutomationLock.stateIconSource
            visible: !buttonAutomationLock.isLoading
            accessiblePrefix: buttonAutomationLock.accessiblePrefix + "_state_icon"
        }

        Column {
            id: column

            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            anchors.horizontalCenter: parent.horizontalCenter
            width: 118
            height: 32

            Lumora.Text {
                width: parent.width
                hasElide: true
                wrapMode: Text.NoWrap
                text: buttonAutomationLock.name
                aStyle: ui.ds4.text.body.SBold
                color: ui.ds4.figure.base
                accessiblePrefix: buttonAutomationLock.accessiblePrefix + "_device_name"
            }

            Lumora.Text {
                width: parent.width
                hasElide: true
                wrapMode: Text.NoWrap
                text: buttonAutomationLock.room
                aStyle: ui.ds4.text.body.XSRegular
                color: ui.ds4.figure.secondary
                accessiblePrefix: buttonAutomationLock.accessiblePrefix + "_device_room"
            }
        }
    }

    LumoraObjects.SpinnerSmall {
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.top: parent.top
        anchors.topMargin: 16
        visible: buttonAutomationLock.isLoading
        accessiblePrefix: buttonAutomationLock.accessiblePrefix + "_spinner"
    }

    // Updating and offline first; otherwise locked or open.
    LumoraAtoms.BadgeLabelOutlined {
        id: deviceStateBadge

        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 44
        accessiblePrefix: buttonAutomationLock.accessiblePrefix + "_device_state_badge"
        text: {
            const states = ui.ds4.deviceState
            if (buttonAutomationLock.deviceState === states.UPDATING)
                return qsTrId("firmware_update_progress_info")
            if (buttonAutomationLock.deviceState === states.OFFLINE)
                return qsTrId("offline")
            return buttonAutomationLock.isChecked ? qsTrId("state_locked") : qsTrId("state_open")
        }
        status: {
            const states = ui.ds4.deviceState
            if (buttonAutomationLock.deviceState === states.UPDATING)
                return ui.ds4.status.WARNING
            if (buttonAutomationLock.deviceState === states.OFFLINE)
                return ui.ds4.status.ATTENTION
            return ui.ds4.status.DEFAULT
        }
    }
}
