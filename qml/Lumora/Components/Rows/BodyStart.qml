import QtQuick
import Lumora as Lumora
import Lumora.Components as LumoraComponents

// A body paragraph across the row, aligned to the start. Its text keeps full opacity when the row is disabled.
LumoraComponents.LumoraComponent {
    id: row

    property string text: ""
    property var textFormat: Text.PlainText
    readonly property var statusColors: ({
        [ui.ds4.status.DEFAULT]: ui.ds4.figure.base,
        [ui.ds4.status.SECONDARY]: ui.ds4.figure.secondary,
        [ui.ds4.status.ATTENTION]: ui.ds4.figure.attention
    })

    __version__: 4.9
    color: ui.ds4.figure.transparent
    interactive: false
    width: parent.width
    height: textItem.height

    Lumora.Text {
        id: textItem

        width: row.width
        aStyle: ui.ds4.text.body.LRegular
        color: row.statusColors[row.status] ?? ui.ds4.figure.base
        horizontalAlignment: Text.AlignLeft
        textFormat: row.textFormat
        text: row.text
        accessiblePrefix: row.accessiblePrefix
    }
}
