import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import "../support/helpers.js" as H

// Information rows and the placeholder block: heights, layout, status maps, the navigation row.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 400

    Component { id: secondary; LumoraRows.InfoTitleSecondary {} }
    Component { id: navigation; LumoraRows.InfoTitleSecondaryNavigation {} }
    Component { id: block; LumoraRows.InfoContainerIcon {} }

    Item {
        id: host

        width: 300
        height: 400
    }

    Item {
        id: cell

        width: 200
        height: 86
    }

    SignalSpy { id: clickedSpy; signalName: "clicked" }

    TestCase {
        name: "InfoRows"
        when: windowShown

        function create(component, properties, parentItem) {
            const row = createTemporaryObject(component, parentItem ?? host, properties ?? {})
            verify(row !== null)
            return row
        }

        function test_secondary_layout() {
            const row = create(secondary, { title: "Time", subtitle: "12:00", accessiblePrefix: "s" })
            compare(row.__version__, 4.17)
            compare(row.height, 68)
            compare(row.interactive, false)
            compare(row.color, Qt.color(ui.ds4.bg.highest))
            const title = H.byName(row, "s_title_text")
            const value = H.byName(row, "s_subtitle_text")
            compare(title.font.pixelSize, 14)
            compare(value.font.pixelSize, 16)
            compare(H.leftIn(title, row), 16)
            compare(H.rightIn(title, row), 284)
            row.icon = ui.icons.Check.M
            compare(H.leftIn(title, row), 56)
            const leading = H.byName(row, "s_icon")
            verify(leading !== null)
            verify(leading.visible, "leading " + leading + " " + row.icon)
            row.subtitle = "word ".repeat(60)
            tryVerify(() => row.height > 68)
            row.isSelected = true
            compare(row.color, Qt.color(ui.ds4.bg.highest))
        }

        function test_status_maps_data() {
            const s = Lumora.Style.ds4.status
            const f = Lumora.Style.ds4.figure
            return [
                { tag: "default", status: s.DEFAULT, b: f.base, d: f.base },
                { tag: "secondary", status: s.SECONDARY, b: f.nonessential, d: f.base },
                { tag: "positive", status: s.POSITIVE, b: f.positiveContrast, d: f.positiveContrast },
                { tag: "warning", status: s.WARNING, b: f.warningContrast, d: f.warningContrast },
                { tag: "attention", status: s.ATTENTION, b: f.attention, d: f.attention },
                { tag: "hazard", status: s.HAZARD, b: f.hazard, d: f.hazard },
                { tag: "not important", status: s.NOT_IMPORTANT, b: f.nonessential, d: f.nonessential },
                { tag: "info", status: s.INFO, b: f.base, d: f.base },
            ]
        }

        function test_status_maps(data) {
            const b = create(secondary, { subtitle: "v", status: data.status, accessiblePrefix: "b" })
            compare(H.byName(b, "b_subtitle_text").color, Qt.color(data.b))
            const d = create(navigation, { subtitle: "v", status: data.status, accessiblePrefix: "d" })
            compare(H.byName(d, "d_subtitle_text").color, Qt.color(data.d))
        }

        function test_navigation_row() {
            const row = create(navigation, { title: "word ".repeat(30), subtitle: "v", accessiblePrefix: "n" })
            clickedSpy.clear()
            clickedSpy.target = row
            compare(row.height, 68)
            const title = H.byName(row, "n_title_text")
            verify(title.truncated)
            compare(H.rightIn(title, row), 300 - 48)
            compare(H.rightIn(H.byName(row, "n_action_arrow_icon"), row), 284)
            mouseMove(row, 50, 30)
            compare(row.color, Qt.color(ui.ds4.bg.highest))
            row.hasHover = true
            mouseMove(row, 52, 30)
            compare(row.color, Qt.color(ui.ds4.bg.high))
            mouseClick(row, 52, 30)
            compare(clickedSpy.count, 1)
            row.isEnabled = false
            mouseClick(row, 52, 30)
            compare(clickedSpy.count, 1)
            compare(title.opacity, ui.disabledOpacity)
        }

        function test_block_caption_rule_data() {
            return [
                { tag: "85.9 hides", height: 85.9, caption: false, blockHeight: 24 },
                { tag: "86 shows", height: 86, caption: true, blockHeight: 64 },
            ]
        }

        function test_block_caption_rule(data) {
            cell.height = data.height
            const b = create(block, { accessiblePrefix: "x" }, cell)
            b.textElement.text = "No camera"
            compare(b.textElement.visible, data.caption)
            compare(b.height, data.blockHeight)
            compare(b.Accessible.name, "x")
            compare(b.icon.Accessible.name, "x_icon")
            compare(b.textElement.Accessible.name, "x_text")
            compare(b.icon.height, 24)
        }

        function test_block_long_caption_elides() {
            cell.height = 200
            const b = create(block, {}, cell)
            b.textElement.text = "word ".repeat(40)
            compare(b.textElement.width, 168)
            compare(b.textElement.lineCount, 1)
            verify(b.textElement.truncated)
        }
    }
}
