import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Objects as LumoraObjects
import Lumora.Components as LumoraComponents

// The bare single-line field: its text, an optional label line above it, a placeholder and the
// design system's cursor. No background, no underline, no error line: the input controls add them.
TextField {
    id: atomInput

    property var __version__: 4.9
    property var accessiblePrefix: ""
    property bool isEnabled: true
    // Blocks cut and copy; masking the text is the echo mode's business.
    property bool isPassword: false
    property bool isRequired: false
    property string label: ""
    property string placeholderTextValue: ""

    enabled: isEnabled
    color: isEnabled ? ui.ds4.figure.base : ui.ds4.figure.disabled
    placeholderText: placeholderTextValue
    placeholderTextColor: ui.ds4.figure.disabled
    selectionColor: ui.ds4.figure.interactive
    selectByMouse: true
    focusPolicy: Qt.ClickFocus
    font.family: roboto.name
    font.pixelSize: 16
    topPadding: 0
    bottomPadding: 0
    leftPadding: 0
    rightPadding: 0
    verticalAlignment: labelItem.visible ? TextInput.AlignBottom : TextInput.AlignVCenter
    width: 300
    height: 24 + labelItem.height
    background: Item {}
    cursorDelegate: Lumora.Cursor {}

    Accessible.name: accessiblePrefix + "_field"
    Accessible.ignored: !visible
    Accessible.role: Accessible.EditableText
    Accessible.editable: visible && enabled
    Accessible.description: isPassword ? "" : text

    // A field created with a long text shows its beginning.
    Component.onCompleted: cursorPosition = 0
    Keys.onPressed: event => {
        if (isPassword && (event.modifiers & Qt.ControlModifier) && (event.key === Qt.Key_X || event.key === Qt.Key_C))
            event.accepted = true
    }
    onAccepted: focus = false
    onActiveFocusChanged: {
        if (!activeFocus)
            ensureVisible(0)
    }

    Lumora.Text {
        id: labelItem

        anchors.top: parent.top
        width: parent.width
        aStyle: ui.ds4.text.body.LRegular
        color: ui.ds4.figure.secondary
        text: atomInput.label
        visible: atomInput.label !== ""
        height: visible ? contentHeight : 0
        accessiblePrefix: atomInput.accessiblePrefix + "_label"
    }
}
