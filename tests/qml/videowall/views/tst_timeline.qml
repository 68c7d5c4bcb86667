import QtQuick
import QtTest
import videowall as Wall
import "../bench"
import "../../Lumora/support/helpers.js" as H

// The archive timeline over fake player, archive, thumbnail and export stores: the left edge and its
// day changes, anchored zoom, paging during playback, the hover preview and the export range setup.
ViewBench {
    id: bench

    Component {
        id: archiveComponent

        FakeArchiveStore {
            range: Qt.size(1000000, 1200000)
            positionTimestamp: 1060000
            initialTimelineLeftTimestamp: 1050000
        }
    }

    Component {
        id: exportComponent

        QtObject {
            property bool isCloudExport: false
            property double startDateTs: 0
            property double endDateTs: 0
            property double exportMinDuration: 3
            property double exportMaxDuration: 86400
            function requestSeek(left) {}
        }
    }

    Component {
        id: playerComponent

        QtObject {
            property QtObject archiveStore: null
            property QtObject exportStore: null
            property bool exportMode: false
            property bool isCloudArchive: false
            property int initialZoomLevel: 2
            property bool isTimelineDebugEnabled: false
        }
    }

    Component {
        id: timelineComponent

        Wall.Timeline {
            width: 864
            height: 56
        }
    }

    // Stands in for an activity bar of the ruler: a rectangle child at y 4, 24 px high.
    Component {
        id: barComponent

        Rectangle { y: 4; height: 24 }
    }

    SignalSpy { id: inputSpy; signalName: "inputEvent" }

    TestCase {
        name: "Timeline"
        when: windowShown

        property var archive
        property var player

        // The export handles go before their stores do.
        function cleanup() {
            if (player)
                player.exportMode = false
        }

        function make(options) {
            const opts = options ?? {}
            archive = createTemporaryObject(archiveComponent, bench, opts.archive ?? {})
            player = createTemporaryObject(playerComponent, bench, Object.assign({ archiveStore: archive }, opts.player ?? {}))
            if (opts.exportStore)
                player.exportStore = createTemporaryObject(exportComponent, bench, opts.exportStore)
            const timeline = createTemporaryObject(timelineComponent, bench.window,
                                                   { store: player, aspectRatio: Qt.size(16, 9), accessiblePrefix: "p" })
            verify(timeline !== null)
            archive.log.clear()
            inputSpy.clear()
            inputSpy.target = timeline
            return timeline
        }

        function part(timeline, name) {
            return findChild(timeline, name)
        }

        function test_starts_from_the_store() {
            const t = make()
            compare(t.zoom, 2)
            compare(t.resolution, 50)
            compare(t.timestamp, 1050000)
            compare(archive.currentZoomLevel, 2)
            compare(archive.currentTimelineLeftTimestamp, 1050000)
            compare(archive.visibleRange, Qt.size(1050000, 1050000 + 43200))
            compare(t.Accessible.name, "p_timeline_area")
            compare(part(t, "view").accessiblePrefix, "p_timeline_view")
            compare(part(t, "cursor").accessiblePrefix, "p_timeline_view")
            // The cursor at the playing position, centred on it.
            compare(part(t, "cursor").x, (1060000 - 1050000) / 50 - 2.5)
        }

        function test_set_timestamp_data() {
            return [
                { tag: "zero ignored", ts: 0, left: 1050000, calls: "" },
                { tag: "negative ignored", ts: -5, left: 1050000, calls: "" },
                { tag: "same ignored", ts: 1050000, left: 1050000, calls: "" },
                { tag: "inside", ts: 1100000, left: 1100000, calls: "" },
                { tag: "before the range", ts: 990000, left: 1000000, calls: "moveToPreviousDay" },
                { tag: "at the range end", ts: 1200000 - 43200, left: 1200000 - 43200, calls: "moveToNextDay" },
            ]
        }

        function test_set_timestamp(data) {
            const t = make()
            archive.currentTimelineLeftTimestamp = 0
            t.setTimestamp(data.ts)
            compare(archive.log.names(), data.calls)
            compare(t.timestamp, data.left)
            compare(archive.currentTimelineLeftTimestamp, data.calls === "" && data.left === 1050000 ? 0 : data.ts)
        }

        function test_zoom_keeps_the_time_under_the_pointer_data() {
            return [
                { tag: "in", zoomIn: true, zoom: 6 },
                { tag: "out", zoomIn: false, zoom: 1 },
            ]
        }

        function test_zoom_keeps_the_time_under_the_pointer(data) {
            const t = make({ archive: { range: Qt.size(900000, 1300000) } })
            const x = 300
            const before = t.timestamp + x * t.resolution
            t.makeZoom(x, data.zoomIn)
            compare(t.zoom, data.zoom)
            compare(archive.currentZoomLevel, data.zoom)
            verify(Math.abs(t.timestamp + x * t.resolution - before) <= t.resolution)
            compare(inputSpy.count, 1)
        }

        function test_zoom_limits_data() {
            return [
                { tag: "last step in", debug: false, start: 288, zoomIn: true },
                { tag: "first step out", debug: false, start: 1, zoomIn: false },
                { tag: "debug last step in", debug: true, start: 1440, zoomIn: true },
            ]
        }

        function test_zoom_limits(data) {
            const t = make({ player: { isTimelineDebugEnabled: data.debug } })
            t.zoom = data.start
            const left = t._timestamp
            archive.isPlaying = true
            t.makeZoom(100, data.zoomIn)
            compare(t.zoom, data.start)
            compare(t._timestamp, left)
            compare(inputSpy.count, 1)
            verify(part(t, "boundsTimer").running)
        }

        function test_toggle_max_zoom_data() {
            return [
                { tag: "plain", debug: false, steps: 7, max: 288 },
                { tag: "debug", debug: true, steps: 8, max: 1440 },
            ]
        }

        function test_toggle_max_zoom(data) {
            const t = make({ player: { isTimelineDebugEnabled: data.debug } })
            compare(t.zoomValues.length, data.steps)
            t.toggleMaxZoom(0)
            compare(t.zoom, data.max)
            t.toggleMaxZoom(0)
            compare(t.zoom, 1)
        }

        function test_paging_during_playback_data() {
            return [
                { tag: "beyond 90 %", position: 1050000 + 43200 * 0.95, simultaneous: false, moves: true },
                { tag: "inside", position: 1050000 + 43200 * 0.5, simultaneous: false, moves: false },
                { tag: "simultaneous playback", position: 1050000 + 43200 * 0.95, simultaneous: true, moves: false },
            ]
        }

        function test_paging_during_playback(data) {
            const t = make()
            archive.isSimultaneousPlaybackActive = data.simultaneous
            archive.isPlaying = true
            archive.positionTimestamp = data.position
            if (data.moves) {
                // The view glides until the cursor stands at 10 %.
                const target = data.position - 864 * 0.1 * 50
                tryVerify(() => Math.abs(t.timestamp - target) <= 50, 3000)
                tryVerify(() => !t.enableTimelineAnimation, 3000)
            } else {
                wait(50)
                compare(t.timestamp, 1050000)
            }
        }

        function test_store_requests() {
            const t = make()
            archive.updateZoom(48)
            compare(t.zoom, 48)
            compare(inputSpy.count, 0)
            archive.updateTimelineLeftTs(1110000)
            compare(t._timestamp, 1110000)
            archive.initialTimelineLeftTimestamp = 1120000
            compare(t._timestamp, 1120000)
        }

        function test_click_seeks_and_drag_pans() {
            const t = make()
            const area = part(t, "dragHandler")
            mouseClick(t, 200, 30)
            compare(archive.log.lastArgs("userSeek")[0], 1050000 + 200 * 50)
            verify(inputSpy.count >= 1)
            mousePress(t, 400, 30)
            for (let x = 404; x <= 500; x += 4)
                mouseMove(t, x, 30)
            tryVerify(() => archive.isTimelineDragging)
            mouseRelease(t, 500, 30)
            tryVerify(() => !archive.isTimelineDragging)
            // The content follows the pointer: dragging right shows earlier times.
            verify(t._timestamp < 1050000)
        }

        function test_wheel_zooms() {
            const t = make()
            mouseWheel(t, 400, 30, 0, 120)
            compare(t.zoom, 6)
            mouseWheel(t, 400, 30, 0, -120)
            compare(t.zoom, 2)
        }

        function test_preview_data() {
            return [
                { tag: "activity", color: "#03a9f4", y: 15, cloud: false, asked: 1, onActivity: true },
                { tag: "offline", color: "#ff725c", y: 15, cloud: false, asked: 0, onActivity: false },
                { tag: "outside the band", color: "#03a9f4", y: 40, cloud: false, asked: 0, onActivity: false },
                { tag: "cloud archive", color: "#03a9f4", y: 15, cloud: true, asked: 0, onActivity: false },
            ]
        }

        function test_preview(data) {
            const t = make({ player: { isCloudArchive: data.cloud } })
            const view = part(t, "view")
            createTemporaryObject(barComponent, view, { x: 100, width: 200, height: 40, color: data.color })
            archive.thumbnailStore.preview = "qrc:/qt/qml/Lumora/graphics/icons/User-S.svg"
            // The pointer over the ruler, in the timeline's coordinates (the ruler starts 8 px lower).
            mouseMove(t, 150, 8 + data.y)
            const preview = part(t, "preview")
            compare(archive.thumbnailStore.asked.length, data.asked)
            if (data.asked > 0)
                compare(archive.thumbnailStore.asked[0], 150 * 50 + 1050000)
            compare(preview.onActivity, data.onActivity)
            compare(preview.visible, data.onActivity)
            if (data.onActivity) {
                compare(preview.x, 150 - preview.width / 2)
                compare(preview.y + preview.height, 8 - 4)
                compare(preview.imageSize, Qt.size(120, 80))
            }
        }

        function test_export_setup_data() {
            return [
                { tag: "short activity", bar: 45, cloud: false, start: 1060000 - 20, end: 1060000 + 25 },
                { tag: "long activity", bar: 90, cloud: false, start: 1060000 - 30, end: 1060000 + 30 },
                { tag: "no activity", bar: 0, cloud: false, start: 1060000 - 30, end: 1060000 + 30 },
            ]
        }

        function test_export_setup(data) {
            const t = make({ player: { exportMode: true }, exportStore: { isCloudExport: data.cloud } })
            t.zoom = 288
            const view = part(t, "view")
            const res = t.resolution
            // Centred on the cursor already, as the setup centres it.
            t.setTimestamp(1060000 - t.width * 0.5 * res)
            if (data.bar > 0)
                createTemporaryObject(barComponent, view, { x: (1060000 - 20 - t.timestamp) / res,
                                                           width: data.bar / res, color: "#03a9f4" })
            t.setupSlider()
            verify(Math.abs(player.exportStore.startDateTs - data.start) <= 1)
            verify(Math.abs(player.exportStore.endDateTs - data.end) <= 1)
        }

        function test_moving_handles_hide_the_cursor_and_stop_drags() {
            const t = make({ player: { exportMode: true }, exportStore: {} })
            const slider = part(t, "exportLoader").item
            verify(slider !== null)
            verify(slider.clip)
            verify(part(t, "cursor").visible)
            verify(part(t, "dragHandler").dragHandler.enabled)
            slider.isExportSliderMoving = true
            verify(!part(t, "cursor").visible)
            verify(!part(t, "dragHandler").dragHandler.enabled)
            slider.isExportSliderMoving = false
            bench.window.active = false
            verify(!part(t, "dragHandler").dragHandler.enabled)
            bench.window.active = true
        }

        function test_scrolling_replaces_the_handles_from_the_store() {
            const t = make({ player: { exportMode: true }, exportStore: { startDateTs: 1060000, endDateTs: 1061000 } })
            t.setTimestamp(1055000)
            const left = findChild(t, "leftSliderControl")
            const right = findChild(t, "rightSliderControl")
            compare(left.x, (1060000 - 1055000) / 50 - 12)
            compare(right.x, (1061000 - 1055000) / 50)
            compare(player.exportStore.startDateTs, 1060000)
        }

        function test_cloud_export_fixes_the_zoom() {
            const t = make({ player: { exportMode: true }, exportStore: { isCloudExport: true } })
            t.setupSlider()
            compare(t.zoom, 48)
            mouseWheel(t, 400, 30, 0, 120)
            compare(t.zoom, 48)
            mouseDoubleClickSequence(t, 400, 30, Qt.MiddleButton)
            compare(t.zoom, 48)
        }

        function test_loading_zone_data() {
            // The view shows 1050000 .. 1093200 at 50 s per pixel.
            return [
                { tag: "inside", range: Qt.size(1055000, 1060000), x: 100, width: 100 },
                { tag: "starts before the view", range: Qt.size(1040000, 1055000), x: 0, width: 300 },
                { tag: "reaches past the view", range: Qt.size(1090000, 1200000), x: 800, width: 864 },
                { tag: "nothing loading", range: Qt.size(0, 0), x: 0, width: 0 },
            ]
        }

        function test_loading_zone(data) {
            const t = make()
            archive.loadingRange = data.range
            const zone = part(t, "loadingZone")
            compare(zone.y, 12)
            compare(zone.height, 24)
            compare(zone.x, data.x)
            compare(zone.width, data.width)
            compare(zone.visible, data.width > 0)
            compare(zone.contentX, 1050000 / 50)
        }

        function test_view_changes_stop_the_cursor_glide() {
            const t = make()
            archive.animateCursor = true
            t.zoom = 6
            verify(!archive.animateCursor)
            compare(archive.currentZoomLevel, 6)
            archive.animateCursor = true
            t.setTimestamp(1070000)
            verify(!archive.animateCursor)
            compare(archive.visibleRange, Qt.size(t.timestamp, t.timestamp + 864 * t.resolution))
        }

        function test_accessible_actions() {
            const t = make()
            t.Accessible.increaseAction()
            t.Accessible.decreaseAction()
            compare(archive.log.names(), "jumpToNextActivityBorder,jumpToPreviousActivityBorder")
            t.Accessible.scrollUpAction()
            compare(t.zoom, 6)
            t.Accessible.scrollDownAction()
            compare(t.zoom, 2)
            const left = t.timestamp
            t.Accessible.scrollRightAction()
            // A tenth of the width later, snapped to a whole pixel.
            verify(Math.abs(t.timestamp - (left + 864 * 0.1 * 50)) <= 25)
        }
    }
}
