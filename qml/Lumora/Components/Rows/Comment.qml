import QtQuick
import Lumora as Lumora
import Lumora.Components as LumoraComponents

// A transparent note: an optional status icon, an optional title, the body and an optional link.
// Its content keeps full opacity when the row is disabled.
LumoraComponents.LumoraComponent {
    id: comment

    property url icon: ""
    property var linkClickedCallback: function (link) {}
    property string linkHref: ""
    property string linkText: ""
    readonly property var statusColor: status === ui.ds4.status.ATTENTION ? ui.ds4.figure.attention
                                                                           : ui.ds4.figure.secondary
    readonly property var statusColorTitle: status === ui.ds4.status.ATTENTION ? ui.ds4.figure.attention
                                                                                : ui.ds4.figure.base
    property string text: ""
    property var textFormat: Text.PlainText
    property string title: ""

    readonly property bool hasIcon: icon.toString() !== ""

    // The link's parts reach the markup escaped, so they can only ever be an href and a plain label.
    function escapeMarkup(value) {
        return String(value).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                            .replace(/"/g, "&quot;")
    }

    __version__: 4.17
    backgroundColor: ui.ds4.figure.transparent
    interactive: false
    width: parent && parent.width ? parent.width : 300
    height: visible ? texts.height + 8 : 0

    Lumora.Icon {
        id: iconItem

        anchors.left: parent.left
        anchors.top: parent.top
        anchors.topMargin: 6
        iconSize: ui.ds4.iconSize.S
        color: comment.statusColor
        source: comment.icon
        visible: comment.hasIcon
        accessiblePrefix: comment.accessiblePrefix + "_comment"
    }

    Column {
        id: texts

        anchors.left: comment.hasIcon ? iconItem.right : parent.left
        anchors.leftMargin: comment.hasIcon ? 8 : 0
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter

        Lumora.Text {
            width: texts.width - iconItem.width
            aStyle: ui.ds4.text.body.LBold
            color: comment.statusColorTitle
            text: comment.title
            visible: text !== ""
            accessiblePrefix: comment.accessiblePrefix + "_comment_title"
        }

        Lumora.Text {
            width: texts.width - iconItem.width
            color: comment.statusColor
            textFormat: comment.textFormat
            text: comment.text
            accessiblePrefix: comment.accessiblePrefix + "_comment"
        }

        Lumora.Text {
            width: texts.width - iconItem.width
            textFormat: Text.RichText
            text: `<a href="${comment.escapeMarkup(comment.linkHref)}"  style="text-decoration:none; color:${ui.ds4.figure.interactive}">${comment.escapeMarkup(comment.linkText)}</a>`
            visible: comment.linkHref !== "" && comment.linkText !== ""
            accessiblePrefix: comment.accessiblePrefix + "_comment_link"

            onLinkActivated: link => comment.linkClickedCallback(link)
        }
    }
}
