import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import "../support/helpers.js" as H

// Picker rows: the shown value, opening and closing the drop-down, choosing, heights, transitions.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular
    property var chosen: []

    width: 500
    height: 700

    Component { id: rowPicker; LumoraRows.SettingsTitleSecondaryPicker {} }
    Component { id: barPicker; LumoraRows.SettingsNavBarPicker {} }

    Item {
        id: host

        width: 300
        height: 700
    }

    TestCase {
        name: "PickerRows"
        when: windowShown

        function create(component, properties) {
            root.chosen = []
            const picker = createTemporaryObject(component, host, properties ?? {})
            verify(picker !== null)
            waitForItemPolished(picker)
            wait(20)
            return picker
        }

        function combo(picker) {
            for (let i = 0; i < (picker.children.length); ++i) {
                const c = picker.children[i]
                if (c.popup !== undefined)
                    return c
                for (let j = 0; j < c.children.length; ++j) {
                    if (c.children[j].popup !== undefined)
                        return c.children[j]
                }
            }
            return null
        }

        function option(picker, name) {
            return H.byName(combo(picker).popup.contentItem, name)
        }

        function test_row_value_text_data() {
            return [
                { tag: "empty model", p: {}, value: "", height: 54 },
                { tag: "strings", p: { model: ["Slow", "Fast"], currentIndex: 1 }, value: "Fast", height: 68 },
                { tag: "initial delegate", p: { model: ["Slow"], currentIndex: -1, initialDelegate: { value: "Choose" } }, value: "Choose", height: 68 },
                { tag: "initial delegate, empty model, index 0", p: { model: [], currentIndex: 0, initialDelegate: { value: "Choose" } }, value: "", height: 54 },
                { tag: "modifier", p: { model: [5, 10], currentIndex: 0, valueModifierCallback: e => e + " s" }, value: "5 s", height: 68 },
                { tag: "index past the end", p: { model: ["Slow"], currentIndex: 3 }, value: "", height: 54 },
            ]
        }

        function test_row_value_text(data) {
            const p = data.p
            p.title = "Speed"
            p.accessiblePrefix = "r"
            const picker = create(rowPicker, p)
            compare(picker.valueText, data.value)
            const value = H.byName(picker, "r_settings_title_secondary_picker_current_value_text")
            compare(value.visible, data.value !== "")
            tryCompare(picker, "height", data.height)
            compare(picker.__version__, 4.8)
        }

        function test_row_value_keeps_raw_element() {
            const picker = create(rowPicker, { model: [5, 10], currentIndex: 1, valueModifierCallback: e => e + " s" })
            compare(picker.value, 10)
            compare(picker.valueText, "10 s")
        }

        function test_row_opens_lists_and_chooses() {
            const picker = create(rowPicker, { title: "Speed", model: ["Slow", "Normal", "Fast", "Faster"], currentIndex: 1, accessiblePrefix: "r",
                                               selectCallback: index => { root.chosen = root.chosen.concat([index]); picker.currentIndex = index } })
            const popup = combo(picker).popup
            verify(!popup.visible)
            mouseClick(picker, 100, 20)
            tryCompare(popup, "opened", true)
            compare(popup.y, picker.height + 1)
            tryCompare(popup, "height", 131)
            const second = option(picker, "r_settings_title_secondary_picker_option_1_area")
            verify(second !== null)
            compare(second.height, 32)
            verify(second.isSelected)
            compare(option(picker, "r_settings_title_secondary_picker_option_1_settings_single_selection_option_text").opacity, 1)
            verify(option(picker, "r_settings_picker_popup_area") !== null)
            const fourth = option(picker, "r_settings_title_secondary_picker_option_3_area")
            mouseClick(fourth, 50, 16)
            compare(root.chosen, [3])
            compare(picker.currentIndex, 3)
            tryCompare(popup, "visible", false)
            compare(picker.valueText, "Faster")
        }

        function test_row_click_closes_open_list() {
            const picker = create(rowPicker, { model: ["A", "B"] })
            const popup = combo(picker).popup
            mouseClick(picker, 100, 20)
            tryCompare(popup, "opened", true)
            mouseClick(picker, 100, 20)
            tryCompare(popup, "visible", false)
        }

        function test_row_ten_choices_scroll() {
            const picker = create(rowPicker, { model: ["0", "1", "2", "3", "4", "5", "6", "7", "8", "9"] })
            const popup = combo(picker).popup
            mouseClick(picker, 100, 20)
            tryCompare(popup, "opened", true)
            tryCompare(popup.contentItem, "contentHeight", 329)
            compare(popup.height, 300)
        }

        function test_row_comment_below_choices() {
            const picker = create(rowPicker, { model: ["A"], commentText: "Applies to all", accessiblePrefix: "r" })
            const popup = combo(picker).popup
            mouseClick(picker, 100, 20)
            tryCompare(popup, "opened", true)
            const comment = H.byName(popup.contentItem, "r_settings_title_secondary_picker_comment_text")
            verify(comment !== null)
            compare(comment.text, "Applies to all")
            tryCompare(popup, "height", 32 + 1 + 28 + 16)
        }

        function test_row_disabled() {
            const picker = create(rowPicker, { title: "Speed", model: ["A"], isEnabled: false, accessiblePrefix: "r" })
            const box = combo(picker)
            mouseClick(picker, 100, 20)
            wait(50)
            verify(!box.popup.visible)
            box.Accessible.pressAction()
            verify(!box.popup.visible)
            compare(H.byName(picker, "r_settings_title_secondary_picker_title_text").parent.opacity, ui.disabledOpacity)
            compare(H.byName(picker, "r_settings_title_secondary_picker_icon").opacity, 1)
            // Disabled, the row's accessibility press opens nothing either.
            picker.Accessible.pressAction()
            wait(50)
            verify(!box.popup.visible)
            picker.isEnabled = true
            picker.Accessible.pressAction()
            tryCompare(box.popup, "opened", true)
        }

        function test_bar_field_text_data() {
            return [
                { tag: "second choice", model: ["Rooms", "Groups"], index: 1, text: "By: Groups" },
                { tag: "no choice", model: ["Rooms", "Groups"], index: -1, text: "By: " },
                { tag: "empty model", model: [], index: 0, text: "By: " },
            ]
        }

        function test_bar_field_text(data) {
            const bar = create(barPicker, { title: "By: ", model: data.model, currentIndex: data.index })
            compare(H.byName(bar, "navbar_picker_combo_box_text").text, data.text)
            compare(bar.height, 48)
            compare(bar.Accessible.name, "navbar_picker")
        }

        function test_bar_opens_and_chooses() {
            const bar = create(barPicker, { title: "By: ", model: ["Rooms", "Groups"],
                                            selectCallback: index => root.chosen = root.chosen.concat([index]) })
            const box = combo(bar)
            const chevron = H.byName(bar, "navbar_picker_combo_box_icon")
            mouseClick(bar, 150, 20)
            tryCompare(box.popup, "opened", true)
            tryCompare(chevron, "rotation", 180)
            compare(box.popup.y, 41)
            const groups = option(bar, "navbar_pickerGroups_area")
            verify(groups !== null)
            tryCompare(box.popup, "height", 65)
            mouseClick(groups, 50, 16)
            compare(root.chosen, [1])
            compare(bar.currentIndex, 0)
            tryCompare(box.popup, "visible", false)
            tryCompare(chevron, "rotation", 0)
            compare(box.contentItem.color, Qt.color(ui.ds4.bg.highest))
        }

        function test_bar_close_picker_and_disabled() {
            const bar = create(barPicker, { model: ["Rooms"] })
            const box = combo(bar)
            bar.closePicker()
            verify(!box.popup.visible)
            bar.isEnabled = false
            mouseClick(bar, 150, 20)
            wait(50)
            verify(!box.popup.visible)
            compare(H.byName(bar, "navbar_picker_combo_box_text").opacity, ui.disabledOpacity)
            compare(H.byName(bar, "navbar_picker_combo_box_icon").opacity, ui.disabledOpacity)
        }
    }
}
