import QtQuick
import Lumora as Lumora
import "link_rule.js" as LinkRule

// The design system's text as the desktop application's plug-in gives it: the typography of one
// text-style token, and an action run by a click while the text is clickable. Reads `ui` and
// `roboto` from the context in which it is created.
Text {
    id: text

    property var aStyle: ui.ds4.text.body.mRegular
    property var accessiblePrefix: ""
    property var action: function () {}
    // Constant: the disabled look goes through isEnabled, so a dimmed text stays interactive.
    readonly property bool enabled: true
    property bool hasElide: false
    property bool isClickable: false
    property bool isEnabled: true

    color: ui.ds4.figure.base
    elide: hasElide ? Text.ElideRight : Text.ElideNone
    font.capitalization: aStyle.uppercase === true ? Font.AllUppercase : Font.MixedCase
    font.family: roboto.name
    font.pixelSize: aStyle.size
    font.weight: aStyle.weight
    height: contentHeight
    horizontalAlignment: Text.AlignLeft
    lineHeight: aStyle.height
    lineHeightMode: Text.FixedHeight
    opacity: isEnabled ? 1 : ui.disabledOpacity
    textFormat: Text.PlainText
    verticalAlignment: Text.AlignVCenter
    wrapMode: Text.WrapAtWordBoundaryOrAnywhere

    Accessible.name: accessiblePrefix + "_text"
    Accessible.role: Accessible.Paragraph
    Accessible.description: text.text
    Accessible.ignored: text.text === "" || !text.visible
    Accessible.onPressAction: {
        if (isClickable)
            clickableArea.clicked(null)
    }

    onLinkActivated: link => LinkRule.open(link)

    Lumora.MouseArea {
        id: infoArea

        acceptedButtons: Qt.NoButton
        visible: text.hoveredLink !== ""
    }

    Lumora.MouseArea {
        id: clickableArea

        visible: text.isClickable
        onClicked: text.action()
    }
}
