import QtQuick

// A see-through overlay with a monitor's number in the lower left corner of its screen while the
// user identifies monitors. Clicks pass through it. It does not follow its screen: moved to another
// one (its monitor was unplugged) it hides for good.
Window {
    id: monitorIndexWindow

    property real monitorIndex: 0

    color: Qt.rgba(0, 0, 0, 0.8)
    flags: Qt.WindowStaysOnTopHint | Qt.NoDropShadowWindowHint | Qt.FramelessWindowHint | Qt.WindowTransparentForInput
    minimumWidth: 200
    minimumHeight: 200
    maximumWidth: minimumWidth
    maximumHeight: minimumHeight
    modality: Qt.NonModal
    // The screen's full height, not its available height.
    x: Screen.virtualX + 72
    y: Screen.virtualY + Screen.height - height - 52

    Component.onCompleted: visible = true
    onScreenChanged: visible = false

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: "#FFFFFF"
        border.width: 4
    }

    Text {
        anchors.centerIn: parent
        text: monitorIndex + 1
        color: "#FFFFFF"
        font.family: roboto.name
        font.pixelSize: 100
        font.weight: 500
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        lineHeight: 120
        lineHeightMode: Text.FixedHeight
        renderTypeQuality: Text.VeryHighRenderTypeQuality
    }
}
