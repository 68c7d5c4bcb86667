import QtQuick
import QtQuick.Effects
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import "qrc:/qt/qml/videowall/views/cambar/cornerMask.js" as CornerMask
import "qrc:/qt/qml/videowall/views/fitOrFill.js" as FitOrFill

// The face of the channel drag card: the channel's preview fitted to its aspect ratio with rounded
// corners, a mark for an offline channel, missing access or a missing preview, and the name.
Item {
    id: face

    property size aspectRatio: Qt.size(-1, -1)
    property string channelId: ""
    property string channelName: ""
    property string edgeId: ""
    property bool hasAccessToLive: true
    property bool isChannelOnline: true
    property string previewSource: ""
    property string spaceId: ""
    readonly property size renderSize: {
        // A card without a known shape fills its area.
        if (aspectRatio.width <= 0 || aspectRatio.height <= 0)
            return Qt.size(imageContainer.width, imageContainer.height)
        return FitOrFill.renderSize(imageContainer.width, imageContainer.height, aspectRatio, 0)
    }
    readonly property var mark: {
        if (!isChannelOnline)
            return { dim: 0.6, icon: ui.icons.VideoOff.M, text: qsTrId("offline_now_preview_aos") }
        if (!hasAccessToLive)
            return { dim: 0.6, icon: ui.icons.LockFilled.M, text: qsTrId("camera_access_denied") }
        if (previewSource === "")
            return { dim: 0, icon: ui.icons.ViewOff.M, text: qsTrId("no_preview_available") }
        return { dim: 0, icon: "", text: "" }
    }

    onAspectRatioChanged: {
        if (aspectRatio.width === -1 || aspectRatio.height === -1)
            return
        image.anchors.fill = undefined
        image.fillMode = Image.Stretch
        image.width = Qt.binding(() => face.renderSize.width)
        image.height = Qt.binding(() => face.renderSize.height)
        image.x = Qt.binding(() => (imageContainer.width - image.width) / 2)
        image.y = Qt.binding(() => (imageContainer.height - image.height) / 2)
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
            id: content

            anchors.fill: parent
            anchors.margins: 4

            Item {
                id: imageContainer
                objectName: "imageContainer"

                readonly property int imageRadius: 4

                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: footer.top
                anchors.bottomMargin: 4
                opacity: face.previewSource !== "" ? 1 : 0

                Rectangle {
                    anchors.fill: parent
                    color: ui.ds4.bg.overlay
                    radius: imageContainer.imageRadius
                }

                Image {
                    id: image
                    objectName: "previewImage"

                    anchors.fill: parent
                    fillMode: Image.PreserveAspectCrop
                    source: face.hasAccessToLive ? face.previewSource : ""
                }

                Canvas {
                    id: cornerMask
                    anchors.fill: parent
                    antialiasing: true
                    visible: image.source.toString() !== ""
                    onPaint: CornerMask.paint(this, image, card.color, imageContainer.imageRadius)

                    Connections {
                        target: image

                        function onXChanged() { cornerMask.requestPaint() }
                        function onYChanged() { cornerMask.requestPaint() }
                        function onWidthChanged() { cornerMask.requestPaint() }
                        function onHeightChanged() { cornerMask.requestPaint() }
                    }
                }
            }

            Item {
                anchors.fill: imageContainer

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
                    // One line, also while the name is empty: the picture's area does not depend on it.
                    height: 24
                    aStyle: ui.ds4.text.body.LRegular
                    hasElide: true
                    text: face.channelName
                }
            }
        }
    }
}
