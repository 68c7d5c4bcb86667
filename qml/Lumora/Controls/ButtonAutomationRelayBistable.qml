import QtQuick
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Controls as LumoraControls
import Lumora.Objects as LumoraObjects
import Lumora.Components as LumoraComponents

// The tile of an on/off device that keeps its state: picture, state icon, an optional shut-off timer
// text, name and room, and a badge while the device is offline or updating. The tile changes
// nothing itself: its user switches the device on clicked and feeds the new state back.
LumoraComponents.LumoraComponent {
    id: buttonAutomationRelayBistable

    property int deviceState: ui.ds4.deviceState.DEFAULT
    property bool isTimerVisible: false
    property string shutoffTimerText: ""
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
        border.width: buttonAutomationRelayBistable.isChecked && !buttonAutomationRelayBistable.isLoading ? 2 : 0
        border.color: ui.ds4.figure.interactive
        opacity: buttonAutomationRelayBistable.isEnabled ? 1.0 : 0.3

        LumoraAtoms.ImageSquareSmall {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.top: parent.top
            anchors.topMargin: 8
            source: buttonAutomationRelayBistable.icon
            accessiblePrefix: buttonAutomationRelayBistable.accessiblePrefix + "_image"
        }

        LumoraObjects.IconSmall {
            id: stateIcon

            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.top: parent.top
            anchors.topMargin: 16
            color: buttonAutomationRelayBistable.stateIconColor
            source: buttonAutomationRelayBistable.stateIconSource
            visible: !buttonAutomationRelayBistable.isLoading
            accessiblePrefix: buttonAutomationRelayBistable.accessiblePrefix + "_state_icon"
        }

        Lumora.Text {
            anchors.right: stateIcon.left
            anchors.rightMargin: 4
            anchors.verticalCenter: stateIcon.verticalCenter
            wrapMode: Text.NoWrap
            text: buttonAutomationRelayBistable.shutoffTimerText
            aStyle: ui.ds4.text.body.XSRegular
            color: ui.ds4.figure.secondary
            visible: buttonAutomationRelayBistable.isTimerVisible && !buttonAutomationRelayBistable.isLoading
            accessiblePrefix: buttonAutomationRelayBistable.accessiblePrefix + "_shutoff_timer_text"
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
                text: buttonAutomationRelayBistable.name
                aStyle: ui.ds4.text.body.SBold
                color: ui.ds4.figure.base
                accessiblePrefix: buttonAutomationRelayBistable.accessiblePrefix + "_device_name"
            }

            Lumora.Text {
                width: parent.width
                hasElide: true
                wrapMode: Text.NoWrap
                text: buttonAutomationRelayBistable.room
                aStyle: ui.ds4.text.body.XSRegular
                color: ui.ds4.figure.secondary
                accessiblePrefix: buttonAutomationRelayBistable.accessiblePrefix + "_device_room"
            }
        }
    }

    LumoraObjects.SpinnerSmall {
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.top: parent.top
        anchors.topMargin: 16
        visible: buttonAutomationRelayBistable.isLoading
        accessiblePrefix: buttonAutomationRelayBistable.accessiblePrefix + "_spinner"
    }

    // Only updating and offline show a badge; an empty text hides it.
    LumoraAtoms.BadgeLabelOutlined {
        id: deviceStateBadge

        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 44
        accessiblePrefix: buttonAutomationRelayBistable.accessiblePrefix + "_device_state_badge"
        text: {
            const states = ui.ds4.deviceState
            if (buttonAutomationRelayBistable.deviceState === states.UPDATING)
                return qsTrId("firmware_update_progress_info")
            if (buttonAutomationRelayBistable.deviceState === states.OFFLINE)
                return qsTrId("offline")
            return ""
        }
        status: {
            const states = ui.ds4.deviceState
            switch (buttonAutomationRelayBistable.deviceState) {
            case states.DEFAULT:
                return ui.ds4.status.SECONDARY
            case states.UPDATING:
                return ui.ds4.status.WARNING
            case states.OFFLINE:
                return ui.ds4.status.ATTENTION
            default:
                return ui.ds4.status.DEFAULT
            }
        }
    }
}
