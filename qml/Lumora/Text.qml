import QtQuick
import Lumora as Lumora
import "link_rule.js" as LinkRule

// The design system's text: its whole typography comes from one text-style token. Reads `ui` and
// `roboto` from the document that creates it.
Text {
    id: text

    property var aStyle: ui.ds4.text.body.MRegular
    property var accessiblePrefix: ""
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
            clickableArea.clicked(true)
    }

    onHoveredLinkChanged: linkHoverLoader.active = hoveredLink !== ""
    onLinkActivated: link => LinkRule.open(link)

    Loader {
        id: linkHoverLoader

        anchors.fill: parent
        active: false
        sourceComponent: Lumora.MouseArea {
            visible: true
            acceptedButtons: Qt.NoButton
        }
    }
}
