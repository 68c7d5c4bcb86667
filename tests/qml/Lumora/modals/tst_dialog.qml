import QtQuick
import QtTest
import Lumora as Lumora
import "../support/helpers.js" as H

// The confirmation dialog as the application makes it: from its resource address, with texts and
// button data, opened at once.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular
    readonly property real maxPopupHeight: 736

    width: 800
    height: 800

    TestCase {
        name: "Dialog"
        when: windowShown

        function make(properties) {
            const component = Qt.createComponent("qrc:/qt/qml/Lumora/Modals/Dialog.qml")
            compare(component.status, Component.Ready, component.errorString())
            const dialog = component.createObject(root, properties ?? {})
            verify(dialog)
            dialog.open()
            tryCompare(dialog, "opened", true)
            return dialog
        }

        // The button that carries the named element.
        function find(dialog, name) {
            let item = H.byName(dialog.contentItem, name)
            while (item && item.status === undefined)
                item = item.parent
            return item
        }

        function test_defaults() {
            const dialog = make()
            compare(H.byName(dialog.contentItem, "dialog_popup_title_text").text, "Title")
            compare(H.byName(dialog.contentItem, "dialog_popup_description_text").text, "Subtitle")
            const primary = find(dialog, "dialog_popup_first_button_contained_area")
            verify(primary.visible)
            compare(primary.text, "title")
            verify(!find(dialog, "dialog_popup_second_button_area").visible)
            verify(!find(dialog, "dialog_popup_third_button_area").visible)
            compare(dialog.width, 500)
            mouseClick(primary)
            verify(dialog.opened)
            dialog.close()
        }

        function test_buttons_grow_the_dialog() {
            const calls = []
            const one = make()
            const oneHeight = one.height
            one.close()
            const dialog = make({
                primaryButtonData: { text: "Go", status: ui.ds4.status.POSITIVE, action: () => calls.push("first") },
                extraButtonData: { text: "Maybe", status: ui.ds4.status.ATTENTION, action: () => calls.push("second") },
                secondaryButtonData: { text: "Delete", status: ui.ds4.status.ATTENTION,
                                       action: () => calls.push("third") },
            })
            const first = find(dialog, "dialog_popup_first_button_contained_area")
            const second = find(dialog, "dialog_popup_second_button_area")
            const third = find(dialog, "dialog_popup_third_button_area")
            compare(first.status, ui.ds4.status.DEFAULT)
            compare(second.status, ui.ds4.status.DEFAULT)
            compare(third.status, ui.ds4.status.ATTENTION)
            verify(H.byName(dialog.contentItem, "dialog_popup_second_button_area").mapToItem(null, 0, 0).y
                   < third.mapToItem(null, 0, 0).y)
            tryCompare(dialog, "height", oneHeight + 2 * (40 + 8))
            mouseClick(first)
            mouseClick(second)
            mouseClick(third)
            compare(calls, ["first", "second", "third"])
            verify(dialog.opened)
            dialog.close()
        }

        function test_escape_destroys_and_outside_does_nothing() {
            const dialog = make()
            let closed = false
            dialog.closed.connect(() => closed = true)
            mouseClick(root, 5, 5)
            verify(dialog.opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => closed)
        }
    }
}
