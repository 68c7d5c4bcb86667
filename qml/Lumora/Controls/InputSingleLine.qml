import QtQuick
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms

// The labelled single-line input: background, field with its label, underline, error line and an
// optional clickable icon at the right end. The text is checked when the field loses focus.
LumoraControl {
    id: inputSingleLine

    readonly property var anyText: /.*/
    property alias atomInput: atomInput
    property color color: atomInput.activeFocus ? ui.ds4.bg.high : ui.ds4.bg.highest
    property alias errorText: errorLine.text
    property bool hasValidationOnFocusLost: false
    property url iconSource: ""
    readonly property bool isEmpty: atomInput.text.trim() === ""
    readonly property bool isValid: errorText === ""
    property string labelText: ""
    property var lengthError: ""
    property int radius: 0
    property var regex
    property bool showCommentError: true
    property var validatorError: ""

    signal rightIconClicked

    // The first failing check wins; the text itself is never changed.
    function checkValid() {
        if (hasRegex())
            validator.regularExpression = regex
        const text = atomInput.text
        if (text.trim() === "" && atomInput.isRequired)
            errorText = qsTrId("field_cant_be_empty")
        else if (!atomInput.acceptableInput)
            errorText = validatorError !== "" ? validatorError : qsTrId("incorrect_value")
        else if (text.length > atomInput.maximumLength)
            errorText = lengthError !== "" ? lengthError : qsTrId("incorrect_value")
        else
            errorText = ""
        if (hasValidationOnFocusLost)
            validator.regularExpression = anyText
        return isValid
    }

    function hasRegex() {
        return regex !== undefined && regex !== null
    }

    __version__: 4.16
    width: parent ? parent.width : 0
    height: column.height + 24
    // The same height for a container that sizes its content (the picker's drop-down).
    implicitHeight: column.height + 24

    Accessible.name: accessiblePrefix + "_input_single_line_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.EditableText
    Accessible.checkable: visible && isEnabled
    Accessible.onPressAction: {
        if (Accessible.checkable)
            inputSingleLine.rightIconClicked()
    }

    // A binding on the field's text ends here: the text it had at creation stays.
    Component.onCompleted: atomInput.text = atomInput.text
    onRegexChanged: validator.regularExpression = hasRegex() ? regex : anyText

    Rectangle {
        id: background

        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: parent.height
        color: inputSingleLine.color
        radius: inputSingleLine.radius

        Column {
            id: column

            x: 16
            y: 12
            width: (iconArea.visible ? iconArea.x : background.width - 16) - x
            spacing: 4
            opacity: inputSingleLine.isEnabled ? 1 : ui.disabledOpacity

            LumoraAtoms.AtomInput {
                id: atomInput

                width: parent.width
                accessiblePrefix: inputSingleLine.accessiblePrefix + "_input_single_line"
                isEnabled: inputSingleLine.isEnabled
                isRequired: true
                label: inputSingleLine.labelText
                rightPadding: 2
                validator: RegularExpressionValidator {
                    id: validator

                    regularExpression: inputSingleLine.hasRegex() ? inputSingleLine.regex : inputSingleLine.anyText
                }
                onTextEdited: inputSingleLine.errorText = ""
                onActiveFocusChanged: {
                    const deferred = inputSingleLine.hasValidationOnFocusLost && inputSingleLine.hasRegex()
                    if (activeFocus) {
                        if (deferred)
                            validator.regularExpression = inputSingleLine.anyText
                        return
                    }
                    if (deferred)
                        validator.regularExpression = inputSingleLine.regex
                    inputSingleLine.checkValid()
                }
                Keys.onUpPressed: event => {
                    cursorPosition = 0
                    event.accepted = false
                }
                Keys.onDownPressed: event => {
                    cursorPosition = length
                    event.accepted = false
                }
            }

            Rectangle {
                width: atomInput.width
                height: 1
                color: {
                    if (!inputSingleLine.isValid)
                        return ui.ds3.figure.attention
                    if (atomInput.readOnly)
                        return ui.ds3.figure.disabled
                    if (inputSingleLine.isEnabled && !atomInput.activeFocus)
                        return ui.ds3.figure.disabled
                    return ui.ds3.figure.secondary
                }
            }

            Lumora.Text {
                id: errorLine

                width: atomInput.width
                aStyle: ui.ds4.text.body.SRegular
                color: ui.ds4.figure.attention
                visible: text !== "" && inputSingleLine.showCommentError
                accessiblePrefix: inputSingleLine.accessiblePrefix + "_input_single_line_error"
            }
        }

        Lumora.MouseArea {
            id: iconArea

            anchors.fill: undefined
            anchors.right: parent.right
            width: 56
            height: background.height
            isEnabled: inputSingleLine.isEnabled
            visible: rightIcon.visible && !atomInput.readOnly
            onClicked: inputSingleLine.rightIconClicked()
        }

        Lumora.Icon {
            id: rightIcon

            anchors.centerIn: iconArea
            source: inputSingleLine.iconSource
            iconSize: ui.ds4.iconSize.M
            color: ui.ds4.figure.interactive
            isEnabled: inputSingleLine.isEnabled
            visible: inputSingleLine.iconSource.toString() !== ""
            accessiblePrefix: inputSingleLine.accessiblePrefix + "_input_single_line"
        }
    }
}
