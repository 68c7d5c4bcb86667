import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import Lumora.Atoms as LumoraAtoms

// A column header: the title and, while the table is sorted by the column, its sort arrow. It
// reports clicks and leaves the sorting to its user.
Item {
    id: tableItemHeader

    property var __version__: 4.24
    property string accessiblePrefix: ""
    property bool ascending: true
    property bool isSorted: false
    property string title: ""

    signal clicked

    height: row.height + 16

    Accessible.name: accessiblePrefix + "_table_item"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: area.containsMouse ? ui.ds4.bg.highest : ui.ds4.bg.high
    }

    Row {
        id: row

        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Lumora.Text {
            aStyle: ui.ds4.text.body.SRegular
            color: ui.ds4.figure.secondary
            wrapMode: Text.NoWrap
            text: tableItemHeader.title
            accessiblePrefix: tableItemHeader.accessiblePrefix + "_title"
        }

        // An ascending sort shows the downward arrow.
        Lumora.Icon {
            anchors.verticalCenter: parent.verticalCenter
            iconSize: ui.ds4.iconSize.S
            color: ui.ds4.figure.interactive
            source: tableItemHeader.ascending ? ui.icons.SortDown.S : ui.icons.SortUp.S
            visible: tableItemHeader.isSorted
            accessiblePrefix: tableItemHeader.accessiblePrefix + "_icon"
        }
    }

    Lumora.MouseArea {
        id: area

        onClicked: tableItemHeader.clicked()
    }
}
