import QtQuick
import QtQuick.Controls

// A player's stream statistics as lines of green text over a translucent ground; opens and closes
// with openState.
Popup {
    id: popup

    required property bool openState
    required property var store

    closePolicy: Popup.NoAutoClose
    modal: false
    width: 400
    height: 150
    background: Item {}

    onOpenStateChanged: {
        if (openState)
            open()
        else
            close()
    }

    Rectangle {
        anchors.fill: parent
        color: ui.ds4.bg.highest
        opacity: 0.5
        radius: 12
    }

    Column {
        anchors.fill: parent
        anchors.margins: 10

        Repeater {
            model: popup.store ? popup.store.videoStatistics : []

            Label {
                required property var modelData

                objectName: "statisticsLine"
                width: parent.width
                color: "#00FF41"
                font.bold: true
                font.pointSize: 12
                font.family: roboto.name
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                text: modelData
            }
        }
    }
}
