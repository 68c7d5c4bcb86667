import QtQuick
import QtQuick.Effects

// Stacks its items with the spacing of its section kind between a header and a footer item; the
// rounded kind cuts the group's corners round so that it reads as one card.
Item {
    id: section

    default property alias data: content.data
    property Component footer: emptyItem
    readonly property alias footerItem: footerLoader.item
    property Component header: emptyItem
    readonly property alias headerItem: headerLoader.item
    property bool isEnabled: true
    property var sectionType: ui.ds4.section.master

    readonly property bool isRound: sectionType.isRound === true

    width: parent ? parent.width : 0
    height: headerLoader.height + content.height + footerLoader.height

    Component {
        id: emptyItem

        Item {}
    }

    Loader {
        id: headerLoader

        z: 2
        width: section.width
        sourceComponent: section.header
    }

    Column {
        id: content

        // Rows that follow their parent's enabled state read it here.
        property bool isEnabled: section.isEnabled

        y: headerLoader.height
        width: section.width
        spacing: section.sectionType.spacing
        layer.enabled: section.isRound
        layer.effect: MultiEffect {
            maskEnabled: true
            maskSource: mask
        }
    }

    Rectangle {
        id: mask

        width: content.width
        height: content.height
        radius: ui.rounding
        visible: false
        layer.enabled: section.isRound
    }

    Loader {
        id: footerLoader

        z: 2
        anchors.bottom: parent.bottom
        width: section.width
        sourceComponent: section.footer
    }
}
