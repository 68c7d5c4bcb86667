import QtQuick

// One export handle. It works only inside the timeline view: it reads and writes exportStore, root, view,
// setTimestamp and both handles by id, and its holder's isExportSliderMoving.
Rectangle {
    id: handle

    property bool isMoving: false
    property bool isleftSlider: false
    property var maxDuration: exportStore.exportMaxDuration / root.resolution
    property var minDuration: exportStore.exportMinDuration / root.resolution
    property int sliderBorder: 0

    readonly property int _shift: 5

    // The held handle sits exactly at its edge: keep scrolling the timeline towards it.
    function shouldMoveTimeLine() {
        const position = isleftSlider ? leftSliderControl.x : rightSliderControl.x
        const edge = isleftSlider ? sliderBorder : view.width - sliderBorder - 12
        if (position === edge)
            timeLineMover.start()
        else
            timeLineMover.stop()
    }

    function startExportSliderDragging() {
        isMoving = true
        parent.isExportSliderMoving = true
        shouldMoveTimeLine()
    }

    function stopExportSliderDragging() {
        timeLineMover.stop()
        isMoving = false
        parent.isExportSliderMoving = false
    }

    function _interval() {
        return rightSliderControl.x - leftSliderControl.x - 12
    }

    // The store holds whole seconds.
    function _writeEnd() {
        exportStore.endDateTs = Math.round(rightSliderControl.x * root.resolution + root.timestamp)
    }

    function _writeStart() {
        exportStore.startDateTs = Math.round((leftSliderControl.x + 12) * root.resolution + root.timestamp)
    }

    width: 12
    height: parent ? parent.height : 0
    color: ui.ds3.figure.base

    onXChanged: {
        // Positions set by script (placement, zoom, the other handle pulling) never reach the store.
        if (!isMoving || !parent.isExportSliderMoving)
            return
        shouldMoveTimeLine()
        if (isleftSlider)
            _writeStart()
        else
            _writeEnd()
        if (_interval() >= maxDuration) {
            if (isleftSlider) {
                rightSliderControl.x = leftSliderControl.x + maxDuration + 12
                exportStore.endDateTs = exportStore.startDateTs + exportStore.exportMaxDuration
            } else {
                leftSliderControl.x = rightSliderControl.x - maxDuration - 12
                exportStore.startDateTs = exportStore.endDateTs - exportStore.exportMaxDuration
            }
        }
        exportStore.requestSeek(isleftSlider)
    }

    Connections {
        target: root

        // A zoom keeps the store's interval and moves the handle to it.
        function onResolutionChanged() {
            if (handle.isleftSlider)
                leftSliderControl.x = (exportStore.startDateTs - root.timestamp) / root.resolution - 12
            else
                rightSliderControl.x = (exportStore.endDateTs - root.timestamp) / root.resolution
        }
    }

    Image {
        objectName: "arrow"
        anchors.centerIn: parent
        width: 4
        height: 8
        source: handle.isleftSlider ? ui.icons.leftArrow.S : ui.icons.rightArrow.S
        fillMode: Image.PreserveAspectFit
        antialiasing: true
        mipmap: true
        sourceSize: Qt.size(32, 32)
    }

    MouseArea {
        objectName: "dragArea"
        anchors.fill: parent
        cursorShape: Qt.SplitHCursor
        drag.target: handle
        drag.axis: Drag.XAxis
        drag.smoothed: true
        drag.minimumX: handle.isleftSlider ? handle.sliderBorder
                                           : leftSliderControl.x + 12 + handle.minDuration
        drag.maximumX: handle.isleftSlider ? rightSliderControl.x - 12 - handle.minDuration
                                           : view.width - handle.sliderBorder - 12
        onPressed: handle.startExportSliderDragging()
        onReleased: handle.stopExportSliderDragging()
        onCanceled: handle.stopExportSliderDragging()
    }

    Timer {
        id: timeLineMover

        objectName: "timeLineMover"
        interval: 50
        repeat: true
        running: false

        onTriggered: {
            const interval = handle._interval()
            const away = handle.maxDuration - interval
            const step = interval + handle._shift <= handle.maxDuration ? handle._shift : Math.max(away, 0)
            if (handle.isleftSlider)
                rightSliderControl.x += step
            else
                leftSliderControl.x -= step
            setTimestamp(root._timestamp + handle._shift * (handle.isleftSlider ? -1 : 1) * root.resolution)
            handle._writeEnd()
            handle._writeStart()
            exportStore.requestSeek(handle.isleftSlider)
        }
    }
}
