import QtQuick
import Lumora as Lumora
import Lumora.Components as LumoraComponents
import Lumora.Controls as LumoraControls

// A rounded notification card: texts at the left, an optional picture and a close cross at the
// right. It only draws and reports clicks; the host places it and decides how long it stays.
LumoraComponents.LumoraComponent {
    id: card

    // Redeclared: the fill behind the placeholder; the card's own fill is color.
    property color backgroundColor: ui.ds4.bg.high
    property color crossIconColor: ui.ds4.figure.contrast
    property url defaultImage: ""
    property url image: ""
    property bool isCrossIconHidden: false
    property url placeholder: ""
    property color placeholderColor: ui.ds4.figure.disabled
    property string subtitle: ""
    property color subtitleColor: ui.ds4.figure.contrast
    property string title: ""
    property color titleColor: {
        switch (status) {
        case ui.ds4.status.POSITIVE:
            return ui.ds4.figure.positiveContrast
        case ui.ds4.status.WARNING:
            return ui.ds4.figure.warningContrast
        case ui.ds4.status.ATTENTION:
            return ui.ds4.figure.attention
        default:
            return ui.ds4.figure.contrast
        }
    }

    readonly property bool isSlotReady: picture.isReady || placeholder.toString() !== ""

    signal crossButtonClicked()

    __version__: 4.16
    color: ui.ds4.figure.inverted
    radius: 8
    width: parent ? parent.width : 0
    height: Math.max(picture.height, texts.height) + 24

    LumoraControls.ButtonIcon {
        id: cross

        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        source: ui.icons.Cross.S
        color: card.crossIconColor
        visible: !card.isCrossIconHidden
        accessiblePrefix: card.accessiblePrefix + "_close"
        onClicked: card.crossButtonClicked()
    }

    Lumora.Image {
        id: picture

        anchors.right: cross.visible ? cross.left : parent.right
        anchors.rightMargin: cross.visible ? 12 : 16
        anchors.verticalCenter: parent.verticalCenter
        imageSize: ui.ds4.imageSize.S
        radius: 4
        source: card.image
        defaultSource: card.defaultImage
        placeholder: card.placeholder
        placeholderColor: card.placeholderColor
        backgroundColor: card.backgroundColor
        accessiblePrefix: card.accessiblePrefix
    }

    Column {
        id: texts

        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: card.isSlotReady ? picture.left : (cross.visible ? cross.left : parent.right)
        anchors.rightMargin: card.isSlotReady || cross.visible ? 12 : 16
        anchors.verticalCenter: parent.verticalCenter

        Lumora.Text {
            width: parent.width
            text: card.title
            textFormat: Text.PlainText
            aStyle: ui.ds4.text.body.MBold
            color: card.titleColor
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            // The natural height of up to three lines: a height bound to the content would cut
            // the elided text to its first line.
            height: implicitHeight
            visible: text !== ""
            accessiblePrefix: card.accessiblePrefix + "_title"
        }

        Lumora.Text {
            width: parent.width
            text: card.subtitle
            textFormat: Text.PlainText
            aStyle: ui.ds4.text.body.MRegular
            color: card.subtitleColor
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            // The natural height of up to three lines: a height bound to the content would cut
            // the elided text to its first line.
            height: implicitHeight
            visible: text !== ""
            accessiblePrefix: card.accessiblePrefix + "_subtitle"
        }
    }
}
