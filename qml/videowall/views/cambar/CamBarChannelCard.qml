import QtQuick
import QtQuick.Effects
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import "qrc:/qt/qml/videowall/views/cambar/cornerMask.js" as CornerMask

// The hover card of a channel: its preview with rounded corners, a notice for an offline channel,
// missing access or a missing preview, and the channel's name, room and space.
Item {
    id: face

    property var hasAccessToLive: false
    property var isOnline: false
    property var channelName: ""
    property var roomName: ""
    property var spaceName: ""
    property var previewSource: ""
    readonly property var notice: {
        if (!isOnline)
            return { icon: ui.icons.VideoOff.M, text: qsTrId("offline_now_preview_aos") }
        if (!hasAccessToLive)
            return { icon: ui.icons.LockFilled.M, text: qsTrId("camera_access_denied") }
        if (!previewSource)
            return { icon: ui.icons.ViewOff.M, text: qsTrId("no_preview_available") }
        return { icon: "", text: "" }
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
                    objectName: "previewImage"

                    anchors.fill: parent
                    fillMode: Image.PreserveAspectCrop
                    source: face.hasAccessToLive && face.previewSource ? face.previewSource : ""
                }

                Canvas {
                    id: cornerMask
                    objectName: "cornerMask"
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
                    opacity: image.status === Image.Ready && !face.isOnline ? 0.6 : 0
                }

                LumoraRows.InfoContainerIcon {
                    objectName: "notice"
                    anchors.centerIn: parent
                    visible: face.notice.icon !== ""
                    icon.source: face.notice.icon
                    icon.color: ui.ds4.special.white
                    textElement.text: face.notice.text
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
                    text: face.channelName || ""
                }

                Repeater {
                    model: [
                        { text: face.roomName, icon: ui.icons.Rooms.S, name: "cambar_card_room_name_" },
                        { text: face.spaceName, icon: ui.icons.Space.S, name: "cambar_card_space_name" }
                    ]

                    Row {
                        required property var modelData

                        width: footer.width
                        height: 20
                        spacing: 4
                        visible: !!modelData.text

                        Accessible.name: modelData.name
                        Accessible.ignored: !visible
                        Accessible.role: Accessible.Grouping

                        Lumora.Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            source: modelData.text ? modelData.icon : ""
                            iconSize: ui.ds4.iconSize.S
                            color: ui.ds4.special.white
                        }

                        Lumora.Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: footer.width - 20
                            aStyle: ui.ds4.text.body.MRegular
                            color: ui.ds4.figure.secondary
                            hasElide: true
                            text: modelData.text || ""
                        }
                    }
                }
            }
        }
    }
}
