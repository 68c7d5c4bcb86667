import QtQuick

// A mouse area over its parent with the design system's pointer rule: a pointing hand while it is
// enabled, the arrow while it is not.
MouseArea {
    property bool isEnabled: true

    anchors.fill: parent
    hoverEnabled: true
    enabled: isEnabled
    cursorShape: isEnabled ? Qt.PointingHandCursor : Qt.ArrowCursor
}
