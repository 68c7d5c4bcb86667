import QtQuick
import Lumora as Lumora
import Lumora.Components as LumoraComponents
import Lumora.Controls as LumoraControls

// A card standing for one slideshow: icon, a title of up to two lines growing up from the bottom, an
// optional subtitle, and a settings button shown while the pointer is over the card.
LumoraComponents.LumoraComponent {
    id: card

    property url icon: ""
    property string title: ""
    property string subtitle: ""

    signal clickSettingButton

    __version__: 4.19
    hasHover: true
    width: 310
    height: 176
    radius: 12

    Item {
        anchors.fill: parent
        anchors.margins: 16

        Lumora.Icon {
            anchors.top: parent.top
            anchors.left: parent.left
            iconSize: ui.ds4.iconSize.M
            color: ui.ds4.figure.secondary
            source: card.icon
            accessiblePrefix: card.accessiblePrefix + "_icon"
        }

        LumoraControls.ButtonIcon {
            id: settingsButton

            objectName: "settingsButton"
            anchors.top: parent.top
            anchors.right: parent.right
            width: 24
            height: 24
            color: ui.ds3.figure.interactive
            source: ui.icons.Settings.M
            visible: card.isHovered
            accessiblePrefix: card.accessiblePrefix + "_settings_icon"
            onClicked: card.clickSettingButton()
        }

        Lumora.Text {
            id: titleText

            objectName: "titleText"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: subtitleText.visible ? subtitleText.top : parent.bottom
            anchors.bottomMargin: 8
            // The text's natural height: a height of its own would cut a longer title to the old lines.
            height: implicitHeight
            aStyle: ui.ds4.text.body.LBold
            maximumLineCount: 2
            hasElide: true
            text: card.title
            accessiblePrefix: card.accessiblePrefix + "_title"
        }

        Lumora.Text {
            id: subtitleText

            objectName: "subtitleText"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            aStyle: ui.ds4.text.body.SRegular
            color: ui.ds3.figure.secondary
            maximumLineCount: 1
            hasElide: true
            visible: card.subtitle !== ""
            text: card.subtitle
            accessiblePrefix: card.accessiblePrefix + "_subtitle"
        }
    }
}
