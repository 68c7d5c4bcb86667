import QtQuick
import Lumora as Lumora

// Two pickers side by side with a one-pixel gap, configured through their aliases.
LumoraControl {
    id: inputPickerDouble

    readonly property alias leftPicker: leftPicker
    readonly property alias rightPicker: rightPicker

    __version__: 4.8
    width: parent ? parent.width : 0
    height: Math.max(leftPicker.height, rightPicker.height)

    Accessible.name: accessiblePrefix + "_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    InputPicker {
        id: leftPicker

        anchors.left: parent.left
        anchors.right: parent.horizontalCenter
        anchors.rightMargin: 1
        accessiblePrefix: inputPickerDouble.accessiblePrefix + "_left"
    }

    InputPicker {
        id: rightPicker

        anchors.left: parent.horizontalCenter
        anchors.right: parent.right
        accessiblePrefix: inputPickerDouble.accessiblePrefix + "_right"
    }
}
