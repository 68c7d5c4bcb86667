import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import "../support/helpers.js" as H

// Selection rows: layout by icon and mark, heights, status colours, clicks and the checkbox.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 400

    Component { id: single; LumoraRows.SettingsSingleSelection {} }
    Component { id: multi; LumoraRows.SettingsMultiSelection {} }

    Item {
        id: host

        width: 300
        height: 400
    }

    SignalSpy { id: clickedSpy; signalName: "clicked" }

    TestCase {
        name: "SelectionRows"
        when: windowShown

        function create(component, properties) {
            const row = createTemporaryObject(component, host, properties ?? {})
            verify(row !== null)
            clickedSpy.clear()
            clickedSpy.target = row
            return row
        }

        function test_single_heights_data() {
            return [
                { tag: "title", title: "Grid", subtitle: "", height: 48 },
                { tag: "title and subtitle", title: "Grid", subtitle: "2 by 2", height: 68 },
                { tag: "neither", title: "", subtitle: "", height: 24 },
            ]
        }

        function test_single_heights(data) {
            const row = create(single, { title: data.title, subtitle: data.subtitle })
            compare(row.height, data.height)
            compare(row.__version__, 4.17)
        }

        function test_multi_heights_data() {
            return [
                { tag: "title", title: "Motion", subtitle: "", height: 54 },
                { tag: "title and subtitle", title: "Motion", subtitle: "Events", height: 68 },
                { tag: "neither", title: "", subtitle: "", height: 54 },
            ]
        }

        function test_multi_heights(data) {
            const row = create(multi, { title: data.title, subtitle: data.subtitle })
            compare(row.height, data.height)
            compare(row.__version__, 4.21)
        }

        function test_single_layout_data() {
            return [
                { tag: "no icon", icon: "", left: 16 },
                { tag: "icon", icon: Lumora.Style.icons.Check.M, left: 56 },
            ]
        }

        function test_single_layout(data) {
            const row = create(single, { title: "Grid", icon: data.icon, accessiblePrefix: "s" })
            const title = H.byName(row, "s_settings_single_selection_title_text")
            const mark = H.byName(row, "s_settings_single_selection_checkbox_icon")
            compare(H.leftIn(title, row), data.left)
            compare(H.rightIn(title, row), 300 - 56)
            verify(!mark.visible)
            row.isSelected = true
            verify(mark.visible)
            compare(mark.color, Qt.color(ui.ds4.figure.interactive))
            compare(H.rightIn(mark, row), 284)
            // The choice shows only through the mark.
            compare(row.color, Qt.color(ui.ds4.bg.highest))
        }

        function test_single_icon_status_data() {
            const s = Lumora.Style.ds4.status
            const f = Lumora.Style.ds4.figure
            return [
                { tag: "default", status: s.DEFAULT, color: f.base },
                { tag: "positive", status: s.POSITIVE, color: f.positiveContrast },
                { tag: "warning", status: s.WARNING, color: f.warningContrast },
                { tag: "attention", status: s.ATTENTION, color: f.attention },
                { tag: "secondary", status: s.SECONDARY, color: f.base },
                { tag: "hazard", status: s.HAZARD, color: f.base },
                { tag: "undefined", status: undefined, color: f.base },
            ]
        }

        function test_single_icon_status(data) {
            const row = create(single, { title: "t", icon: ui.icons.Check.M, status: data.status, accessiblePrefix: "s" })
            compare(row.statusMapper, data.color)
            compare(H.byName(row, "s_settings_single_selection_icon_icon").color, Qt.color(data.color))
        }

        function test_single_click_and_disabled() {
            const row = create(single, { title: "Grid", accessiblePrefix: "s" })
            mouseClick(row, 150, 10)
            compare(clickedSpy.count, 1)
            compare(row.isSelected, false)
            row.isEnabled = false
            mouseClick(row, 150, 10)
            compare(clickedSpy.count, 1)
            compare(H.byName(row, "s_settings_single_selection_title_text").opacity, ui.disabledOpacity)
        }

        function test_multi_click_anywhere_emits_once_data() {
            return [
                { tag: "on the row", x: 100 },
                { tag: "on the checkbox", x: 300 - 16 - 12 },
            ]
        }

        function test_multi_click_anywhere_emits_once(data) {
            const row = create(multi, { title: "Motion", accessiblePrefix: "m" })
            mouseClick(row, data.x, row.height / 2)
            compare(clickedSpy.count, 1)
            compare(row.isChecked, false)
            row.isEnabled = false
            mouseClick(row, data.x, row.height / 2)
            compare(clickedSpy.count, 1)
        }

        function test_multi_checkbox_look() {
            const row = create(multi, { title: "Motion", accessiblePrefix: "m" })
            const box = H.byName(row, "m_settings_multi_selection_checkbox_area")
            verify(box !== null)
            compare(box.source, Lumora.Style.icons.Square.M)
            compare(box.color, Qt.color(ui.ds4.figure.nonessential))
            row.isChecked = true
            compare(box.source, Lumora.Style.icons.Checkbox.M)
            compare(box.color, Qt.color(ui.ds4.figure.interactive))
            const title = H.byName(row, "m_settings_multi_selection_title_text")
            compare(H.leftIn(title, row), 16)
            compare(H.rightIn(title, row), 300 - 56)
        }
    }
}
