import QtQuick
import Lumora as Lumora
import Lumora.Controls as LumoraControls

// The strip at the top of an incoming call: the caller's texts and the reject and accept buttons.
Item {
    id: header

    property string accessiblePrefix: ""
    property string subtitle: ""
    property string title: ""

    signal accepted()
    signal declined()

    height: Math.max(texts.height, buttons.height) + 32

    Row {
        id: buttons

        anchors.top: parent.top
        anchors.topMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 16
        spacing: 16

        LumoraControls.ButtonRound {
            icon: Lumora.Style.icons.PhoneDownFilled.M
            status: ui.ds4.status.ATTENTION
            accessiblePrefix: header.accessiblePrefix + "_reject"
            onClicked: header.declined()
        }

        LumoraControls.ButtonRound {
            icon: Lumora.Style.icons.PhoneFilled.M
            status: ui.ds4.status.ACTIVE
            accessiblePrefix: header.accessiblePrefix + "_accept"
            onClicked: header.accepted()
        }
    }

    Column {
        id: texts

        anchors.top: parent.top
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: buttons.left
        anchors.rightMargin: 8
        spacing: 8

        Lumora.Text {
            width: parent.width
            text: header.title
            textFormat: Text.PlainText
            aStyle: ui.ds4.text.title.MBold
            hasElide: true
            accessiblePrefix: header.accessiblePrefix + "_title"
        }

        Lumora.Text {
            width: parent.width
            text: header.subtitle
            textFormat: Text.PlainText
            aStyle: ui.ds4.text.body.MRegular
            hasElide: true
            accessiblePrefix: header.accessiblePrefix + "_subtitle"
        }
    }
}
