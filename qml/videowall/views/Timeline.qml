import QtQuick
import Lumora as Lumora
import Lumora.Timeline as LumoraTimeline
import videowall

// The archive timeline of a cell: a window onto the archive's time axis around the native ruler, with the
// cursor, the loading zone, the hover preview and, in export mode, the export range handles. It keeps its own
// left-edge time and zoom, hands them to the archive store and follows the store's requests.
// The export handles find `root`, `view`, `exportStore`, `resolution`, `setTimestamp` and both handles by
// name, so those ids and names are this view's contract.
Item {
    id: root

    required property var store
    required property size aspectRatio
    property string accessiblePrefix: ""

    property var archiveStore: store ? store.archiveStore : null
    property var exportStore: store ? store.exportStore : null
    property int zoom: 1
    readonly property var zoomValues: store && store.isTimelineDebugEnabled ? [1, 2, 6, 12, 24, 48, 288, 1440]
                                                                          : [1, 2, 6, 12, 24, 48, 288]
    property real resolution: 24 * 60 * 60 / zoom / Math.max(width, 1.0)
    property real _timestamp: 0
    // The requested left edge snapped to whole device pixels, then kept inside the store's range.
    property real timestamp: clamp(Math.floor(_timestamp / resolution * pxRatio + 0.5) / pxRatio * resolution,
                                   timelineRange.width, timelineRange.height - width * resolution)
    readonly property real endTimestamp: timestamp + width * resolution
    readonly property real contentX: timestamp / resolution
    readonly property size timelineRange: archiveStore ? archiveStore.range : Qt.size(0, 0)
    readonly property real pxRatio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
    property bool enableTimelineAnimation: false
    readonly property bool isHovered: dragHandler.mouseArea.containsMouse
    readonly property bool isMoving: dragHandler.dragActive
    readonly property bool _exportSliderMoving: exportLoader.item ? exportLoader.item.isExportSliderMoving : false
    readonly property bool _cloudExport: !!store && !!store.exportMode && !!exportStore && !!exportStore.isCloudExport

    signal inputEvent

    function clamp(n, min, max) {
        return Math.min(Math.max(n, min), max)
    }

    function setTimestamp(ts) {
        if (ts <= 0 || ts === _timestamp)
            return
        if (ts < timelineRange.width)
            archiveStore.moveToPreviousDay()
        else if (ts >= timelineRange.height - width * resolution)
            archiveStore.moveToNextDay()
        _timestamp = ts
        archiveStore.currentTimelineLeftTimestamp = ts
    }

    function _restartBoundsTimerWhilePlaying() {
        if (archiveStore && archiveStore.isPlaying)
            boundsTimer.restart()
    }

    function _zoom(x, index) {
        inputEvent()
        _restartBoundsTimerWhilePlaying()
        if (index < 0 || index >= zoomValues.length)
            return
        const cursorTs = timestamp + x * resolution
        zoom = zoomValues[index]
        setTimestamp(cursorTs - x * resolution)
    }

    function makeZoom(x, zoomIn) {
        _zoom(x, zoomValues.indexOf(zoom) + (zoomIn ? 1 : -1))
    }

    function zoomToMax(x) {
        _zoom(x, zoomValues.length - 1)
    }

    function zoomToMin(x) {
        _zoom(x, 0)
    }

    function toggleMaxZoom(x) {
        if (zoom === zoomValues[zoomValues.length - 1])
            zoomToMin(x)
        else
            zoomToMax(x)
    }

    function scrollByVisibleFraction(fraction) {
        inputEvent()
        _restartBoundsTimerWhilePlaying()
        setTimestamp(timestamp + width * fraction * resolution)
    }

    function returnToBounds(useFullRange, leftSide) {
        if (archiveStore.isSimultaneousPlaybackActive)
            return
        const shift = width * (leftSide ? 0.1 : 0.9) * resolution
        const margin = useFullRange ? 0 : width * 0.1 * resolution
        const position = archiveStore.positionTimestamp
        if (timestamp + margin > position || endTimestamp - margin < position) {
            boundsTimer.stop()
            enableTimelineAnimation = true
            setTimestamp(position - shift)
        }
        if (exportLoader.item)
            exportLoader.item.updateExportSliderPosition()
    }

    function showPreview(pos) {
        const activity = view.childAt(pos.x, pos.y)
        let onActivity = activity !== null && pos.y >= 6 && pos.y <= 30
        if (onActivity) {
            preview.activityColor = activity.color.toString()
            if (preview.activityColor !== "#ff725c") {
                archiveStore.thumbnailStore.showPreview(pos.x * resolution + timestamp)
                preview.x = clamp(pos.x - preview.width / 2, 0, width - preview.width)
            } else {
                onActivity = false
            }
        }
        preview.onActivity = onActivity
    }

    function setupSlider() {
        setTimestamp(archiveStore.positionTimestamp - width * 0.5 * resolution)
        if (exportStore && exportStore.isCloudExport)
            _zoom((archiveStore.positionTimestamp - timestamp) / resolution, 5)
        if (exportLoader.item)
            exportLoader.item.setupSlider()
    }

    // A binding on the store, so that it always knows the visible span, whichever store is set.
    function _bindVisibleRange() {
        if (archiveStore)
            archiveStore.visibleRange = Qt.binding(() => Qt.size(root.timestamp, root.timestamp + root.width * root.resolution))
    }

    onArchiveStoreChanged: _bindVisibleRange()
    onResolutionChanged: if (archiveStore) archiveStore.animateCursor = false
    onTimelineRangeChanged: if (archiveStore) archiveStore.animateCursor = false
    onTimestampChanged: {
        if (archiveStore)
            archiveStore.animateCursor = false
        if (exportLoader.item)
            exportLoader.item.updateExportSliderPosition()
    }
    onZoomChanged: {
        if (!archiveStore)
            return
        archiveStore.currentZoomLevel = zoom
        archiveStore.animateCursor = false
    }

    Component.onCompleted: {
        _bindVisibleRange()
        zoom = store.initialZoomLevel
        setTimestamp(archiveStore.initialTimelineLeftTimestamp)
    }

    Behavior on timestamp {
        enabled: root.enableTimelineAnimation && !!root.archiveStore && !root.archiveStore.isSimultaneousPlaybackActive

        SmoothedAnimation {
            duration: 500
            velocity: 200
            onRunningChanged: if (!running) root.enableTimelineAnimation = false
        }
    }

    Accessible.name: accessiblePrefix + "_timeline_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Slider
    Accessible.onIncreaseAction: archiveStore.jumpToNextActivityBorder()
    Accessible.onDecreaseAction: archiveStore.jumpToPreviousActivityBorder()
    Accessible.onScrollUpAction: makeZoom(width / 2, true)
    Accessible.onScrollDownAction: makeZoom(width / 2, false)
    Accessible.onScrollLeftAction: scrollByVisibleFraction(-0.1)
    Accessible.onScrollRightAction: scrollByVisibleFraction(0.1)

    Connections {
        target: root.archiveStore

        function onInitialTimelineLeftTimestampChanged() {
            root.setTimestamp(root.archiveStore.initialTimelineLeftTimestamp)
        }
        function onPositionTimestampChanged() {
            if (root.archiveStore.isPlaying && !root.isMoving && !boundsTimer.running)
                root.returnToBounds(false, true)
        }
        function onReturnToBounds(leftSideJump) {
            root.returnToBounds(false, leftSideJump)
        }
        function onUpdateTimelineLeftTs(ts) {
            root.setTimestamp(ts)
        }
        function onUpdateZoom(zoomLevel) {
            root.zoom = zoomLevel
        }
    }

    Timer {
        id: boundsTimer

        objectName: "boundsTimer"
        interval: 3000
        onTriggered: {
            if (root.archiveStore.isPlaying && !root.isMoving)
                root.returnToBounds(false, true)
        }
    }

    Rectangle {
        objectName: "background"
        y: 8
        width: parent.width
        height: parent.height - 8
        color: ui.ds4.bg.high
    }

    LumoraTimeline.TimelinePreview {
        id: preview

        objectName: "preview"
        // s: the picture's aspect fitted into 120 x 80.
        readonly property real _fitWidth: root.aspectRatio.width > 0 && root.aspectRatio.height > 0
                                          ? Math.min(120, 80 * root.aspectRatio.width / root.aspectRatio.height) : 0
        readonly property var _thumbnails: root.archiveStore ? root.archiveStore.thumbnailStore : null

        y: view.y - 4 - height
        aspectRatio: root.aspectRatio
        imageSize: Qt.size(Math.max(_fitWidth, 80), 80)
        imgSource: _thumbnails ? _thumbnails.preview : ""
        previewTime: _thumbnails ? _thumbnails.previewDate : ""
        visible: !root.isMoving && onActivity && root.isHovered && imgSource !== "" && !root._exportSliderMoving
    }

    TimelineView {
        id: view

        objectName: "view"
        y: 8
        width: parent.width
        height: 56
        clip: true
        accessiblePrefix: root.accessiblePrefix + "_timeline_view"
        range: Qt.size(root.timestamp, root.timestamp + root.width * root.resolution)
        resolution: root.resolution
        zoom: root.zoom
        store: root.archiveStore

        LumoraTimeline.TimelineCursor {
            id: cursor

            objectName: "cursor"
            // Outside the ruler, whose clipping would cut it.
            parent: root
            accessiblePrefix: view.accessiblePrefix
            y: 4
            z: 1
            x: (root.archiveStore ? root.archiveStore.positionTimestamp : 0) / root.resolution - root.contentX
               - width / 2 + view.x
            visible: !root._exportSliderMoving

            Behavior on x {
                enabled: !window.isResizing && !!root.archiveStore && root.archiveStore.animateCursor
                         && !root.enableTimelineAnimation

                NumberAnimation { duration: 500 }
            }
        }
    }

    LumoraTimeline.TimelineLoadingZone {
        id: loadingZone

        objectName: "loadingZone"
        readonly property size _range: root.archiveStore ? root.archiveStore.loadingRange : Qt.size(0, 0)
        readonly property real _xStart: (_range.width - root.timestamp) / root.resolution
        readonly property real _xEnd: (_range.height - root.timestamp) / root.resolution

        y: 12
        height: 24
        x: root.clamp(_xStart, 0, root.width)
        width: root.clamp(_xEnd - _xStart, 0, root.width)
        contentX: root.timestamp / root.resolution
        visible: width > 0
    }

    LumoraTimeline.TimelineDragHandler {
        id: dragHandler

        objectName: "dragHandler"
        dragHandler.enabled: window.active && !root._exportSliderMoving
        mouseArea.onClicked: function (mouse) {
            root.inputEvent()
            if (mouse.button === Qt.LeftButton)
                root.archiveStore.userSeek(mapToItem(root, mouse.x, mouse.y).x * root.resolution + root.timestamp)
        }
        mouseArea.onDoubleClicked: function (mouse) {
            if (mouse.button === Qt.MiddleButton && !root._cloudExport)
                root.toggleMaxZoom(mapToItem(root, mouse.x, mouse.y).x)
        }
        mouseArea.onWheel: function (wheel) {
            if (root._cloudExport || wheel.angleDelta.y === 0)
                return
            root.makeZoom(mapToItem(root, wheel.x, wheel.y).x, wheel.angleDelta.y > 0)
        }
        mouseArea.onPositionChanged: function (mouse) {
            root.inputEvent()
            if (!root.isMoving && !root.store.isCloudArchive)
                root.showPreview(mapToItem(view, mouse.x, mouse.y))
        }
        mouseArea.onExited: preview.onActivity = false
        pinchArea.enabled: !root._cloudExport
        pinchArea.onPinchFinished: function (pinch) {
            root.makeZoom(mapToItem(root, pinch.point1.x, pinch.point1.y).x, pinch.scale > 1.0)
        }
        pinchArea.onSmartZoom: function (pinch) {
            root.toggleMaxZoom(mapToItem(root, pinch.point1.x, pinch.point1.y).x)
        }
        onDragAmount: value => root.setTimestamp(root._timestamp + value * root.resolution)
        onDragActiveChanged: {
            root.archiveStore.isTimelineDragging = dragActive
            root._restartBoundsTimerWhilePlaying()
        }

        Accessible.ignored: true
    }

    Loader {
        id: exportLoader

        objectName: "exportLoader"
        x: view.x
        y: view.y
        width: view.width
        height: view.height
        active: !!root.store && !!root.store.exportMode && !!root.exportStore

        sourceComponent: Item {
            id: exportSlider

            property bool isExportSliderMoving: false

            function setupSlider() {
                view.forceViewUpdate()
                const position = root.archiveStore.positionTimestamp
                const x = (position - root.timestamp) / root.resolution
                const item = view.childAt(x, 25)
                const handle = leftSliderControl.width
                if (item && item.width <= 60 / root.resolution) {
                    console.log("Activity found for export slider setup", item.x, item.width, root.resolution)
                    leftSliderControl.x = item.x - handle
                    rightSliderControl.x = item.x + item.width
                } else {
                    if (!item)
                        console.log("Err no activity found for export slider setup")
                    leftSliderControl.x = (position - 30 - root.timestamp) / root.resolution - handle
                    rightSliderControl.x = (position + 30 - root.timestamp) / root.resolution
                }
                exportStore.startDateTs = Math.round((leftSliderControl.x + handle) * root.resolution + root.timestamp)
                exportStore.endDateTs = Math.round(rightSliderControl.x * root.resolution + root.timestamp)
            }

            function updateExportSliderPosition() {
                if (leftSliderControl.isMoving || rightSliderControl.isMoving)
                    return
                leftSliderControl.x = (exportStore.startDateTs - root.timestamp) / root.resolution - leftSliderControl.width
                rightSliderControl.x = (exportStore.endDateTs - root.timestamp) / root.resolution
            }

            clip: true

            LumoraTimeline.SliderControl { id: leftSliderControl; objectName: "leftSliderControl"; isleftSlider: true }
            LumoraTimeline.SliderBody { id: sliderBody; objectName: "sliderBody" }
            LumoraTimeline.SliderControl { id: rightSliderControl; objectName: "rightSliderControl" }
        }
    }
}
