import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Timeline as LumoraTimeline

// The export range handles inside a stand-in for the timeline view that provides the names they use.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    property double _timestamp: 10000
    property double timestamp: _timestamp
    property double resolution: 1

    function setTimestamp(ts) {
        root._timestamp = ts
    }

    width: 700
    height: 200

    QtObject {
        id: exportStore

        property double startDateTs: 0
        property double endDateTs: 0
        property double exportMinDuration: 3
        property double exportMaxDuration: 900
        property var seeks: []

        function requestSeek(leftControl) {
            seeks.push(leftControl)
        }
    }

    Item {
        id: view

        width: 600
        height: 60

        Item {
            id: holder

            property bool isExportSliderMoving: false

            anchors.fill: parent
            clip: true

            LumoraTimeline.SliderControl { id: leftSliderControl; isleftSlider: true }
            LumoraTimeline.SliderBody { id: body }
            LumoraTimeline.SliderControl { id: rightSliderControl }
        }
    }

    TestCase {
        id: test

        name: "ExportSlider"
        when: windowShown

        // A second and a half a pixel, the left edge three tenths into a second: pixel positions
        // fall between whole seconds, which the store holds.
        function init() {
            root.resolution = 1.5
            root._timestamp = 10000.3
            exportStore.exportMaxDuration = 900
            leftSliderControl.x = 100
            rightSliderControl.x = 200
            exportStore.startDateTs = 10168
            exportStore.endDateTs = 10300
            exportStore.seeks = []
        }

        // The store's time for a handle edge at x: a whole second, the nearest one.
        function verifyWholeSecondAt(value, x) {
            verify(Number.isInteger(value), String(value))
            const exact = x * root.resolution + root.timestamp
            verify(Math.abs(value - exact) <= 0.5, value + " for " + exact)
        }

        property real _startX: 0

        // Presses a handle and moves the pointer by dx in small steps, keeping the handle pressed.
        function drag(handle, dx) {
            test._startX = handle.x
            const x0 = handle.x + 6
            mousePress(root, x0, 30)
            const steps = Math.ceil(Math.abs(dx) / 4)
            for (let i = 1; i <= steps; ++i)
                mouseMove(root, x0 + dx * i / steps, 30)
            return x0 + dx
        }

        function test_shape() {
            compare(leftSliderControl.width, 12)
            compare(leftSliderControl.height, 60)
            compare(leftSliderControl.color, root.ui.ds3.figure.base)
            const leftArrow = leftSliderControl.children[0]
            const rightArrow = rightSliderControl.children[0]
            compare(leftArrow.source, root.ui.icons.leftArrow.S)
            compare(rightArrow.source, root.ui.icons.rightArrow.S)
            compare(Qt.size(leftArrow.width, leftArrow.height), Qt.size(4, 8))
            compare(leftArrow.x, 4)
            compare(leftArrow.y, 26)
            compare(leftArrow.sourceSize, Qt.size(32, 32))
            compare(leftSliderControl.children[1].cursorShape, Qt.SplitHCursor)
            // The band spans from the start handle's right edge to the end handle's left edge.
            compare(body.x, 112)
            compare(body.width, 88)
            compare(body.height, 60)
            compare(body.z, 1)
            compare(body.color, Qt.rgba(0, 0, 0, 0))
            const parts = {}
            for (let i = 0; i < body.children.length; ++i)
                parts[body.children[i].objectName] = body.children[i]
            compare(parts.topLine.y, 0)
            compare(parts.topLine.height, 2)
            compare(parts.bottomLine.y, 58)
            compare(parts.fill.height, 60)
            compare(parts.fill.opacity, 0.3)
            compare(parts.fill.width, 88)
            compare(leftSliderControl.minDuration, 2)
            compare(leftSliderControl.maxDuration, 600)
            root.resolution = 2
            compare(leftSliderControl.minDuration, 1.5)
            compare(leftSliderControl.maxDuration, 450)
        }

        function test_script_positions_write_nothing() {
            leftSliderControl.x = 50
            rightSliderControl.x = 300
            compare(exportStore.startDateTs, 10168)
            compare(exportStore.endDateTs, 10300)
            compare(exportStore.seeks.length, 0)
        }

        // Three seconds are two pixels. The start edge at 198 px is 10297.3 s, the end edge at 114 px
        // 10171.3 s: each stored as its whole second.
        function test_handles_keep_the_minimum_data() {
            return [
                { tag: "start towards end", left: true, dx: 200, leftX: 186, rightX: 200, start: 10297, end: 10300 },
                { tag: "end towards start", left: false, dx: -200, leftX: 100, rightX: 114, start: 10168, end: 10171 },
            ]
        }

        function test_handles_keep_the_minimum(data) {
            const handle = data.left ? leftSliderControl : rightSliderControl
            const area = drag(handle, data.dx)
            verify(holder.isExportSliderMoving)
            verify(handle.isMoving)
            tryCompare(leftSliderControl, "x", data.leftX)
            tryCompare(rightSliderControl, "x", data.rightX)
            compare(exportStore.startDateTs, data.start)
            compare(exportStore.endDateTs, data.end)
            verify(exportStore.seeks.length > 0)
            compare(exportStore.seeks[exportStore.seeks.length - 1], data.left)
            mouseRelease(root, area, 30)
            verify(!holder.isExportSliderMoving)
            verify(!handle.isMoving)
        }

        function test_dragging_writes_the_moved_edge() {
            const area = drag(rightSliderControl, 60)
            tryVerify(() => rightSliderControl.x > 240)
            verifyWholeSecondAt(exportStore.endDateTs, rightSliderControl.x)
            verify(exportStore.endDateTs > 10300 + 40 * 1.5)
            compare(exportStore.startDateTs, 10168)
            compare(exportStore.seeks.indexOf(true), -1)
            mouseRelease(root, area, 30)
        }

        function test_maximum_pulls_the_other_handle_data() {
            return [
                { tag: "end pulls start", left: false, dx: 150 },
                { tag: "start pulls end", left: true, dx: -90 },
            ]
        }

        // 120 s are 80 px: the band is 88 px wide, so a move of 40 px passes the maximum.
        function test_maximum_pulls_the_other_handle(data) {
            exportStore.exportMaxDuration = 120
            const handle = data.left ? leftSliderControl : rightSliderControl
            const area = drag(handle, data.dx)
            tryVerify(() => Math.abs(handle.x - test._startX) > 40)
            mouseRelease(root, area, 30)
            fuzzyCompare(rightSliderControl.x - leftSliderControl.x - 12, 80, 1e-9)
            compare(exportStore.endDateTs - exportStore.startDateTs, 120)
            if (data.left)
                verifyWholeSecondAt(exportStore.startDateTs, leftSliderControl.x + 12)
            else
                verifyWholeSecondAt(exportStore.endDateTs, rightSliderControl.x)
        }

        function test_holding_at_the_edge_scrolls() {
            // Far from the maximum (1000 px) while the band grows.
            exportStore.exportMaxDuration = 1500
            const area = drag(rightSliderControl, 450)
            tryCompare(rightSliderControl, "x", 588)
            // Twenty ticks: 100 px, 150 s, of scrolling to later times, the start time kept; an odd
            // tick count leaves the edges half a second off the whole seconds.
            tryVerify(() => root._timestamp >= 10150.3, 3000)
            mouseRelease(root, area, 30)
            compare(exportStore.startDateTs, 10168)
            verifyWholeSecondAt(exportStore.startDateTs, leftSliderControl.x + 12)
            verifyWholeSecondAt(exportStore.endDateTs, 588)
            const stopped = root._timestamp
            wait(200)
            compare(root._timestamp, stopped)
        }

        function test_holding_at_the_edge_slides_at_the_maximum() {
            exportStore.exportMaxDuration = 500
            const area = drag(rightSliderControl, 450)
            tryVerify(() => root._timestamp >= 10150.3, 4000)
            mouseRelease(root, area, 30)
            fuzzyCompare(rightSliderControl.x - leftSliderControl.x - 12, 500 / 1.5, 1e-9)
            compare(exportStore.endDateTs - exportStore.startDateTs, 500)
            verify(exportStore.startDateTs > 10168)
        }

        function test_zoom_replaces_handles_from_the_store() {
            exportStore.startDateTs = 10300
            exportStore.endDateTs = 10500
            root.resolution = 2.5
            // (10300 - 10000.3) / 2.5 - 12 and (10500 - 10000.3) / 2.5.
            fuzzyCompare(leftSliderControl.x, 107.88, 1e-9)
            fuzzyCompare(rightSliderControl.x, 199.88, 1e-9)
            compare(exportStore.startDateTs, 10300)
            compare(exportStore.endDateTs, 10500)
            compare(exportStore.seeks.length, 0)
        }
    }
}
