import QtQuick
import Lumora as Lumora
import Lumora.Components as LumoraComponents
import Lumora.Controls as LumoraControls

// A settings row with an on/off switch. A toggle calls onSwitchCallback, which by default flips
// isChecked; owners that keep the value in a model replace it.
LumoraComponents.LumoraComponent {
    id: row

    property bool dropBinding: false
    property bool isChecked: false
    property var onSwitchCallback: function () {
        row.isChecked = !row.isChecked
    }
    property string subtitle: ""
    property var switchStatus: ui.ds4.status.DEFAULT
    property string title: ""

    __version__: 4.8
    interactive: false
    width: parent.width
    height: content.height + (subtitleSettingsSwitch.visible ? 24 : 30)

    // Cuts isChecked loose from its binding: it keeps its value of this moment.
    Component.onCompleted: {
        if (dropBinding)
            isChecked = isChecked
    }

    Column {
        id: content

        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: switchIconControl.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter

        Lumora.Text {
            id: titleSettingsSwitch

            width: content.width
            aStyle: ui.ds4.text.body.LRegular
            text: row.title
            isEnabled: row.isEnabled
            accessiblePrefix: row.accessiblePrefix + "_settings_switch_title"
        }

        Lumora.Text {
            id: subtitleSettingsSwitch

            width: content.width
            color: ui.ds4.figure.secondary
            text: row.subtitle
            visible: text !== ""
            isEnabled: row.isEnabled
            accessiblePrefix: row.accessiblePrefix + "_settings_switch_subtitle"
        }
    }

    LumoraControls.Switch {
        id: switchIconControl

        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        checked: row.isChecked
        isEnabled: row.isEnabled
        status: row.switchStatus
        accessiblePrefix: row.accessiblePrefix + "_settings_toggle"

        onToggled: row.onSwitchCallback()
    }
}
