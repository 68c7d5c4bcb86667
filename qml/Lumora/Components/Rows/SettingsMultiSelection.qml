import QtQuick
import Lumora as Lumora
import Lumora.Components as LumoraComponents
import Lumora.Controls as LumoraControls

// An option of a multiple choice with a checkbox. The owner binds isChecked; a click anywhere, on
// the checkbox too, emits clicked once.
LumoraComponents.LumoraComponent {
    id: row

    property url icon: ""
    property bool isChecked: false
    property string subtitle: ""
    property string title: ""

    __version__: 4.21
    width: parent.width
    height: Math.max(30, content.height) + 24

    Lumora.Icon {
        id: iconItem

        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        iconSize: ui.ds4.iconSize.M
        source: row.icon
        color: ui.ds4.figure.base
        visible: row.icon.toString() !== ""
        isEnabled: row.isEnabled
        accessiblePrefix: row.accessiblePrefix + "_settings_multi_selection"
    }

    Column {
        id: content

        anchors.left: iconItem.visible ? iconItem.right : parent.left
        anchors.leftMargin: 16
        anchors.right: checkBox.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter

        Lumora.Text {
            width: content.width
            aStyle: ui.ds4.text.body.LRegular
            color: ui.ds4.figure.base
            text: row.title
            visible: text !== ""
            isEnabled: row.isEnabled
            accessiblePrefix: row.accessiblePrefix + "_settings_multi_selection_title"
        }

        Lumora.Text {
            width: content.width
            color: ui.ds4.figure.secondary
            text: row.subtitle
            visible: text !== ""
            isEnabled: row.isEnabled
            accessiblePrefix: row.accessiblePrefix + "_settings_multi_selection_subtitle"
        }
    }

    LumoraControls.ButtonIcon {
        id: checkBox

        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        source: row.isChecked ? Lumora.Style.icons.Checkbox.M : Lumora.Style.icons.Square.M
        color: row.isChecked ? ui.ds4.figure.interactive : ui.ds4.figure.nonessential
        isEnabled: ui.ds4.stateBehavior.checkIsEnabled(row.isEnabled, stateBehavior)
        accessiblePrefix: row.accessiblePrefix + "_settings_multi_selection_checkbox"

        onClicked: row.clicked()
    }
}
