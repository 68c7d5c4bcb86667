import QtQuick
import QtQuick.Controls
import QtTest
import videowall
import "../bench"
import "../../Lumora/support/helpers.js" as H

// The layout popup: the data each grid choice emits, the completion of a layout without template,
// the enable and duplicate-name rules and the delete confirmation.
ViewBench {
    id: bench

    property var existingNames: []

    Component {
        id: popupComponent

        CreateLayoutPopup {
            editTab: null
            tabsCount: 3
            tabExistsCallback: name => bench.existingNames.indexOf(name) !== -1
        }
    }

    SignalSpy { id: createSpy; signalName: "createTab" }
    SignalSpy { id: updateSpy; signalName: "updateTab" }
    SignalSpy { id: removeSpy; signalName: "removeTab" }

    TestCase {
        name: "CreateLayoutPopup"
        when: windowShown

        function cellsOf(count, bigIndex, span) {
            const cells = []
            for (let i = 0; i < count; ++i)
                cells.push({ rowSpan: i === bigIndex ? span : 1, columnSpan: i === bigIndex ? span : 1 })
            return cells
        }

        function make(properties) {
            bench.existingNames = []
            const popup = createTemporaryObject(popupComponent, window, properties)
            verify(popup !== null)
            for (const spy of [createSpy, updateSpy, removeSpy]) {
                spy.clear()
                spy.target = popup
            }
            popup.open()
            tryCompare(popup, "opened", true)
            return popup
        }

        function submitButton(popup) {
            return findChild(popup.footerItem, "submitButton")
        }

        function setName(popup, text) {
            popup.nameInput.atomInput.text = text
        }

        function test_createDataPerTemplate_data() {
            return [
                { tag: "template_1", row: 0, data: { template: "template_1", rows: 1, columns: 1, bigCells: {} } },
                { tag: "template_2", row: 1, data: { template: "template_2", rows: 2, columns: 2, bigCells: {} } },
                { tag: "template_3", row: 2, data: { template: "template_3", rows: 3, columns: 3, bigCells: {} } },
                { tag: "template_4", row: 3, data: { template: "template_4", rows: 4, columns: 4, bigCells: {} } },
                { tag: "template_5", row: 4, data: { template: "template_5", rows: 4, columns: 4, bigCells: { 5: 2 } } },
                { tag: "template_6", row: 5, data: { template: "template_6", rows: 3, columns: 3, bigCells: { 0: 2 } } },
                { tag: "template_7", row: 6, data: { template: "template_7", rows: 4, columns: 4, bigCells: { 0: 3 } } },
                { tag: "template_8", row: 7, data: { template: "template_8", rows: 5, columns: 5, bigCells: {} } },
                { tag: "custom 6x2", row: 8, left: 5, right: 1,
                  data: { template: "custom", rows: 6, columns: 2, bigCells: {} } }
            ]
        }

        function test_createDataPerTemplate(data) {
            const popup = make({})
            mouseClick(findChild(popup.contentItem, data.row === 8 ? "customRow" : "templateRow" + data.row))
            compare(popup.selectedID, data.row)
            if (data.left !== undefined) {
                popup.gridPicker.leftPicker.currentIndex = data.left
                popup.gridPicker.rightPicker.currentIndex = data.right
            }
            setName(popup, "  Lobby  ")
            verify(submitButton(popup).isEnabled)
            mouseClick(submitButton(popup))
            compare(createSpy.count, 1)
            const expected = Object.assign({ name: "Lobby", cells: [] }, data.data)
            compare(createSpy.signalArguments[0][0], expected)
            tryCompare(popup, "visible", false)
        }

        function test_defaultNameAndTitle() {
            const popup = make({ tabsCount: 3 })
            compare(popup.nameInput.atomInput.text, "layout_default_name".replace("{0}", 4))
            compare(popup.selectedID, 0)
            verify(submitButton(popup).isEnabled)
            compare(popup.headerItem.title, "create_layout_button")
            verify(!findChild(popup.contentItem, "deleteRow").visible)
        }

        // Columns: grid, big cell, template found.
        function test_validateTabData_data() {
            return [
                { tag: "4x4, no big cell", rows: 4, columns: 4, cells: cellsOf(16, -1, 1), template: "template_4" },
                { tag: "4x4, cell 0 spans 3", rows: 4, columns: 4, cells: cellsOf(8, 0, 3), template: "template_7" },
                { tag: "4x4, cell 5 spans 2", rows: 4, columns: 4, cells: cellsOf(13, 5, 2), template: "template_5" },
                { tag: "3x3, cell 0 spans 2", rows: 3, columns: 3, cells: cellsOf(6, 0, 2), template: "template_6" },
                { tag: "1x1", rows: 1, columns: 1, cells: cellsOf(1, -1, 1), template: "template_1" },
                { tag: "5x5", rows: 5, columns: 5, cells: cellsOf(25, -1, 1), template: "template_8" },
                { tag: "2x3 places", rows: 2, columns: 3, cells: cellsOf(6, -1, 1), template: "custom" },
                { tag: "6x6", rows: 6, columns: 6, cells: cellsOf(36, -1, 1), template: "custom" },
                { tag: "key missing", rows: 2, columns: 2, cells: cellsOf(4, -1, 1), template: "template_2",
                  noKey: true }
            ]
        }

        function test_validateTabData(data) {
            const tab = { id: "tab-1", name: "Main", rows: data.rows, columns: data.columns, cells: data.cells }
            if (!data.noKey)
                tab.template = ""
            const popup = make({ editTab: tab })
            compare(popup.editTab.template, data.template)
            compare(popup.selectedID, data.template === "custom" ? 8 : popup.templateIndex(data.template))
        }

        function test_editingACustomLayout() {
            const popup = make({ editTab: { id: "tab-1", name: "Wide", template: "custom", rows: 6, columns: 2,
                                            cells: cellsOf(12, -1, 1) } })
            compare(popup.selectedID, 8)
            compare(popup.gridPicker.leftPicker.currentIndex, 5)
            compare(popup.gridPicker.rightPicker.currentIndex, 1)
            verify(findChild(popup.contentItem, "deleteRow").visible)
            compare(popup.headerItem.title, "layout_settings")
            compare(submitButton(popup).text, "save")
            verify(!submitButton(popup).isEnabled)
            popup.gridPicker.rightPicker.currentIndex = 2
            verify(submitButton(popup).isEnabled)
            popup.gridPicker.rightPicker.currentIndex = 1
            verify(!submitButton(popup).isEnabled)
            mouseClick(findChild(popup.contentItem, "templateRow1"))
            verify(submitButton(popup).isEnabled)
        }

        // Columns: the change made to an unchanged layout, whether the button is enabled.
        function test_enableRuleWhenEditing_data() {
            return [
                { tag: "nothing", enabled: false },
                { tag: "template", row: 1, enabled: true },
                { tag: "same template again", row: 3, enabled: false },
                { tag: "name", name: "Second", enabled: true },
                { tag: "name with a trailing space", name: "Main ", enabled: true },
                { tag: "name back", name: "Main", enabled: false },
                { tag: "empty name", name: "", row: 1, enabled: false }
            ]
        }

        function test_enableRuleWhenEditing(data) {
            const popup = make({ editTab: { id: "tab-1", name: "Main", template: "template_4", rows: 4, columns: 4,
                                            cells: cellsOf(16, -1, 1) } })
            verify(!submitButton(popup).isEnabled)
            if (data.row !== undefined)
                mouseClick(findChild(popup.contentItem, "templateRow" + data.row))
            if (data.name !== undefined)
                setName(popup, data.name)
            compare(submitButton(popup).isEnabled, data.enabled)
        }

        function test_duplicateName_data() {
            return [
                { tag: "create, taken", edit: false, name: "Main", refused: true },
                { tag: "create, taken after trimming", edit: false, name: " Main", refused: true },
                { tag: "create, new", edit: false, name: "Porch", refused: false },
                { tag: "edit, own name", edit: true, name: "Main", row: 1, refused: false },
                { tag: "edit, another's name", edit: true, name: "Yard", refused: true }
            ]
        }

        function test_duplicateName(data) {
            const popup = make(data.edit ? { editTab: { id: "tab-1", name: "Main", template: "template_4", rows: 4,
                                                        columns: 4, cells: cellsOf(16, -1, 1) } } : {})
            bench.existingNames = ["Main", "Yard"]
            if (data.row !== undefined)
                mouseClick(findChild(popup.contentItem, "templateRow" + data.row))
            setName(popup, data.name)
            mouseClick(submitButton(popup))
            if (data.refused) {
                compare(popup.nameInput.errorText, "name_already_exists")
                compare(createSpy.count + updateSpy.count, 0)
                verify(popup.visible)
            } else {
                compare(createSpy.count + updateSpy.count, 1)
            }
        }

        function test_choosingARowTakesTheFocusFromTheName() {
            const popup = make({})
            popup.nameInput.atomInput.forceActiveFocus()
            verify(popup.nameInput.atomInput.activeFocus)
            mouseClick(findChild(popup.contentItem, "templateRow2"))
            compare(popup.selectedID, 2)
            verify(!popup.nameInput.atomInput.activeFocus)
        }

        function test_updateCarriesIdAndCells() {
            const cells = cellsOf(16, -1, 1)
            const popup = make({ editTab: { id: "tab-1", name: "Main", template: "template_4", rows: 4, columns: 4,
                                            cells: cells } })
            mouseClick(findChild(popup.contentItem, "templateRow7"))
            mouseClick(submitButton(popup))
            compare(updateSpy.count, 1)
            compare(updateSpy.signalArguments[0][0], { id: "tab-1", name: "Main", template: "template_8", rows: 5,
                                                       columns: 5, bigCells: {}, cells: cells })
        }

        // A stored name longer than a typed one may be (the tabs import adds the space's name) shows
        // whole, leaves the button disabled and is saved unchanged with a new grid.
        function test_aLongStoredNameIsKeptWhole() {
            const stored = "Demo cameras (Demo space)"
            const popup = make({ editTab: { id: "tab-1", name: stored, template: "template_4", rows: 4, columns: 4,
                                            cells: cellsOf(16, -1, 1) } })
            compare(popup.nameInput.atomInput.text, stored)
            verify(!submitButton(popup).isEnabled)
            mouseClick(findChild(popup.contentItem, "templateRow0"))
            verify(submitButton(popup).isEnabled)
            mouseClick(submitButton(popup))
            compare(updateSpy.count, 1)
            compare(updateSpy.signalArguments[0][0].name, stored)
            compare(updateSpy.signalArguments[0][0].template, "template_1")
        }

        function test_aTypedNameTakesAtMost24Characters() {
            const popup = make({})
            setName(popup, "")
            popup.nameInput.atomInput.forceActiveFocus()
            for (const key of "abcdefghijklmnopqrstuvwxyz")
                keyClick(key)
            compare(popup.nameInput.atomInput.text, "abcdefghijklmnopqrstuvwx")
        }

        // Wheels over the popup's content until item lies whole between the header and the footer.
        function reach(popup, item) {
            const areaTop = popup.headerHeight
            const areaBottom = popup.height - popup.footerHeight
            const inReach = () => {
                const top = item.mapToItem(popup.contentItem, 0, 0).y
                return item.visible && top >= areaTop && top + item.height <= areaBottom
            }
            // A section just shown is laid out at the next frame: before it, its rows still sit where
            // the hidden section left them.
            waitForRendering(popup.contentItem)
            for (let turn = 0; turn < 40 && !inReach(); ++turn) {
                mouseWheel(popup.contentItem, popup.width / 2, (areaTop + areaBottom) / 2, 0, -120)
                wait(0)
            }
            verify(inReach(), item.objectName + " stays out of reach")
        }

        // Opens a picker's list with a click on its field and clicks the row of value.
        function pickWithThePointer(picker, value) {
            mouseClick(picker.input.atomInput)
            tryCompare(picker.popup, "opened", true)
            const list = picker.popup.contentItem
            tryVerify(() => list.count === picker.model.length)
            list.positionViewAtIndex(value - 1, ListView.Contain)
            waitForRendering(list)
            const row = list.itemAtIndex(value - 1)
            verify(row !== null)
            // As a person does: the row under the pointer is highlighted, then clicked.
            mouseMove(row, 20, row.height / 2)
            tryCompare(picker, "customHighlightedIndex", value - 1)
            mouseClick(row, 20, row.height / 2)
            tryCompare(picker.popup, "visible", false)
            compare(picker.currentIndex, value - 1)
        }

        // At the wall window's lowest height the delete row and the custom grid's pickers are
        // reached with the wheel and used with clicks.
        function test_lowestWindowDeleteRowWithThePointer() {
            compare(bench.height, 800)
            const popup = make({ editTab: { id: "tab-9", name: "Main", template: "template_1", rows: 1, columns: 1,
                                            cells: cellsOf(1, -1, 1) } })
            const row = findChild(popup.contentItem, "deleteRow")
            reach(popup, row)
            mouseClick(row)
            let cancel = null
            tryVerify(() => (cancel = H.byName(bench.Overlay.overlay, "dialog_popup_third_button_area")) !== null)
            tryCompare(H.popupItemOf(cancel, bench.Overlay.overlay), "opacity", 1)
            mouseClick(cancel)
            tryVerify(() => H.byName(bench.Overlay.overlay, "dialog_popup_third_button_area") === null)
            compare(removeSpy.count, 0)
        }

        function test_lowestWindowCustomGridWithThePointer() {
            compare(bench.height, 800)
            const popup = make({})
            const custom = findChild(popup.contentItem, "customRow")
            reach(popup, custom)
            mouseClick(custom)
            compare(popup.selectedID, 8)
            for (const [picker, value] of [[popup.gridPicker.leftPicker, 3], [popup.gridPicker.rightPicker, 4]]) {
                reach(popup, picker)
                pickWithThePointer(picker, value)
            }
            mouseClick(submitButton(popup))
            compare(createSpy.count, 1)
            const made = createSpy.signalArguments[0][0]
            compare([made.template, made.rows, made.columns], ["custom", 3, 4])
        }

        // An open popup follows every change of editTab: it loads the layout given, or a new one, as
        // when it opened with it, and drops what the user typed and any error shown.
        function test_switchingEditTabReloadsThePopup_data() {
            const main = { id: "tab-1", name: "Main", template: "template_2", rows: 2, columns: 2, cells: cellsOf(4, -1, 1) }
            const wide = { id: "tab-2", name: "Wide", template: "custom", rows: 6, columns: 2, cells: cellsOf(12, -1, 1) }
            return [
                { tag: "new, then settings", from: null, to: main, selected: 1, name: "Main", left: 1, right: 1,
                  changes: false, title: "layout_settings" },
                { tag: "new, then settings of a custom grid", from: null, to: wide, selected: 8, name: "Wide",
                  left: 5, right: 1, changes: false, title: "layout_settings" },
                { tag: "settings, then new", from: main, to: null, selected: 0,
                  name: "layout_default_name".replace("{0}", 4), left: 0, right: 0, changes: true,
                  title: "create_layout_button" },
                { tag: "settings, then another layout's", from: wide, to: main, selected: 1, name: "Main", left: 1,
                  right: 1, changes: false, title: "layout_settings" }
            ]
        }

        function test_switchingEditTabReloadsThePopup(data) {
            const popup = make({ editTab: data.from === null ? null : Object.assign({}, data.from) })
            mouseClick(findChild(popup.contentItem, "templateRow7"))
            setName(popup, "Typed")
            popup.nameInput.errorText = "name_already_exists"
            popup.editTab = data.to === null ? null : Object.assign({}, data.to)
            compare(popup.selectedID, data.selected)
            compare(popup.nameInput.atomInput.text, data.name)
            compare(popup.nameInput.errorText, "")
            compare(popup.gridPicker.leftPicker.currentIndex, data.left)
            compare(popup.gridPicker.rightPicker.currentIndex, data.right)
            compare(popup.hasChanges, data.changes)
            compare(submitButton(popup).isEnabled, data.changes)
            compare(popup.headerItem.title, data.title)
            compare(findChild(popup.contentItem, "deleteRow").visible, data.to !== null)
        }

        // Grid values picked in the New layout popup give way to the layout's own when its settings
        // take the popup's place: the fields show the grid the layout is saved with.
        function test_pickedGridGivesWayToTheEditedOne() {
            const popup = make({})
            const custom = findChild(popup.contentItem, "customRow")
            reach(popup, custom)
            mouseClick(custom)
            for (const [picker, value] of [[popup.gridPicker.leftPicker, 3], [popup.gridPicker.rightPicker, 4]]) {
                reach(popup, picker)
                pickWithThePointer(picker, value)
            }
            popup.editTab = { id: "tab-2", name: "Wide", template: "custom", rows: 6, columns: 2,
                              cells: cellsOf(12, -1, 1) }
            for (const [picker, value] of [[popup.gridPicker.leftPicker, 6], [popup.gridPicker.rightPicker, 2]]) {
                compare(picker.currentIndex, value - 1)
                compare(picker.inputPickerComboBox.currentIndex, value - 1)
                compare(picker.input.atomInput.text, String(value))
            }
        }

        // Renamed right after the switch, the layout of the settings keeps its grid.
        function test_aLayoutRenamedAfterTheSwitchKeepsItsGrid() {
            const popup = make({})
            const cells = cellsOf(4, -1, 1)
            popup.editTab = { id: "tab-1", name: "Main", template: "template_2", rows: 2, columns: 2, cells: cells }
            setName(popup, "Renamed")
            verify(submitButton(popup).isEnabled)
            mouseClick(submitButton(popup))
            compare(updateSpy.count, 1)
            compare(createSpy.count, 0)
            compare(updateSpy.signalArguments[0][0], { id: "tab-1", name: "Renamed", template: "template_2", rows: 2,
                                                       columns: 2, bigCells: {}, cells: cells })
        }

        function test_deleteAsksFirst() {
            const popup = make({ editTab: { id: "tab-9", name: "Main", template: "template_1", rows: 1, columns: 1,
                                            cells: cellsOf(1, -1, 1) } })
            // The row lies below the fold of the popup's scrolling content.
            const row = findChild(popup.contentItem, "deleteRow")
            verify(row.visible)
            row.clicked()
            let cancel = null
            tryVerify(() => (cancel = H.byName(bench.Overlay.overlay, "dialog_popup_third_button_area")) !== null)
            compare(removeSpy.count, 0)
            tryCompare(H.popupItemOf(cancel, bench.Overlay.overlay), "opacity", 1)
            mouseClick(cancel)
            tryVerify(() => H.byName(bench.Overlay.overlay, "dialog_popup_third_button_area") === null)
            compare(removeSpy.count, 0)
            verify(popup.visible)
            row.clicked()
            let confirm = null
            tryVerify(() => (confirm = H.byName(bench.Overlay.overlay, "dialog_popup_first_button_contained_area")) !== null)
            tryCompare(H.popupItemOf(confirm, bench.Overlay.overlay), "opacity", 1)
            mouseClick(confirm)
            compare(removeSpy.count, 1)
            compare(removeSpy.signalArguments[0][0], "tab-9")
            tryCompare(popup, "visible", false)
        }
    }
}
