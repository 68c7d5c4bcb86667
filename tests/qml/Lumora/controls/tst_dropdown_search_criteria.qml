import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import "../support/helpers.js" as H

// The search-criteria button: its label, the marks written into the caller's entries, feedback.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 400

    Component { id: dropdown; LumoraControls.DropdownSearchCriteria {} }

    TestCase {
        name: "DropdownSearchCriteria"
        when: windowShown

        function create(properties) {
            const control = createTemporaryObject(dropdown, root, properties ?? {})
            verify(control !== null)
            return control
        }

        // The sheet opens under the button and the chosen option's index reaches the callback.
        function test_sheet_reports_the_choice() {
            let chosen = -1
            const control = create({
                accessiblePrefix: "d", contextMenuTitle: "Search by",
                contextMenuModel: [{ text: "Name" }, { text: "Hidden", isVisible: false }, { text: "Place" }],
                selectSearchCriteriaCallback: index => chosen = index })
            const sheet = control.criteriasList
            verify(sheet !== null)
            control.openSheet()
            tryCompare(sheet, "opened", true)
            compare(H.byName(sheet.contentItem, "d_sheet_action_title_text").text, "Search by")
            verify(!H.byName(sheet.contentItem, "d_sheet_action_option_1_area").visible)
            const option = H.byName(sheet.contentItem, "d_sheet_action_option_2_area")
            mouseClick(option)
            // Reported after the click, with the list index, while the sheet closes.
            compare(chosen, -1)
            tryCompare(sheet, "visible", false)
            compare(chosen, 2)
        }

        function test_defaults() {
            const control = create({ accessiblePrefix: "d" })
            compare(control.__version__, 4.19)
            compare(control.width, 200)
            compare(control.height, 32)
            compare(control.currentIndex, 0)
            compare(control.Accessible.name, "d_search_criteria_area")
            compare(control.Accessible.role, Accessible.Button)
            compare(H.byName(control, "d_current_value_text").text, "")
            compare(H.byName(control, "d_button_icon").source, ui.icons.ChevronDown.S)
            compare(control.textOpacity, 1)
        }

        function test_marks_follow_current_index() {
            const entries = [{ text: "Name" }, { text: "Serial" }, { text: "Address" }]
            const control = create({ accessiblePrefix: "d" })
            control.contextMenuModel = entries
            control.currentIndex = 1
            compare(entries.map(e => e.isSelected), [false, true, false])
            compare(H.byName(control, "d_current_value_text").text, "Serial")
            control.selectSearchCriteriaCallback(2)
            compare(control.currentIndex, 2)
            compare(entries.map(e => e.isSelected), [false, false, true])
            compare(H.byName(control, "d_current_value_text").text, "Address")
            control.selectSearchCriteriaCallback(2)
            compare(entries.map(e => e.isSelected), [false, false, true])
        }

        // A model that shrinks under the current index, or an index outside it, shows an empty label,
        // marks no entry and throws nothing.
        function test_index_outside_the_model_data() {
            return [
                { tag: "shrunk to one", model: [{ text: "Name" }], index: 1 },
                { tag: "emptied", model: [], index: 1 },
                { tag: "negative index", model: [{ text: "Name" }, { text: "Serial" }], index: -1 },
            ]
        }

        function test_index_outside_the_model(data) {
            failOnWarning(/TypeError/)
            const control = create({ accessiblePrefix: "d",
                                     contextMenuModel: [{ text: "Name" }, { text: "Serial" }, { text: "Address" }],
                                     currentIndex: 1 })
            compare(H.byName(control, "d_current_value_text").text, "Serial")
            control.contextMenuModel = data.model
            control.currentIndex = data.index
            compare(H.byName(control, "d_current_value_text").text, "")
            compare(data.model.filter(e => e.isSelected).length, 0)
        }

        function test_label_width_data() {
            return [
                { tag: "short", text: "Name", elided: false },
                { tag: "long", text: "A criterion with a very long name indeed", elided: true },
            ]
        }

        function test_label_width(data) {
            const control = create({ contextMenuModel: [{ text: data.text }], accessiblePrefix: "d" })
            const label = H.byName(control, "d_current_value_text")
            compare(label.truncated, data.elided)
            if (data.elided)
                compare(label.width, 144)
            else
                compare(label.width, label.implicitWidth)
            compare(H.leftIn(label, control), 16)
        }

        function test_feedback_and_disabled() {
            const control = create({ contextMenuModel: [{ text: "Name" }], accessiblePrefix: "d" })
            mouseMove(control, 50, 16)
            compare(control.textOpacity, 0.6)
            mousePress(control, 50, 16)
            compare(control.textOpacity, 0.3)
            compare(H.byName(control, "d_current_value_text").opacity, 0.3)
            mouseRelease(control, 50, 16)
            control.isEnabled = false
            compare(control.textOpacity, 1)
            compare(control.Accessible.checkable, false)
            mouseMove(root, 390, 390)
        }
    }
}
