import QtQuick
import QtQuick.Controls as Controls

// A player's stream statistics as lines of green text over its video. It opens and closes with
// `openState` only; nothing else closes it.
Controls.Popup {
    id: popup

    required property bool openState
    required property var store

    width: 400
    height: 150
    padding: 0
    modal: false
    closePolicy: Controls.Popup.NoAutoClose
    background: null

    onOpenStateChanged: openState ? open() : close()
    Component.onCompleted: {
        if (openState)
            open()
    }

    contentItem: Rectangle {
        color: ui.ds4.bg.highest
        opacity: 0.5
        radius: 12

        Column {
            anchors.fill: parent
            anchors.margins: 10

            Repeater {
                model: popup.store ? popup.store.videoStatistics : []

                Text {
                    required property string modelData

                    objectName: "statisticsLine"
                    width: parent.width
                    text: modelData
                    textFormat: Text.PlainText
                    color: "#00FF41"
                    font.bold: true
                    font.pointSize: 12
                    font.family: roboto.font.family
                    wrapMode: Text.WordWrap
                }
            }
        }
    }
}
