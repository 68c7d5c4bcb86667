import QtQuick
import Lumora as Lumora
import Lumora.Controls as LumoraControls

// A button row with a label and a small icon button; the row and the icon report separately.
LumoraControls.LumoraControl {
    id: row

    required property var icon
    property real radius: 0
    required property string text

    signal clicked
    signal iconClicked

    width: parent.width
    height: 48

    Rectangle {
        id: face

        anchors.fill: parent
        color: clickArea.pressed ? Lumora.Style.ds4.bg.lowest : Lumora.Style.ds4.bg.highest
        radius: row.radius

        Lumora.MouseArea {
            id: clickArea

            isEnabled: row.isEnabled
            onClicked: row.clicked()
        }

        Lumora.Text {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: iconButton.left
            anchors.verticalCenter: parent.verticalCenter
            aStyle: Lumora.Style.ds4.text.body.LRegular
            hasElide: true
            wrapMode: Text.NoWrap
            text: row.text
        }

        LumoraControls.ButtonIconSmall {
            id: iconButton

            anchors.right: parent.right
            width: 48
            height: face.height
            source: row.icon
            color: Lumora.Style.ds4.figure.base
            isEnabled: row.isEnabled

            onClicked: row.iconClicked()
        }
    }
}
