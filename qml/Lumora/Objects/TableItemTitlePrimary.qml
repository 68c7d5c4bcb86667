import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import Lumora.Atoms as LumoraAtoms

// The primary cell of a table row: a title and an optional subtitle, coloured by a status.
Item {
    id: tableItemTitlePrimary

    property var __version__: 4.24
    property var accessiblePrefix: ""
    property var isLeftAligned: true
    property var status: ui.ds4.status.DEFAULT
    property var subtitle: ""
    property var title: ""

    height: column.height + 8

    Accessible.name: accessiblePrefix + "_table_item"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    Column {
        id: column

        anchors.centerIn: parent
        width: parent.width - 16

        Lumora.Text {
            width: parent.width
            hasElide: true
            wrapMode: Text.NoWrap
            horizontalAlignment: tableItemTitlePrimary.isLeftAligned ? Text.AlignLeft : Text.AlignHCenter
            text: tableItemTitlePrimary.title
            color: {
                const statuses = ui.ds4.status
                switch (tableItemTitlePrimary.status) {
                case statuses.POSITIVE:
                    return ui.ds4.figure.positiveContrast
                case statuses.ATTENTION:
                    return ui.ds4.figure.attention
                case statuses.WARNING:
                    return ui.ds4.figure.warningContrast
                default:
                    return ui.ds4.figure.base
                }
            }
            accessiblePrefix: tableItemTitlePrimary.accessiblePrefix + "_title"
        }

        Lumora.Text {
            width: parent.width
            aStyle: ui.ds4.text.body.SRegular
            hasElide: true
            wrapMode: Text.NoWrap
            horizontalAlignment: tableItemTitlePrimary.isLeftAligned ? Text.AlignLeft : Text.AlignHCenter
            text: tableItemTitlePrimary.subtitle
            visible: String(tableItemTitlePrimary.subtitle ?? "") !== ""
            color: {
                const statuses = ui.ds4.status
                switch (tableItemTitlePrimary.status) {
                case statuses.POSITIVE:
                    return ui.ds4.figure.positiveContrast
                case statuses.ATTENTION:
                    return ui.ds4.figure.attention
                default:
                    return ui.ds4.figure.secondary
                }
            }
            accessiblePrefix: tableItemTitlePrimary.accessiblePrefix + "_subtitle"
        }
    }
}
