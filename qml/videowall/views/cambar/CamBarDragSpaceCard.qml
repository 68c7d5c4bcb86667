import QtQuick
import QtQuick.Effects
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import "qrc:/qt/qml/videowall/views/cambar/cornerMask.js" as CornerMask

// The face of the space drag card: the space's picture with rounded corners, its state and name.
Item {
    id: face

    property string spaceName: ""
    property bool isOnline: true
    property string previewSource: ""
    property string spaceId: ""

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
                id: imageContainer

                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: footer.top
                anchors.bottomMargin: 4

                Rectangle {
                    anchors.fill: parent
                    color: ui.ds4.bg.overlay
                    radius: 4
                }

                Image {
                    id: image

                    anchors.fill: parent
                    fillMode: Image.PreserveAspectCrop
                    source: face.previewSource
                }

                Canvas {
                    id: cornerMask
                    anchors.fill: parent
                    antialiasing: true
                    visible: image.source.toString() !== ""
                    onPaint: CornerMask.paint(this, image, card.color, 4)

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
                    opacity: face.isOnline ? 0 : 0.6
                }

                LumoraRows.InfoContainerIcon {
                    objectName: "mark"
                    anchors.centerIn: parent
                    visible: !face.isOnline || face.previewSource === ""
                    icon.source: visible ? ui.icons.Space.M : ""
                    icon.color: ui.ds4.special.white
                    textElement.color: ui.ds4.special.white
                    textElement.text: !face.isOnline ? qsTrId("offline_now_preview_aos")
                                                     : face.previewSource === "" ? qsTrId("no_preview_available") : ""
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
                    text: face.spaceName
                }
            }
        }
    }
}
