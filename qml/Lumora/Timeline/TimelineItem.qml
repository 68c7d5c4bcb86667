import QtQuick

// One ruler tick. The TimelineView creates these in its own context and writes x, text, opacity and
// accessiblePrefix by name, so nothing here may be required.
Rectangle {
    id: tick

    property string accessiblePrefix: ""
    property string text: ""

    width: 1
    height: tick.text === "" ? 4 : 8
    color: "#5E5E5E"
    antialiasing: true

    Loader {
        // A minor tick has no label element at all.
        active: tick.text !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.bottom
        anchors.topMargin: 4

        sourceComponent: Text {
            text: tick.text
            font.family: roboto.name
            font.pixelSize: 8
            font.weight: Font.Medium
            lineHeightMode: Text.FixedHeight
            lineHeight: 10
            horizontalAlignment: Text.AlignHCenter
            color: ui.colors.light3

            Accessible.name: tick.accessiblePrefix + "_timeline_ruler_label_" + tick.text
            Accessible.ignored: !visible
            Accessible.role: Accessible.EditableText
        }
    }
}
