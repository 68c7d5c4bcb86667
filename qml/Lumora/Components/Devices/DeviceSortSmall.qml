import QtQuick
import QtQuick.Layouts
import Lumora as Lumora
import Lumora.Components as LumoraComponents
import Lumora.Controls as LumoraControls

// A row of a hand-sorted list: remove button, icon, title and subtitle, and the drag handle whose
// press starts the drag in the list beneath.
LumoraComponents.LumoraComponent {
    id: row

    property url icon: ""
    property bool isDeviceIcon: true
    property bool isDragging: false
    property bool isRemoveButton: true
    property string subtitle: ""
    property string title: ""

    signal remove

    __version__: 4.18
    width: 452
    height: 68
    // The row's own click area stays off, so that a press passed on by the handle reaches the
    // list's row holder beneath.
    isEnabled: false
    isSelected: isDragging

    RowLayout {
        // The buttons take their state from here, which stays enabled.
        readonly property bool isEnabled: true

        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 16

        LumoraControls.ButtonIcon {
            objectName: "removeButton"
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            Layout.fillWidth: false
            Layout.alignment: Qt.AlignVCenter
            visible: row.isRemoveButton
            source: ui.multicolorIcons.Minus.M
            color: Lumora.Style.colors.transparent
            accessiblePrefix: row.accessiblePrefix + "_remove_button_icon"
            onClicked: row.remove()
        }

        Lumora.Icon {
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            Layout.alignment: Qt.AlignVCenter
            visible: row.isDeviceIcon
            iconSize: ui.ds4.iconSize.M
            source: row.icon
            accessiblePrefix: row.accessiblePrefix + "_device_icon"
        }

        Column {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter

            Lumora.Text {
                width: parent.width
                text: row.title
                hasElide: true
                maximumLineCount: 1
                accessiblePrefix: row.accessiblePrefix + "_title"
            }

            Lumora.Text {
                width: parent.width
                visible: row.subtitle !== ""
                text: row.subtitle
                color: ui.colors.secondary
                maximumLineCount: 2
                hasElide: true
                accessiblePrefix: row.accessiblePrefix + "_subtitle"
            }
        }

        LumoraControls.ButtonIcon {
            objectName: "dragHandle"
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            Layout.fillWidth: false
            Layout.alignment: Qt.AlignVCenter
            source: ui.icons.Burger.M
            color: ui.ds3.figure.nonessential
            hasEvents: true
            accessiblePrefix: row.accessiblePrefix + "_burger_button_icon"
            onPressed: row.isDragging = true
        }
    }
}
