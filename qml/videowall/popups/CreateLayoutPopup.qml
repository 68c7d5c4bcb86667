import QtQuick
import QtQuick.Controls as Controls
import Lumora as Lumora
import Lumora.Bars as LumoraBars
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import Lumora.Screens as LumoraScreens
import "qrc:/qt/qml/videowall/views/dialogs.js" as Dialogs

// Creates a layout or edits the name and grid of the current one: a name, one of eight grid
// templates or a custom size. It changes no store: it emits the layout's data and the view hands it on.
LumoraScreens.ScreenItemPopupSmall {
    id: popup

    required property var editTab
    required property var tabsCount
    property var tabExistsCallback: null
    property size maxGridSize: Qt.size(10, 10)

    readonly property int customIndex: 8
    readonly property var templates: [
        { template: "template_1", name: "videowall_template_one", icon: "VideoLayout1", columns: 1, rows: 1, bigCells: {} },
        { template: "template_2", name: "videowall_template_two", icon: "VideoLayout5", columns: 2, rows: 2, bigCells: {} },
        { template: "template_3", name: "videowall_template_three", icon: "VideoLayout6", columns: 3, rows: 3, bigCells: {} },
        { template: "template_4", name: "videowall_template_four", icon: "VideoLayout3", columns: 4, rows: 4, bigCells: {} },
        { template: "template_5", name: "videowall_template_five", icon: "VideoLayout4", columns: 4, rows: 4, bigCells: { 5: 2 } },
        { template: "template_6", name: "videowall_template_six", icon: "VideoLayout2", columns: 3, rows: 3, bigCells: { 0: 2 } },
        { template: "template_7", name: "videowall_template_seven", icon: "VideoLayout7", columns: 4, rows: 4, bigCells: { 0: 3 } },
        { template: "template_8", name: "videowall_template_eight", icon: "VideoLayout8", columns: 5, rows: 5, bigCells: {} }
    ]
    property int selectedID: 0
    readonly property bool isEditing: editTab !== null && editTab !== undefined
    readonly property alias nameInput: nameInput
    readonly property alias gridPicker: gridPicker
    readonly property bool isNameOk: !nameInput.isEmpty && nameInput.isValid
    // The name load() put in the field.
    property string loadedName: ""
    // The limit is for names the user types: a longer stored name (the tabs import appends the
    // space's name) shows whole and is saved unchanged.
    readonly property int nameLimit: Math.max(24, loadedName.length)
    // Reads editTab itself: load() changes the field while isEditing may still follow the old editTab.
    readonly property bool hasChanges: {
        const tab = editTab
        if (tab === null || tab === undefined)
            return true
        if (nameInput.atomInput.text !== String(tab.name))
            return true
        if (tab.template === "custom")
            return selectedID < customIndex || gridPicker.leftPicker.currentIndex !== tab.rows - 1
                   || gridPicker.rightPicker.currentIndex !== tab.columns - 1
        return selectedID !== templateIndex(tab.template)
    }
    readonly property bool isButtonEnabled: isNameOk && hasChanges

    signal createTab(var data)
    signal updateTab(var data)
    signal removeTab(string id)

    function templateIndex(name) {
        return templates.findIndex(entry => entry.template === name)
    }

    // Gives a layout without a template the one its grid matches.
    function validateTabData() {
        if (editTab.template === undefined)
            editTab.template = ""
        if (editTab.template !== "")
            return
        console.log("Error Tab is invalid")
        console.log(JSON.stringify(editTab))
        const cells = editTab.cells ? editTab.cells : []
        const bigIndex = cells.findIndex(cell => cell.rowSpan !== 1 || cell.columnSpan !== 1)
        let found
        if (bigIndex === -1) {
            if (editTab.rows !== editTab.columns || editTab.columns > 5)
                editTab.template = "custom"
            else
                found = templates.find(entry => entry.rows === editTab.rows)
        } else {
            const span = cells[bigIndex].rowSpan
            found = templates.find(entry => entry.bigCells[bigIndex] === span)
        }
        if (found)
            editTab.template = found.template
        console.log(JSON.stringify(editTab))
    }

    // Fills the popup from editTab, on opening and on every change of it: the layout's name and grid,
    // or a new layout's; nothing typed or shown before stays. It reads editTab itself, as isEditing
    // may not have followed it yet when this runs.
    function load() {
        const editing = editTab !== null && editTab !== undefined
        if (editing)
            validateTabData()
        // The limit first: the field would cut a longer name.
        loadedName = editing ? String(editTab.name) : qsTrId("layout_default_name").replace("{0}", tabsCount + 1)
        nameInput.atomInput.text = loadedName
        nameInput.errorText = ""
        if (editing)
            selectedID = editTab.template === "custom" ? customIndex : templateIndex(editTab.template)
        else
            selectedID = 0
        gridPicker.leftPicker.currentIndex = editing ? editTab.rows - 1 : 0
        gridPicker.rightPicker.currentIndex = editing ? editTab.columns - 1 : 0
    }

    function selectRow(index) {
        selectedID = index
        nameInput.atomInput.focus = false
    }

    function submit() {
        const name = nameInput.atomInput.text.trim()
        const exists = tabExistsCallback ? tabExistsCallback(name) : false
        if (exists && (!isEditing || name !== editTab.name)) {
            nameInput.errorText = qsTrId("name_already_exists")
            return
        }
        const data = { name: name }
        if (selectedID === customIndex) {
            data.template = "custom"
            data.rows = gridPicker.leftPicker.currentIndex + 1
            data.columns = gridPicker.rightPicker.currentIndex + 1
            data.bigCells = {}
        } else if (selectedID >= 0) {
            const entry = templates[selectedID]
            data.template = entry.template
            data.rows = entry.rows
            data.columns = entry.columns
            data.bigCells = Object.assign({}, entry.bigCells)
        } else {
            // A layout of an unknown template whose grid was left alone keeps its grid.
            data.template = editTab.template
            data.rows = editTab.rows
            data.columns = editTab.columns
            data.bigCells = {}
        }
        if (isEditing) {
            data.id = editTab.id
            data.cells = editTab.cells
            updateTab(data)
        } else {
            data.cells = []
            createTab(data)
        }
        close()
    }

    function confirmDelete() {
        const dialog = Dialogs.createDialog(nameInput.Controls.Overlay.overlay, {
            title: qsTrId("delete_layout_title"),
            subtitle: qsTrId("delete_layout_descr")
        })
        if (!dialog)
            return
        const tabId = editTab.id
        dialog.primaryButtonData = {
            text: qsTrId("delete"),
            status: ui.ds4.status.ATTENTION,
            action: () => {
                popup.removeTab(tabId)
                dialog.close()
                popup.close()
            }
        }
        dialog.secondaryButtonData = { text: qsTrId("cancel"), action: () => dialog.close() }
        dialog.open()
    }

    accessiblePrefix: "create_layout_popup"
    destructOnClose: false
    title: qsTrId("create_layout_button")
    width: 500

    Component.onCompleted: load()
    onEditTabChanged: load()

    header: Component {
        LumoraBars.NavBarDesktop {
            title: popup.isEditing ? qsTrId("layout_settings") : qsTrId("create_layout_button")
            rightFirstIcon: Lumora.Style.icons.Cross.M
            accessiblePrefix: popup.accessiblePrefix
            onRightFirstIconClicked: popup.close()
        }
    }

    footer: Component {
        LumoraContainers.ContainerBottomBar {
            width: popup.width
            height: contentHeight
            backgroundColor: ui.ds4.bg.high

            LumoraContainers.SectionSpace {
                LumoraControls.ButtonContained {
                    objectName: "submitButton"
                    width: parent.width
                    text: popup.isEditing ? qsTrId("save") : qsTrId("create_button")
                    isEnabled: popup.isButtonEnabled
                    accessiblePrefix: popup.accessiblePrefix
                    onClicked: popup.submit()
                }
            }
        }
    }

    // As tall as its content, at most the content area: a taller one scrolls.
    LumoraContainers.ContainerContent {
        width: popup.width
        height: Math.min(contentHeight, parent.height)

        LumoraContainers.SectionRounded {
            width: parent.width

            LumoraControls.InputSingleLine {
                id: nameInput

                radius: ui.rounding
                regex: /^[^\s][^\x00]*$/
                labelText: qsTrId("name_object")
                atomInput.isRequired: true
                atomInput.maximumLength: popup.nameLimit
                atomInput.placeholderTextValue: qsTrId("layout_name_input_tip")
                accessiblePrefix: popup.accessiblePrefix + "_input_layout_name"
                atomInput.onTextChanged: errorText = ""
            }
        }

        LumoraContainers.SectionRounded {
            width: parent.width

            LumoraRows.TitleLeftAlign {
                title: qsTrId("select_grid")
                accessiblePrefix: popup.accessiblePrefix + "_select_grid"
            }

            Repeater {
                model: popup.templates

                LumoraRows.SettingsSingleSelection {
                    required property var modelData
                    required property int index

                    objectName: "templateRow" + index
                    icon: Lumora.Style.icons[modelData.icon].M
                    title: qsTrId(modelData.name)
                    isSelected: popup.selectedID === index
                    accessiblePrefix: popup.accessiblePrefix + "_single_selection_" + title
                    onClicked: popup.selectRow(index)
                }
            }

            LumoraRows.SettingsSingleSelection {
                objectName: "customRow"
                icon: Lumora.Style.icons.VideoLayout9.M
                title: qsTrId("custom_grid")
                isSelected: popup.selectedID === popup.customIndex
                accessiblePrefix: popup.accessiblePrefix + "_custom_grid_single_selection"
                onClicked: popup.selectRow(popup.customIndex)
            }
        }

        LumoraContainers.SectionRounded {
            width: parent.width
            visible: popup.selectedID === popup.customIndex

            LumoraRows.TitleLeftAlign {
                title: qsTrId("custom_grid_format")
                accessiblePrefix: popup.accessiblePrefix + "_custom_grid_title"
            }

            LumoraControls.InputPickerDouble {
                id: gridPicker

                accessiblePrefix: popup.accessiblePrefix + "_custom_grid_input_picker"
                leftPicker.title: qsTrId("rows")
                leftPicker.model: Array.from({ length: popup.maxGridSize.width }, (_, i) => i + 1)
                leftPicker.input.regex: /^([1-9]|10)$/
                rightPicker.title: qsTrId("columns")
                rightPicker.model: Array.from({ length: popup.maxGridSize.height }, (_, i) => i + 1)
                rightPicker.input.regex: /^([1-9]|10)$/
            }
        }

        LumoraControls.ButtonRow {
            objectName: "deleteRow"
            width: parent.width
            radius: ui.rounding
            status: ui.ds4.status.ATTENTION
            text: qsTrId("delete_layout")
            accessiblePrefix: popup.accessiblePrefix + "_delete_layout_button"
            visible: popup.isEditing
            onClicked: popup.confirmDelete()
        }
    }
}
