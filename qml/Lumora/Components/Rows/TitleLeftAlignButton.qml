import QtQuick
import Lumora as Lumora
import Lumora.Components as LumoraComponents
import Lumora.Objects as LumoraObjects

// A caption with a text button at its right end (select or clear a whole group).
LumoraComponents.LumoraComponent {
    id: row

    property string text: ""
    property string buttonText: ""
    property bool hasBackground: true

    signal buttonClicked

    __version__: 4.17
    color: hasBackground ? ui.ds4.bg.high : ui.ds4.figure.transparent
    interactive: false
    width: parent.width
    height: Math.max(content.height, textButton.height) + 8

    LumoraObjects.ButtonSelect {
        id: textButton

        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: row.buttonText
        hasElide: true
        wrapMode: Text.NoWrap
        isEnabled: row.isEnabled
        accessiblePrefix: row.accessiblePrefix + "_button"

        onClicked: row.buttonClicked()
    }

    Lumora.Text {
        id: content

        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: textButton.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        color: ui.ds4.figure.secondary
        hasElide: true
        wrapMode: Text.NoWrap
        text: row.text
        isEnabled: row.isEnabled
        accessiblePrefix: row.accessiblePrefix + "_title"
    }
}
