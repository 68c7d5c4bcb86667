import QtQuick

// The base of the camera bar's floating drag cards. The card floats above the whole window content,
// carries an internal drag (no mime data) whose hot spot is its centre, and flies into an item when
// a drop or a click names one. A flight hands its data over once, to the item it was started for.
Item {
    id: container

    property var animation: heightAnimation
    readonly property int animationDuration: 400
    readonly property var animationType: Easing.InOutQuint
    readonly property int cardHeight: 128
    readonly property int cardWidth: 160
    readonly property int pressAndHoldInterval: 200
    property bool enableBehaviors: false
    property var mouseArea: null
    property var target: null
    // What the flight delivers to `target`: taken when the flight starts, so that a drag begun
    // during the flight cannot redirect or change it.
    property var handOverData: null

    // What a flight carries; the derived cards say.
    function cardData() {
        return null
    }

    // Empties the face; the derived cards say how.
    function clearData() {}

    function deliverPendingHandOver() {
        const item = target
        const data = handOverData
        target = null
        handOverData = null
        if (item && data)
            item.changeData(data.spaceId, data.edgeId, data.channelId, data.preview, data.aspectRatio)
    }

    // Ends a running flight at once: the card hides, and the flight's target gets its channel.
    function interruptFlight() {
        enableBehaviors = false
        width = cardWidth
        height = cardHeight
        deliverPendingHandOver()
    }

    function prepareCard(area, isDragging) {
        interruptFlight()
        mouseArea = area
        const point = area.mapToItem(parent, area.mouseX, area.mouseY)
        x = point.x - width / 2
        y = point.y - height / 2
        if (isDragging) {
            area.drag.target = container
            Drag.active = true
            updatePosition()
        }
    }

    function updatePosition() {
        if (!mouseArea)
            return
        const point = mouseArea.mapToItem(parent, mouseArea.mouseX, mouseArea.mouseY)
        x = point.x - width / 2
        y = point.y - height / 2
    }

    function runAnimation(item) {
        enableBehaviors = true
        target = item
        handOverData = cardData()
        const point = item.mapToItem(parent, 0, 0)
        x = point.x
        y = point.y
        width = item.width
        height = item.height
    }

    parent: window.contentItem
    z: 100
    width: cardWidth
    height: cardHeight
    visible: Drag.active || heightAnimation.running

    Drag.hotSpot.x: width / 2
    Drag.hotSpot.y: height / 2
    Drag.source: container

    onVisibleChanged: {
        if (visible)
            return
        deliverPendingHandOver()
        clearData()
    }

    Behavior on height {
        enabled: container.enableBehaviors
        NumberAnimation {
            id: heightAnimation
            duration: container.animationDuration
            easing.type: container.animationType
        }
    }
    Behavior on width {
        enabled: container.enableBehaviors
        NumberAnimation {
            duration: container.animationDuration
            easing.type: container.animationType
        }
    }
    Behavior on x {
        enabled: container.enableBehaviors
        NumberAnimation {
            duration: container.animationDuration
            easing.type: container.animationType
        }
    }
    Behavior on y {
        enabled: container.enableBehaviors
        NumberAnimation {
            duration: container.animationDuration
            easing.type: container.animationType
        }
    }

    // Another window or application taking the focus ends the drag: the pointer may never come back
    // to release it here.
    Connections {
        target: window

        function onActiveChanged() {
            if (!container.Drag.active)
                return
            container.Drag.cancel()
            if (container.mouseArea)
                container.mouseArea.drag.target = null
        }
    }

    Connections {
        target: container.Drag

        function onActiveChanged() {
            window.isDragging = container.Drag.active
        }
    }
}
