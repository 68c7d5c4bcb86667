import QtQuick
import QtQuick.Controls as Controls
import Lumora as Lumora

// The horizontal bar of wide tables: the vertical bar's handle on its side, always seen while
// visible (callers bind visible), and the same colour when pressed.
Controls.ScrollBar {
    id: horizontalScrollBar

    property string accessiblePrefix: ""

    anchors.left: parent ? parent.left : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.right: parent ? parent.right : undefined
    padding: 0
    minimumSize: 0.1
    states: []
    transitions: []

    Accessible.name: accessiblePrefix + "_horizontal_scrollbar"
    Accessible.role: Accessible.ScrollBar
    Accessible.ignored: !visible

    contentItem: Item {
        implicitWidth: 100
        implicitHeight: indicator.height

        Rectangle {
            id: indicator

            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            height: tableViewHorizontalScrollbarArea.containsMouse ? 8 : 4
            // Limited by the rectangle to half its height: both ends are semicircles.
            radius: width / 2
            color: ui.ds4.figure.secondary
            Accessible.name: horizontalScrollBar.accessiblePrefix + "_horizontal_scroll_indicator"
            Accessible.role: Accessible.Slider
            Accessible.ignored: !horizontalScrollBar.visible

            Behavior on height {
                NumberAnimation {
                    duration: 100
                    easing.type: Easing.Linear
                }
            }
        }
    }

    Lumora.MouseArea {
        id: tableViewHorizontalScrollbarArea

        cursorShape: Qt.ArrowCursor
        onPressed: mouse => mouse.accepted = false
    }
}
