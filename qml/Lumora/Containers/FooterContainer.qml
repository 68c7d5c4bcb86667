import QtQuick

// The footer band of containers and popups: 8 above and 24 under its items, nothing while empty.
Rectangle {
    id: footer

    default property alias data: column.data
    property bool hasBackground: true

    width: parent ? parent.width : 0
    height: column.height === 0 ? 0 : column.height + 24 + 8
    color: hasBackground ? ui.ds4.bg.high : ui.ds4.figure.transparent

    Column {
        id: column

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.topMargin: 8
        spacing: 1
    }
}
