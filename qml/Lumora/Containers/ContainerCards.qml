import QtQuick

Container {
    containerType: ui.ds4.container.cards
}
