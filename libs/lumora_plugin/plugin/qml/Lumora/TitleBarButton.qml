import QtQuick

// One window button drawn by the title strip: a glyph of the host's icon font (`segoe` in the
// context) on a fill that lightens under the pointer.
Rectangle {
    id: button

    property string label: ""
    property color mainColor: Qt.rgba(0.0, 0.0, 0.0, 1.0)
    property color secondaryColor: Qt.rgba(1.0, 1.0, 1.0, 0.1)
    property int textRenderType: Text.QtRendering
    property string accessiblePrefix: ""

    signal clicked

    width: 46
    height: 32
    color: mouseArea.containsMouse ? secondaryColor : mainColor
    opacity: mouseArea.pressed && mouseArea.containsMouse ? 0.9 : 1.0

    Text {
        anchors.centerIn: parent
        color: "white"
        font.family: segoe.name
        font.pixelSize: 10
        renderType: button.textRenderType
        renderTypeQuality: Text.VeryHighRenderTypeQuality
        text: button.label
        Accessible.name: button.accessiblePrefix + "_icon"
        Accessible.ignored: !visible
    }

    MouseArea {
        id: mouseArea

        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
