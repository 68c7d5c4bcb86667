import QtQuick
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Containers as LumoraContainers
import "qrc:/qt/qml/videowall/views/dialogs.js" as Dialogs

// The bands over the call's video: the device name and call time at the top, the call buttons at the
// bottom, decline and accept while the doorbell rings, speaker, mute and end call once answered.
Item {
    id: callOverlay

    property string accessiblePrefix: ""
    required property var callStore
    readonly property string overlayAccessiblePrefix: accessiblePrefix + "_overlay"
    readonly property var playerStore: callStore.playerStore
    // Sound and microphone need the channel to be reachable, playable and the user to have sound rights.
    readonly property bool canUseSound: !!playerStore && playerStore.hasAccessToSound && playerStore.isChannelOnline
                                        && playerStore.isCodecSupported

    Rectangle {
        id: overlayHeader

        readonly property string headerAccessiblePrefix: callOverlay.overlayAccessiblePrefix + "_header"

        anchors.top: parent.top
        width: callOverlay.width
        height: headerInfoFrame.height + 2 * 8
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#b2000000" }
            GradientStop { position: 1.0; color: "#00000000" }
        }

        Column {
            id: headerInfoFrame

            anchors.top: parent.top
            anchors.left: parent.left
            anchors.margins: 8
            spacing: 4

            Accessible.name: overlayHeader.headerAccessiblePrefix + "_area"
            Accessible.ignored: !visible
            Accessible.role: Accessible.Grouping

            LumoraAtoms.BadgeLabelContained {
                accessiblePrefix: overlayHeader.headerAccessiblePrefix + "_device_name"
                status: Lumora.Style.ds4.status.TRANSLUCENT
                text: callOverlay.callStore.deviceName
            }

            LumoraAtoms.BadgeLabelContained {
                accessiblePrefix: overlayHeader.headerAccessiblePrefix + "_time"
                status: Lumora.Style.ds4.status.TRANSLUCENT
                text: callOverlay.callStore.callDuration
            }
        }
    }

    Rectangle {
        id: overlayFooter

        readonly property string footerAccessiblePrefix: callOverlay.overlayAccessiblePrefix + "_footer"

        anchors.bottom: parent.bottom
        width: callOverlay.width
        height: footerControlsSection.height + 2 * 24
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#00000000" }
            GradientStop { position: 1.0; color: "#99000000" }
        }

        Accessible.name: footerAccessiblePrefix
        Accessible.ignored: !visible
        Accessible.role: Accessible.Grouping

        LumoraContainers.SectionHorizontal {
            id: footerControlsSection

            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 24

            DoorbellCallButton {
                id: declineButton

                accessiblePrefix: overlayFooter.footerAccessiblePrefix + "_decline_button"
                visible: !callOverlay.callStore.isCallAccepted
                isEnabled: true
                icon: Lumora.Style.icons.PhoneDownFilled.M
                status: Lumora.Style.ds4.status.ATTENTION
                text: qsTrId("decline_call_hover_hint")
                onClicked: callOverlay.callStore.rejectCall()
            }

            DoorbellCallButton {
                id: acceptButton

                accessiblePrefix: overlayFooter.footerAccessiblePrefix + "_accept_button"
                visible: !callOverlay.callStore.isCallAccepted
                isEnabled: true
                icon: Lumora.Style.icons.PhoneFilled.M
                status: Lumora.Style.ds4.status.ACTIVE
                text: qsTrId("accept_call_hover_hint")
                onClicked: callOverlay.callStore.acceptCall()
            }

            DoorbellCallButton {
                id: speakerButton

                readonly property bool isMuted: !!callOverlay.playerStore && callOverlay.playerStore.muteAudio

                accessiblePrefix: overlayFooter.footerAccessiblePrefix + "_speaker_button"
                visible: callOverlay.callStore.isCallAccepted
                isEnabled: callOverlay.canUseSound && callOverlay.playerStore.hasAudio
                icon: Lumora.Style.icons.VolumeFilled.M
                status: isEnabled && !isMuted ? Lumora.Style.ds4.status.SPECIAL_WHITE
                                              : Lumora.Style.ds4.status.SECONDARY
                text: qsTrId("phone_call_speaker")
                onClicked: callOverlay.playerStore.muteAudio = !callOverlay.playerStore.muteAudio
            }

            DoorbellCallButton {
                id: muteButton

                readonly property bool isMuted: !!callOverlay.playerStore && callOverlay.playerStore.muteMicrophone

                accessiblePrefix: overlayFooter.footerAccessiblePrefix + "_mute_button"
                visible: callOverlay.callStore.isCallAccepted
                isEnabled: callOverlay.canUseSound && callOverlay.playerStore.hasMicrophone
                icon: Lumora.Style.icons.MicOffFilled.M
                status: isEnabled && !isMuted ? Lumora.Style.ds4.status.SECONDARY
                                              : Lumora.Style.ds4.status.SPECIAL_WHITE
                text: qsTrId("mute")
                onClicked: callOverlay.playerStore.toggleMicro()
            }

            DoorbellCallButton {
                id: endCallButton

                accessiblePrefix: overlayFooter.footerAccessiblePrefix + "_end_call_button"
                visible: callOverlay.callStore.isCallAccepted
                isEnabled: true
                icon: Lumora.Style.icons.PhoneDownFilled.M
                status: Lumora.Style.ds4.status.ATTENTION
                text: qsTrId("phone_call_end")
                onClicked: callOverlay.callStore.hangUp()
            }
        }
    }

    Connections {
        target: callOverlay.playerStore
        ignoreUnknownSignals: true

        function onOpenRequestMicrophonePermissions() {
            Dialogs.openRequestMicrophonePermissionsDialog(callOverlay, callOverlay.playerStore)
        }
    }
}
