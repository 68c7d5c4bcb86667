import QtQuick
import QtQuick.Controls as Controls
import Lumora as Lumora
import Lumora.Objects as LumoraObjects

// A small translucent question box with two text buttons, or a success check, that leaves the
// rest of the window usable. Only close() closes it; the host positions it.
Controls.Popup {
    id: dialog

    property real animationDuration: 1000
    property string borderColor: "transparent"
    property bool isSuccess: false
    readonly property real maxPopupWidth: 300
    readonly property real minPopupWidth: 150
    readonly property real paddingValue: 12
    property real radius: 8
    property string leftButtonText: ""
    property string rightButtonText: ""
    readonly property string textColor: Lumora.Style.ds4.special.white
    property string title: ""

    signal leftButtonClicked()
    signal rightButtonClicked()

    padding: 0
    modal: false
    closePolicy: Controls.Popup.NoAutoClose

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: dialog.animationDuration }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: dialog.animationDuration }
    }

    background: Rectangle {
        color: Lumora.Style.ds4.special.black
        opacity: 0.7
        radius: dialog.radius
    }

    contentItem: Rectangle {
        implicitWidth: column.implicitWidth + 2 * dialog.paddingValue
        implicitHeight: column.implicitHeight + 2 * dialog.paddingValue
        color: "transparent"
        radius: dialog.radius
        border.width: 3
        border.color: dialog.borderColor

        Column {
            id: column

            anchors.centerIn: parent
            spacing: 12
            visible: !dialog.isSuccess

            Lumora.Text {
                id: question

                width: Math.min(Math.max(implicitWidth, dialog.minPopupWidth), dialog.maxPopupWidth)
                text: dialog.title
                textFormat: Text.PlainText
                color: dialog.textColor
                aStyle: Lumora.Style.ds4.text.body.LBold
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                height: implicitHeight
            }

            Item {
                width: column.width
                height: Math.max(leftButton.height, rightButton.height, 24)

                LumoraObjects.ButtonText {
                    id: leftButton

                    anchors.left: parent.left
                    anchors.right: separator.left
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    text: dialog.leftButtonText
                    textFormat: Text.PlainText
                    color: dialog.textColor
                    horizontalAlignment: Text.AlignHCenter
                    hasElide: true
                    wrapMode: Text.NoWrap
                    onClicked: dialog.leftButtonClicked()
                }

                Rectangle {
                    id: separator

                    anchors.centerIn: parent
                    width: 1
                    height: 24
                    color: Lumora.Style.ds4.figure.secondary
                }

                LumoraObjects.ButtonText {
                    id: rightButton

                    anchors.left: separator.right
                    anchors.leftMargin: 6
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: dialog.rightButtonText
                    textFormat: Text.PlainText
                    color: dialog.textColor
                    horizontalAlignment: Text.AlignHCenter
                    hasElide: true
                    wrapMode: Text.NoWrap
                    onClicked: dialog.rightButtonClicked()
                }
            }
        }

        LumoraObjects.IconSmall {
            anchors.centerIn: parent
            source: Lumora.Style.icons.Check.S
            color: Lumora.Style.ds4.special.white
            visible: dialog.isSuccess
        }
    }
}
