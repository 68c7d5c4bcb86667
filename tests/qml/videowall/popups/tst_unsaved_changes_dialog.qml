import QtQuick
import QtTest
import videowall
import "../bench"
import "../../Lumora/support/helpers.js" as H

// The unsaved-changes question: discard and save hand the dialog to their actions, which close it;
// cancel and Escape close it without an action.
ViewBench {
    id: bench

    TestCase {
        name: "UnsavedChangesDialog"
        when: windowShown

        property var calls: []

        function make() {
            calls = []
            const component = Qt.createComponent("qrc:/qt/qml/videowall/popups/UnsavedChangesDialog.qml")
            compare(component.status, Component.Ready, component.errorString())
            const dialog = component.createObject(window, {
                discardAction: d => calls.push(["discard", d]),
                saveAction: d => calls.push(["save", d])
            })
            verify(dialog)
            dialog.open()
            tryCompare(dialog, "opened", true)
            return dialog
        }

        function button(dialog, name) {
            let item = H.byName(dialog.contentItem, name)
            while (item && item.isEnabled === undefined)
                item = item.parent
            verify(item, name)
            return item
        }

        function test_texts() {
            const dialog = make()
            compare(dialog.width, 500)
            compare(H.byName(dialog.contentItem, "unsaved_changes_dialog_heading_center_text").text, "dont_save_title")
            compare(H.byName(dialog.contentItem, "unsaved_changes_dialog_body_center_text").text, "discard_changes_desktop")
            const discard = button(dialog, "unsaved_changes_dialog_first_button_button_contained_area")
            compare(discard.text, "exit_and_discard_button_desktop")
            compare(discard.status, ui.ds4.status.ATTENTION)
            compare(button(dialog, "unsaved_changes_dialog_second_button_button_area").text, "exit_and_save_button")
            compare(button(dialog, "unsaved_changes_dialog_third_button_button_area").text, "cancel")
            dialog.close()
            tryCompare(dialog, "opened", false)
        }

        function test_actionsReceiveTheDialogAndDoNotClose_data() {
            return [
                { tag: "discard", name: "unsaved_changes_dialog_first_button_button_contained_area" },
                { tag: "save", name: "unsaved_changes_dialog_second_button_button_area" },
            ]
        }

        function test_actionsReceiveTheDialogAndDoNotClose(data) {
            const dialog = make()
            mouseClick(button(dialog, data.name))
            compare(calls.length, 1)
            compare(calls[0][0], data.tag)
            compare(calls[0][1], dialog)
            verify(dialog.opened)
            dialog.close()
            tryCompare(dialog, "opened", false)
            compare(calls.length, 1)
        }

        function test_closingCallsNoAction_data() {
            return [{ tag: "cancel" }, { tag: "escape" }]
        }

        function test_closingCallsNoAction(data) {
            const dialog = make()
            let destroyed = false
            dialog.Component.destruction.connect(() => destroyed = true)
            if (data.tag === "cancel")
                mouseClick(button(dialog, "unsaved_changes_dialog_third_button_button_area"))
            else
                keyClick(Qt.Key_Escape)
            tryVerify(() => destroyed)
            compare(calls, [])
        }
    }
}
