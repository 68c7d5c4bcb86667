import QtQuick
import Lumora as Lumora
import Lumora.Components as LumoraComponents

// A section caption in small capitals, spanning the row.
LumoraComponents.LumoraComponent {
    id: row

    property string title: ""

    __version__: 4.8
    color: ui.ds4.figure.transparent
    interactive: false
    width: parent.width
    height: content.height + 8

    Lumora.Text {
        id: content

        anchors.verticalCenter: parent.verticalCenter
        width: row.width
        aStyle: ui.ds4.text.special.SectionCaps
        color: ui.ds4.figure.secondary
        text: row.title
        isEnabled: row.isEnabled
        accessiblePrefix: row.accessiblePrefix + "_title"
    }
}
