import QtQuick

// Stands in for the controls module's icon button while that module has none.
Item {
    id: button

    property string accessiblePrefix: ""
    property url source: ""

    signal clicked

    width: 24
    height: 24

    MouseArea {
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
