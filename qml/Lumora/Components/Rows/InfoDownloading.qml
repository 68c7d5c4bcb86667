import QtQuick
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Components as LumoraComponents
import Lumora.Controls as LumoraControls

// A download entry: a title and a subtitle with a mini action button; only the button is clickable.
LumoraComponents.LumoraComponent {
    id: row

    property var styleButton: ui.ds4.buttonMini.search
    property alias subtitle: titleBlock.subtitle
    property alias subtitleColor: titleBlock.subtitleColor
    property alias title: titleBlock.title

    signal clickedButton

    __version__: 4.19
    interactive: false
    width: parent.width
    height: titleBlock.implicitHeight + 24

    LumoraAtoms.AtomTitle {
        id: titleBlock

        anchors.top: parent.top
        anchors.topMargin: 12
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: miniButton.left
        anchors.rightMargin: 16
        accessiblePrefix: row.accessiblePrefix + "_text"
    }

    LumoraControls.ButtonMini {
        id: miniButton

        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        style: row.styleButton
        accessiblePrefix: row.accessiblePrefix + "_button"

        onClicked: row.clickedButton()
    }
}
