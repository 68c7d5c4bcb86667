import QtQuick

// Always as high as its content, whatever the layout flag says.
Container {
    accessiblePrefix: "_bottom_bar"
    containerType: ui.ds4.container.bottomBar
    implicitHeight: contentHeight
}
