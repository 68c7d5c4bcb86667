import QtQuick
import QtTest
import videowall as Wall
import "../bench"
import "qrc:/qt/qml/videowall/views/fitOrFill.js" as FitOrFill

// The video of one store: fitted or filled, zoom reset when the picture's rendered size changes,
// the video sink handed over between views, a spinner while loading.
ViewBench {
    id: bench

    Component {
        id: storeComponent

        QtObject {
            property size aspectRatio: Qt.size(1920, 1080)
            property real aspectRatioTolerance: 5
            property var videoSink: null
            property bool isLoading: false
        }
    }

    Component {
        id: viewComponent

        Wall.VideoPlayerView {
            width: 1600
            height: 1000
        }
    }

    TestCase {
        name: "VideoPlayerView"
        when: windowShown

        function child(item, predicate) {
            if (predicate(item))
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = child(item.children[i], predicate)
                if (found)
                    return found
            }
            return null
        }

        function output(view) {
            return child(view, item => item.videoSink !== undefined && item.fillMode !== undefined)
        }

        function zoom(view) {
            return child(view, item => item.getMatrix !== undefined && item.resetZoom !== undefined)
        }

        function spinner(view) {
            return child(view, item => item.sizeInPixels !== undefined)
        }

        function make(storeProperties, viewProperties) {
            const store = createTemporaryObject(storeComponent, bench, storeProperties ?? {})
            const properties = Object.assign({ playerStore: store }, viewProperties ?? {})
            const view = createTemporaryObject(viewComponent, window, properties)
            verify(view !== null)
            return view
        }

        // Expected sizes worked out by hand from the rule: stretch when the shapes differ by less
        // than T percent, else the largest size of the picture's shape that fits.
        function test_fit_or_fill_data() {
            return [
                { tag: "T 0, 16:9 in 1600x880", w: 1600, h: 880, ar: Qt.size(16, 9), t: 0, rw: 1564.444444, rh: 880 },
                { tag: "T 0, same shape", w: 1600, h: 900, ar: Qt.size(16, 9), t: 0, rw: 1600, rh: 900 },
                { tag: "16:9 in 1600x880 within 5", w: 1600, h: 880, ar: Qt.size(1920, 1080), t: 5, rw: 1600, rh: 880 },
                { tag: "16:9 in 1600x1000 beyond 5", w: 1600, h: 1000, ar: Qt.size(1920, 1080), t: 5, rw: 1600, rh: 900 },
                { tag: "4:3 in 1600x900, T 0", w: 1600, h: 900, ar: Qt.size(4, 3), t: 0, rw: 1200, rh: 900 },
                { tag: "4:3 in 1600x900, T 5", w: 1600, h: 900, ar: Qt.size(4, 3), t: 5, rw: 1200, rh: 900 },
                // 1.25 / 1.2 - 1 = 4.1667 percent, just inside and just outside.
                { tag: "difference 4.17 below T 4.2", w: 1200, h: 1000, ar: Qt.size(5, 4), t: 4.2, rw: 1200, rh: 1000 },
                { tag: "difference 4.17 above T 4.1", w: 1200, h: 1000, ar: Qt.size(5, 4), t: 4.1, rw: 1200, rh: 960 },
                // 1.25 / 1.0 - 1 = 25 percent exactly: fitted, not stretched.
                { tag: "difference equal to T", w: 1000, h: 1000, ar: Qt.size(5, 4), t: 25, rw: 1000, rh: 800 },
                { tag: "unknown size -1x-1 is a square", w: 1600, h: 900, ar: Qt.size(-1, -1), t: 0, rw: 900, rh: 900 },
                { tag: "unknown size in a near square", w: 1000, h: 980, ar: Qt.size(-1, -1), t: 5, rw: 1000, rh: 980 },
                { tag: "RTSP start 14:9", w: 1400, h: 1000, ar: Qt.size(14, 9), t: 0, rw: 1400, rh: 900 },
                { tag: "zero width", w: 0, h: 1000, ar: Qt.size(16, 9), t: 5, rw: 0, rh: 0 },
                { tag: "zero height", w: 1600, h: 0, ar: Qt.size(16, 9), t: 5, rw: 0, rh: 0 },
            ]
        }

        function test_fit_or_fill(data) {
            const size = FitOrFill.renderSize(data.w, data.h, data.ar, data.t)
            fuzzyCompare(size.width, data.rw, 1e-4)
            fuzzyCompare(size.height, data.rh, 1e-4)
        }

        function test_output_takes_render_size_centred_data() {
            return [
                { tag: "letterboxed", w: 1600, h: 1000, x: 0, y: 50, ow: 1600, oh: 900 },
                { tag: "filled", w: 1600, h: 880, x: 0, y: 0, ow: 1600, oh: 880 },
                { tag: "pillarboxed", w: 2000, h: 900, x: 200, y: 0, ow: 1600, oh: 900 },
                { tag: "zero sized", w: 0, h: 0, x: 0, y: 0, ow: 0, oh: 0 },
            ]
        }

        function test_output_takes_render_size_centred(data) {
            const view = make({}, { width: data.w, height: data.h })
            const out = output(view)
            compare(out.fillMode, 0) // VideoOutput.Stretch
            fuzzyCompare(out.width, data.ow, 1e-6)
            fuzzyCompare(out.height, data.oh, 1e-6)
            fuzzyCompare(out.x, data.x, 1e-6)
            fuzzyCompare(out.y, data.y, 1e-6)
        }

        function test_render_size_follows_store_and_view() {
            const view = make({ aspectRatioTolerance: 0 })
            const out = output(view)
            compare(out.height, 900)
            view.playerStore.aspectRatio = Qt.size(4, 3)
            compare(out.width, 1000 * 4 / 3)
            view.playerStore.aspectRatioTolerance = 50
            compare(out.width, 1600)
            compare(out.height, 1000)
            view.height = 500
            compare(out.height, 500)
        }

        function test_zoom_reset_when_render_size_changes_data() {
            return [
                { tag: "view resized", change: view => { view.height = 800 }, reset: true },
                { tag: "new picture shape", change: view => { view.playerStore.aspectRatio = Qt.size(4, 3) }, reset: true },
                { tag: "same shape, new resolution",
                  change: view => { view.playerStore.aspectRatio = Qt.size(1280, 720) }, reset: false },
                { tag: "loading changes", change: view => { view.playerStore.isLoading = true }, reset: false },
            ]
        }

        function test_zoom_reset_when_render_size_changes(data) {
            const view = make()
            const overlay = zoom(view)
            overlay.zoom(400, 300, 3)
            compare(overlay.scale, 3)
            data.change(view)
            compare(overlay.scale, data.reset ? 1 : 3)
            if (data.reset)
                compare(overlay.deltaXY, Qt.point(0, 0))
        }

        function test_zoom_overlay_settings() {
            const view = make({}, { zoomEnabled: false })
            const overlay = zoom(view)
            verify(!overlay.enabled)
            compare(overlay.rightMargin, 8)
            compare(overlay.topMargin, 8)
            view.hasTopControls = true
            compare(overlay.topMargin, 54)
            view.zoomEnabled = true
            verify(overlay.enabled)
            compare(overlay.width, 1600)
            compare(overlay.height, 1000)
            // The container carries the zoom matrix; the preview draws the container.
            verify(overlay.previewSource !== null && overlay.previewSource !== undefined)
            verify(overlay.previewSource.children.indexOf(output(view)) >= 0)
            overlay.zoom(0, 0, 2)
            const matrix = overlay.previewSource.transform[0].matrix
            compare(matrix.m11, 2)
            compare(matrix.m22, 2)
        }

        function test_sink_handed_over() {
            const store = createTemporaryObject(storeComponent, bench)
            const first = viewComponent.createObject(window, { playerStore: store })
            const firstSink = output(first).videoSink
            verify(firstSink !== null)
            compare(store.videoSink, firstSink)
            const second = viewComponent.createObject(window, { playerStore: store })
            const secondSink = output(second).videoSink
            verify(secondSink !== firstSink)
            compare(store.videoSink, secondSink)
            let gone = 0
            first.Component.destruction.connect(() => ++gone)
            second.Component.destruction.connect(() => ++gone)
            first.destroy()
            tryCompare(store, "videoSink", secondSink)
            tryVerify(() => gone === 1)
            compare(store.videoSink, secondSink)
            second.destroy()
            tryVerify(() => gone === 2)
            compare(store.videoSink, null)
        }

        function test_spinner_while_loading() {
            const view = make({ isLoading: true })
            const s = spinner(view)
            verify(s.visible)
            compare(s.x + s.width / 2, 800)
            compare(s.y + s.height / 2, 500)
            compare(s.size, ui.ds4.spinnerSize.M)
            verify(output(view).visible)
            view.playerStore.isLoading = false
            verify(!s.visible)
        }

        function test_accessible_name() {
            const view = make({}, { accessiblePrefix: "doorbell" })
            compare(view.Accessible.name, "doorbell_area")
            compare(view.Accessible.role, Accessible.Pane)
        }
    }
}
