import QtQuick
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import Lumora.Objects as LumoraObjects

// The status layer over one player cell's video: when the cell cannot show video it darkens it and
// says why, offers waking a sleeping edge or asking for access, and shows a spinner while loading.
// A pure function of its inputs; the player view binds them to its stores.
Item {
    id: overlay

    property string accessiblePrefix: ""
    required property string activityTimestampBegin
    required property string activityTimestampEnd
    required property string activityType
    required property bool hasAccessToArchive
    required property bool hasAccessToLive
    required property bool isAccessRequestButtonVisible
    required property bool isChannelOnline
    required property bool isZombieChannel
    required property bool isCloudArchive
    required property bool isEdgeOnline
    required property bool isEdgeSleeping
    required property bool isLikeFullscreen
    required property bool hardLimitExceeded
    // The live stream failed and is not connected again yet.
    property bool hasLiveError: false
    required property bool isLoading
    required property bool isCodecSupported
    readonly property bool isOverlayVisible: background.opacity > 0.0 || spinner.visible
    required property string mode
    required property size optionalCellSize
    readonly property real opacityValue: 0.4

    signal requestAccessButtonPressed
    signal wakeUpButtonPressed

    Accessible.name: accessiblePrefix + "_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    Rectangle {
        id: background

        anchors.fill: parent
        color: ui.ds4.bg.overlay
        opacity: 0.0
    }

    Column {
        id: column

        property string accessiblePrefix: overlay.accessiblePrefix + "_info_container_icon"
        property alias icon: icon
        property alias wakeUpButton: wakeUpButton
        property alias textElement: textElement
        // A cell lower than 86 px shown at its grid size has room for the icon alone.
        readonly property bool showOnlyIcon: overlay.optionalCellSize.height < 86
                                             && Math.abs(overlay.height - overlay.optionalCellSize.height) < 2

        anchors.centerIn: parent
        spacing: Math.max(1, Math.min(16, (overlay.optionalCellSize.height - icon.height - textElement.height) * 0.5))
        width: Math.abs(overlay.width - overlay.optionalCellSize.width) < 2 ? overlay.optionalCellSize.width
                                                                             : overlay.width
        visible: !spinner.visible && (icon.source.toString() !== "" || textElement.text !== "")

        Accessible.name: accessiblePrefix
        Accessible.ignored: !visible
        Accessible.role: Accessible.Grouping

        Lumora.Icon {
            id: icon

            anchors.horizontalCenter: parent.horizontalCenter
            iconSize: ui.ds4.iconSize.M
            color: ui.ds4.figure.base
            accessiblePrefix: column.accessiblePrefix
        }

        LumoraObjects.ButtonRoundSemiLarge {
            id: wakeUpButton

            anchors.horizontalCenter: parent.horizontalCenter
            accessiblePrefix: overlay.accessiblePrefix + "_send_wake_up_button"
            icon: Lumora.Style.icons.Start.M
            visible: false

            onClicked: overlay.wakeUpButtonPressed()
        }

        Lumora.Text {
            id: textElement

            anchors.horizontalCenter: parent.horizontalCenter
            aStyle: ui.ds4.text.body.LRegular
            color: ui.ds4.figure.base
            hasElide: true
            horizontalAlignment: Text.AlignHCenter
            maximumLineCount: 1
            width: column.width - 32
            visible: !column.showOnlyIcon
            accessiblePrefix: column.accessiblePrefix
        }

        LumoraControls.ButtonContainedRectMedium {
            anchors.horizontalCenter: parent.horizontalCenter
            accessiblePrefix: overlay.accessiblePrefix + "_send_access_request"
            text: qsTrId("send_access_request")
            visible: overlay.isAccessRequestButtonVisible && overlay.isLikeFullscreen && overlay.state === "noLiveAccess"

            onClicked: overlay.requestAccessButtonPressed()
        }
    }

    Lumora.Spinner {
        id: spinner

        anchors.centerIn: parent
        size: ui.ds4.spinnerSize.M
        accessiblePrefix: overlay.accessiblePrefix + "_spinner"
        visible: overlay.isLoading
    }

    // The first state whose condition holds wins.
    states: [
        State {
            name: "offlineEdge"
            when: !overlay.isEdgeOnline && !overlay.isCloudArchive

            PropertyChanges { background.opacity: overlay.opacityValue }
            PropertyChanges { icon.source: ui.icons.VideoOff.M }
            PropertyChanges { textElement.text: qsTrId("offline_now_preview_aos") }
            PropertyChanges { spinner.visible: false }
        },
        State {
            name: "offlineChannel"
            when: overlay.mode === "live" && (!overlay.isChannelOnline || overlay.isZombieChannel)

            PropertyChanges { background.opacity: overlay.opacityValue }
            PropertyChanges { icon.source: ui.icons.VideoOff.M }
            PropertyChanges { textElement.text: qsTrId("offline_now_preview_aos") }
            PropertyChanges { spinner.visible: false }
        },
        State {
            name: "unsupportedCodec"
            when: !overlay.isCodecSupported

            PropertyChanges { background.opacity: overlay.opacityValue }
            PropertyChanges {
                icon.source: ui.icons.WarningFilled.M
                icon.color: ui.ds4.figure.warningContrast
            }
            PropertyChanges { textElement.text: qsTrId("no_preview_mjpeg") }
            PropertyChanges { spinner.visible: false }
        },
        State {
            name: "noLiveAccess"
            when: overlay.mode === "live" && !overlay.hasAccessToLive

            PropertyChanges { background.opacity: overlay.opacityValue }
            PropertyChanges { icon.source: ui.icons.LockFilled.M }
            PropertyChanges { textElement.text: qsTrId("camera_access_denied") }
            PropertyChanges { spinner.visible: false }
        },
        State {
            name: "liveFailed"
            when: overlay.mode === "live" && overlay.hasLiveError

            PropertyChanges { background.opacity: overlay.opacityValue }
            PropertyChanges { icon.source: ui.icons.VideoOff.M }
            PropertyChanges { textElement.text: qsTrId("camera_error") }
            PropertyChanges { spinner.visible: false }
        },
        State {
            name: "hardLimitExceeded"
            when: overlay.mode === "archive" && overlay.hardLimitExceeded

            PropertyChanges { background.opacity: overlay.opacityValue }
            PropertyChanges { icon.source: ui.icons.VideoOff.M }
            PropertyChanges { textElement.text: qsTrId("playback_limit_exceeded") }
            PropertyChanges { spinner.visible: false }
        },
        State {
            name: "noArchiveAccess"
            when: overlay.mode === "archive" && !overlay.hasAccessToArchive

            PropertyChanges { background.opacity: overlay.opacityValue }
            PropertyChanges { icon.source: ui.icons.LockFilled.M }
            PropertyChanges { textElement.text: qsTrId("camera_access_denied") }
            PropertyChanges { spinner.visible: false }
        },
        State {
            name: "edgeSleeping"
            when: overlay.isEdgeSleeping

            PropertyChanges { background.opacity: overlay.opacityValue }
            PropertyChanges { icon.visible: false }
            PropertyChanges { wakeUpButton.visible: true }
            PropertyChanges { textElement.text: qsTrId("stream_paused_bat_saving") }
            PropertyChanges { spinner.visible: false }
        },
        State {
            name: "noActivity"
            when: overlay.mode === "archive" && overlay.activityType === "NONE"

            PropertyChanges { background.opacity: overlay.opacityValue }
            PropertyChanges { icon.source: ui.icons.ViewOff.M }
            PropertyChanges { textElement.text: qsTrId("no_preview_available") }
        },
        State {
            name: "offlineActivity"
            when: overlay.mode === "archive" && overlay.activityType === "kOffline"

            PropertyChanges { background.opacity: overlay.opacityValue }
            PropertyChanges { icon.source: ui.icons.VideoOff.M }
            // Each placeholder once; a function keeps "$" in a time from acting as a pattern.
            PropertyChanges {
                textElement.text: qsTrId("offline_from_until_preview_desk")
                                      .replace("{0}", () => overlay.activityTimestampBegin)
                                      .replace("{1}", () => overlay.activityTimestampEnd)
            }
        }
    ]
}
