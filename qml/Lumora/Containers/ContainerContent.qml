import QtQuick

Container {
    accessiblePrefix: "_content"
    containerType: ui.ds4.container.content
}
