import QtQuick
import Lumora as Lumora
import Lumora.Components as LumoraComponents

// An option of a single choice. The owner binds isSelected; the row reports clicks only.
LumoraComponents.LumoraComponent {
    id: row

    property url icon: ""
    // Hides the base's property of the same name: the base's background keeps reading its own, so
    // a chosen option shows only through its check mark.
    property bool isSelected: false
    readonly property var statusMapper: ({
        [ui.ds4.status.DEFAULT]: ui.ds4.figure.base,
        [ui.ds4.status.POSITIVE]: ui.ds4.figure.positiveContrast,
        [ui.ds4.status.WARNING]: ui.ds4.figure.warningContrast,
        [ui.ds4.status.ATTENTION]: ui.ds4.figure.attention
    })[status] ?? ui.ds4.figure.base
    property string subtitle: ""
    property string title: ""

    __version__: 4.17
    // The choice shows through the check mark only, never through the selection ground.
    backgroundColor: isHovered ? ui.ds4.bg.high : ui.ds4.bg.highest
    width: parent.width
    height: content.height + 24

    Lumora.Icon {
        id: iconItem

        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        iconSize: ui.ds4.iconSize.M
        source: row.icon
        color: row.statusMapper
        visible: row.icon.toString() !== ""
        isEnabled: row.isEnabled
        accessiblePrefix: row.accessiblePrefix + "_settings_single_selection_icon"
    }

    Column {
        id: content

        anchors.left: iconItem.visible ? iconItem.right : parent.left
        anchors.leftMargin: 16
        anchors.right: selectItem.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter

        Lumora.Text {
            width: content.width
            aStyle: ui.ds4.text.body.LRegular
            color: ui.ds4.figure.base
            text: row.title
            visible: text !== ""
            isEnabled: row.isEnabled
            accessiblePrefix: row.accessiblePrefix + "_settings_single_selection_title"
        }

        Lumora.Text {
            width: content.width
            color: ui.ds4.figure.secondary
            text: row.subtitle
            visible: text !== ""
            isEnabled: row.isEnabled
            accessiblePrefix: row.accessiblePrefix + "_settings_single_selection_subtitle"
        }
    }

    Lumora.Icon {
        id: selectItem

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
