import QtQuick
import QtQuick.Effects
import QtMultimedia
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import "qrc:/qt/qml/videowall/views/fitOrFill.js" as FitOrFill

// A drag-card face that shows a player store's live video instead of a still preview. It publishes
// its output's sink in `videoSink` for its user to hand to the store; it writes nothing itself.
Item {
    id: face

    required property var store
    property var videoSink: null
    readonly property size renderSize: {
        if (!store)
            return Qt.size(0, 0)
        const ratio = store.aspectRatio
        // A card without a known shape fills its area.
        if (!ratio || ratio.width <= 0 || ratio.height <= 0)
            return Qt.size(videoArea.width, videoArea.height)
        return FitOrFill.renderSize(videoArea.width, videoArea.height, ratio, 0)
    }
    readonly property var mark: {
        if (!store)
            return { dim: 0, icon: "", text: "" }
        if (!store.isChannelOnline)
            return { dim: 0.6, icon: ui.icons.VideoOff.M, text: qsTrId("offline_now_preview_aos") }
        if (!store.hasAccessToLive)
            return { dim: 0.6, icon: ui.icons.LockFilled.M, text: qsTrId("camera_access_denied") }
        return { dim: 0, icon: "", text: "" }
    }

    MultiEffect {
        source: card
        anchors.fill: card
        shadowEnabled: true
        shadowBlur: 0.3
        shadowOpacity: 0.5
        shadowVerticalOffset: 10
    }

    Rectangle {
        id: card

        anchors.fill: parent
        color: ui.ds4.bg.highest
        border.width: 1
        border.color: ui.ds4.figure.nonessential
        radius: 4

        Item {
            anchors.fill: parent
            anchors.margins: 4

            Item {
                id: videoArea

                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: footer.top
                anchors.bottomMargin: 4

                VideoOutput {
                    id: videoOutput
                    objectName: "videoOutput"

                    anchors.centerIn: parent
                    width: face.renderSize.width
                    height: face.renderSize.height
                    fillMode: VideoOutput.Stretch
                    visible: false

                    Component.onCompleted: face.videoSink = videoSink
                    Component.onDestruction: face.videoSink = null
                }

                Rectangle {
                    id: videoMask

                    anchors.fill: videoOutput
                    radius: 4
                    visible: false
                    layer.enabled: true
                }

                MultiEffect {
                    anchors.fill: videoOutput
                    source: videoOutput
                    maskEnabled: true
                    maskSource: videoMask
                }
            }

            Item {
                anchors.fill: videoArea

                Rectangle {
                    objectName: "dimming"
                    anchors.fill: parent
                    color: ui.ds4.bg.overlay
                    radius: 4
                    opacity: face.mark.dim
                }

                LumoraRows.InfoContainerIcon {
                    objectName: "mark"
                    anchors.centerIn: parent
                    visible: face.mark.icon !== ""
                    icon.source: face.mark.icon
                    icon.color: ui.ds4.special.white
                    textElement.text: face.mark.text
                    textElement.color: ui.ds4.special.white
                }
            }

            Column {
                id: footer

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom

                Lumora.Text {
                    width: footer.width
                    height: 24
                    aStyle: ui.ds4.text.body.LRegular
                    hasElide: true
                    text: face.store ? face.store.channelName : ""
                }
            }
        }
    }
}
