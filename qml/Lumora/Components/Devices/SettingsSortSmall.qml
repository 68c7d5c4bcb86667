import QtQuick
import QtQml.Models
import Lumora as Lumora

// Rows of a list model under one another in an outer flickable, reordered by dragging a row by its
// handle. The model is moved live while the row travels; moveTo reports the net move once, at the drop.
Item {
    id: sortList

    property var delegateComponent
    property var flickable
    required property var model
    property int positionY: 0
    readonly property int scrollShift: 30
    property string accessiblePrefix: ""

    signal moveTo(int from, int to)

    // Scrolls the flickable towards the end (down) or the start of the list at 2 ms per pixel. The
    // target stays inside the flickable's content, so no empty band opens beyond it.
    function scroll(down) {
        scrollAnimation.stop()
        if (!flickable)
            return
        const from = flickable.contentY
        const wanted = down ? positionY + listView.height - flickable.height + scrollShift : positionY - scrollShift
        const first = flickable.originY - flickable.topMargin
        const last = Math.max(first, flickable.originY + flickable.contentHeight + flickable.bottomMargin
                                     - flickable.height)
        const to = Math.max(first, Math.min(wanted, last))
        scrollAnimation.from = from
        scrollAnimation.to = to
        scrollAnimation.duration = Math.abs(to - from) * 2
        scrollAnimation.start()
    }

    width: parent ? parent.width : 0
    height: listView.contentHeight

    Accessible.name: accessiblePrefix + "_settings_sort_small_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    NumberAnimation {
        id: scrollAnimation

        target: sortList.flickable
        property: "contentY"
        easing.type: Easing.Linear
    }

    ListView {
        id: listView

        anchors.fill: parent
        model: sortList.model
        spacing: 1
        interactive: false

        delegate: MouseArea {
            id: holder

            required property int index
            required property var model
            property int initialIndex: 0
            property int destinationIndex: 0
            readonly property bool isDragging: drag.target !== null && content.item !== null
                                               && content.item.isDragging === true && pressed
            readonly property bool isDragActive: drag.active
            readonly property int maxOverdrag: 1

            // Moves the model row to the row under the dragged row's centre.
            function handleMove() {
                if (!isDragging || listView.currentItem !== holder || !sortList.flickable)
                    return
                const centre = content.mapToItem(listView.contentItem, content.width / 2, content.height / 2)
                const target = listView.itemAt(listView.width / 2, centre.y)
                if (!target || target === holder)
                    return
                if (target.index < holder.index && target.y + target.height > holder.y + holder.height)
                    return
                if (target.index > holder.index && target.y + target.height < holder.y + holder.height)
                    return
                destinationIndex = target.index
                sortList.model.move(holder.index, target.index, 1)
                // The list lays its rows out on the next frame; the next pointer move, which can
                // come first, must find them where they now are.
                listView.forceLayout()
            }

            function handleScrolling() {
                const view = sortList.flickable
                if (content.y < sortList.scrollShift)
                    sortList.scroll(false)
                else if (content.y > view.height - content.height - sortList.scrollShift)
                    sortList.scroll(true)
                else
                    scrollAnimation.stop()
            }

            function dropTarget() {
                scrollAnimation.stop()
                if (drag.target !== content)
                    return
                drag.target = null
                if (initialIndex !== destinationIndex && initialIndex >= 0 && destinationIndex >= 0) {
                    sortList.moveTo(initialIndex, destinationIndex)
                    initialIndex = -1
                    destinationIndex = -1
                }
            }

            width: listView.width
            height: content.height
            hoverEnabled: true
            drag.axis: Drag.YAxis
            drag.smoothed: false
            drag.minimumY: isDragging ? Math.max(sortList.positionY - sortList.flickable.contentY, 0) - maxOverdrag
                                      : -maxOverdrag
            drag.maximumY: {
                const view = sortList.flickable
                const height = view ? view.height : 0
                if (!isDragging)
                    return height + maxOverdrag
                return Math.min(sortList.positionY + listView.height - view.contentY, height) - content.height
                        + maxOverdrag
            }

            onPressed: {
                listView.currentIndex = index
                initialIndex = index
                destinationIndex = -1
                drag.target = content
            }
            onPositionChanged: {
                if (isDragging)
                    handleScrolling()
            }
            onReleased: dropTarget()
            onIsDragActiveChanged: {
                if (!isDragActive)
                    dropTarget()
            }
            onIsDraggingChanged: {
                if (!isDragging && content.item)
                    content.item.isDragging = false
            }

            Connections {
                target: sortList.flickable
                enabled: holder.isDragging

                function onContentYChanged() {
                    holder.handleMove()
                }
            }

            Loader {
                id: content

                anchors.horizontalCenter: holder.horizontalCenter
                anchors.verticalCenter: holder.verticalCenter
                // Sized by the row itself: a Loader given a size would impose it on the row.
                active: sortList.delegateComponent !== null && sortList.delegateComponent !== undefined
                sourceComponent: sortList.delegateComponent

                onLoaded: {
                    item.model = Qt.binding(() => holder.model)
                    item.isLast = Qt.binding(() => holder.index === listView.count - 1)
                }
                onYChanged: holder.handleMove()
            }

            // While dragged the row floats in the flickable above the other rows, under the pointer.
            states: State {
                when: holder.isDragging

                ParentChange {
                    target: content
                    parent: sortList.flickable
                }
                AnchorChanges {
                    target: content
                    anchors.horizontalCenter: undefined
                    anchors.verticalCenter: undefined
                }
            }
        }
    }
}
