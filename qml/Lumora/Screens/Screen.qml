import QtQuick
import QtQuick.Layouts

// The top of a window's content: screen items side by side between an optional header and footer.
Rectangle {
    id: screen

    property var accessiblePrefix: ""
    default property alias data: row.data
    property Component footer: null
    property Component header: null

    anchors.fill: parent
    color: ui.ds4.bg.lowest

    Accessible.name: accessiblePrefix + "_screen"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Section

    Loader {
        id: headerLoader

        anchors.top: parent.top
        width: screen.width
        sourceComponent: screen.header
    }

    Item {
        anchors.top: parent.top
        anchors.topMargin: headerLoader.item ? headerLoader.item.height : 0
        anchors.bottom: parent.bottom
        anchors.bottomMargin: (footerLoader.item ? footerLoader.item.height : 0) + 8
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 8

        RowLayout {
            id: row

            anchors.fill: parent
            spacing: 4
        }
    }

    Loader {
        id: footerLoader

        anchors.bottom: parent.bottom
        width: screen.width
        sourceComponent: screen.footer
    }
}
