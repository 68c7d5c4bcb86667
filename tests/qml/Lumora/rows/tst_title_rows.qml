import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import "../support/helpers.js" as H

// Title rows: captions in capitals, heights, the accordion's clicks and hover colours.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 400

    Component { id: leftAlign; LumoraRows.TitleLeftAlign {} }
    Component { id: centerAlign; LumoraRows.TitleCenterAlign {} }
    Component { id: accordion; LumoraRows.TitleLeftAlignAccordion {} }

    MouseArea {
        id: beneath

        property int clicks: 0

        width: 300
        height: 400
        onClicked: clicks++
    }

    Item {
        id: host

        width: 300
        height: 400
    }

    SignalSpy { id: clickedSpy; signalName: "clicked" }

    TestCase {
        name: "TitleRows"
        when: windowShown

        function create(component, properties) {
            const row = createTemporaryObject(component, host, properties ?? {})
            verify(row !== null)
            return row
        }

        function test_left_align() {
            const row = create(leftAlign, { title: "", accessiblePrefix: "t" })
            const caption = H.byName(row, "t_title_text")
            compare(row.__version__, 4.8)
            compare(row.height, 28)
            compare(row.interactive, false)
            compare(row.color, Qt.color("#00000000"))
            row.title = "Fragment timing"
            compare(row.height, 28)
            compare(caption.y, 4)
            compare(caption.width, 300)
            compare(caption.font.capitalization, Font.AllUppercase)
            compare(caption.color, Qt.color(ui.ds4.figure.secondary))
            row.isEnabled = false
            compare(caption.opacity, ui.disabledOpacity)
        }

        function test_center_align_data() {
            return [
                { tag: "on its ground", isOverlay: false, color: Lumora.Style.ds4.bg.high },
                { tag: "overlay", isOverlay: true, color: "#00000000" },
            ]
        }

        function test_center_align(data) {
            const row = create(centerAlign, { title: "word ".repeat(40), isOverlay: data.isOverlay, accessiblePrefix: "c" })
            const title = H.byName(row, "c_title_text")
            compare(row.__version__, 4.14)
            compare(row.height, 28)
            compare(row.color, Qt.color(data.color))
            compare(title.width, 268)
            compare(title.x, 16)
            compare(title.horizontalAlignment, Text.AlignHCenter)
            verify(title.truncated)
        }

        function test_accordion_layout() {
            const row = create(accordion, { text: "Kitchen", accessiblePrefix: "a" })
            compare(row.height, 32)
            compare(row.Accessible.name, "a")
            compare(row.Accessible.role, Accessible.Grouping)
            const chevron = H.byName(row, "a_icon_icon")
            const caption = H.byName(row, "a_title_text")
            compare(chevron.source, ui.icons.ChevronRight.S)
            compare(chevron.width, 16)
            compare(chevron.x, 0)
            compare(caption.x, 24)
            compare(caption.font.capitalization, Font.AllUppercase)
            row.collapsed = false
            compare(chevron.source, ui.icons.ChevronDown.S)
        }

        function test_accordion_clicks_data() {
            return [
                { tag: "left", button: Qt.LeftButton, y: 14, count: 1 },
                { tag: "right", button: Qt.RightButton, y: 14, count: 1 },
                { tag: "middle", button: Qt.MiddleButton, y: 14, count: 0 },
                { tag: "gap below the strip", button: Qt.LeftButton, y: 30, count: 0 },
            ]
        }

        function test_accordion_clicks(data) {
            const row = create(accordion, { text: "Kitchen" })
            clickedSpy.clear()
            clickedSpy.target = row
            mouseClick(row, 100, data.y, data.button)
            compare(clickedSpy.count, data.count)
            if (data.count > 0)
                compare(clickedSpy.signalArguments[0][0].button, data.button)
        }

        function test_accordion_disabled() {
            const row = create(accordion, { text: "Kitchen", isEnabled: false, accessiblePrefix: "a" })
            clickedSpy.clear()
            clickedSpy.target = row
            mouseMove(row, 100, 14)
            mouseClick(row, 100, 14)
            compare(clickedSpy.count, 0)
            const caption = H.byName(row, "a_title_text")
            compare(caption.color, Qt.color(ui.ds4.figure.secondary))
            compare(caption.opacity, ui.disabledOpacity)
            compare(H.byName(row, "a_icon_icon").opacity, ui.disabledOpacity)
        }

        function test_accordion_hover_animates_colours() {
            const row = create(accordion, { text: "Kitchen", accessiblePrefix: "a" })
            const caption = H.byName(row, "a_title_text")
            const chevron = H.byName(row, "a_icon_icon")
            mouseMove(row, 100, 14)
            tryCompare(caption, "color", Qt.color(ui.ds4.figure.base), 1000)
            tryCompare(chevron, "color", Qt.color(ui.ds4.figure.secondary), 1000)
            mouseMove(root, 390, 390)
            tryCompare(caption, "color", Qt.color(ui.ds4.figure.secondary), 1000)
        }
    }
}
