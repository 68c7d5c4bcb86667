import QtQuick
import QtQuick.Shapes
import QtTest
import videowall as Wall
import "../bench"

// Detection figures from normalised coordinates over the picture: boxes with captions, lines,
// labels, and the one blink that all of them share.
ViewBench {
    id: bench

    readonly property int line: 0
    readonly property int rect: 1
    readonly property int label: 2

    Component {
        id: storeComponent

        QtObject {
            property var objectFigures: []
            property var lineCrossingFigures: []
            property var debugFigures: []
        }
    }

    Component {
        id: overlayComponent

        Wall.FiguresOverlay {
            width: 400
            height: 200
        }
    }

    TestCase {
        name: "FiguresOverlay"
        when: windowShown

        function make(figures) {
            const store = createTemporaryObject(storeComponent, bench, figures ?? {})
            const overlay = createTemporaryObject(overlayComponent, window, { store: store })
            verify(overlay !== null)
            return overlay
        }

        // The drawn figures: the items that the loaders made, in drawing order.
        function figures(overlay) {
            const items = []
            for (let i = 0; i < overlay.children.length; ++i) {
                const child = overlay.children[i]
                if (child instanceof Loader && child.item)
                    items.push(child.item)
            }
            return items
        }

        function loaders(overlay) {
            const items = []
            for (let i = 0; i < overlay.children.length; ++i) {
                if (overlay.children[i] instanceof Loader)
                    items.push(overlay.children[i])
            }
            return items
        }

        function captionOf(box) {
            for (let i = 0; i < box.children.length; ++i) {
                if (box.children[i] instanceof Text)
                    return box.children[i]
            }
            return null
        }

        function boxRecord(x, y, w, h, extra) {
            return Object.assign({ type: rect, rect: Qt.rect(x, y, w, h), text: "person", color: "#ff0000",
                                   blinking: false }, extra ?? {})
        }

        function test_no_store_draws_nothing_and_does_not_blink() {
            const overlay = createTemporaryObject(overlayComponent, window)
            compare(figures(overlay).length, 0)
            wait(100)
            compare(overlay.animationProgress, 0)
        }

        function test_box_maps_to_overlay() {
            const overlay = make({ objectFigures: [boxRecord(0.25, 0.5, 0.5, 0.25)] })
            const box = figures(overlay)[0]
            const topLeft = box.mapToItem(overlay, 0, 0)
            fuzzyCompare(topLeft.x, 100, 1e-9)
            fuzzyCompare(topLeft.y, 100, 1e-9)
            compare(box.width, 200)
            compare(box.height, 50)
            compare(box.border.width, 2)
            compare(box.border.color, Qt.color("#ff0000"))
            compare(box.color, Qt.color(ui.ds4.figure.transparent))
            const caption = captionOf(box)
            compare(caption.text, "person")
            compare(caption.color, Qt.color("#ff0000"))
            compare(caption.font.pixelSize, 11)
            compare(caption.font.weight, Font.Bold)
            compare(caption.height, 16)
            compare(caption.x, 4)
            compare(caption.renderType, Text.QtRendering)
        }

        function test_fractional_coordinates_are_kept() {
            const overlay = make({ objectFigures: [boxRecord(0.0013, 0.0017, 0.1, 0.1)] })
            const box = figures(overlay)[0]
            fuzzyCompare(box.mapToItem(overlay, 0, 0).x, 0.52, 1e-9)
            fuzzyCompare(box.mapToItem(overlay, 0, 0).y, 0.34, 1e-9)
        }

        // The caption sits above a box whose top is 16 px or more below the overlay's top,
        // otherwise inside it, 2 px below the top edge.
        function test_caption_placement_data() {
            return [
                { tag: "top at 0", top: 0, captionTop: 2 },
                { tag: "top at 15", top: 15, captionTop: 17 },
                { tag: "top at 16", top: 16, captionTop: 0 },
                { tag: "top at 100", top: 100, captionTop: 84 },
            ]
        }

        function test_caption_placement(data) {
            const overlay = make({ objectFigures: [boxRecord(0.1, data.top / 200, 0.2, 0.2)] })
            const caption = captionOf(figures(overlay)[0])
            fuzzyCompare(caption.mapToItem(overlay, 0, 0).y, data.captionTop, 1e-9)
        }

        function test_caption_follows_a_moving_box() {
            const overlay = make()
            overlay.width = 400
            overlay.store.objectFigures = [boxRecord(0.1, 20 / 200, 0.2, 0.2)]
            const box = figures(overlay)[0]
            const caption = captionOf(box)
            compare(caption.mapToItem(overlay, 0, 0).y, 4)
            overlay.height = 150 // the box's top moves to 15 px
            compare(caption.mapToItem(overlay, 0, 0).y, 17)
        }

        function test_box_without_text_draws_only_the_border() {
            const overlay = make({ objectFigures: [boxRecord(0.1, 0.1, 0.2, 0.2, { text: "" })] })
            const box = figures(overlay)[0]
            compare(captionOf(box).text, "")
            compare(box.border.width, 2)
        }

        function test_caption_is_plain_text() {
            const overlay = make({ objectFigures: [boxRecord(0.1, 0.5, 0.2, 0.2, { text: "<b>x</b><img src=\"a.png\">" }),
                                                  { type: label, rect: Qt.rect(0, 0, 0.5, 0.1), text: "<i>y</i>", color: "#00ff00" }] })
            const drawn = figures(overlay)
            const caption = captionOf(drawn[0])
            compare(caption.textFormat, Text.PlainText)
            compare(caption.text, "<b>x</b><img src=\"a.png\">")
            compare(drawn[1].textFormat, Text.PlainText)
            // Every character is drawn: the marked-up string is wider than its "x" alone.
            verify(caption.contentWidth > 40, `${caption.contentWidth}`)
            verify(drawn[1].contentWidth > drawn[1].font.pixelSize, `${drawn[1].contentWidth}`)
        }

        function test_label() {
            const overlay = make({ debugFigures: [{ type: label, rect: Qt.rect(0.5, 0.25, 0.25, 0.1), text: "zone",
                                                    color: "#00ff00" }] })
            const text = figures(overlay)[0]
            compare(text.mapToItem(overlay, 0, 0).x, 200)
            compare(text.mapToItem(overlay, 0, 0).y, 50)
            compare(text.width, 100)
            compare(text.height, 20)
            compare(text.font.pixelSize, 20)
            compare(text.fontSizeMode, Text.VerticalFit)
            compare(text.horizontalAlignment, Text.AlignHCenter)
            compare(text.verticalAlignment, Text.AlignTop)
            compare(text.color, Qt.color("#00ff00"))
            overlay.height = 199 // 19.9 px high: the floor
            compare(text.font.pixelSize, 19)
        }

        function test_line_maps_end_points() {
            const overlay = make({ lineCrossingFigures: [{ type: line, start: Qt.point(0.1, 0.2), end: Qt.point(0.9, 0.8),
                                                           color: "#0000ff", blinking: false }] })
            const shape = figures(overlay)[0]
            verify(shape instanceof Shape)
            const path = shape.data[0]
            compare(path.startX, 40)
            compare(path.startY, 40)
            compare(path.pathElements[0].x, 360)
            compare(path.pathElements[0].y, 160)
            compare(path.strokeWidth, 2)
            compare(path.strokeColor, Qt.color("#0000ff"))
        }

        function test_record_without_type_draws_nothing() {
            const overlay = make({ objectFigures: [{ rect: Qt.rect(0, 0, 1, 1), color: "#ff0000" },
                                                   boxRecord(0.1, 0.1, 0.2, 0.2),
                                                   Object.assign(boxRecord(0.2, 0.2, 0.2, 0.2), { type: 7 })] })
            compare(loaders(overlay).length, 3)
            compare(figures(overlay).length, 1)
        }

        function test_lists_draw_in_order() {
            const overlay = make({
                debugFigures: [{ type: label, rect: Qt.rect(0, 0, 0.1, 0.1), text: "d", color: "#ffffff" }],
                objectFigures: [boxRecord(0.1, 0.1, 0.2, 0.2)],
                lineCrossingFigures: [{ type: line, start: Qt.point(0, 0), end: Qt.point(1, 1), color: "#0000ff" }],
            })
            const drawn = figures(overlay)
            compare(drawn.length, 3)
            verify(drawn[0] instanceof Rectangle)
            verify(drawn[1] instanceof Shape)
            verify(drawn[2] instanceof Text)
        }

        function test_update_rebuilds_the_list() {
            const overlay = make({ objectFigures: [boxRecord(0.1, 0.1, 0.2, 0.2)] })
            const before = figures(overlay)[0]
            overlay.store.objectFigures = [boxRecord(0.5, 0.5, 0.2, 0.2), boxRecord(0.6, 0.6, 0.1, 0.1)]
            const after = figures(overlay)
            compare(after.length, 2)
            verify(after[0] !== before)
            compare(after[0].mapToItem(overlay, 0, 0).x, 200)
        }

        // Samples the figures until the blink phase has passed 0.9 (a 600 ms cycle peaks at 1),
        // checking the colour rule at each sample. A loaded machine samples and animates less often
        // and may miss a peak, so the samples go on for many cycles.
        function sampleToThePeak(overlay, check) {
            const deadline = Date.now() + 15000
            let highest = 0
            while (highest <= 0.9 && Date.now() < deadline) {
                check()
                highest = Math.max(highest, overlay.animationProgress)
                wait(5)
            }
            verify(highest > 0.9, `${highest}`)
        }

        // The fill of a blinking box runs from clear at a cycle's start to 30 percent of its colour
        // at the middle, 300 ms later.
        function test_blinking_box_fill() {
            const overlay = make({ objectFigures: [boxRecord(0.1, 0.1, 0.2, 0.2, { blinking: true, color: "#8000ff00" })] })
            const box = figures(overlay)[0]
            verify(box.color.a < 0.02, `${box.color.a}`)
            compare(box.color.g, 1)
            compare(box.border.color, Qt.color("#8000ff00"))
            sampleToThePeak(overlay, () => fuzzyCompare(box.color.a, 0.3 * overlay.animationProgress, 0.01))
        }

        function test_blinking_line_pulses_to_opaque() {
            const overlay = make({ lineCrossingFigures: [{ type: line, start: Qt.point(0, 0), end: Qt.point(1, 1),
                                                           color: Qt.rgba(0, 0, 1, 0.4), blinking: true }] })
            const path = figures(overlay)[0].data[0]
            fuzzyCompare(path.strokeColor.a, 0.4, 0.02)
            sampleToThePeak(overlay, () => {
                fuzzyCompare(path.strokeColor.a, 0.4 + overlay.animationProgress * 0.6, 0.01)
                compare(path.strokeColor.b, 1)
            })
        }

        function test_blinking_off_keeps_the_colour() {
            const overlay = make({ objectFigures: [boxRecord(0.1, 0.1, 0.2, 0.2, { blinking: false })],
                                   lineCrossingFigures: [{ type: line, start: Qt.point(0, 0), end: Qt.point(1, 1),
                                                           color: Qt.rgba(0, 0, 1, 0.4), blinking: false }] })
            const drawn = figures(overlay)
            tryVerify(() => overlay.animationProgress > 0.5, 1000)
            compare(drawn[0].color, Qt.color(ui.ds4.figure.transparent))
            fuzzyCompare(drawn[1].data[0].strokeColor.a, 0.4, 0.01)
        }

        function test_invisible_line_stays_invisible() {
            const overlay = make({ lineCrossingFigures: [{ type: line, start: Qt.point(0, 0), end: Qt.point(1, 1),
                                                           color: Qt.rgba(0, 0, 1, 0), blinking: true }] })
            const path = figures(overlay)[0].data[0]
            tryVerify(() => overlay.animationProgress > 0.5, 1000)
            compare(path.strokeColor.a, 0)
        }

        function test_blink_finishes_its_cycle_when_figures_go() {
            const overlay = make({ objectFigures: [boxRecord(0.1, 0.1, 0.2, 0.2, { blinking: true })] })
            tryVerify(() => overlay.animationProgress > 0.6, 1000)
            overlay.store.objectFigures = []
            verify(overlay.animationProgress > 0)
            tryCompare(overlay, "animationProgress", 0, 1000)
            wait(200)
            compare(overlay.animationProgress, 0)
        }
    }
}
