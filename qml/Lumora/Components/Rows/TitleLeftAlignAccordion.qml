import QtQuick
import Lumora as Lumora

// A clickable section caption whose chevron shows whether the section is collapsed. The owner keeps
// the collapsed state; the row only reports clicks of the left and the right button.
Item {
    id: row

    property string accessiblePrefix: ""
    property bool collapsed: true
    property bool isEnabled: true
    property string text: ""

    signal clicked(var event)

    width: parent.width
    height: clickableArea.height + 4

    Accessible.name: accessiblePrefix
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    Rectangle {
        id: clickableArea

        readonly property bool isHovered: area.containsMouse

        anchors.top: parent.top
        width: row.width
        height: 28
        color: ui.ds4.figure.transparent

        Lumora.MouseArea {
            id: area

            acceptedButtons: Qt.LeftButton | Qt.RightButton
            isEnabled: row.isEnabled

            onClicked: mouse => row.clicked(mouse)
        }

        Lumora.Icon {
            id: iconItem

            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            iconSize: Lumora.Style.ds4.iconSize.S
            source: row.collapsed ? ui.icons.ChevronRight.S : ui.icons.ChevronDown.S
            color: clickableArea.isHovered ? ui.ds4.figure.secondary : ui.ds4.figure.nonessential
            isEnabled: row.isEnabled
            accessiblePrefix: row.accessiblePrefix + "_icon"

            Behavior on color {
                ColorAnimation { duration: Lumora.Style.animationDurations.sheetAction }
            }
        }

        Lumora.Text {
            id: title

            anchors.left: iconItem.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            aStyle: ui.ds4.text.special.SectionCaps
            color: clickableArea.isHovered ? ui.ds4.figure.base : ui.ds4.figure.secondary
            hasElide: true
            wrapMode: Text.NoWrap
            text: row.text
            isEnabled: row.isEnabled
            accessiblePrefix: row.accessiblePrefix + "_title"

            Behavior on color {
                ColorAnimation { duration: Lumora.Style.animationDurations.sheetAction }
            }
        }
    }
}
