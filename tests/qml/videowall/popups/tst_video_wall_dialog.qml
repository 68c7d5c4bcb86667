import QtQuick
import QtTest
import videowall
import "../bench"
import "../../Lumora/support/helpers.js" as H

// The name-entry dialog: its first button's enable rule, validator and handler, the other buttons,
// the closing paths and the button grid.
ViewBench {
    id: bench

    TestCase {
        name: "VideoWallDialog"
        when: windowShown

        property var calls: []

        function make(properties) {
            calls = []
            const component = Qt.createComponent("qrc:/qt/qml/videowall/popups/VideoWallDialog.qml")
            compare(component.status, Component.Ready, component.errorString())
            const dialog = component.createObject(window, properties ?? {})
            verify(dialog)
            dialog.open()
            tryCompare(dialog, "opened", true)
            return dialog
        }

        function note(name) {
            return value => calls.push(value === undefined ? name : name + ":" + value)
        }

        // The control whose accessible area carries the name.
        function control(dialog, name) {
            let item = H.byName(dialog.contentItem, name)
            while (item && item.isEnabled === undefined)
                item = item.parent
            verify(item, name)
            return item
        }

        function firstButton(dialog) {
            return control(dialog, "dialog_popup_first_button_button_contained_area")
        }

        function secondButton(dialog) {
            return control(dialog, "dialog_popup_second_button_button_area")
        }

        function thirdButton(dialog) {
            return control(dialog, "dialog_popup_third_button_button_area")
        }

        function field(dialog) {
            return H.byName(dialog.contentItem, "dialog_popup_input_field_input_single_line_field")
        }

        function typeText(dialog, text) {
            const input = field(dialog)
            input.forceActiveFocus()
            for (const character of text)
                keyClick(character)
        }

        // The dialog destroys itself once closed.
        function waitGone(dialog) {
            let gone = false
            dialog.Component.destruction.connect(() => gone = true)
            tryVerify(() => gone)
        }

        function closeAndWait(dialog) {
            dialog.close()
            waitGone(dialog)
        }

        function test_firstButtonEnabled_data() {
            return [
                { tag: "without input", isInput: false, initial: "", require: true, typed: "", enabled: true },
                { tag: "empty input", isInput: true, initial: "", require: true, typed: "", enabled: false },
                { tag: "typed name", isInput: true, initial: "", require: true, typed: "Lobby", enabled: true },
                { tag: "initial text unchanged", isInput: true, initial: "Main", require: true, typed: "", enabled: false },
                { tag: "initial text without change rule", isInput: true, initial: "Main", require: false, typed: "", enabled: true },
                { tag: "initial text changed", isInput: true, initial: "Main", require: true, typed: "2", enabled: true },
                { tag: "spaces only", isInput: true, initial: "   ", require: false, typed: "", enabled: false },
                { tag: "trailing spaces", isInput: true, initial: "", require: true, typed: "Hall  ", enabled: true },
            ]
        }

        function test_firstButtonEnabled(data) {
            const dialog = make({ isInput: data.isInput, initialInputText: data.initial,
                                  requireInitialTextChange: data.require })
            if (data.typed !== "")
                typeText(dialog, data.typed)
            compare(firstButton(dialog).isEnabled, data.enabled)
            closeAndWait(dialog)
        }

        function test_initialTextIsSetOnce() {
            const dialog = make({ isInput: true, initialInputText: "Main" })
            compare(field(dialog).text, "Main")
            dialog.initialInputText = "Other"
            compare(field(dialog).text, "Main")
            closeAndWait(dialog)
        }

        // The validator sees the text as typed, the handler the trimmed text; then the callback runs
        // and the dialog closes.
        function test_firstButtonGoesAhead() {
            const dialog = make({ isInput: true, inputValidator: value => { calls.push("validate:" + value); return true },
                                  inputValueHandler: note("handle"), firstButtonCallback: note("first") })
            typeText(dialog, "Hall  ")
            mouseClick(firstButton(dialog))
            compare(calls, ["validate:Hall  ", "handle:Hall", "first"])
            waitGone(dialog)
        }

        function test_refusedNameKeepsTheDialogOpen() {
            const dialog = make({ isInput: true, errorMessage: "taken", inputValidator: value => false,
                                  inputValueHandler: note("handle"), firstButtonCallback: note("first") })
            typeText(dialog, "Main")
            mouseClick(firstButton(dialog))
            compare(calls, [])
            verify(dialog.opened)
            const error = H.byName(dialog.contentItem, "dialog_popup_input_field_input_single_line_error_text")
            compare(error.text, "taken")
            verify(error.visible)
            typeText(dialog, "2")
            compare(error.text, "")
            closeAndWait(dialog)
        }

        function test_leadingSpaceCannotBeTyped() {
            const dialog = make({ isInput: true })
            typeText(dialog, " a")
            compare(field(dialog).text, "a")
            closeAndWait(dialog)
        }

        function test_forbiddenCharactersCannotBeTyped() {
            const dialog = make({ isInput: true })
            typeText(dialog, "ab/:*?\"<>|\\c")
            compare(field(dialog).text, "abc")
            closeAndWait(dialog)
        }

        function test_atMost24Characters() {
            const dialog = make({ isInput: true })
            typeText(dialog, "abcdefghijklmnopqrstuvwxyz0123")
            compare(field(dialog).text, "abcdefghijklmnopqrstuvwx")
            closeAndWait(dialog)
        }

        function test_otherButtonsRunTheirCallbacksAndClose_data() {
            return [
                { tag: "second", which: 2, expected: ["second"] },
                { tag: "third", which: 3, expected: ["third"] },
            ]
        }

        function test_otherButtonsRunTheirCallbacksAndClose(data) {
            const dialog = make({ secondButtonText: "Two", thirdButtonText: "Three",
                                  secondButtonCallback: note("second"), thirdButtonCallback: note("third") })
            mouseClick(data.which === 2 ? secondButton(dialog) : thirdButton(dialog))
            compare(calls, data.expected)
            waitGone(dialog)
        }

        function test_withoutAutoCloseTheDialogStays() {
            const dialog = make({ autoClose: false, secondButtonText: "Two", firstButtonCallback: note("first"),
                                  secondButtonCallback: note("second") })
            mouseClick(firstButton(dialog))
            mouseClick(secondButton(dialog))
            compare(calls, ["first", "second"])
            verify(dialog.opened)
            closeAndWait(dialog)
        }

        function test_closingRunsNoCallback_data() {
            return [{ tag: "escape" }, { tag: "cross" }]
        }

        function test_closingRunsNoCallback(data) {
            const dialog = make({ isInput: true, secondButtonText: "Two", thirdButtonText: "Three",
                                  inputValueHandler: note("handle"), firstButtonCallback: note("first"),
                                  secondButtonCallback: note("second"), thirdButtonCallback: note("third") })
            if (data.tag === "escape") {
                keyClick(Qt.Key_Escape)
            } else {
                const cross = H.byName(dialog.contentItem, "dialog_popup_header_navbar_right_button_icon")
                verify(cross, "cross")
                mouseClick(cross)
            }
            waitGone(dialog)
            compare(calls, [])
        }

        // Laid out right to left: the first button is the rightmost of a row and the top of a column;
        // visible buttons share the row equally.
        function test_buttonGrid_data() {
            return [
                { tag: "three in a row", vertical: false, second: "Two", third: "Three", loading: false },
                { tag: "two in a row", vertical: false, second: "", third: "Three", loading: false },
                { tag: "column", vertical: true, second: "Two", third: "Three", loading: false },
                { tag: "loading", vertical: false, second: "Two", third: "Three", loading: true },
            ]
        }

        function test_buttonGrid(data) {
            const dialog = make({ isVertical: data.vertical, secondButtonText: data.second,
                                  thirdButtonText: data.third, isLoading: data.loading })
            const first = firstButton(dialog)
            const second = secondButton(dialog)
            const third = thirdButton(dialog)
            compare(first.visible, !data.loading)
            compare(second.visible, data.second !== "")
            compare(third.visible, data.third !== "")
            const shown = [first, second, third].filter(button => button.visible)
            for (const button of shown)
                fuzzyCompare(button.width, shown[0].width, 1)
            for (let i = 1; i < shown.length; ++i) {
                const before = shown[i - 1].mapToItem(null, 0, 0)
                const after = shown[i].mapToItem(null, 0, 0)
                if (data.vertical) {
                    verify(before.y < after.y)
                    compare(before.x, after.x)
                } else {
                    verify(before.x > after.x)
                    compare(before.y, after.y)
                }
            }
            closeAndWait(dialog)
        }

        function test_statusesAndMessage() {
            const dialog = make({ text: "Saved <b>here</b>", isFirstButtonRed: true, isThirdButtonRed: true,
                                  secondButtonText: "Two", thirdButtonText: "Three" })
            compare(firstButton(dialog).status, ui.ds4.status.ATTENTION)
            compare(secondButton(dialog).status, ui.ds4.status.DEFAULT)
            compare(thirdButton(dialog).status, ui.ds4.status.ATTENTION)
            const message = H.byName(dialog.contentItem, "dialog_popup_text_label_text")
            compare(message.text, "Saved <b>here</b>")
            compare(message.textFormat, Text.PlainText)
            verify(message.visible)
            verify(!field(dialog).visible)
            closeAndWait(dialog)
        }
    }
}
