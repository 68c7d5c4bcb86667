import QtQuick
import QtTest
import FiguresTest
import videowall
import "../bench"

// The overlay over the real figures store: what a metadata message becomes on screen.
ViewBench {
    id: bench

    Component {
        id: overlayComponent

        FiguresOverlay {
            width: 400
            height: 200
        }
    }

    TestCase {
        name: "FiguresOverlayOnTheStore"
        when: windowShown

        // The drawn figures: the repeaters' loaders' items, in drawing order.
        function figures(overlay) {
            const found = []
            for (const child of overlay.children) {
                if (child instanceof Loader && child.item)
                    found.push(child.item)
            }
            return found
        }

        function make() {
            const store = FiguresBench.makeStore()
            const overlay = createTemporaryObject(overlayComponent, bench.window, { store: store })
            verify(overlay)
            return { store: store, overlay: overlay }
        }

        function test_objectBoxWithCaption() {
            const made = make()
            verify(FiguresBench.feed(made.store, 'type: OBJECT_DETECTOR duration { seconds: 10 } '
                + 'items { color: C_BLUE highlight: H_BLINKING rect_with_text { '
                + 'rect { top_left { x: 0.25 y: 0.5 } size { x: 0.5 y: 0.25 } } text: "<b>Car</b>" } } '
                + 'items { color: C_ORANGE mask {} }'))
            let drawn = []
            tryVerify(() => (drawn = figures(made.overlay)).length === 1)
            const box = drawn[0]
            compare([box.x, box.y, box.width, box.height], [100, 100, 200, 50])
            compare(box.border.width, 2)
            const caption = box.children[0]
            compare(caption.text, "<b>Car</b>")
            compare(caption.textFormat, Text.PlainText)
            // Above the box, whose top is 100 px down.
            compare(caption.y, -caption.height)
            // The blinking fill pulses with the overlay's one animation.
            tryVerify(() => box.color.a > 0.1)
        }

        function test_lineCrossingLine() {
            const made = make()
            verify(FiguresBench.feed(made.store, 'type: LINE_CROSSING duration { seconds: 10 } '
                + 'items { color: C_GREEN line { p1 { x: 0 y: 0.5 } p2 { x: 1 y: 0.5 } } }'))
            let drawn = []
            tryVerify(() => (drawn = figures(made.overlay)).length === 1)
            const path = drawn[0].data[0]
            compare([path.startX, path.startY], [0, 100])
            compare([path.pathElements[0].x, path.pathElements[0].y], [400, 100])
        }

        function test_clearedStoreDrawsNothing() {
            const made = make()
            verify(FiguresBench.feed(made.store, 'type: OBJECT_DETECTOR duration { seconds: 10 } '
                + 'items { color: C_BLUE rect { top_left { x: 0.1 y: 0.1 } size { x: 0.2 y: 0.2 } } }'))
            tryVerify(() => figures(made.overlay).length === 1)
            verify(FiguresBench.feed(made.store, 'type: OBJECT_DETECTOR duration { seconds: 10 }'))
            tryVerify(() => figures(made.overlay).length === 0)
            // The running pulse ends at clear and stops.
            tryCompare(made.overlay, "animationProgress", 0, 2000)
        }
    }
}
