import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Modals as LumoraModals
import "../support/helpers.js" as H

// The action sheet: rows from the options, placement under the owner, choice and closing.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 500
    height: 500

    Item {
        id: owner

        x: 40
        y: 30
        width: 100
        height: 40
    }

    Item {
        id: lowOwner

        x: 40
        y: 460
        width: 100
        height: 20
    }

    Component { id: sheetComponent; LumoraModals.SheetAction {} }

    SignalSpy { id: selectedSpy; signalName: "optionSelected" }

    TestCase {
        name: "SheetAction"
        when: windowShown

        function open(properties, parentItem) {
            const sheet = createTemporaryObject(sheetComponent, parentItem ?? owner, properties ?? {})
            selectedSpy.clear()
            selectedSpy.target = sheet
            sheet.open()
            tryCompare(sheet, "opened", true)
            return sheet
        }

        function test_defaults() {
            const sheet = open({ accessiblePrefix: "s", options: [{ text: "One" }] })
            compare(sheet.width, 300)
            compare(sheet.animationDuration, 200)
            verify(sheet.closeOnOptionSelect)
            verify(sheet.modal)
            compare(sheet.y, 40)
            compare(sheet.x, 0)
            const title = H.byName(sheet.contentItem, "s_sheet_action_area")
            verify(!title.visible)
            const row = H.byName(sheet.contentItem, "s_sheet_action_option_0_area")
            compare(row.height, 32)
            compare(sheet.height, 32)
            compare(H.byName(sheet.contentItem, "s_sheet_action_option_0_settings_single_selection_option_text").text,
                    "One")
        }

        function test_option_keys() {
            const sheet = open({ accessiblePrefix: "s", title: "Pick", options: [
                { text: "A", isSelected: true },
                { text: "B", isEnabled: false },
                { text: "C", status: ui.ds4.status.ATTENTION },
                { text: "D", isVisible: false },
                null,
                { value: 3 },
            ] })
            const row = i => H.byName(sheet.contentItem, "s_sheet_action_option_" + i + "_area")
            verify(row(0).isSelected)
            verify(row(0).isEnabled)
            verify(!row(1).isEnabled)
            compare(row(2).status, ui.ds4.status.ATTENTION)
            verify(!row(3).visible)
            verify(!row(4).visible)
            verify(!row(4).isEnabled)
            compare(row(5).text, "")
            verify(H.byName(sheet.contentItem, "s_sheet_action_area").visible)
            // Title 28, four visible rows of 32, 1 between each.
            tryCompare(sheet, "height", 28 + 4 * 32 + 4)
        }

        function test_choice_data() {
            return [
                { tag: "closes", closeOnOptionSelect: true, stillOpen: false },
                { tag: "staysOpen", closeOnOptionSelect: false, stillOpen: true },
            ]
        }

        function test_choice(data) {
            const sheet = open({ accessiblePrefix: "s", closeOnOptionSelect: data.closeOnOptionSelect,
                                 options: [{ text: "A" }, { text: "B", isVisible: false }, { text: "C" }] })
            mouseClick(H.byName(sheet.contentItem, "s_sheet_action_option_2_area"))
            compare(selectedSpy.count, 0)
            tryCompare(selectedSpy, "count", 1)
            compare(selectedSpy.signalArguments[0][0], 2)
            if (data.stillOpen) {
                wait(300)
                verify(sheet.visible)
            } else {
                tryCompare(sheet, "visible", false)
            }
        }

        function test_disabled_row_ignored() {
            const sheet = open({ accessiblePrefix: "s", options: [{ text: "A", isEnabled: false }] })
            mouseClick(H.byName(sheet.contentItem, "s_sheet_action_option_0_area"))
            wait(50)
            compare(selectedSpy.count, 0)
            verify(sheet.opened)
        }

        function test_escape_and_outside_press_close() {
            let sheet = open({ options: [{ text: "A" }] })
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
            sheet = open({ options: [{ text: "A" }] })
            mouseClick(root, 450, 20)
            tryCompare(sheet, "visible", false)
        }

        function test_stays_inside_the_window() {
            const sheet = open({ options: [{ text: "A" }, { text: "B" }, { text: "C" }] }, lowOwner)
            const bottom = sheet.contentItem.mapToItem(root, 0, sheet.height).y
            verify(bottom <= root.height - 24, bottom)
        }
    }
}
