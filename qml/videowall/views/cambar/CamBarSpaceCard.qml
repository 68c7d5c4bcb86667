import QtQuick
import QtQuick.Effects
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import "qrc:/qt/qml/videowall/views/cambar/cornerMask.js" as CornerMask

// The hover card of a space: its preview with rounded corners, its state, name and hub.
Item {
    id: face

    property var isOnline: false
    property var spaceName: ""
    property var previewSource: ""
    property var hubId: ""
    readonly property bool hasPreview: previewSource !== "" && previewSource !== undefined && previewSource !== null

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
        radius: 12

        Item {
            anchors.fill: parent
            anchors.margins: 16

            Item {
                id: imageContainer
                objectName: "imageContainer"

                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: footer.top
                anchors.bottomMargin: 16

                Rectangle {
                    anchors.fill: parent
                    color: ui.ds4.bg.overlay
                    radius: 8
                }

                Image {
                    id: image

                    anchors.fill: parent
                    fillMode: Image.PreserveAspectCrop
                    source: face.hasPreview ? face.previewSource : ""
                }

                Canvas {
                    id: cornerMask
                    anchors.fill: parent
                    antialiasing: true
                    onPaint: CornerMask.paint(this, image, card.color, 8)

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
                    opacity: image.status !== Image.Ready ? 0 : !face.isOnline ? 0.6 : 0
                }

                LumoraRows.InfoContainerIcon {
                    objectName: "mark"
                    anchors.centerIn: parent
                    visible: !face.isOnline || !face.hasPreview
                    icon.source: visible ? ui.icons.Space.M : ""
                    icon.color: ui.ds4.special.white
                    textElement.color: ui.ds4.special.white
                    textElement.text: !face.isOnline ? qsTrId("offline_now_preview_aos")
                                                     : !face.hasPreview ? qsTrId("no_preview_available") : ""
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
                    text: face.spaceName || ""
                }

                Row {
                    objectName: "hubRow"
                    height: 20
                    spacing: 4
                    visible: face.hubId !== "" && face.hubId !== undefined && face.hubId !== null

                    Accessible.name: "cambar_card_space_description_"
                    Accessible.ignored: !visible
                    Accessible.role: Accessible.Grouping

                    Lumora.Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        source: ui.icons.Hub.S
                        iconSize: ui.ds4.iconSize.S
                        color: ui.ds4.special.white
                    }

                    Lumora.Text {
                        objectName: "hubText"
                        anchors.verticalCenter: parent.verticalCenter
                        width: footer.width - 20
                        aStyle: ui.ds4.text.body.MRegular
                        color: ui.ds4.figure.secondary
                        hasElide: true
                        text: "Hub ID: " + face.hubId
                    }
                }
            }
        }
    }
}
