import QtQuick
import Lumora as Lumora
import Lumora.Components as LumoraComponents

// A centred title strip, as above the options of an action sheet.
LumoraComponents.LumoraComponent {
    id: row

    property string title: ""
    property bool isOverlay: false

    __version__: 4.14
    color: isOverlay ? ui.ds4.figure.transparent : ui.ds4.bg.high
    interactive: false
    width: parent.width
    height: 28

    Lumora.Text {
        anchors.centerIn: parent
        width: row.width - 32
        color: ui.ds4.figure.secondary
        hasElide: true
        wrapMode: Text.NoWrap
        horizontalAlignment: Text.AlignHCenter
        text: row.title
        isEnabled: row.isEnabled
        accessiblePrefix: row.accessiblePrefix + "_title"
    }
}
