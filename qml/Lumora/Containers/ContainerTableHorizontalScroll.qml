import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Lumora as Lumora

// A table wider than its view: header, rows and footer pan sideways together in one flickable,
// while only the rows scroll vertically, by the wheel and their scroll bar.
Controls.ScrollView {
    id: table

    property var accessiblePrefix: ""
    readonly property var backgroundColor: ui.ds4.bg.base
    property Component footer: null
    property Component header: null
    property alias list: listView
    property int realWidth: 0

    readonly property real headerHeight: headerLoader.item ? headerLoader.item.height : 0
    readonly property real footerHeight: footerLoader.item ? footerLoader.item.height : 0

    signal bottomReached()
    signal topReached()

    clip: true
    Layout.fillWidth: true
    Layout.fillHeight: true
    Controls.ScrollBar.horizontal.policy: Controls.ScrollBar.AlwaysOff
    Controls.ScrollBar.vertical.policy: Controls.ScrollBar.AlwaysOff

    Accessible.name: accessiblePrefix + "_container"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Section

    background: Rectangle {
        color: table.backgroundColor
    }

    contentItem: Flickable {
        id: flickable

        contentWidth: listView.width
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.HorizontalFlick

        Controls.ScrollBar.horizontal: horizontalBar

        Loader {
            id: headerLoader

            width: listView.width
            sourceComponent: table.header
            onLoaded: {
                if (item && !(item instanceof HeaderContainer)) {
                    console.error("qrc :: ERROR :: Header of Container must be a HeaderContainer instance.")
                    // Unloading from inside the load notification is deferred to the next turn.
                    Qt.callLater(() => headerLoader.sourceComponent = null)
                }
            }
        }

        ListView {
            id: listView

            readonly property bool isLong: count > 0 && contentHeight > table.height

            y: table.headerHeight + (table.header ? 1 : 0)
            width: Math.max(table.realWidth, table.width)
            height: flickable.height - table.headerHeight - table.footerHeight
            clip: true
            spacing: 1
            bottomMargin: 24
            boundsBehavior: Flickable.StopAtBounds
            interactive: false

            Controls.ScrollBar.vertical: verticalBar

            onAtYEndChanged: {
                if (atYEnd && isLong)
                    table.bottomReached()
            }
            onAtYBeginningChanged: {
                if (atYBeginning && isLong)
                    table.topReached()
            }

            // Under the rows: every wheel event over them pans and scrolls the table.
            Lumora.MouseArea {
                parent: listView.contentItem
                anchors.fill: undefined
                z: -1
                width: listView.width
                height: Math.max(listView.contentHeight, listView.height)
                acceptedButtons: Qt.NoButton
                onWheel: wheel => {
                    const sideways = -wheel.angleDelta.x
                    if (sideways !== 0 && horizontalBar.visible) {
                        const x = Math.min(flickable.contentX + sideways, flickable.contentWidth - flickable.width)
                        flickable.contentX = Math.max(x, 0)
                    }
                    const step = -wheel.angleDelta.y
                    if (!verticalBar.visible || (step < 0 && listView.atYBeginning)
                            || (step > 0 && listView.atYEnd))
                        return
                    verticalBar.active = true
                    listView.contentY += step
                    listView.returnToBounds()
                    verticalBar.active = false
                }
            }
        }

        Loader {
            id: footerLoader

            anchors.bottom: parent.bottom
            width: listView.width
            sourceComponent: table.footer
        }
    }

    Lumora.HorizontalScrollBar {
        id: horizontalBar

        parent: table
        accessiblePrefix: table.accessiblePrefix
        visible: flickable.width < flickable.contentWidth
    }

    Lumora.ScrollBar {
        id: verticalBar

        parent: table
        anchors.topMargin: table.headerHeight
        anchors.bottomMargin: table.footerHeight
        accessiblePrefix: table.accessiblePrefix
        visible: table.height < listView.contentHeight
    }
}
