import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Objects as LumoraObjects
import Lumora.Components as LumoraComponents

// The bare multi-line field: wrapping text, an optional label line, a placeholder, a character limit
// and an optional small spinner in its corner.
TextArea {
    id: atomInputMultiLine

    property var __version__: 4.9
    property var accessiblePrefix: ""
    property bool hasSpinner: false
    property bool isEnabled: true
    property string label: ""
    property alias labelItem: labelText
    property int maximumLength: 0
    property bool required: false

    enabled: isEnabled
    color: isEnabled ? ui.ds4.figure.base : ui.ds4.figure.disabled
    placeholderTextColor: ui.ds4.figure.disabled
    selectionColor: ui.ds4.figure.interactive
    selectByMouse: true
    font.family: roboto.name
    font.pixelSize: 16
    topPadding: 0
    leftPadding: 0
    rightPadding: 0
    bottomPadding: labelText.visible ? 2.5 : 0
    verticalAlignment: labelText.visible ? TextEdit.AlignBottom : TextEdit.AlignVCenter
    wrapMode: TextEdit.Wrap
    // Text from outside never turns into markup.
    textFormat: TextEdit.PlainText
    width: 300
    height: contentHeight + labelText.height + 5
    background: Item {}
    cursorDelegate: Lumora.Cursor {}

    Accessible.name: accessiblePrefix + "_multiline_field"
    Accessible.ignored: !visible
    Accessible.role: Accessible.EditableText
    Accessible.editable: visible && enabled
    Accessible.description: text

    // What goes over the limit is taken out just before the cursor, so a character typed at the
    // limit disappears again and a paste keeps only what still fits. An excess longer than the text
    // before the cursor (a text set from outside, a lowered limit) is cut from the end.
    onTextChanged: {
        if (maximumLength === 0 || text.length <= maximumLength)
            return
        const excess = text.length - maximumLength
        const cursor = cursorPosition
        if (excess <= cursor) {
            text = text.substring(0, cursor - excess) + text.substring(cursor)
            cursorPosition = cursor - excess
        } else {
            text = text.substring(0, maximumLength)
        }
    }

    Lumora.Text {
        id: labelText

        anchors.top: parent.top
        width: parent.width
        color: ui.ds4.figure.secondary
        text: atomInputMultiLine.label
        visible: atomInputMultiLine.label !== ""
        height: visible ? contentHeight : 0
        accessiblePrefix: atomInputMultiLine.accessiblePrefix + "_label"
    }

    Lumora.Spinner {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 4
        anchors.right: parent.right
        anchors.rightMargin: 4
        size: ui.ds4.spinnerSize.S
        visible: atomInputMultiLine.hasSpinner
        accessiblePrefix: atomInputMultiLine.accessiblePrefix
    }
}
