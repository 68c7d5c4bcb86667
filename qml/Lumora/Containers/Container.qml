import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Lumora as Lumora

// A header band, a scrolling body and a footer band. The body shows either the declared items in a
// column or, while the list has a model, the list; margins and spacing come from the container kind.
Item {
    id: container

    property var accessiblePrefix: ""
    property var backgroundColor: ui.ds4.bg.base
    property var containerType: ui.ds4.container.master
    readonly property real contentHeight: headerHeight + bodyContentHeight + footerHeight
    default property alias data: contentColumn.data
    property Flickable flickable: body.flickableArea
    property Component footer: null
    property bool hasMaxWidth: false
    property Component header: null
    property Component inlineListFooter: null
    property Component inlineListHeader: null
    property bool isVisibleScrollBar: true
    property alias list: listView
    readonly property int maxWidth: 500
    property Component sectionHeader: null
    readonly property real topMargin: containerType.topMargin === "auto"
                                      ? (body.height - contentColumn.height) / 2
                                      : containerType.topMargin

    readonly property real headerHeight: headerLoader.item ? headerLoader.item.height : 0
    readonly property real footerHeight: footerLoader.item ? footerLoader.item.height : 0
    readonly property bool isListMode: listView.model !== null && listView.model !== undefined
    readonly property real bodyContentHeight: isListMode ? listView.contentHeight : outerColumn.height
    readonly property real contentWidth: hasMaxWidth ? Math.min(maxWidth, body.width - 2 * containerType.sideMargin)
                                                     : body.width - 2 * containerType.sideMargin
    readonly property bool directLayout: typeof __videowall_direct_containers_layout_features__ !== "undefined"
                                         && __videowall_direct_containers_layout_features__ === true

    signal bottomReached()

    function positionViewAtBeginning() {
        body.scrollBar.position = 0
    }

    width: parent ? parent.width : 0
    implicitHeight: directLayout ? 0 : (visible ? contentHeight : 0)
    Layout.fillWidth: true
    Layout.fillHeight: true
    Layout.preferredWidth: 1
    Layout.preferredHeight: directLayout ? 1 : -1

    Accessible.name: accessiblePrefix + "_container"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Section

    Loader {
        id: headerLoader

        anchors.top: parent.top
        width: container.width
        sourceComponent: container.header
        onLoaded: {
            if (item && !(item instanceof HeaderContainer)) {
                console.error("qrc :: ERROR :: Header of Container must be a HeaderContainer instance.")
                // Unloading from inside the load notification is deferred to the next turn.
                Qt.callLater(() => headerLoader.sourceComponent = null)
            }
        }
    }

    Loader {
        id: footerLoader

        anchors.bottom: parent.bottom
        width: container.width
        sourceComponent: container.footer
    }

    Lumora.ScrollView {
        id: body

        anchors.top: parent.top
        anchors.topMargin: container.headerHeight
        anchors.bottom: parent.bottom
        anchors.bottomMargin: container.footerHeight
        width: container.width
        accessiblePrefix: container.accessiblePrefix

        background: Rectangle {
            color: container.backgroundColor
        }

        Item {
            width: body.width
            height: container.isListMode ? body.height : outerColumn.height

            Column {
                id: outerColumn

                x: (body.width - width) / 2
                width: container.contentWidth
                visible: !container.isListMode

                Item {
                    width: 1
                    height: container.topMargin
                }

                Column {
                    id: contentColumn

                    width: container.contentWidth
                    spacing: container.containerType.spacing
                }

                Item {
                    width: 1
                    height: container.containerType.bottomMargin
                }
            }

            ListView {
                id: listView

                x: (body.width - width) / 2
                width: container.contentWidth
                height: body.height
                visible: container.isListMode
                model: null
                clip: true
                interactive: true
                boundsBehavior: Flickable.StopAtBounds
                boundsMovement: Flickable.StopAtBounds
                spacing: container.containerType.spacing

                header: Item {
                    readonly property real inlineHeight: inlineHeader.item ? inlineHeader.item.height : 0

                    width: container.contentWidth
                    height: !inlineHeader.item ? container.topMargin
                                               : inlineHeight + (container.sectionHeader ? 1 : 2) * container.topMargin

                    Loader {
                        id: inlineHeader

                        y: container.topMargin
                        width: parent.width
                        sourceComponent: container.inlineListHeader
                    }
                }

                footer: Item {
                    readonly property real inlineHeight: inlineFooter.item ? inlineFooter.item.height : 0

                    width: container.contentWidth
                    height: !inlineFooter.item ? container.containerType.bottomMargin
                                               : inlineHeight + 2 * container.containerType.bottomMargin

                    Loader {
                        id: inlineFooter

                        y: container.containerType.bottomMargin
                        width: parent.width
                        sourceComponent: container.inlineListFooter
                    }
                }

                section.delegate: section.property !== "" ? sectionItem : null

                Controls.ScrollBar.vertical: listScrollBar

                onAtYEndChanged: {
                    if (atYEnd && count > 0 && contentHeight > body.height)
                        container.bottomReached()
                }

                Component.onCompleted: {
                    if (model && model.layoutChanged !== undefined)
                        model.layoutChanged()
                }
            }
        }
    }

    // Heads a section of the list: the caller's header item, with the top margin above it while
    // the kind has spacing.
    Component {
        id: sectionItem

        Item {
            id: sectionHead

            required property string section

            width: container.contentWidth
            height: (sectionLoader.item ? sectionLoader.item.height : 0)
                    + (container.containerType.spacing > 0 ? container.topMargin : 0)

            Loader {
                id: sectionLoader

                anchors.bottom: parent.bottom
                width: parent.width
                sourceComponent: container.sectionHeader
                onLoaded: item.section = Qt.binding(() => sectionHead.section)
            }
        }
    }

    Lumora.ScrollBar {
        id: listScrollBar

        parent: body
        isVisible: container.isVisibleScrollBar
        visible: container.isListMode && listView.contentHeight > body.height
        opacity: container.isVisibleScrollBar ? 1 : 0
    }
}
