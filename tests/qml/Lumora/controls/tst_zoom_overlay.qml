import QtQuick
import QtTest
import Lumora.Controls as LumoraControls
import LumoraTest

// Digital zoom: factor and offset from mouse, wheel and the preview, always covering the overlay.
Item {
    id: root

    width: 400
    height: 300

    Component {
        id: bareZoomPreviewComponent

        LumoraControls.ZoomPreview {}
    }

    Component {
        id: holderComponent

        Item {
            id: holder

            property alias overlay: overlay
            property int beneathClicks: 0
            property int beneathDoubleClicks: 0

            width: 400
            height: 300

            Rectangle {
                id: video

                anchors.fill: parent
                color: "#204060"
            }

            MouseArea {
                anchors.fill: parent
                onClicked: holder.beneathClicks++
                onDoubleClicked: holder.beneathDoubleClicks++
            }

            LumoraControls.ZoomOverlay {
                id: overlay

                previewSource: video
                rightMargin: 8
                topMargin: 54
            }
        }
    }

    SignalSpy { id: inputSpy; signalName: "inputEvent" }
    SignalSpy { id: releasedSpy; signalName: "mouseReleased" }
    SignalSpy { id: holdSpy; signalName: "mousePressedAndHold" }

    TestCase {
        name: "ZoomOverlay"
        when: windowShown

        function create() {
            const holder = createTemporaryObject(holderComponent, root)
            verify(holder !== null)
            for (const spy of [inputSpy, releasedSpy, holdSpy]) {
                spy.clear()
                spy.target = holder.overlay
            }
            return holder
        }

        function preview(overlay) {
            for (let i = 0; i < overlay.children.length; ++i) {
                if (overlay.children[i] instanceof LumoraControls.ZoomPreview)
                    return overlay.children[i]
            }
            return null
        }

        function test_defaults() {
            const o = create().overlay
            compare(o.scale, 1.0)
            compare(o.minScale, 1.0)
            compare(o.maxScale, 8.0)
            compare(o.isZoomed, false)
            compare(o.deltaXY, Qt.point(0, 0))
            compare(o.speed, 0.2)
            compare(o.isPreviewVisible, true)
            compare(o.width, 400)
            compare(o.height, 300)
            compare(o.acceptedButtons, Qt.LeftButton | Qt.RightButton)
            verify(o.propagateComposedEvents)
            const p = preview(o)
            compare(p.width, 150)
            compare(p.height, 98)
            compare(p.fillColor, Qt.color("#0FBF96"))
            verify(!p.visible)
        }

        // A preview on its own, before an overlay sets it up.
        function test_bare_preview_defaults() {
            const p = createTemporaryObject(bareZoomPreviewComponent, root)
            verify(p !== null)
            compare(p.deltaXY, Qt.point(0, 0))
            // Not 0: the marked zone is the preview's size divided by it, so a preview alone shows
            // the whole frame marked.
            compare(p.scale, 1)
            compare(p.rightMargin, 0)
            compare(p.topMargin, 0)
            compare(p.previewSource, undefined)
            verify(!p.fillColor.valid)
            p.width = 100
            p.height = 60
            const zone = Array.from(p.children).find(child => child.borderWidth !== undefined)
            compare(zone.width, 100)
            compare(zone.height, 60)
        }

        function test_zoom_clamps_and_keeps_point_data() {
            return [
                { tag: "into the middle", x: 200, y: 150, s: 2, scale: 2, dx: -200, dy: -150 },
                { tag: "top-left corner", x: 0, y: 0, s: 4, scale: 4, dx: 0, dy: 0 },
                { tag: "bottom-right corner", x: 400, y: 300, s: 2, scale: 2, dx: -400, dy: -300 },
                { tag: "past the upper bound", x: 200, y: 150, s: 20, scale: 8, dx: -1400, dy: -1050 },
                { tag: "below the lower bound", x: 100, y: 100, s: 0.5, scale: 1, dx: 0, dy: 0 },
            ]
        }

        function test_zoom_clamps_and_keeps_point(data) {
            const o = create().overlay
            o.zoom(data.x, data.y, data.s)
            compare(o.scale, data.scale)
            fuzzyCompare(o.deltaXY.x, data.dx, 1e-9)
            fuzzyCompare(o.deltaXY.y, data.dy, 1e-9)
            compare(o.isZoomed, data.scale > 1)
            const m = o.getMatrix()
            compare(m.m11, data.scale)
            compare(m.m22, data.scale)
            fuzzyCompare(m.m14, data.dx, 1e-9)
            fuzzyCompare(m.m24, data.dy, 1e-9)
            compare(m.m33, 1)
            compare(m.m44, 1)
        }

        function test_pan_never_uncovers_an_edge_data() {
            return [
                { tag: "right", x: 500, y: 0, dx: 0, dy: -150 },
                { tag: "left", x: -1000, y: 0, dx: -400, dy: -150 },
                { tag: "down", x: 0, y: 1000, dx: -200, dy: 0 },
                { tag: "up", x: 0, y: -1000, dx: -200, dy: -300 },
                { tag: "inside", x: 50, y: -20, dx: -150, dy: -170 },
            ]
        }

        function test_pan_never_uncovers_an_edge(data) {
            const o = create().overlay
            o.zoom(200, 150, 2)
            o.pan(data.x, data.y)
            compare(o.deltaXY, Qt.point(data.dx, data.dy))
        }

        function test_simple_zoom_keeps_offset_and_clamps() {
            const o = create().overlay
            o.zoom(400, 300, 4)
            compare(o.deltaXY, Qt.point(-1200, -900))
            o.simpleZoom(2)
            compare(o.scale, 2)
            compare(o.deltaXY, Qt.point(-400, -300))
            o.simpleZoom(100)
            compare(o.scale, 8)
            compare(o.deltaXY, Qt.point(-400, -300))
        }

        function test_reset() {
            const o = create().overlay
            o.zoom(100, 100, 3)
            o.resetZoom()
            compare(o.scale, 1)
            compare(o.deltaXY, Qt.point(0, 0))
            verify(!o.isZoomed)
        }

        function test_drag_at_scale_one_moves_nothing() {
            const holder = create()
            const o = holder.overlay
            mousePress(o, 100, 100)
            mouseMove(o, 150, 120)
            mouseMove(o, 200, 140)
            mouseRelease(o, 200, 140)
            verify(inputSpy.count >= 2)
            compare(releasedSpy.count, 1)
            compare(o.deltaXY, Qt.point(0, 0))
            compare(holder.beneathClicks, 0)
        }

        function test_drag_pans_content_when_zoomed() {
            const holder = create()
            const o = holder.overlay
            o.zoom(200, 150, 2)
            mousePress(o, 200, 150)
            mouseMove(o, 210, 150)
            mouseMove(o, 230, 160)
            mouseRelease(o, 230, 160)
            compare(o.deltaXY, Qt.point(-170, -140))
            compare(holder.beneathClicks, 0)
            verify(o.aDrag)
        }

        function test_plain_click_passes_to_holder() {
            const holder = create()
            mouseClick(holder.overlay, 100, 100)
            compare(holder.beneathClicks, 1)
            compare(releasedSpy.count, 1)
            compare(inputSpy.count, 0)
            compare(holder.overlay.scale, 1)
        }

        function test_ctrl_clicks_step_by_a_third_of_max() {
            const holder = create()
            const o = holder.overlay
            const steps = [1 + 8 / 3, 1 + 16 / 3, 8]
            for (const step of steps) {
                mouseClick(o, 200, 150, Qt.LeftButton, Qt.ControlModifier)
                fuzzyCompare(o.scale, step, 1e-9)
            }
            compare(inputSpy.count, 3)
            compare(holder.beneathClicks, 0)
            mouseClick(o, 200, 150, Qt.RightButton, Qt.ControlModifier)
            fuzzyCompare(o.scale, 8 - 8 / 3, 1e-9)
        }

        function test_ctrl_right_click_at_one_stays() {
            const o = create().overlay
            mouseClick(o, 200, 150, Qt.RightButton, Qt.ControlModifier)
            compare(o.scale, 1)
            compare(o.deltaXY, Qt.point(0, 0))
            compare(inputSpy.count, 1)
        }

        function test_double_clicks() {
            const holder = create()
            mouseDoubleClickSequence(holder.overlay, 100, 100)
            compare(holder.beneathDoubleClicks, 1)
            mouseDoubleClickSequence(holder.overlay, 100, 100, Qt.LeftButton, Qt.ControlModifier)
            compare(holder.beneathDoubleClicks, 1)
        }

        function test_ctrl_wheel_data() {
            return [
                { tag: "in", delta: 120, scale: 1.2 },
                { tag: "in, large delta", delta: 960, scale: 1.2 },
                { tag: "out at one", delta: -120, scale: 1 },
                { tag: "no vertical delta", delta: 0, scale: 1 },
            ]
        }

        function test_ctrl_wheel(data) {
            const o = create().overlay
            mouseWheel(o, 200, 150, 0, data.delta, Qt.NoButton, Qt.ControlModifier)
            fuzzyCompare(o.scale, data.scale, 1e-9)
            compare(inputSpy.count, 1)
        }

        function test_ctrl_wheel_out_multiplies_by_point_eight() {
            const o = create().overlay
            o.simpleZoom(5)
            mouseWheel(o, 200, 150, 0, -120, Qt.NoButton, Qt.ControlModifier)
            fuzzyCompare(o.scale, 4, 1e-9)
        }

        function test_plain_wheel_without_pixel_delta_changes_nothing() {
            const o = create().overlay
            o.zoom(200, 150, 2)
            mouseWheel(o, 200, 150, 0, -120)
            compare(o.deltaXY, Qt.point(-200, -150))
            compare(inputSpy.count, 1)
        }

        function test_preview_shows_while_zoomed_and_resets_on_click() {
            const holder = create()
            const o = holder.overlay
            const p = preview(o)
            o.zoom(200, 150, 2)
            verify(p.visible)
            compare(p.x, 400 - 8 - 150)
            compare(p.y, 54)
            o.isPreviewVisible = false
            verify(!p.visible)
            o.isPreviewVisible = true
            mouseClick(p, 75, 49)
            compare(o.scale, 1)
            compare(o.deltaXY, Qt.point(0, 0))
            verify(!p.visible)
            compare(holder.beneathClicks, 0)
        }

        function test_preview_zone_marks_visible_part() {
            const o = create().overlay
            const p = preview(o)
            o.zoom(400, 300, 2)
            let zone = null
            for (let i = 0; i < p.children.length; ++i) {
                if (p.children[i].border !== undefined && p.children[i].border.width === 2)
                    zone = p.children[i]
            }
            verify(zone !== null)
            compare(zone.width, 75)
            compare(zone.height, 49)
            compare(zone.x, 75)
            compare(zone.y, 49)
        }

        function test_disabled_overlay_ignores_input() {
            const holder = create()
            const o = holder.overlay
            o.zoom(200, 150, 2)
            o.enabled = false
            mouseWheel(o, 200, 150, 0, 120, Qt.NoButton, Qt.ControlModifier)
            mouseClick(o, 200, 150, Qt.LeftButton, Qt.ControlModifier)
            compare(o.scale, 2)
            compare(o.deltaXY, Qt.point(-200, -150))
            compare(inputSpy.count, 0)
        }

        // The content point under (x, y) before a zoom is drawn under (x, y) after it, unless the
        // offset had to be clamped to keep the content over the whole overlay.
        function test_matrix_keeps_the_anchor_point_data() {
            return [
                { tag: "middle, 1 to 2", start: [], x: 200, y: 150, s: 2 },
                { tag: "off centre, 1 to 3", start: [], x: 123, y: 77, s: 3 },
                { tag: "zoomed, then out", start: [250, 100, 6], x: 180, y: 160, s: 3.5 },
                { tag: "zoomed, further in", start: [100, 250, 2.5], x: 310, y: 40, s: 7.25 },
            ]
        }

        function test_matrix_keeps_the_anchor_point(data) {
            const o = create().overlay
            if (data.start.length > 0)
                o.zoom(data.start[0], data.start[1], data.start[2])
            const before = o.getMatrix()
            const content = Qt.vector4d((data.x - before.m14) / before.m11, (data.y - before.m24) / before.m22, 0, 1)
            o.zoom(data.x, data.y, data.s)
            const after = o.getMatrix().times(content)
            // The matrix holds single-precision numbers.
            fuzzyCompare(after.x, data.x, 1e-3)
            fuzzyCompare(after.y, data.y, 1e-3)
            compare(o.getMatrix().m12, 0)
            compare(o.getMatrix().m21, 0)
            compare(o.getMatrix().m34, 0)
            compare(o.getMatrix().m41, 0)
        }

        // Offsets are kept within width x (1 - scale) .. 0 and height x (1 - scale) .. 0.
        function test_check_bounds_data() {
            return [
                { tag: "scale 1, any offset", s: 1, dx: -50, dy: 30, x: 0, y: 0 },
                { tag: "positive offset", s: 2, dx: 10, dy: 5, x: 0, y: 0 },
                { tag: "inside", s: 2, dx: -100, dy: -299, x: -100, y: -299 },
                { tag: "on the far bound", s: 2, dx: -400, dy: -300, x: -400, y: -300 },
                { tag: "past the far bound", s: 2, dx: -401, dy: -1000, x: -400, y: -300 },
                { tag: "scale 8", s: 8, dx: -5000, dy: -10, x: -2800, y: -10 },
            ]
        }

        function test_check_bounds(data) {
            const o = create().overlay
            o.scale = data.s
            o.deltaXY = Qt.point(data.dx, data.dy)
            o.checkBounds()
            compare(o.deltaXY, Qt.point(data.x, data.y))
        }

        function test_pixel_delta_pans_data() {
            return [
                { tag: "left and down", px: -30, py: 20, dx: -230, dy: -130 },
                { tag: "beyond the edge", px: 500, py: -500, dx: 0, dy: -300 },
            ]
        }

        function test_pixel_delta_pans(data) {
            const o = create().overlay
            o.zoom(200, 150, 2)
            inputSpy.clear()
            verify(TestWheel.send(o, 200, 150, data.px, data.py, 0, 0, Qt.NoModifier))
            compare(o.deltaXY, Qt.point(data.dx, data.dy))
            compare(o.scale, 2)
            compare(inputSpy.count, 1)
        }

        // With Control the wheel zooms by its vertical angle only; a pixel delta does not pan.
        function test_ctrl_wheel_with_pixel_delta_zooms_only() {
            const o = create().overlay
            verify(TestWheel.send(o, 200, 150, 40, 40, 0, 3, Qt.ControlModifier))
            fuzzyCompare(o.scale, 1.2, 1e-9)
            fuzzyCompare(o.deltaXY.x, 200 - 200 * 1.2, 1e-9)
            fuzzyCompare(o.deltaXY.y, 150 - 150 * 1.2, 1e-9)
            verify(TestWheel.send(o, 200, 150, 40, 40, 0, 0, Qt.ControlModifier))
            fuzzyCompare(o.scale, 1.2, 1e-9)
        }

        // Two fingers on the line y = 250, below where the zoom preview shows.
        function pinch(o, from, to) {
            const sequence = touchEvent(o)
            sequence.press(0, o, from[0], 250).press(1, o, from[1], 250).commit()
            // Each move is delivered as it is sent (the test runs without the window's touch
            // compression), whatever the frames in between.
            const steps = 10
            for (let i = 1; i <= steps; ++i) {
                const left = from[0] + (to[0] - from[0]) * i / steps
                const right = from[1] + (to[1] - from[1]) * i / steps
                sequence.move(0, o, left, 250).move(1, o, right, 250).commit()
            }
            sequence.release(0, o, to[0], 250).release(1, o, to[1], 250).commit()
        }

        // The pinch counts its scale from where it starts, past the drag threshold: the fingers
        // go from 100 to 200 px apart, so the factor lies a little under 2.
        function test_two_finger_pinch_zooms_about_its_centre() {
            const o = create().overlay
            pinch(o, [150, 250], [100, 300])
            verify(o.scale > 1.5 && o.scale < 2.001, `${o.scale}`)
            // The content point under the pinch centre (200, 250) stays under it.
            fuzzyCompare(o.deltaXY.x, 200 - 200 * o.scale, 1e-6)
            fuzzyCompare(o.deltaXY.y, 250 - 250 * o.scale, 1e-6)
            verify(inputSpy.count >= 2)
        }

        // A pinch multiplies the factor it started from.
        function test_pinch_stops_at_the_limits() {
            const o = create().overlay
            o.simpleZoom(5)
            pinch(o, [150, 250], [20, 380])
            compare(o.scale, 8)
            o.simpleZoom(1.5)
            pinch(o, [20, 380], [190, 210])
            compare(o.scale, 1)
            compare(o.deltaXY, Qt.point(0, 0))
        }

        function test_size_change_does_not_clamp() {
            const holder = create()
            const o = holder.overlay
            o.zoom(400, 300, 2)
            holder.width = 200
            compare(o.deltaXY, Qt.point(-400, -300))
            o.pan(0, 0)
            compare(o.deltaXY, Qt.point(-200, -300))
        }
    }
}
