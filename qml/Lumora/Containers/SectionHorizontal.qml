import QtQuick

// Lines its items up in a row centred horizontally, 40 apart.
Item {
    id: section

    default property alias data: row.data
    property Component footer: null
    readonly property alias footerItem: footerLoader.item
    property Component header: null
    readonly property alias headerItem: headerLoader.item
    property bool isEnabled: true
    readonly property var sectionType: ui.ds4.section.horizontal

    width: parent ? parent.width : 0
    height: headerLoader.height + row.height + footerLoader.height

    Loader {
        id: headerLoader

        z: 2
        width: section.width
        sourceComponent: section.header
    }

    Row {
        id: row

        property bool isEnabled: section.isEnabled

        y: headerLoader.height
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: section.sectionType.spacing
    }

    Loader {
        id: footerLoader

        z: 2
        anchors.bottom: parent.bottom
        width: section.width
        sourceComponent: section.footer
    }
}
