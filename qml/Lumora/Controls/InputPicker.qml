import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Effects
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows

// One value of a list, chosen by typing or by picking a row: a single-line input over a drop-down
// list. Typing highlights the first value that begins with the text; leaving the field snaps the
// text to a value of the list or back to the chosen one.
LumoraControl {
    id: inputPicker

    // The model the rules last saw; while the drop-down holds another one, a model switch is under
    // way and its own moves of the index are left to the model rule.
    property string knownModel: ""
    // The model given at creation is no replacement.
    property bool completed: false
    property int currentIndex: -1
    property int customHighlightedIndex: inputPickerComboBox.highlightedIndex
    readonly property real delegateHeight: 40
    readonly property alias input: input
    readonly property alias inputPickerComboBox: inputPickerComboBox
    property var model: []
    property string notIncludedErrorText: ""
    // Callbacks a user may replace; the defaults are the picker's own rules.
    property var onInputActiveFocusChanged: function () {
        focusRule()
    }
    property var onInputTextChanged: function () {
        typingRule()
    }
    property var onPickerActivated: function () {
        activationRule()
    }
    readonly property alias popup: popup
    property int sheetActionWidth: Math.max(width, 200)
    property string suffix: ""
    property string text: ""
    property string title: ""

    function valueText(index) {
        return inputPickerComboBox.textAt(index)
    }

    function modelValue(index) {
        return Array.isArray(model) ? model[index] : valueText(index)
    }

    function fieldText() {
        return input.atomInput.text
    }

    function setFieldText(text) {
        input.atomInput.text = text
    }

    function scrollToIndex(bestMatch) {
        customHighlightedIndex = bestMatch
        const target = delegateHeight * bestMatch
        scrollBar.scrollAnimation.stop()
        scrollBar.scrollTo(target)
    }

    function typingRule() {
        const bestMatch = inputPickerComboBox.find(fieldText(), Qt.MatchStartsWith)
        if (bestMatch === -1)
            input.errorText = notIncludedErrorText
        scrollToIndex(bestMatch)
    }

    // A text that only begins a value is not chosen: it goes back to the chosen value.
    function focusRule() {
        input.errorText = ""
        if (input.atomInput.activeFocus) {
            popup.open()
            return
        }
        const text = fieldText()
        const bestMatch = inputPickerComboBox.find(text, Qt.MatchStartsWith)
        // Compared with conversion: the text 10 equals the number 10.
        if (bestMatch !== -1 && text == modelValue(bestMatch)) {
            customHighlightedIndex = bestMatch
            inputPickerComboBox.currentIndex = bestMatch
            return
        }
        if (inputPickerComboBox.currentIndex === -1) {
            setFieldText("")
            return
        }
        setFieldText(valueText(inputPickerComboBox.currentIndex))
    }

    function activationRule() {
        if (customHighlightedIndex !== -1) {
            inputPickerComboBox.currentIndex = customHighlightedIndex
            setFieldText(valueText(customHighlightedIndex))
            return
        }
        if (inputPickerComboBox.currentIndex === -1) {
            setFieldText("")
            return
        }
        setFieldText(valueText(inputPickerComboBox.currentIndex))
    }

    // The drop-down moves its index on its own after a model change; such a move is undone.
    function currentIndexRule() {
        if (completed && JSON.stringify(inputPickerComboBox.model) !== knownModel)
            return
        const index = inputPickerComboBox.currentIndex
        if (index === -1)
            return
        if (customHighlightedIndex !== -1 && customHighlightedIndex !== index) {
            customHighlightedIndex = currentIndex
            inputPickerComboBox.currentIndex = currentIndex
            setFieldText(valueText(currentIndex))
            return
        }
        currentIndex = index
        customHighlightedIndex = index
        setFieldText(valueText(index))
    }

    // The field's text stays chosen when the new model holds it as an identical entry, else the
    // first value is chosen; an empty model leaves nothing chosen, and so does every later model
    // until the user picks. Values are read from the new model: the drop-down may not have it yet.
    function modelRule() {
        if (!completed)
            return
        knownModel = JSON.stringify(model)
        // Nothing chosen: the drop-down's own pick of its first value is undone, and its index
        // follows the picker's again.
        if (currentIndex === -1) {
            if (inputPickerComboBox.currentIndex !== -1)
                inputPickerComboBox.currentIndex = Qt.binding(() => inputPicker.currentIndex)
            return
        }
        const text = fieldText()
        const values = Array.isArray(model) ? model : []
        const found = values.findIndex(value => value === text)
        const index = found !== -1 ? found : (values.length > 0 ? 0 : -1)
        currentIndex = index
        customHighlightedIndex = index
        inputPickerComboBox.currentIndex = index
        setFieldText(index !== -1 ? String(values[index]) : "")
    }

    __version__: 4.16
    width: parent ? parent.width : 0
    height: inputPickerComboBox.height

    // An index given from outside, as a popup's load gives it after the user's own pick, is shown:
    // a pick assigns the drop-down's index and so ends its binding to this one.
    onCurrentIndexChanged: {
        if (!completed || inputPickerComboBox.currentIndex === currentIndex)
            return
        customHighlightedIndex = currentIndex
        inputPickerComboBox.currentIndex = currentIndex
        setFieldText(currentIndex !== -1 ? valueText(currentIndex) : "")
    }
    // A picker disabled while in use lets go of its list and of the keyboard.
    onIsEnabledChanged: {
        if (isEnabled)
            return
        popup.close()
        input.atomInput.focus = false
    }

    Accessible.name: accessiblePrefix + "_input_picker_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.EditableText
    Accessible.checkable: visible && isEnabled
    Accessible.onPressAction: {
        if (Accessible.checkable)
            inputPicker.onPickerActivated()
    }

    // An index given at creation shows its value; the field's own text binding has run by now.
    Component.onCompleted: {
        knownModel = JSON.stringify(model)
        completed = true
        if (inputPickerComboBox.currentIndex !== -1)
            setFieldText(valueText(inputPickerComboBox.currentIndex))
    }

    Controls.ComboBox {
        id: inputPickerComboBox

        editable: true
        enabled: inputPicker.isEnabled
        currentIndex: inputPicker.currentIndex
        model: inputPicker.model
        width: inputPicker.width
        height: input.implicitHeight
        padding: 0
        leftPadding: 0
        rightPadding: 0
        topPadding: 0
        bottomPadding: 0
        indicator: Item {}
        background: Item {}
        onActivated: inputPicker.onPickerActivated()
        onCurrentIndexChanged: inputPicker.currentIndexRule()
        // After the drop-down has moved its index for the new model, not before.
        onModelChanged: inputPicker.modelRule()

        contentItem: InputSingleLine {
            id: input

            accessiblePrefix: inputPicker.accessiblePrefix + "_picker"
            isEnabled: inputPicker.isEnabled
            color: atomInput.activeFocus || popup.visible ? ui.ds4.bg.high : ui.ds4.bg.highest
            atomInput.label: inputPicker.title
            atomInput.text: inputPicker.text
        }

        delegate: Controls.ItemDelegate {
            id: itemDelegate

            required property int index
            required property var modelData
            readonly property color rowColor: index === inputPicker.customHighlightedIndex ? ui.ds4.bg.high
                                                                                           : ui.ds4.bg.highest

            width: inputPicker.sheetActionWidth
            height: inputPicker.delegateHeight
            padding: 0

            background: Rectangle {
                color: itemDelegate.rowColor
                Accessible.name: inputPicker.accessiblePrefix + "_delegate" + "_" + itemDelegate.index
                Accessible.ignored: !visible
                Accessible.role: Accessible.Section

                Lumora.MouseArea {
                    acceptedButtons: Qt.NoButton
                    onEntered: inputPicker.customHighlightedIndex = itemDelegate.index
                }
            }

            contentItem: LumoraRows.SettingsSingleSelectionSmall {
                accessiblePrefix: inputPicker.accessiblePrefix + "_option_" + itemDelegate.index
                backgroundColor: itemDelegate.rowColor
                interactive: false
                isSelected: itemDelegate.index === inputPickerComboBox.currentIndex
                text: inputPicker.suffix !== "" ? itemDelegate.modelData + inputPicker.suffix
                                                : String(itemDelegate.modelData)
            }
        }

        popup: Controls.Popup {
            id: popup

            y: inputPicker.height + 1
            width: inputPicker.sheetActionWidth
            padding: 0
            height: visible ? Math.min(contentList.implicitHeight, inputPicker.delegateHeight * 7.5) : 0
            onAboutToShow: {
                const match = inputPickerComboBox.find(inputPicker.fieldText(), Qt.MatchStartsWith)
                if (match !== -1)
                    contentList.positionViewAtIndex(match, ListView.Beginning)
            }
            // Closing the list always ends the editing; a disabled picker takes no focus.
            onAboutToHide: {
                if (inputPicker.isEnabled)
                    input.forceActiveFocus()
            }

            background: Rectangle {
                id: bgRectangle

                color: ui.ds4.bg.high
                radius: 12
                width: inputPicker.sheetActionWidth
                height: contentList.height

                Rectangle {
                    id: back

                    anchors.fill: parent
                    color: ui.ds4.bg.base
                    radius: 12
                }

                MultiEffect {
                    anchors.fill: back
                    source: back
                    shadowEnabled: true
                    shadowBlur: 1.0
                    shadowColor: "black"
                    shadowVerticalOffset: 1
                }

                Rectangle {
                    id: roundedMask

                    width: contentList.width
                    height: contentList.height
                    radius: ui.rounding
                    visible: false
                    layer.enabled: true
                }
            }

            contentItem: ListView {
                id: contentList

                model: popup.visible ? inputPickerComboBox.delegateModel : null
                currentIndex: inputPicker.customHighlightedIndex
                implicitHeight: contentHeight
                width: inputPicker.sheetActionWidth
                spacing: 1
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Accessible.name: inputPicker.accessiblePrefix + "_input_picker_popup_area"
                Accessible.ignored: !visible
                Accessible.role: Accessible.Section
                layer.enabled: true
                layer.effect: MultiEffect {
                    id: colorOverlay

                    maskEnabled: true
                    maskSource: roundedMask
                }

                Controls.ScrollBar.vertical: Lumora.ScrollBar {
                    id: scrollBar

                    hasPadding: true
                    visible: true
                }
            }
        }
    }

    Connections {
        target: input.atomInput

        function onActiveFocusChanged() {
            inputPicker.onInputActiveFocusChanged()
        }

        function onTextEdited() {
            inputPicker.onInputTextChanged()
        }
    }
}
