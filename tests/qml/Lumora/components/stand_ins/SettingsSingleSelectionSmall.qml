import QtQuick

// Stands in for the rows module's small single-selection row while that module has none: the
// properties the picker sets, the label and the check mark of the chosen row.
Rectangle {
    property var accessiblePrefix: ""
    property var backgroundColor: "transparent"
    property bool interactive: true
    property bool isSelected: false
    property string text: ""

    color: backgroundColor

    Text {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        text: parent.text
    }
}
