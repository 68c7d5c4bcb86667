import QtQuick
import Lumora as Lumora
import Lumora.Controls as LumoraControls

// One call button: a round button with its caption below, 64 wide and 88 high.
LumoraControls.LumoraControl {
    id: callButtonRoot

    // The base type's isEnabled and status drive the round button.
    property var icon: ""
    property alias text: subtext.text

    signal clicked()

    width: contentColumn.width
    height: contentColumn.height

    Column {
        id: contentColumn

        width: callButton.width
        spacing: 8

        LumoraControls.ButtonRound {
            id: callButton

            accessiblePrefix: callButtonRoot.accessiblePrefix + "_round"
            icon: callButtonRoot.icon
            isEnabled: callButtonRoot.isEnabled
            status: callButtonRoot.status
            onClicked: callButtonRoot.clicked()
        }

        Lumora.Text {
            id: subtext

            width: callButton.width
            height: aStyle.height
            accessiblePrefix: callButtonRoot.accessiblePrefix + "_subtext"
            aStyle: Lumora.Style.ds4.text.body.XSBold
            color: Lumora.Style.ds4.figure.contrast
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignTop
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
    }
}
