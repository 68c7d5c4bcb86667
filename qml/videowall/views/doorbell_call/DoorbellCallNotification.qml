import QtQuick
import QtQuick.Effects
import Lumora as Lumora
import Lumora.Bars as LumoraBars
import videowall

// The small always-on-top window that announces a doorbell ring, 24 pixels inside the top right
// corner of the area the system leaves free. Made and closed by the call flow alone.
Window {
    id: mainWindow

    readonly property string accessiblePrefix: "doorbell_call_notification"
    readonly property var playerStore: windowRootStore.playerStore
    readonly property var roboto: Lumora.Style.robotoRegular
    readonly property var ui: Lumora.Style
    required property var windowRootStore

    width: 500
    height: 376
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    x: Screen.width - width
    y: 0
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    color: "transparent"

    Component.onCompleted: {
        // How far the system moved the window from the corner: a bar at the top or right.
        const horizontalShift = Screen.width - width - x
        const verticalShift = y
        x = Qt.binding(() => Screen.width - width - horizontalShift - 24)
        y = Qt.binding(() => verticalShift + 24)
        requestActivate()
        raise()
    }

    MouseArea {
        anchors.fill: parent
        onClicked: mainWindow.windowRootStore.expandCallWindow()
    }

    Rectangle {
        id: mainRect

        anchors.fill: parent
        radius: 16
        color: Lumora.Style.ds4.bg.base
        border.width: 1
        border.color: Lumora.Style.ds4.bg.highest
        layer.enabled: true
        layer.effect: MultiEffect {
            maskEnabled: true
            maskSource: maskRect
        }

        Accessible.name: mainWindow.accessiblePrefix + "_area"
        Accessible.ignored: !visible
        Accessible.role: Accessible.Pane
        Accessible.onPressAction: mainWindow.windowRootStore.expandCallWindow()

        LumoraBars.SnackbarVideoCallHeader {
            id: videoCallHeader

            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            accessiblePrefix: mainWindow.accessiblePrefix + "_header"
            title: mainWindow.windowRootStore.deviceName
            subtitle: qsTrId("speaker_incoming_call")
            onAccepted: mainWindow.windowRootStore.acceptCall()
            onDeclined: mainWindow.windowRootStore.rejectCall()
        }

        Loader {
            anchors.top: videoCallHeader.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            sourceComponent: mainWindow.playerStore ? videoOutputComponent : loadingPlayerComponent
        }

        Component {
            id: videoOutputComponent

            VideoPlayerView {
                id: videoOutput

                accessiblePrefix: mainWindow.accessiblePrefix + "_video_player"
                playerStore: mainWindow.playerStore
                zoomEnabled: false
            }
        }

        Component {
            id: loadingPlayerComponent

            LoadingPlayerStub {
                isLoading: true
                optionalCellSize: Qt.size(implicitWidth, implicitHeight)
            }
        }

        Rectangle {
            id: maskRect

            width: mainRect.width
            height: mainRect.height
            radius: mainRect.radius
            visible: false
            layer.enabled: true
        }
    }
}
