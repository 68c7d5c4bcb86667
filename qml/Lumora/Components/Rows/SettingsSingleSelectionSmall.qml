import QtQuick
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Components as LumoraComponents

// A compact option row: an optional square picture, a label and the check mark of the chosen one.
LumoraComponents.LumoraComponent {
    id: row

    property url image: ""
    property alias imageSize: imageItem.imageSize
    // Hides the base's property of the same name (see SettingsSingleSelection).
    property bool isSelected: false
    property url placeholder: ""
    property string text: ""

    readonly property bool hasPicture: image.toString() !== "" || placeholder.toString() !== ""

    __version__: 4.17
    // The choice shows through the check mark only, never through the selection ground.
    backgroundColor: isHovered ? ui.ds4.bg.high : ui.ds4.bg.highest
    width: parent ? parent.width : 0
    height: hasPicture ? 48 : 32

    LumoraAtoms.ImageSquareSmall {
        id: imageItem

        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        source: row.image
        placeholder: row.placeholder
        visible: row.hasPicture
        isEnabled: row.isEnabled
        accessiblePrefix: row.accessiblePrefix + "_settings_single_selection_option"
    }

    Lumora.Text {
        id: label

        anchors.left: imageItem.visible ? imageItem.right : parent.left
        anchors.leftMargin: 16
        anchors.right: row.isSelected ? iconItem.left : parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        aStyle: ui.ds4.text.body.LRegular
        color: row.status === ui.ds4.status.ATTENTION ? ui.ds4.figure.attention : ui.ds4.figure.base
        hasElide: true
        wrapMode: Text.NoWrap
        text: row.text
        isEnabled: row.isEnabled
        accessiblePrefix: row.accessiblePrefix + "_settings_single_selection_option"
    }

    Lumora.Icon {
        id: iconItem

        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        iconSize: ui.ds4.iconSize.M
        source: ui.icons.Check.M
        color: ui.ds4.figure.interactive
        visible: row.isSelected
        isEnabled: row.isEnabled
        accessiblePrefix: row.accessiblePrefix + "_settings_single_selection_checkbox"
    }
}
