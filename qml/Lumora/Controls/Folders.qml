import QtQuick
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Controls as LumoraControls

// The horizontal tab strip. It shows the tab at currentIndex and reports choices and finished
// reorderings through its callbacks; the owner keeps the selection and the order.
LumoraControls.LumoraControl {
    id: folders

    property bool animationEnabled: true
    property var changeCurrentIndexCallback: function (index) {
        folders.currentIndex = index
    }
    property int currentIndex: 0
    property bool dragnDrop: false
    property var model: []
    property var moveCallback: function (sourceIndex, targetIndex) {}

    __version__: 4.18
    width: parent ? parent.width : 0
    height: 40

    Accessible.ignored: !visible

    Rectangle {
        anchors.fill: parent
        color: ui.ds4.bg.high
    }

    Item {
        id: viewItem

        readonly property int animationDuration: 100
        readonly property int gap: 16
        property bool isDragging: false
        property var draggingItem: null

        // Scrolls towards one end at a constant 500 pixels per second.
        function scroll(rightSide) {
            scrollAnimation.stop()
            const from = view.contentX
            const to = rightSide ? view.originX + view.contentWidth : view.originX
            scrollAnimation.from = from
            scrollAnimation.to = to
            scrollAnimation.duration = Math.abs(to - from) * 2
            scrollAnimation.start()
        }

        anchors.fill: parent
        clip: true

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: viewItem.isDragging ? Qt.ClosedHandCursor : Qt.ArrowCursor
        }

        NumberAnimation {
            id: scrollAnimation

            target: view
            property: "contentX"
            easing.type: Easing.Linear
        }

        // The window's tab keys must not switch tabs under a dragged one.
        Shortcut {
            enabled: viewItem.isDragging
            sequences: [StandardKey.MoveToStartOfLine, StandardKey.MoveToEndOfLine, StandardKey.Back,
                        StandardKey.Forward]
            onActivated: {}
        }

        ListView {
            id: view

            function bindCurrentIndex() {
                currentIndex = Qt.binding(() => folders.visible ? folders.currentIndex : -1)
            }

            anchors.fill: parent
            anchors.leftMargin: viewItem.gap
            anchors.rightMargin: viewItem.gap
            orientation: ListView.Horizontal
            spacing: viewItem.gap
            pressDelay: 100
            boundsMovement: Flickable.StopAtBounds
            flickableDirection: Flickable.HorizontalFlick
            highlightMoveDuration: viewItem.animationDuration
            currentIndex: folders.visible ? folders.currentIndex : -1
            opacity: folders.isEnabled ? 1 : ui.disabledOpacity
            model: folders.model

            Component.onCompleted: positionViewAtIndex(currentIndex, ListView.Contain)
            onWidthChanged: positionViewAtIndex(currentIndex, ListView.Contain)
            onModelChanged: bindCurrentIndex()
            onCurrentItemChanged: {
                const dragged = viewItem.draggingItem
                if (!viewItem.isDragging || !dragged)
                    return
                const index = dragged.tabIndex
                folders.changeCurrentIndexCallback(index)
                currentIndex = index
                bindCurrentIndex()
            }

            delegate: Item {
                id: tab

                readonly property int tabIndex: index
                // Arrays hand each entry over whole; list models hand over their roles.
                readonly property var entry: (typeof model.modelData === "object" && model.modelData !== null)
                                             ? model.modelData : model
                readonly property string name: entry.name ?? ""
                readonly property string iconSource: entry.icon ? String(entry.icon) : ""
                readonly property string badgeText: entry.badge ? String(entry.badge) : ""
                readonly property bool isCurrent: ListView.isCurrentItem
                readonly property real contentX: content.x
                readonly property int underlineX: Math.floor(viewItem.isDragging ? contentX : x)
                readonly property string accessiblePrefix: "_delegate_" + name
                readonly property string innerPrefix: folders.accessiblePrefix + accessiblePrefix + "_folder"

                // Follows the dragged content only while both flags hold: a drag's start moves the
                // content into the view before isDragging is set, and its end clears Drag.active
                // before the content jumps back into its tab; neither jump is a move of the user's.
                function handleMove() {
                    if (!viewItem.isDragging || !content.Drag.active || view.currentItem !== tab)
                        return
                    const X = content.x
                    const W = content.width
                    const C = view.contentX
                    if (X > view.contentWidth && tabIndex !== view.count - 1) {
                        moveTo(view.count - 1)
                        return
                    }
                    content.Drag.hotSpot.x = X < tab.x - C ? 0 : W
                    const other = view.itemAt(X + C + content.Drag.hotSpot.x, content.y)
                    if (!other || other === tab)
                        return
                    const goingLeft = other.tabIndex < tabIndex
                    const L = other.x - C
                    const R = L + other.width
                    if ((goingLeft && L > X) || (!goingLeft && R < X + W))
                        return
                    const M = L + other.width / 2
                    if (goingLeft ? X < M : X + W > M)
                        moveTo(other.tabIndex)
                }

                function moveTo(i) {
                    dragArea.destinationIndex = i
                    folders.model.move(tabIndex, i, 1)
                    // The list lays its tabs out on the next frame; the next mouse move, which can
                    // come first, must see them where they now are.
                    view.forceLayout()
                }

                function handleScrolling() {
                    if (view.currentItem !== tab)
                        return
                    const X = content.x
                    const W = content.width
                    const V = view.width
                    if (X > content.scrollZoneWidth && X < V - W - content.scrollZoneWidth) {
                        scrollAnimation.stop()
                        return
                    }
                    if (viewItem.isDragging && !scrollAnimation.running) {
                        if (X < viewItem.gap)
                            viewItem.scroll(false)
                        else if (X + viewItem.gap > V - W)
                            viewItem.scroll(true)
                    }
                }

                // Ends a drag as a release does; also when the strip is hidden or the tab destroyed
                // mid-drag, so that the reorder the user saw is reported. A replaced model drops the
                // drag unreported: its indices belong to the old model.
                function dropTarget() {
                    scrollAnimation.stop()
                    if (dragArea.drag.target !== content)
                        return
                    if (content.Drag.active)
                        content.Drag.drop()
                    dragArea.drag.target = null
                    const sameModel = dragArea.dragModel === folders.model
                    dragArea.dragModel = null
                    if (sameModel && dragArea.initialIndex !== dragArea.destinationIndex && dragArea.initialIndex >= 0
                            && dragArea.destinationIndex >= 0)
                        folders.moveCallback(dragArea.initialIndex, dragArea.destinationIndex)
                    dragArea.initialIndex = -1
                    dragArea.destinationIndex = -1
                }

                height: folders.height
                width: content.width

                Accessible.name: innerPrefix + "_area"
                Accessible.role: Accessible.Grouping
                Accessible.ignored: !visible
                Accessible.checkable: folders.visible && folders.isEnabled
                Accessible.onPressAction: {
                    if (Accessible.checkable)
                        folders.changeCurrentIndexCallback(tabIndex)
                }

                Component.onDestruction: dropTarget()

                Connections {
                    target: folders

                    function onDragnDropChanged() {
                        tab.dropTarget()
                    }

                    function onVisibleChanged() {
                        if (!folders.visible)
                            tab.dropTarget()
                    }

                    function onModelChanged() {
                        tab.dropTarget()
                    }
                }

                Connections {
                    target: view

                    function onContentXChanged() {
                        if (scrollAnimation.running && viewItem.isDragging)
                            tab.handleMove()
                    }
                }

                MouseArea {
                    id: dragArea

                    property int initialIndex: -1
                    property var dragModel: null
                    property int destinationIndex: -1

                    anchors.fill: parent
                    enabled: folders.isEnabled
                    hoverEnabled: true
                    pressAndHoldInterval: 300
                    drag.axis: Drag.XAxis
                    drag.minimumX: 1
                    drag.maximumX: view.width - tab.width - 1
                    cursorShape: !folders.isEnabled ? Qt.ArrowCursor
                                                    : (viewItem.isDragging ? Qt.ClosedHandCursor : Qt.PointingHandCursor)

                    onPressed: folders.changeCurrentIndexCallback(tab.tabIndex)
                    onCanceled: tab.dropTarget()
                    onReleased: {
                        tab.dropTarget()
                        folders.changeCurrentIndexCallback(tab.tabIndex)
                    }
                    onPressAndHold: {
                        if (!folders.dragnDrop)
                            return
                        content.shouldScroll = false
                        initialIndex = tab.tabIndex
                        destinationIndex = -1
                        dragModel = folders.model
                        drag.target = content
                        content.Drag.start()
                    }
                    onPositionChanged: {
                        if (!content.Drag.active)
                            return
                        content.shouldScroll = true
                        tab.handleScrolling()
                    }
                    drag.onActiveChanged: content.Drag.active = drag.active
                }

                Row {
                    id: content

                    property bool shouldScroll: false
                    readonly property bool scrollRunning: scrollAnimation.running
                    readonly property real scrollZoneWidth: 2 * viewItem.gap

                    anchors.horizontalCenter: tab.horizontalCenter
                    anchors.verticalCenter: tab.verticalCenter
                    spacing: 4
                    width: implicitWidth
                    Drag.dragType: Drag.None
                    Drag.source: tab

                    onXChanged: {
                        if (viewItem.isDragging)
                            tab.handleMove()
                        if (shouldScroll)
                            tab.handleScrolling()
                    }

                    states: State {
                        name: "dragging"
                        when: content.Drag.active

                        ParentChange {
                            target: content
                            parent: view
                        }
                        AnchorChanges {
                            target: content
                            anchors.horizontalCenter: undefined
                            anchors.verticalCenter: undefined
                        }
                        PropertyChanges {
                            target: viewItem
                            isDragging: true
                            draggingItem: tab
                        }
                    }

                    Lumora.Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        iconSize: ui.ds4.iconSize.S
                        color: tab.isCurrent ? ui.ds4.figure.interactive : ui.ds4.figure.secondary
                        source: tab.iconSource
                        visible: tab.iconSource !== ""
                        accessiblePrefix: visible ? tab.innerPrefix : ""
                    }

                    Lumora.Text {
                        anchors.verticalCenter: parent.verticalCenter
                        aStyle: ui.ds4.text.button.SBold
                        color: tab.isCurrent ? ui.ds4.figure.interactive : ui.ds4.figure.secondary
                        wrapMode: Text.NoWrap
                        text: tab.name
                        accessiblePrefix: tab.innerPrefix
                    }

                    LumoraAtoms.Badge {
                        anchors.verticalCenter: parent.verticalCenter
                        text: tab.badgeText
                        accessiblePrefix: tab.innerPrefix
                    }
                }
            }

            Rectangle {
                id: underline

                readonly property bool animateX: folders.animationEnabled && !viewItem.isDragging && !view.dragging
                                                 && !view.flicking

                parent: view
                y: view.height - height
                height: 2
                color: ui.ds4.figure.interactive
                width: view.currentItem ? view.currentItem.width : 0
                x: view.currentItem ? (viewItem.isDragging ? view.currentItem.underlineX
                                                           : view.currentItem.underlineX - view.contentX)
                                    : 0
                opacity: folders.isEnabled ? 1 : ui.disabledOpacity

                onAnimateXChanged: {
                    if (!animateX)
                        xAnimation.complete()
                }

                Behavior on width {
                    enabled: folders.animationEnabled
                    NumberAnimation { duration: viewItem.animationDuration }
                }
                Behavior on x {
                    enabled: underline.animateX
                    NumberAnimation {
                        id: xAnimation

                        duration: viewItem.animationDuration
                    }
                }
            }
        }
    }
}
