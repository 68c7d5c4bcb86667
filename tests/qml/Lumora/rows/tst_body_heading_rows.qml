import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import "../support/helpers.js" as H

// Body and heading rows: one text across the row, its height, colours by status, never dimmed.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 400

    Component { id: bodyCenter; LumoraRows.BodyCenter {} }
    Component { id: bodyStart; LumoraRows.BodyStart {} }
    Component { id: headingCenter; LumoraRows.HeadingCenterSmall {} }
    Component { id: headingStart; LumoraRows.HeadingStartSmall {} }

    Item {
        id: host

        width: 300
        height: 400
    }

    MouseArea {
        id: beneath

        property int clicks: 0

        width: 300
        height: 400
        onClicked: clicks++
    }

    Item {
        id: front

        width: 300
        height: 400
    }

    TestCase {
        name: "BodyAndHeadingRows"
        when: windowShown

        function kinds() {
            return { bodyCenter: bodyCenter, bodyStart: bodyStart, headingCenter: headingCenter, headingStart: headingStart }
        }

        function create(kind, properties, parentItem) {
            const row = createTemporaryObject(kinds()[kind], parentItem ?? host, properties ?? {})
            verify(row !== null)
            return row
        }

        function test_layout_data() {
            return [
                { tag: "BodyCenter", kind: "bodyCenter", version: 4.9, line: 24, size: 16, align: Text.AlignHCenter },
                { tag: "BodyStart", kind: "bodyStart", version: 4.9, line: 24, size: 16, align: Text.AlignLeft },
                { tag: "HeadingCenterSmall", kind: "headingCenter", version: 4.8, line: 28, size: 20, align: Text.AlignHCenter },
                { tag: "HeadingStartSmall", kind: "headingStart", version: 4.8, line: 28, size: 20, align: Text.AlignLeft },
            ]
        }

        function test_layout(data) {
            const row = create(data.kind, { text: "", accessiblePrefix: "p" })
            const text = H.byName(row, "p_text")
            verify(text !== null)
            compare(row.__version__, data.version)
            compare(row.width, 300)
            compare(row.interactive, false)
            compare(row.color, Qt.color("#00000000"))
            compare(row.height, data.line)
            compare(text.width, 300)
            compare(text.font.pixelSize, data.size)
            compare(text.horizontalAlignment, data.align)
            compare(row.Accessible.name, "p_area")
            row.text = "word ".repeat(80)
            verify(row.height >= 3 * data.line)
            compare(row.height % data.line, 0)
            compare(row.height, text.height)
            compare(text.elide, Text.ElideNone)
        }

        function test_body_status_data() {
            const s = Lumora.Style.ds4.status
            const f = Lumora.Style.ds4.figure
            return [
                { tag: "default", status: s.DEFAULT, center: f.base, start: f.base },
                { tag: "secondary", status: s.SECONDARY, center: f.secondary, start: f.secondary },
                { tag: "attention", status: s.ATTENTION, center: f.attention, start: f.attention },
                { tag: "warning", status: s.WARNING, center: f.warningContrast, start: f.base },
                { tag: "positive", status: s.POSITIVE, center: f.positiveContrast, start: f.base },
                { tag: "hazard", status: s.HAZARD, center: f.hazard, start: f.base },
                { tag: "not important", status: s.NOT_IMPORTANT, center: f.nonessential, start: f.base },
                { tag: "info", status: s.INFO, center: f.base, start: f.base },
                { tag: "not a status", status: 99, center: f.base, start: f.base },
                { tag: "undefined", status: undefined, center: f.base, start: f.base },
            ]
        }

        function test_body_status(data) {
            const center = create("bodyCenter", { text: "t", accessiblePrefix: "c", status: data.status })
            const start = create("bodyStart", { text: "t", accessiblePrefix: "s", status: data.status })
            compare(H.byName(center, "c_text").color, Qt.color(data.center))
            compare(H.byName(start, "s_text").color, Qt.color(data.start))
        }

        function test_heading_ignores_status() {
            const row = create("headingCenter", { text: "t", accessiblePrefix: "h", status: ui.ds4.status.ATTENTION })
            compare(H.byName(row, "h_text").color, Qt.color(ui.ds4.figure.base))
        }

        function test_disabled_row_keeps_full_opacity_data() {
            return [ { tag: "bodyCenter" }, { tag: "bodyStart" }, { tag: "headingCenter" }, { tag: "headingStart" } ]
        }

        function test_disabled_row_keeps_full_opacity(data) {
            const row = create(data.tag, { text: "t", accessiblePrefix: "d", isEnabled: false })
            compare(H.byName(row, "d_text").opacity, 1)
        }

        function test_text_formats() {
            const plain = create("headingStart", { text: "<b>a</b>", accessiblePrefix: "h" })
            compare(H.byName(plain, "h_text").textFormat, Text.PlainText)
            const body = create("bodyStart", { text: "a", accessiblePrefix: "b" })
            compare(H.byName(body, "b_text").textFormat, Text.PlainText)
            const rich = create("bodyCenter", { text: "one<br>two", textFormat: Text.RichText, accessiblePrefix: "r" })
            compare(H.byName(rich, "r_text").textFormat, Text.RichText)
            compare(rich.height, 48)
        }

        function test_click_reaches_item_beneath() {
            beneath.clicks = 0
            const row = create("bodyCenter", { text: "some text", accessiblePrefix: "b" }, front)
            mouseClick(row, 10, 10)
            compare(beneath.clicks, 1)
            compare(row.opacity, 1)
        }

        function test_without_parent_is_disabled() {
            ignoreWarning(/.*TypeError.*/)
            const row = createTemporaryObject(bodyCenter, null)
            compare(row.isEnabled, false)
            row.parent = host
            compare(row.isEnabled, true)
        }
    }
}
