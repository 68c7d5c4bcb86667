import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import "../support/helpers.js" as H

// Navigation rows: heights by texts and icon, status colours, the clue and the chevron, clicks.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 400

    Component { id: clue; LumoraRows.SettingsTitleClueNavigation {} }
    Component { id: primary; LumoraRows.SettingsTitlePrimaryNavigation {} }
    Component { id: secondary; LumoraRows.SettingsTitleSecondaryNavigation {} }

    Item {
        id: host

        width: 300
        height: 400
    }

    SignalSpy { id: clickedSpy; signalName: "clicked" }

    TestCase {
        name: "NavigationRows"
        when: windowShown

        function create(component, properties) {
            const row = createTemporaryObject(component, host, properties ?? {})
            verify(row !== null)
            clickedSpy.clear()
            clickedSpy.target = row
            return row
        }

        function test_heights_data() {
            const M = Lumora.Style.ds4.iconSize.M
            const icon = "qrc:/qt/qml/Lumora/graphics/icons/Check-M.svg"
            return [
                { tag: "clue, title", kind: "clue", p: { title: "a" }, height: 48 },
                { tag: "clue, nothing", kind: "clue", p: { clue: "3" }, height: 24 },
                { tag: "primary 40, title", kind: "primary", p: { title: "a", icon: icon }, height: 64 },
                { tag: "primary 40, subtitle", kind: "primary", p: { subtitle: "a", icon: icon }, height: 64 },
                { tag: "primary 40, both", kind: "primary", p: { title: "a", subtitle: "b", icon: icon }, height: 68 },
                { tag: "primary 40, neither", kind: "primary", p: { icon: icon }, height: 64 },
                { tag: "primary 24, title", kind: "primary", p: { title: "a", icon: icon, iconSize: M }, height: 48 },
                { tag: "primary none, title", kind: "primary", p: { title: "a" }, height: 48 },
                { tag: "primary none, subtitle", kind: "primary", p: { subtitle: "a" }, height: 44 },
                { tag: "primary none, neither", kind: "primary", p: {}, height: 24 },
                { tag: "secondary, title", kind: "secondary", p: { title: "a" }, height: 44 },
                { tag: "secondary, subtitle", kind: "secondary", p: { subtitle: "a" }, height: 48 },
                { tag: "secondary, both", kind: "secondary", p: { title: "a", subtitle: "b" }, height: 68 },
                { tag: "secondary, icon only", kind: "secondary", p: { icon: icon }, height: 24 },
            ]
        }

        function test_heights(data) {
            const kinds = { clue: clue, primary: primary, secondary: secondary }
            const row = create(kinds[data.kind], data.p)
            compare(row.height, data.height)
        }

        function test_versions() {
            compare(create(clue).__version__, 4.8)
            compare(create(primary).__version__, 4.19)
            compare(create(secondary).__version__, 4.12)
        }

        function test_status_colours_data() {
            const s = Lumora.Style.ds4.status
            const f = Lumora.Style.ds4.figure
            return [
                { tag: "default", status: s.DEFAULT, clue: f.secondary, primary: f.secondary, secondary: f.base },
                { tag: "secondary", status: s.SECONDARY, clue: f.secondary, primary: f.secondary, secondary: f.nonessential },
                { tag: "positive", status: s.POSITIVE, clue: f.secondary, primary: f.positiveContrast, secondary: f.positiveContrast },
                { tag: "warning", status: s.WARNING, clue: f.secondary, primary: f.warningContrast, secondary: f.warningContrast },
                { tag: "attention", status: s.ATTENTION, clue: f.attention, primary: f.attention, secondary: f.attention },
                { tag: "hazard", status: s.HAZARD, clue: f.secondary, primary: f.secondary, secondary: f.hazard },
                { tag: "info", status: s.INFO, clue: f.secondary, primary: f.secondary, secondary: f.base },
                { tag: "undefined", status: undefined, clue: f.secondary, primary: f.secondary, secondary: f.base },
            ]
        }

        function test_status_colours(data) {
            const c = create(clue, { clue: "3", status: data.status, accessiblePrefix: "c" })
            compare(H.byName(c, "c_counter_text").color, Qt.color(data.clue))
            const p = create(primary, { subtitle: "s", status: data.status, accessiblePrefix: "p" })
            compare(H.byName(p, "p_primary_navigation_subtitle_text").color, Qt.color(data.primary))
            const s = create(secondary, { subtitle: "s", status: data.status, accessiblePrefix: "s" })
            compare(H.byName(s, "s_title_secondary_navigation_subtitle_text").color, Qt.color(data.secondary))
        }

        function test_clue_layout() {
            const row = create(clue, { title: "Cameras", clue: "", accessiblePrefix: "c" })
            const title = H.byName(row, "c_title_text")
            const chevron = H.byName(row, "c_action_arrow_icon")
            compare(H.rightIn(chevron, row), 284)
            compare(chevron.source, ui.icons.ChevronRight.S)
            compare(chevron.color, Qt.color(ui.ds4.figure.nonessential))
            compare(H.rightIn(title, row), 300 - 52)
            row.clue = "a rather long clue without breaks"
            const clueText = H.byName(row, "c_counter_text")
            compare(H.rightIn(clueText, row), 300 - 36)
            compare(clueText.lineCount, 1)
            compare(H.rightIn(title, row), H.leftIn(clueText, row) - 16)
        }

        function test_icon_moves_text() {
            const row = create(secondary, { title: "a", accessiblePrefix: "s" })
            const title = H.byName(row, "s_title_secondary_navigation_title_text")
            compare(H.leftIn(title, row), 16)
            row.icon = ui.icons.Check.M
            compare(H.leftIn(title, row), 56)
            compare(H.rightIn(title, row), 300 - 48)
            verify(H.byName(row, "s_title_secondary_navigation_action_arrow_icon") !== null)
        }

        function test_long_title_wraps() {
            const row = create(clue, { title: "word ".repeat(40) })
            verify(row.height >= 24 + 48)
        }

        function test_click_and_disabled() {
            const row = create(primary, { title: "Pan and tilt", accessiblePrefix: "p" })
            mouseClick(row, 100, row.height / 2)
            compare(clickedSpy.count, 1)
            row.isEnabled = false
            mouseClick(row, 100, row.height / 2)
            compare(clickedSpy.count, 1)
            compare(H.byName(row, "p_primary_navigation_title_text").opacity, ui.disabledOpacity)
            compare(H.byName(row, "p_action_arrow_icon").opacity, ui.disabledOpacity)
        }

        function test_press_dims_and_hover_needs_flag() {
            const row = create(secondary, { title: "a", subtitle: "b" })
            mouseMove(row, 50, 20)
            compare(row.color, Qt.color(ui.ds4.bg.highest))
            row.hasHover = true
            mouseMove(row, 52, 20)
            compare(row.color, Qt.color(ui.ds4.bg.high))
            mousePress(row, 52, 20)
            compare(row.opacity, 0.6)
            mouseRelease(row, 52, 20)
            compare(row.opacity, 1)
        }
    }
}
