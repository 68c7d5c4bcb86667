import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import LumoraComponentsTest

// The picker: typing highlights and scrolls, leaving the field snaps the text to a value, rows are
// chosen with the mouse, and model replacements keep or reset the choice; and the double picker.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 600

    Component {
        id: pickerComponent

        LumoraControls.InputPicker {
            width: 300
            title: "Hour"
            model: ["Alpha", "Bravo", "Charlie", "Delta"]
            notIncludedErrorText: "Not in the list"
        }
    }

    Component { id: doubleComponent; LumoraControls.InputPickerDouble { width: 400 } }
    Component { id: otherFieldComponent; TextInput { y: 560; width: 100; height: 20 } }

    TestCase {
        name: "Pickers"
        when: windowShown

        function create(properties) {
            const picker = createTemporaryObject(pickerComponent, root, properties || {})
            verify(picker !== null)
            return picker
        }

        function field(picker) {
            return picker.input.atomInput
        }

        function focusElsewhere() {
            const other = createTemporaryObject(otherFieldComponent, root)
            other.forceActiveFocus()
            return other
        }

        function type(text) {
            for (const character of text)
                keyClick(character)
        }

        function openWithFocus(picker) {
            // Away from the list: a row under the pointer takes the highlight when the list opens.
            mouseMove(root, root.width - 5, root.height - 5)
            field(picker).forceActiveFocus()
            tryCompare(picker.popup, "opened", true)
        }

        function test_defaults() {
            const picker = create()
            compare(picker.__version__, 4.16)
            compare(picker.currentIndex, -1)
            compare(picker.delegateHeight, 40)
            compare(picker.sheetActionWidth, 300)
            compare(picker.height, picker.input.height)
            compare(field(picker).label, "Hour")
            compare(picker.input.accessiblePrefix, "_picker")
            compare(TestAccessible.name(picker), "_input_picker_area")
            verify(!picker.popup.visible)
        }

        function test_typingHighlights_data() {
            return [
                { tag: "third value", text: "Ch", highlight: 2, error: "" },
                { tag: "ignores case", text: "de", highlight: 3, error: "" },
                { tag: "no value", text: "x", highlight: -1, error: "Not in the list" }
            ]
        }

        function test_typingHighlights(data) {
            const picker = create()
            openWithFocus(picker)
            type(data.text)
            compare(picker.customHighlightedIndex, data.highlight)
            compare(picker.input.errorText, data.error)
            if (data.highlight === -1) {
                keyClick(Qt.Key_Backspace)
                compare(picker.customHighlightedIndex, 0)
                compare(picker.input.errorText, "")
            }
        }

        function test_emptyErrorTextShowsNothing() {
            const picker = create({ notIncludedErrorText: "" })
            openWithFocus(picker)
            type("zz")
            compare(picker.customHighlightedIndex, -1)
            verify(picker.input.isValid)
        }

        function test_leavingTheField_data() {
            return [
                { tag: "exact value", chosen: -1, text: "Bravo", index: 1, shown: "Bravo" },
                { tag: "beginning, nothing chosen", chosen: -1, text: "Br", index: -1, shown: "" },
                { tag: "beginning, value chosen", chosen: 3, text: "Br", index: 3, shown: "Delta" },
                { tag: "other case is no value", chosen: 0, text: "bravo", index: 0, shown: "Alpha" }
            ]
        }

        function test_leavingTheField(data) {
            const picker = create({ currentIndex: data.chosen })
            openWithFocus(picker)
            field(picker).selectAll()
            type(data.text)
            picker.popup.close()
            focusElsewhere()
            compare(picker.currentIndex, data.index)
            compare(field(picker).text, data.shown)
        }

        function test_numberValues() {
            const picker = create({ model: [8, 9, 10, 11] })
            openWithFocus(picker)
            type("10")
            compare(picker.customHighlightedIndex, 2)
            focusElsewhere()
            compare(picker.currentIndex, 2)
            compare(field(picker).text, "10")
        }

        function test_presetIndexShowsItsValue() {
            const picker = create({ currentIndex: 2 })
            compare(field(picker).text, "Charlie")
            compare(picker.inputPickerComboBox.currentIndex, 2)
        }

        function test_clickingARow() {
            const picker = create({ suffix: " h" })
            openWithFocus(picker)
            const list = picker.popup.contentItem
            tryVerify(() => list.count === 4)
            waitForRendering(list)
            const row = list.itemAtIndex(1)
            verify(row !== null)
            compare(row.contentItem.text, "Bravo h")
            compare(row.contentItem.interactive, false)
            compare(row.contentItem.accessiblePrefix, "_option_1")
            mouseMove(row, 20, 20)
            compare(picker.customHighlightedIndex, 1)
            verify(Qt.colorEqual(row.background.color, ui.ds4.bg.high))
            mouseClick(row, 20, 20)
            tryCompare(picker.popup, "visible", false)
            compare(picker.currentIndex, 1)
            compare(field(picker).text, "Bravo")
            verify(!field(picker).activeFocus)
        }

        function test_listSizes_data() {
            const many = []
            for (let i = 0; i < 24; ++i)
                many.push(i < 10 ? "0" + i : String(i))
            return [
                { tag: "three values", model: ["a", "b", "c"], width: 300, listWidth: 300, height: 122 },
                { tag: "24 values", model: many, width: 300, listWidth: 300, height: 300 },
                { tag: "narrow picker", model: ["a", "b", "c"], width: 120, listWidth: 200, height: 122 }
            ]
        }

        function test_listSizes(data) {
            const picker = create({ model: data.model, width: data.width })
            compare(picker.sheetActionWidth, data.listWidth)
            openWithFocus(picker)
            tryCompare(picker.popup, "height", data.height)
            compare(picker.popup.width, data.listWidth)
            compare(picker.popup.y, picker.height + 1)
            const origin = picker.popup.contentItem.mapToItem(picker, 0, 0)
            compare(origin.x, 0)
            picker.popup.close()
            tryCompare(picker.popup, "height", 0)
            compare(picker.popup.contentItem.model, null)
        }

        function test_typingScrollsTheList() {
            const many = []
            for (let i = 0; i < 24; ++i)
                many.push("Value " + String.fromCharCode(65 + i))
            const picker = create({ model: many })
            openWithFocus(picker)
            const list = picker.popup.contentItem
            type("Value T")
            compare(picker.customHighlightedIndex, 19)
            tryVerify(() => list.contentY > 0, 2000)
            field(picker).selectAll()
            type("q")
            compare(picker.customHighlightedIndex, -1)
            tryCompare(list, "contentY", 0, 2000)
        }

        function test_modelReplacement_data() {
            return [
                { tag: "kept", model: ["Zulu", "Bravo"], index: 1, text: "Bravo" },
                { tag: "reset", model: ["Zulu", "Yankee"], index: 0, text: "Zulu" }
            ]
        }

        function test_modelReplacement(data) {
            const picker = create({ currentIndex: 1 })
            compare(field(picker).text, "Bravo")
            picker.model = data.model
            compare(picker.currentIndex, data.index)
            compare(field(picker).text, data.text)
        }

        // An emptied model leaves nothing chosen, and a later model chooses nothing by itself; the
        // halves of the double picker alike.
        function test_emptiedModel_data() {
            const half = side => () => {
                const pair = createTemporaryObject(doubleComponent, root)
                const picker = pair[side]
                picker.model = ["00", "01", "02"]
                picker.currentIndex = 1
                return picker
            }
            return [
                { tag: "single", make: () => create({ currentIndex: 1 }), later: ["Echo", "Foxtrot"] },
                { tag: "double, left", make: half("leftPicker"), later: ["10", "11"] },
                { tag: "double, right", make: half("rightPicker"), later: ["10", "11"] }
            ]
        }

        function test_emptiedModel(data) {
            const picker = data.make()
            verify(field(picker).text !== "")
            picker.model = []
            compare(picker.currentIndex, -1)
            compare(picker.inputPickerComboBox.currentIndex, -1)
            compare(field(picker).text, "")
            picker.model = data.later
            compare(picker.currentIndex, -1)
            compare(picker.inputPickerComboBox.currentIndex, -1)
            compare(field(picker).text, "")
        }

        // A model equal to the one shown is no choice either: with nothing chosen, nothing is chosen
        // after it, also after an emptied model and the one that followed.
        function test_equalModelChoosesNothing_data() {
            return [
                { tag: "never chosen", steps: [["Alpha", "Bravo", "Charlie", "Delta"]] },
                { tag: "emptied, then the same later model twice", steps: [[], ["Echo", "Foxtrot"], ["Echo", "Foxtrot"]] }
            ]
        }

        function test_equalModelChoosesNothing(data) {
            const picker = create({ currentIndex: data.steps.length > 1 ? 1 : -1 })
            for (const model of data.steps)
                picker.model = model.slice()
            compare(picker.currentIndex, -1)
            compare(picker.inputPickerComboBox.currentIndex, -1)
            compare(field(picker).text, "")
        }

        // An index given after a pick of the user's shows its value, as a popup's load gives it.
        function test_indexGivenAfterAPick_data() {
            return [
                { tag: "after a click", typed: "" },
                { tag: "after typing", typed: "Delta" }
            ]
        }

        function test_indexGivenAfterAPick(data) {
            const picker = create({ currentIndex: 1 })
            openWithFocus(picker)
            if (data.typed !== "") {
                field(picker).selectAll()
                type(data.typed)
                picker.popup.close()
                focusElsewhere()
            } else {
                const list = picker.popup.contentItem
                tryVerify(() => list.count === 4)
                waitForRendering(list)
                const row = list.itemAtIndex(3)
                mouseMove(row, 20, 20)
                mouseClick(row, 20, 20)
                tryCompare(picker.popup, "visible", false)
            }
            compare(picker.currentIndex, 3)
            picker.currentIndex = 0
            compare(picker.inputPickerComboBox.currentIndex, 0)
            compare(field(picker).text, "Alpha")
        }

        function test_focusChangeClearsTheError() {
            const picker = create()
            openWithFocus(picker)
            type("x")
            compare(picker.input.errorText, "Not in the list")
            picker.popup.close()
            focusElsewhere()
            compare(picker.input.errorText, "")
        }

        function test_replacedCallback() {
            const picker = create()
            let calls = 0
            picker.onInputTextChanged = function () { ++calls }
            openWithFocus(picker)
            type("x")
            compare(calls, 1)
            compare(picker.input.errorText, "")
        }

        function test_accessibilityPressActivates() {
            const picker = create({ currentIndex: 0 })
            picker.customHighlightedIndex = 2
            verify(TestAccessible.press(picker))
            compare(picker.currentIndex, 2)
            compare(field(picker).text, "Charlie")
        }

        // Disabling while the list is open closes it; keys and typing then change nothing.
        function test_disabledWhileOpen_data() {
            return [
                { tag: "single", make: () => create({ model: ["00", "01", "02", "03"] }), pick: p => p },
                { tag: "double", make: () => {
                        const pair = createTemporaryObject(doubleComponent, root)
                        pair.leftPicker.model = ["00", "01", "02", "03"]
                        return pair
                    }, pick: p => p.leftPicker }
            ]
        }

        function test_disabledWhileOpen(data) {
            const control = data.make()
            const picker = data.pick(control)
            openWithFocus(picker)
            const index = picker.currentIndex
            const text = field(picker).text
            control.isEnabled = false
            tryCompare(picker.popup, "visible", false)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            type("01")
            compare(picker.currentIndex, index)
            compare(picker.inputPickerComboBox.currentIndex, index)
            compare(field(picker).text, text)
            verify(!picker.popup.visible)
            verify(!field(picker).activeFocus)
        }

        function test_double() {
            const pair = createTemporaryObject(doubleComponent, root, { accessiblePrefix: "time" })
            compare(pair.__version__, 4.8)
            pair.leftPicker.model = ["00", "01"]
            pair.rightPicker.model = ["00", "30"]
            compare(pair.leftPicker.x, 0)
            compare(pair.leftPicker.width, 199)
            compare(pair.rightPicker.x, 200)
            compare(pair.rightPicker.width, 200)
            compare(pair.height, Math.max(pair.leftPicker.height, pair.rightPicker.height))
            compare(pair.leftPicker.accessiblePrefix, "time_left")
            compare(pair.rightPicker.accessiblePrefix, "time_right")
            compare(TestAccessible.name(pair), "time_area")
        }
    }
}
