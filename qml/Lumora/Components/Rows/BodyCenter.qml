import QtQuick
import Lumora as Lumora
import Lumora.Components as LumoraComponents

// A body paragraph across the row, centred. Its text keeps full opacity when the row is disabled.
LumoraComponents.LumoraComponent {
    id: row

    property string text: ""
    property var textFormat: Text.PlainText
    readonly property var statusColors: ({
        [ui.ds4.status.DEFAULT]: ui.ds4.figure.base,
        [ui.ds4.status.SECONDARY]: ui.ds4.figure.secondary,
        [ui.ds4.status.ATTENTION]: ui.ds4.figure.attention,
        [ui.ds4.status.WARNING]: ui.ds4.figure.warningContrast,
        [ui.ds4.status.POSITIVE]: ui.ds4.figure.positiveContrast,
        [ui.ds4.status.HAZARD]: ui.ds4.figure.hazard,
        [ui.ds4.status.NOT_IMPORTANT]: ui.ds4.figure.nonessential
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
        horizontalAlignment: Text.AlignHCenter
        textFormat: row.textFormat
        text: row.text
        accessiblePrefix: row.accessiblePrefix
    }
}
