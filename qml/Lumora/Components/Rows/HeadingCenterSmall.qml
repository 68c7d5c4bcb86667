import QtQuick
import Lumora as Lumora
import Lumora.Components as LumoraComponents

// A small heading across the row, centred, always in the main foreground colour and at full opacity.
LumoraComponents.LumoraComponent {
    id: row

    property string text: ""

    __version__: 4.8
    color: ui.ds4.figure.transparent
    interactive: false
    width: parent.width
    height: textItem.height

    Lumora.Text {
        id: textItem

        width: row.width
        aStyle: ui.ds4.text.title.SBold
        color: ui.ds4.figure.base
        horizontalAlignment: Text.AlignHCenter
        text: row.text
        accessiblePrefix: row.accessiblePrefix
    }
}
