import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import "../support/helpers.js" as H

// Space rows: background by selection and hover, the detail line, the chevron, clicks.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 400

    Component { id: item; LumoraRows.CamBarSpaceItem {} }

    Item {
        id: host

        width: 300
        height: 400
    }

    SignalSpy { id: clickedSpy; signalName: "clicked" }

    TestCase {
        name: "SpaceRows"
        when: windowShown

        function create(properties) {
            const row = createTemporaryObject(item, host, properties ?? {})
            verify(row !== null)
            clickedSpy.clear()
            clickedSpy.target = row
            return row
        }

        function test_layout() {
            const row = create({ title: "Home", accessiblePrefix: "space_bar_item_1" })
            compare(row.__version__, 4.9)
            compare(row.height, 72)
            compare(row.radius, 12)
            const title = H.byName(row, "space_bar_item_1_space_title_text")
            const detail = H.byName(row, "space_bar_item_1_space_subtitle_text")
            verify(!detail.visible)
            compare(H.leftIn(title, row), 16 + 40 + 16)
            compare(H.rightIn(title, row), 300 - 16 - 16 - 16)
            compare(title.y + title.height / 2, 36 - title.parent.y)
            row.subtitle = "3 channels"
            verify(detail.visible)
            compare(detail.color, Qt.color(ui.ds4.figure.secondary))
            row.title = "word ".repeat(30)
            verify(title.truncated)
        }

        function test_background_data() {
            return [
                { tag: "plain", selected: false, hasHover: false, color: Lumora.Style.ds4.bg.highest },
                { tag: "hover without flag", selected: false, hasHover: false, hover: true, color: Lumora.Style.ds4.bg.highest },
                { tag: "hover", selected: false, hasHover: true, hover: true, color: Lumora.Style.ds4.bg.high },
                { tag: "selected and hovered", selected: true, hasHover: true, hover: true, color: Lumora.Style.ds4.bg.lowest },
            ]
        }

        function test_background(data) {
            const row = create({ title: "Home", isSelected: data.selected, hasHover: data.hasHover })
            if (data.hover)
                mouseMove(row, 100, 30)
            compare(row.color, Qt.color(data.color))
            mouseMove(root, 390, 390)
        }

        function test_click_press_and_disabled() {
            const row = create({ title: "Home", accessiblePrefix: "p" })
            mousePress(row, 100, 30)
            compare(row.opacity, 0.6)
            mouseRelease(row, 100, 30)
            compare(clickedSpy.count, 1)
            row.isEnabled = false
            mouseClick(row, 100, 30)
            compare(clickedSpy.count, 1)
            compare(H.byName(row, "p_space_title_text").opacity, ui.disabledOpacity)
            compare(H.byName(row, "p_action_arrow_icon").opacity, ui.disabledOpacity)
        }

        function test_without_parent_is_zero_wide() {
            const row = createTemporaryObject(item, null)
            compare(row.width, 0)
        }
    }
}
