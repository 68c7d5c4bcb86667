import QtQuick
import QtQuick.Effects

// A row of a list-built group: rounds the top corners of the group's first row and the bottom
// corners of its last one. The mask reaches past each square edge so that only rounded edges cut.
Column {
    id: delegate

    property bool isFirst: false
    property bool isLast: false

    width: parent ? parent.width : 0
    layer.enabled: isFirst || isLast
    layer.effect: MultiEffect {
        maskEnabled: true
        maskSource: mask
    }

    Item {
        id: mask

        width: delegate.width
        height: delegate.height
        visible: false
        layer.enabled: delegate.isFirst || delegate.isLast

        Rectangle {
            y: delegate.isFirst ? 0 : -ui.rounding
            width: parent.width
            height: parent.height + (delegate.isFirst ? 0 : ui.rounding) + (delegate.isLast ? 0 : ui.rounding)
            radius: ui.rounding
        }
    }
}
