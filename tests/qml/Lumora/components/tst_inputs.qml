import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Controls as LumoraControls
import LumoraComponentsTest

// The input atoms and the single-line and multi-line inputs with their checks on focus loss.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 600

    Component { id: atomComponent; LumoraAtoms.AtomInput {} }
    Component { id: multiAtomComponent; LumoraAtoms.AtomInputMultiLine {} }
    Component { id: singleComponent; LumoraControls.InputSingleLine {} }
    Component { id: multiComponent; LumoraControls.InputMultiLine {} }
    Component { id: holderComponent; Item { width: 400; height: 200 } }
    Component { id: otherFieldComponent; TextInput { y: 560; width: 100; height: 20 } }

    SignalSpy { id: iconSpy; signalName: "rightIconClicked" }

    TestCase {
        name: "Inputs"
        when: windowShown

        function childWith(item, test) {
            for (let i = 0; i < item.children.length; ++i) {
                if (test(item.children[i]))
                    return item.children[i]
            }
            return null
        }

        function focusElsewhere() {
            const other = createTemporaryObject(otherFieldComponent, root)
            other.forceActiveFocus()
            return other
        }

        // AtomInput

        function test_atomDefaults() {
            const atom = createTemporaryObject(atomComponent, root)
            compare(atom.__version__, 4.9)
            compare(atom.width, 300)
            compare(atom.height, 24)
            compare(atom.verticalAlignment, TextInput.AlignVCenter)
            compare(atom.focusPolicy, Qt.ClickFocus)
            compare(atom.font.pixelSize, 16)
            verify(Qt.colorEqual(atom.color, ui.ds4.figure.base))
            verify(Qt.colorEqual(atom.selectionColor, ui.ds4.figure.interactive))
            verify(Qt.colorEqual(atom.placeholderTextColor, ui.ds4.figure.disabled))
            compare(TestAccessible.name(atom), "_field")
            atom.placeholderTextValue = "Name"
            compare(atom.placeholderText, "Name")
        }

        function test_atomLabel() {
            const atom = createTemporaryObject(atomComponent, root, { label: "Layout name", accessiblePrefix: "dlg" })
            compare(atom.height, 48)
            compare(atom.verticalAlignment, TextInput.AlignBottom)
            const label = childWith(atom, c => c.accessiblePrefix === "dlg_label")
            verify(Qt.colorEqual(label.color, ui.ds4.figure.secondary))
            compare(label.accessiblePrefix, "dlg_label")
            atom.label = "A label far too long to fit on a single line of this narrow field, it wraps"
            verify(atom.height > 48)
            atom.isEnabled = false
            verify(Qt.colorEqual(atom.color, ui.ds4.figure.disabled))
            verify(Qt.colorEqual(label.color, ui.ds4.figure.secondary))
        }

        function test_atomStartsAtTheBeginning() {
            const atom = createTemporaryObject(atomComponent, root, { text: "A very long text that does not fit into the field at all" })
            compare(atom.cursorPosition, 0)
        }

        function test_atomPassword_data() {
            return [
                { tag: "copy", key: Qt.Key_C, modifiers: Qt.ControlModifier },
                { tag: "cut", key: Qt.Key_X, modifiers: Qt.ControlModifier },
                { tag: "copy with shift", key: Qt.Key_C, modifiers: Qt.ControlModifier | Qt.ShiftModifier }
            ]
        }

        function test_atomPassword(data) {
            const atom = createTemporaryObject(atomComponent, root, { text: "secret", isPassword: true })
            compare(TestAccessible.description(atom), "")
            atom.forceActiveFocus()
            atom.selectAll()
            keyClick(data.key, data.modifiers)
            compare(atom.text, "secret")
            // The clipboard still pastes.
            atom.isPassword = false
            keyClick(Qt.Key_C, Qt.ControlModifier)
            atom.isPassword = true
            atom.deselect()
            atom.cursorPosition = 6
            keyClick(Qt.Key_V, Qt.ControlModifier)
            compare(atom.text, "secretsecret")
        }

        function test_atomCutWorksWithoutPassword() {
            const atom = createTemporaryObject(atomComponent, root, { text: "plain" })
            atom.forceActiveFocus()
            atom.selectAll()
            keyClick(Qt.Key_X, Qt.ControlModifier)
            compare(atom.text, "")
            compare(TestAccessible.description(atom), "")
        }

        function test_atomReturn() {
            const atom = createTemporaryObject(atomComponent, root, { text: "1" })
            atom.validator = Qt.createQmlObject("import QtQuick; RegularExpressionValidator { regularExpression: /[0-9]{2}/ }", atom)
            atom.forceActiveFocus()
            keyClick(Qt.Key_Return)
            verify(atom.activeFocus)
            keyClick(Qt.Key_2)
            keyClick(Qt.Key_Return)
            verify(!atom.activeFocus)
        }

        // AtomInputMultiLine

        function test_multiAtomLooks() {
            const atom = createTemporaryObject(multiAtomComponent, root)
            compare(atom.bottomPadding, 0)
            compare(atom.wrapMode, TextEdit.Wrap)
            compare(TestAccessible.name(atom), "_multiline_field")
            atom.label = "Description"
            compare(atom.bottomPadding, 2.5)
            compare(atom.labelItem.aStyle, ui.ds4.text.body.MRegular)
            compare(atom.height, atom.contentHeight + atom.labelItem.height + 5)
            atom.hasSpinner = true
            const spinner = childWith(atom, c => c.sizeInPixels !== undefined)
            verify(spinner.visible)
            compare(spinner.x + spinner.width, atom.width - 4)
            compare(spinner.y + spinner.height, atom.height - 4)
        }

        function test_multiAtomLimit() {
            const full = "a".repeat(1000)
            const atom = createTemporaryObject(multiAtomComponent, root, { maximumLength: 1000, text: full })
            atom.forceActiveFocus()
            atom.cursorPosition = 500
            keyClick(Qt.Key_B)
            compare(atom.text, full)
            atom.maximumLength = 12
            atom.text = "abcdef"
            atom.cursorPosition = 3
            atom.insert(3, "123456789")
            compare(atom.text.length, 12)
            compare(atom.text, "abc123456def")
        }

        function test_multiAtomNoLimit() {
            const atom = createTemporaryObject(multiAtomComponent, root, { text: "x".repeat(3000) })
            compare(atom.text.length, 3000)
        }

        // InputSingleLine

        function test_singleGeometry() {
            const input = createTemporaryObject(singleComponent, root)
            compare(input.__version__, 4.16)
            compare(input.width, 400)
            compare(input.height, 53)
            input.atomInput.label = "Name"
            tryCompare(input, "height", 77)
            compare(input.atomInput.isRequired, true)
            compare(input.atomInput.rightPadding, 2)
            compare(TestAccessible.name(input), "_input_single_line_area")
            compare(TestAccessible.role(input), Accessible.EditableText)
        }

        function test_singleChecks_data() {
            return [
                { tag: "empty", props: {}, text: "", error: "field_cant_be_empty" },
                { tag: "blank", props: {}, text: "   ", error: "field_cant_be_empty" },
                { tag: "any text", props: {}, text: "Lobby", error: "" },
                { tag: "pattern mismatch", props: { regex: /[0-9]{2}/ }, text: "1", error: "incorrect_value" },
                { tag: "pattern message", props: { regex: /[0-9]{2}/, validatorError: "Two digits" }, text: "1", error: "Two digits" },
                { tag: "pattern match", props: { regex: /[0-9]{2}/ }, text: "12", error: "" },
                { tag: "within the limit", props: { lengthError: "Too long" }, text: "abc", max: 3, error: "" }
            ]
        }

        function test_singleChecks(data) {
            const input = createTemporaryObject(singleComponent, root, data.props)
            // A length over the limit only arises from code.
            input.atomInput.text = data.text
            if (data.max !== undefined)
                input.atomInput.maximumLength = data.max
            input.atomInput.forceActiveFocus()
            focusElsewhere()
            compare(input.errorText, data.error)
            compare(input.isValid, data.error === "")
            compare(input.checkValid(), data.error === "")
        }

        function test_singleRequiredWinsOverPattern() {
            const input = createTemporaryObject(singleComponent, root, { regex: /[0-9]+/ })
            verify(!input.checkValid())
            compare(input.errorText, "field_cant_be_empty")
            input.atomInput.isRequired = false
            verify(!input.checkValid())
            compare(input.errorText, "incorrect_value")
        }

        function test_singleTypingAgainstThePattern() {
            const input = createTemporaryObject(singleComponent, root, { regex: /[0-9]{2}/ })
            input.atomInput.forceActiveFocus()
            keyClick(Qt.Key_A)
            compare(input.atomInput.text, "")
            keyClick(Qt.Key_1)
            compare(input.atomInput.text, "1")
            focusElsewhere()
            compare(input.errorText, "incorrect_value")
        }

        function test_singleValidationOnFocusLost() {
            const input = createTemporaryObject(singleComponent, root, { regex: /[0-9]{2}/, hasValidationOnFocusLost: true })
            input.atomInput.forceActiveFocus()
            keyClick(Qt.Key_A)
            compare(input.atomInput.text, "a")
            focusElsewhere()
            compare(input.errorText, "incorrect_value")
            input.atomInput.forceActiveFocus()
            keyClick(Qt.Key_B)
            compare(input.atomInput.text, "ab")
            // An edit clears the error.
            compare(input.errorText, "")
        }

        function test_singleLineBreakIsRefused() {
            const input = createTemporaryObject(singleComponent, root)
            input.atomInput.forceActiveFocus()
            input.atomInput.insert(0, "two\nlines")
            verify(input.atomInput.text.indexOf("\n") < 0)
        }

        function test_singleErrorFromOutside() {
            const input = createTemporaryObject(singleComponent, root)
            input.atomInput.text = "Lobby"
            input.errorText = "Already exists"
            verify(!input.isValid)
            const underline = input.children[1].children[0].children[1]
            verify(Qt.colorEqual(underline.color, ui.ds3.figure.attention))
            // Text from code keeps the error; the next passing check removes it.
            input.atomInput.text = "Hall"
            compare(input.errorText, "Already exists")
            input.atomInput.forceActiveFocus()
            focusElsewhere()
            compare(input.errorText, "")
        }

        function test_singleHiddenErrorLine() {
            const input = createTemporaryObject(singleComponent, root, { showCommentError: false })
            const height = input.height
            input.errorText = "Bad"
            const column = input.children[1].children[0]
            verify(!column.children[2].visible)
            compare(input.height, height)
            verify(!input.isValid)
            verify(Qt.colorEqual(column.children[1].color, ui.ds3.figure.attention))
        }

        function test_singleUnderlineAndBackground() {
            const input = createTemporaryObject(singleComponent, root)
            const background = input.children[1]
            const underline = background.children[0].children[1]
            verify(Qt.colorEqual(background.color, ui.ds4.bg.highest))
            verify(Qt.colorEqual(underline.color, ui.ds3.figure.disabled))
            input.atomInput.forceActiveFocus()
            verify(Qt.colorEqual(background.color, ui.ds4.bg.high))
            verify(Qt.colorEqual(underline.color, ui.ds3.figure.secondary))
            input.atomInput.text = "Lobby"
            focusElsewhere()
            verify(Qt.colorEqual(underline.color, ui.ds3.figure.disabled))
            input.isEnabled = false
            verify(Qt.colorEqual(underline.color, ui.ds3.figure.secondary))
            compare(background.children[0].opacity, ui.disabledOpacity)
        }

        function test_singleIcon() {
            const input = createTemporaryObject(singleComponent, root, { iconSource: ui.icons.Check.M })
            iconSpy.clear()
            iconSpy.target = input
            const background = input.children[1]
            const area = background.children[1]
            verify(area.visible)
            compare(area.width, 56)
            compare(background.children[0].width, area.x - 16)
            mouseClick(area, 28, 20)
            compare(iconSpy.count, 1)
            input.atomInput.readOnly = true
            verify(!area.visible)
            verify(background.children[2].visible)
            compare(background.children[0].width, 400 - 32)
            verify(Qt.colorEqual(background.children[0].children[1].color, ui.ds3.figure.disabled))
            verify(TestAccessible.press(input))
            compare(iconSpy.count, 2)
        }

        function test_singleBindingOnTheTextIsDropped() {
            const holder = Qt.createQmlObject(`
                import QtQuick
                import Lumora.Controls as LumoraControls
                Item {
                    property string source: "first"
                    property alias input: input
                    width: 400
                    LumoraControls.InputSingleLine { id: input; atomInput.text: parent.source }
                }`, root)
            compare(holder.input.atomInput.text, "first")
            holder.source = "second"
            compare(holder.input.atomInput.text, "first")
            holder.destroy()
        }

        function test_singleUpAndDown() {
            const input = createTemporaryObject(singleComponent, root)
            input.atomInput.text = "abcdef"
            input.atomInput.forceActiveFocus()
            input.atomInput.cursorPosition = 3
            keyClick(Qt.Key_Up)
            compare(input.atomInput.cursorPosition, 0)
            keyClick(Qt.Key_Down)
            compare(input.atomInput.cursorPosition, 6)
        }

        // InputMultiLine

        function test_multiDefaultsAndRequired() {
            const input = createTemporaryObject(multiComponent, root, { labelText: "Description" })
            compare(input.__version__, 4.17)
            compare(input.atomInputMultiLine.required, true)
            compare(input.atomInputMultiLine.label, "Description")
            compare(TestAccessible.name(input), "_input_multi_line_area")
            input.atomInputMultiLine.forceActiveFocus()
            focusElsewhere()
            compare(input.errorText, "field_cant_be_empty")
            input.atomInputMultiLine.text = "fine"
            compare(input.errorText, "")
        }

        function test_multiNotRequired() {
            const input = createTemporaryObject(multiComponent, root)
            input.atomInputMultiLine.required = false
            input.atomInputMultiLine.forceActiveFocus()
            focusElsewhere()
            verify(input.isValid)
            input.atomInputMultiLine.text = "one\ntwo"
            verify(input.checkValid())
        }

        function test_multiPattern() {
            const input = createTemporaryObject(multiComponent, root, { regex: /[a-z]+/, validatorError: "Letters" })
            input.atomInputMultiLine.text = "123"
            // No pattern is in force at creation.
            verify(input.acceptableInput)
            input.atomInputMultiLine.forceActiveFocus()
            verify(input.acceptableInput)
            focusElsewhere()
            verify(!input.acceptableInput)
            compare(input.errorText, "Letters")
            input.atomInputMultiLine.forceActiveFocus()
            verify(input.acceptableInput)
        }

        function test_multiLooks() {
            const input = createTemporaryObject(multiComponent, root)
            const background = input.children[1]
            const column = input.children[2]
            const underline = column.children[1]
            verify(Qt.colorEqual(background.color, ui.ds4.bg.highest))
            verify(Qt.colorEqual(underline.color, ui.ds4.figure.disabled))
            input.atomInputMultiLine.forceActiveFocus()
            verify(Qt.colorEqual(background.color, ui.ds4.bg.high))
            verify(Qt.colorEqual(underline.color, ui.ds4.figure.secondary))
            focusElsewhere()
            input.atomInputMultiLine.text = "text"
            input.atomInputMultiLine.readOnly = true
            verify(Qt.colorEqual(background.color, ui.ds4.bg.highest))
            verify(Qt.colorEqual(underline.color, ui.ds4.figure.secondary))
            compare(column.opacity, 1)
            input.errorText = "Bad"
            verify(Qt.colorEqual(underline.color, ui.ds4.figure.attention))
        }

        // Disabled by its own state or by the item tree, the input is dimmed and takes no typing.
        function test_multiDisabled_data() {
            return [
                { tag: "own state", byTree: false },
                { tag: "item tree", byTree: true }
            ]
        }

        function test_multiDisabled(data) {
            const holder = createTemporaryObject(holderComponent, root)
            const input = createTemporaryObject(multiComponent, holder, { width: 400 })
            const column = input.children[2]
            const underline = column.children[1]
            const atom = input.atomInputMultiLine
            mouseClick(atom, 20, 10)
            verify(atom.activeFocus)
            keyClick(Qt.Key_A)
            compare(atom.text, "a")
            focusElsewhere()
            if (data.byTree)
                holder.enabled = false
            else
                input.isEnabled = false
            compare(column.opacity, ui.disabledOpacity)
            verify(Qt.colorEqual(underline.color, ui.ds4.figure.secondary))
            verify(Qt.colorEqual(atom.color, ui.ds4.figure.disabled))
            mouseClick(atom, 20, 10)
            verify(!atom.activeFocus)
            keyClick(Qt.Key_B)
            compare(atom.text, "a")
            verify(!TestAccessible.checkable(input))
        }
    }
}
