import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Timeline as LumoraTimeline
import "../support/helpers.js" as H

// The ruler tick, the cursor, the pointer area and the loading zone.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 600
    height: 200

    Item {
        id: host

        width: 300
        height: 60
    }

    Component { id: tickComponent; LumoraTimeline.TimelineItem {} }
    Component { id: cursorComponent; LumoraTimeline.TimelineCursor {} }
    Component { id: dragComponent; LumoraTimeline.TimelineDragHandler {} }
    Component { id: zoneComponent; LumoraTimeline.TimelineLoadingZone { height: 24 } }

    SignalSpy { id: amountSpy; signalName: "dragAmount" }

    TestCase {
        name: "TimelineParts"
        when: windowShown

        function labelOf(tick) {
            for (let i = 0; i < tick.children.length; ++i) {
                const loader = tick.children[i]
                if (loader.item)
                    return loader.item
            }
            return null
        }

        // The TimelineView creates ticks by URL, with no initial properties, in its own context.
        function test_tick_created_by_url_without_properties() {
            const component = Qt.createComponent("qrc:/qt/qml/Lumora/Timeline/TimelineItem.qml")
            compare(component.status, Component.Ready, component.errorString())
            const tick = component.createObject(host)
            verify(tick !== null)
            compare(tick.text, "")
            compare(tick.accessiblePrefix, "")
            compare(tick.height, 4)
            tick.destroy()
        }

        function test_tick_drawing_data() {
            return [
                { tag: "minor", text: "", height: 4, label: false },
                { tag: "major hour", text: "14", height: 8, label: true },
                { tag: "major minutes", text: "02:15 PM", height: 8, label: true },
            ]
        }

        function test_tick_drawing(data) {
            const tick = createTemporaryObject(tickComponent, host, { text: data.text, x: 50, y: 32 })
            compare(tick.width, 1)
            compare(tick.height, data.height)
            compare(tick.color, "#5e5e5e")
            verify(tick.antialiasing)
            const label = labelOf(tick)
            compare(label !== null, data.label)
            if (!data.label)
                return
            compare(label.text, data.text)
            const box = label.mapToItem(tick, 0, 0)
            compare(box.y, tick.height + 4)
            // Centring snaps to whole pixels.
            fuzzyCompare(box.x + label.width / 2, tick.width / 2, 1)
            compare(label.font.pixelSize, 8)
            compare(label.font.weight, Font.Medium)
            compare(label.font.family, root.roboto.name)
            compare(label.lineHeightMode, Text.FixedHeight)
            compare(label.lineHeight, 10)
            compare(label.horizontalAlignment, Text.AlignHCenter)
            compare(label.color, Qt.color("#dbdbdb"))
        }

        function test_tick_label_follows_text() {
            const tick = createTemporaryObject(tickComponent, host, { text: "10" })
            tick.text = ""
            compare(tick.height, 4)
            compare(labelOf(tick), null)
            tick.text = "11"
            compare(tick.height, 8)
            verify(labelOf(tick) !== null)
            compare(labelOf(tick).text, "11")
        }

        function test_tick_accessible_name() {
            const tick = createTemporaryObject(tickComponent, host, { text: "10:00", accessiblePrefix: "p" })
            let label = H.byName(tick, "p_timeline_ruler_label_10:00")
            verify(label !== null)
            compare(label.Accessible.role, Accessible.EditableText)
            tick.text = "10:05"
            verify(H.byName(tick, "p_timeline_ruler_label_10:05") !== null)
            tick.accessiblePrefix = "q"
            verify(H.byName(tick, "q_timeline_ruler_label_10:05") !== null)
            verify(H.byName(tick, "p_timeline_ruler_label_10:05") === null)
        }

        function test_cursor() {
            const cursor = createTemporaryObject(cursorComponent, host, { accessiblePrefix: "a" })
            compare(cursor.width, 5)
            compare(cursor.height, 60)
            compare(cursor.source.toString(), "qrc:/qt/qml/Lumora/graphics/icons/TimelineCursor-M.svg")
            compare(cursor.fillMode, Image.PreserveAspectFit)
            verify(cursor.antialiasing)
            verify(cursor.mipmap)
            tryCompare(cursor, "status", Image.Ready)
            // Rasterised at its natural size.
            compare(cursor.sourceSize, Qt.size(5, 60))
            compare(cursor.Accessible.name, "a_timeline_cursor")
            compare(cursor.Accessible.role, Accessible.Graphic)
        }

        function test_drag_area_geometry() {
            const area = createTemporaryObject(dragComponent, host)
            compare(area.x, 0)
            compare(area.y, 8)
            compare(area.width, 900)
            compare(area.height, 55)
            compare(area.mouseArea.width, 900)
            compare(area.mouseArea.acceptedButtons, Qt.LeftButton | Qt.MiddleButton)
            verify(area.mouseArea.hoverEnabled)
            compare(area.pinchArea.width, 900)
            compare(area.dragHandler.target, null)
            verify(!area.dragActive)
            compare(area.mouseArea.cursorShape, Qt.ArrowCursor)
            host.width = 200
            compare(area.width, 600)
            host.width = 300
        }

        function test_drag_reports_minus_the_movement() {
            const area = createTemporaryObject(dragComponent, host)
            amountSpy.clear()
            amountSpy.target = area
            const y = 20
            mousePress(area, 100, y)
            // Past the drag threshold first, then one 10 px step to the right and one back.
            for (let x = 102; x <= 140; x += 2)
                mouseMove(area, x, y)
            tryVerify(() => area.dragActive)
            compare(area.mouseArea.cursorShape, Qt.ClosedHandCursor)
            amountSpy.clear()
            mouseMove(area, 150, y)
            compare(amountSpy.count, 1)
            compare(amountSpy.signalArguments[0][0], -10)
            mouseMove(area, 143, y)
            compare(amountSpy.count, 2)
            compare(amountSpy.signalArguments[1][0], 7)
            mouseRelease(area, 143, y)
            tryVerify(() => !area.dragActive)
            compare(area.mouseArea.cursorShape, Qt.ArrowCursor)
        }

        function test_drag_handler_can_be_disabled() {
            const area = createTemporaryObject(dragComponent, host)
            area.dragHandler.enabled = false
            amountSpy.clear()
            amountSpy.target = area
            mousePress(area, 100, 20)
            for (let x = 102; x <= 160; x += 2)
                mouseMove(area, x, 20)
            mouseRelease(area, 160, 20)
            verify(!area.dragActive)
            compare(amountSpy.count, 0)
        }

        function test_loading_zone_hatch_phase_data() {
            return [
                { tag: "no offset", contentX: 0, first: 4 - 24 },
                { tag: "one pixel", contentX: 1, first: 3 - 24 },
                { tag: "a full period", contentX: 8, first: 4 - 24 },
                { tag: "fraction", contentX: 6.5, first: 1.5 - 24 },
            ]
        }

        function test_loading_zone_hatch_phase(data) {
            const zone = createTemporaryObject(zoneComponent, host, { width: 100, contentX: data.contentX })
            compare(zone._firstHatchX(), data.first)
            verify(zone.clip)
        }

        function test_loading_zone_highlight() {
            const zone = createTemporaryObject(zoneComponent, host, { width: 0 })
            let highlight = null
            for (let i = 0; i < zone.children.length; ++i)
                if (zone.children[i].objectName === "loadingHandle")
                    highlight = zone.children[i]
            verify(highlight !== null)
            compare(highlight.width, 24)
            compare(highlight.height, 24)
            compare(highlight.x, -24)
            verify(!highlight.visible)
            compare(highlight.gradient.orientation, Gradient.Horizontal)
            compare(highlight.gradient.stops[0].color, Qt.color("#00D9D9D9"))
            compare(highlight.gradient.stops[1].color, Qt.color("#33FAFAFA"))
            zone.width = 40
            verify(highlight.visible)
            // It glides towards the right edge, then restarts from the left.
            tryVerify(() => highlight.x > 10, 2000)
            let restarted = false
            const watch = () => { if (highlight.x < 0) restarted = true }
            highlight.xChanged.connect(watch)
            tryVerify(() => restarted, 3000)
            highlight.xChanged.disconnect(watch)
            zone.animate = false
            verify(!highlight.visible)
            zone.animate = true
            zone.width = 0
            verify(!highlight.visible)
        }

        function test_loading_zone_hatching_pixels_data() {
            // A line runs through the pixel whose centre (x + 0.5, y + 0.5) has x + y + 1 + contentX a
            // multiple of 4: on row 12, columns 3, 7, 11 ... without offset, one pixel further left with 1.
            return [
                { tag: "no offset", contentX: 0, line: 11, gap: 13 },
                { tag: "one pixel", contentX: 1, line: 10, gap: 12 },
                { tag: "a full period", contentX: 4, line: 11, gap: 13 },
            ]
        }

        function test_loading_zone_hatching_pixels(data) {
            const zone = createTemporaryObject(zoneComponent, host, { width: 40, animate: false,
                                                                      contentX: data.contentX })
            const canvas = zone.children[0]
            let painted = false
            canvas.painted.connect(() => painted = true)
            canvas.requestPaint()
            tryVerify(() => painted)
            waitForRendering(zone)
            const image = grabImage(zone)
            const bright = (x, y) => Qt.color(image.pixel(x, y)).hslLightness
            verify(bright(data.line, 12) > bright(data.gap, 12) + 0.05,
                   bright(data.line, 12) + " " + bright(data.gap, 12))
            // The band's own colour between the lines.
            fuzzyCompare(bright(data.gap, 12), Qt.color("#262626").hslLightness, 0.03)
        }

        function test_loading_zone_repaints_on_offset() {
            const zone = createTemporaryObject(zoneComponent, host, { width: 60 })
            const canvas = zone.children[0]
            compare(canvas.objectName, "hatching")
            let painted = 0
            canvas.paint.connect(() => ++painted)
            zone.contentX = 3
            tryVerify(() => painted > 0)
            const before = painted
            zone.x = 5
            tryVerify(() => painted > before)
        }
    }
}
