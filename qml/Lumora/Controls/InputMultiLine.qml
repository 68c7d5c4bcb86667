import QtQuick
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms

// The labelled multi-line input: background, text area with its label, underline and error line.
// The text is checked when the area loses focus; a pattern comes into force only then.
LumoraControl {
    id: inputMultiLine

    readonly property bool acceptableInput: matches(patternInForce, atom.text)
    property alias atomInputMultiLine: atom
    property alias errorText: errorLine.text
    readonly property bool isEmpty: atom.text.trim() === ""
    readonly property bool isValid: errorText === ""
    property var labelText
    // Null while no pattern is in force: at creation, and while the area has focus.
    property var patternInForce: null
    property var regex
    property var validatorError: ""

    function checkValid() {
        if (hasRegex())
            patternInForce = regex
        if (atom.text.trim() === "" && atom.required)
            errorText = qsTrId("field_cant_be_empty")
        else if (!acceptableInput)
            errorText = typeof validatorError === "string" && validatorError !== "" ? validatorError
                                                                                  : qsTrId("incorrect_value")
        else
            errorText = ""
        return isValid
    }

    function hasRegex() {
        return regex !== undefined && regex !== null
    }

    // The whole text must match, line breaks included.
    function matches(pattern, text) {
        if (pattern === null || pattern === undefined)
            return true
        const source = pattern instanceof RegExp ? pattern.source : String(pattern)
        const flags = pattern instanceof RegExp ? pattern.flags.replace("g", "").replace("y", "") : ""
        return new RegExp("^(?:" + source + ")$", flags).test(text)
    }

    __version__: 4.17
    width: parent ? parent.width : 0
    height: column.height + 24

    Accessible.name: accessiblePrefix + "_input_multi_line_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping
    Accessible.checkable: visible && isEnabled

    // A binding on the area's text ends here.
    Component.onCompleted: atom.text = atom.text

    Rectangle {
        anchors.fill: parent
        color: !atom.activeFocus || atom.readOnly ? ui.ds4.bg.highest : ui.ds4.bg.high
    }

    Column {
        id: column

        y: 12
        width: parent.width
        spacing: 4
        // Disabled, by the item tree or by the design-system state, it is dimmed and takes no typing.
        opacity: enabled && inputMultiLine.isEnabled ? 1 : ui.disabledOpacity

        LumoraAtoms.AtomInputMultiLine {
            id: atom

            x: 16
            width: parent.width - 32
            accessiblePrefix: inputMultiLine.accessiblePrefix + "_input_multi_line"
            isEnabled: inputMultiLine.isEnabled
            label: inputMultiLine.labelText ?? ""
            required: true
            onTextChanged: inputMultiLine.errorText = ""
            onActiveFocusChanged: {
                if (!inputMultiLine.hasRegex()) {
                    if (!activeFocus)
                        inputMultiLine.checkValid()
                    return
                }
                if (activeFocus) {
                    inputMultiLine.patternInForce = null
                } else {
                    inputMultiLine.patternInForce = inputMultiLine.regex
                    inputMultiLine.checkValid()
                }
            }
        }

        Rectangle {
            x: 16
            width: atom.width
            height: 1
            color: {
                if (!inputMultiLine.isValid)
                    return ui.ds4.figure.attention
                if (!column.enabled || !inputMultiLine.isEnabled || atom.activeFocus || atom.readOnly)
                    return ui.ds4.figure.secondary
                return ui.ds4.figure.disabled
            }
        }

        Lumora.Text {
            id: errorLine

            x: 16
            width: atom.width
            aStyle: ui.ds4.text.body.SRegular
            color: ui.ds4.figure.attention
            visible: text !== ""
            height: visible ? contentHeight : 0
            accessiblePrefix: inputMultiLine.accessiblePrefix + "_input_multi_line_error"
        }
    }
}
