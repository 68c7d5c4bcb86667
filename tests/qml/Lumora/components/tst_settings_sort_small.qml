import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Components.Devices as LumoraDevices
import "../support/helpers.js" as H

// The drag-to-reorder list in a flickable, driven by the pointer on the rows' drag handles.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 600
    height: 400

    Component {
        id: rowComponent

        LumoraDevices.DeviceSortSmall {
            property var model
            property bool isLast: false

            title: model ? model.name : ""
            accessiblePrefix: "row_" + title
        }
    }

    Component {
        id: benchComponent

        Flickable {
            id: flick

            property alias list: sortList
            property alias rows: rowsModel

            width: 500
            height: 300
            contentWidth: width
            contentHeight: sortList.height
            boundsBehavior: Flickable.StopAtBounds

            ListModel {
                id: rowsModel
            }

            LumoraDevices.SettingsSortSmall {
                id: sortList

                width: 452
                model: rowsModel
                flickable: flick
                positionY: 0
                delegateComponent: rowComponent
                accessiblePrefix: "frames"
            }
        }
    }

    TestCase {
        name: "SettingsSortSmall"
        when: windowShown

        function make(count) {
            const bench = createTemporaryObject(benchComponent, root)
            for (let i = 0; i < count; ++i)
                bench.rows.append({ name: "r" + i })
            tryCompare(bench.list, "height", count > 0 ? count * 68 + (count - 1) : 0)
            return bench
        }

        function names(bench) {
            const result = []
            for (let i = 0; i < bench.rows.count; ++i)
                result.push(bench.rows.get(i).name)
            return result.join(",")
        }

        function row(bench, name) {
            const area = H.byName(bench, "row_" + name + "_area")
            verify(area, name)
            return area
        }

        // Presses the row's handle and returns the press point in the flickable.
        function pressHandle(bench, name) {
            const point = row(bench, name).mapToItem(bench, 452 - 16 - 12, 34)
            mousePress(bench, point.x, point.y)
            return point
        }

        // Moves the pointer from y to y + dy in steps of 4 pixels, pause milliseconds apart (0: no
        // frame between two steps, as with a fast mouse).
        function glide(bench, x, y, dy, pause) {
            const steps = Math.ceil(Math.abs(dy) / 4)
            for (let i = 1; i <= steps; ++i) {
                mouseMove(bench, x, y + dy * i / steps)
                if (pause)
                    wait(pause)
            }
            return y + dy
        }

        // The list's order must not depend on how fast the pointer moves.
        function paces_data() {
            return [
                { tag: "no frame between moves", pause: 0 },
                { tag: "a frame apart", pause: 16 },
                { tag: "30 ms apart", pause: 30 },
            ]
        }

        function test_dragPastThreeRowsMovesThreeTimesAndReportsOnce_data() {
            return paces_data()
        }

        function test_dragPastThreeRowsMovesThreeTimesAndReportsOnce(data) {
            const bench = make(5)
            const moves = createTemporaryObject(signalSpyComponent, root, { target: bench.rows, signalName: "rowsMoved" })
            const reports = createTemporaryObject(signalSpyComponent, root, { target: bench.list, signalName: "moveTo" })
            const start = pressHandle(bench, "r0")
            // The row's centre ends over the fourth row while its bottom stays above the view's
            // auto-scroll margin (300 - 68 - 30): the list must not scroll under the held row,
            // however long the machine takes.
            const distance = 3 * 69 - 10
            verify(distance <= bench.height - 68 - bench.list.scrollShift)
            let y = glide(bench, start.x, start.y, distance, data.pause)
            compare(names(bench), "r1,r2,r3,r0,r4")
            compare(moves.count, 3)
            compare(reports.count, 0)
            compare(bench.contentY, 0)
            mouseRelease(bench, start.x, y)
            compare(reports.count, 1)
            compare(reports.signalArguments[0][0], 0)
            compare(reports.signalArguments[0][1], 3)
            // The row is back in the list, no longer dragged.
            tryCompare(row(bench, "r0"), "isDragging", false)
            compare(row(bench, "r0").isSelected, false)
        }

        function test_awayAndBackReportsNothing_data() {
            return paces_data()
        }

        function test_awayAndBackReportsNothing(data) {
            const bench = make(4)
            const reports = createTemporaryObject(signalSpyComponent, root, { target: bench.list, signalName: "moveTo" })
            const start = pressHandle(bench, "r1")
            let y = glide(bench, start.x, start.y, 69 + 10, data.pause)
            compare(names(bench), "r0,r2,r1,r3")
            compare(row(bench, "r1").isSelected, true)
            y = glide(bench, start.x, y, -(69 + 10), data.pause)
            compare(names(bench), "r0,r1,r2,r3")
            mouseRelease(bench, start.x, y)
            compare(reports.count, 0)
        }

        function test_pressOutsideTheHandleMovesNothing() {
            const bench = make(3)
            const reports = createTemporaryObject(signalSpyComponent, root, { target: bench.list, signalName: "moveTo" })
            const point = row(bench, "r0").mapToItem(bench, 200, 34)
            mousePress(bench, point.x, point.y)
            glide(bench, point.x, point.y, 150, 5)
            mouseRelease(bench, point.x, point.y + 150)
            compare(names(bench), "r0,r1,r2")
            compare(reports.count, 0)
            compare(row(bench, "r0").isDragging, false)
        }

        function test_pressAndReleaseOnTheHandleLeavesTheRowUndragged() {
            const bench = make(2)
            const start = pressHandle(bench, "r0")
            mouseRelease(bench, start.x, start.y)
            compare(row(bench, "r0").isDragging, false)
            compare(names(bench), "r0,r1")
        }

        function test_lastRowFollowsTheOrder() {
            const bench = make(3)
            const lastRows = () => ["r0", "r1", "r2"].filter(name => row(bench, name).isLast)
            compare(lastRows(), ["r2"])
            const start = pressHandle(bench, "r0")
            const y = glide(bench, start.x, start.y, 2 * 69 + 10, 5)
            mouseRelease(bench, start.x, y)
            compare(names(bench), "r1,r2,r0")
            tryVerify(() => lastRows().length === 1 && lastRows()[0] === "r0")
        }

        // Near the bottom edge the flickable scrolls towards the end, never past its content, and
        // the held row passes every row beneath it; near the top edge it scrolls back, and a move
        // away from the edge stops it part way. The way back takes 2 s (2 ms a pixel), far longer
        // than a loaded machine keeps the test from moving the pointer away.
        function test_autoScrollStaysInsideTheContentAndStops() {
            const bench = make(20)
            const maxContentY = bench.contentHeight - bench.height
            const start = pressHandle(bench, "r1")
            let y = glide(bench, start.x, start.y, 280 - start.y, 5)
            tryVerify(() => bench.contentY > 20)
            tryCompare(bench, "contentY", maxContentY, 20000)
            wait(100)
            compare(bench.contentY, maxContentY)
            compare(bench.rows.get(19).name, "r1")
            // Out of the bottom margin, then one step into the top one.
            y = glide(bench, start.x, y, 100 - y, 5)
            y = 10
            mouseMove(bench, start.x, y)
            tryVerify(() => bench.contentY < maxContentY - 20)
            y = 150
            mouseMove(bench, start.x, y)
            const settled = bench.contentY
            verify(settled > 0, "the scroll back ran to the top before the pointer left the edge")
            wait(100)
            compare(bench.contentY, settled)
            mouseRelease(bench, start.x, y)
        }

        function test_withoutDelegateRowsAreEmpty() {
            const bench = make(0)
            bench.list.delegateComponent = null
            bench.rows.append({ name: "a" })
            bench.rows.append({ name: "b" })
            tryCompare(bench.list, "height", 1)
        }

        function test_accessibleName() {
            const bench = make(1)
            compare(bench.list.Accessible.name, "frames_settings_sort_small_area")
        }
    }

    Component {
        id: signalSpyComponent

        SignalSpy {}
    }
}
