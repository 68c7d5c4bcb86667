import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import "../support/helpers.js" as H

// Comment rows: layout, heights, status colours, the link line and its callback.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular
    property var links: []

    width: 400
    height: 400

    Component { id: comment; LumoraRows.Comment {} }
    Component { id: important; LumoraRows.CommentImportant {} }

    Component {
        id: linked

        LumoraRows.Comment {
            linkClickedCallback: link => root.links.push(link)
        }
    }

    Item {
        id: host

        width: 300
        height: 400
    }

    Item {
        id: zeroWide

        width: 0
        height: 100
    }

    TestCase {
        name: "CommentRows"
        when: windowShown

        function create(component, properties, parentItem) {
            const row = createTemporaryObject(component, parentItem ?? host, properties ?? {})
            verify(row !== null)
            return row
        }

        function test_comment_text_only() {
            const row = create(comment, { text: "Up to 30 minutes", accessiblePrefix: "c" })
            const body = H.byName(row, "c_comment_text")
            compare(row.__version__, 4.17)
            compare(row.interactive, false)
            compare(row.color, Qt.color("#00000000"))
            compare(H.leftIn(body, row), 0)
            compare(body.width, 300 - 16)
            compare(body.color, Qt.color(ui.ds4.figure.secondary))
            compare(row.height, body.height + 8)
            verify(!H.byName(row, "c_comment_title_text").visible)
            verify(!H.byName(row, "c_comment_link_text").visible)
        }

        function test_comment_icon_and_title() {
            const row = create(comment, { text: "b", title: "T", icon: ui.icons.Check.M, accessiblePrefix: "c" })
            const body = H.byName(row, "c_comment_text")
            const title = H.byName(row, "c_comment_title_text")
            compare(H.leftIn(body, row), 24)
            compare(title.font.pixelSize, 16)
            compare(row.height, 24 + 20 + 8)
        }

        function test_comment_hidden_and_zero_width() {
            const row = create(comment, { text: "b" })
            row.visible = false
            compare(row.height, 0)
            const wide = create(comment, { text: "b" }, zeroWide)
            compare(wide.width, 300)
        }

        // The defaults of a bare row, also without a parent.
        function test_comment_defaults() {
            failOnWarning(/TypeError/)
            const row = createTemporaryObject(comment, null)
            verify(row !== null)
            compare(row.width, 300)
            compare(row.icon, "")
            compare(row.linkHref, "")
            compare(row.linkText, "")
            compare(row.text, "")
            compare(row.title, "")
            compare(row.textFormat, Text.PlainText)
            compare(row.status, ui.ds4.status.DEFAULT)
            verify(Qt.colorEqual(row.statusColor, ui.ds4.figure.secondary))
            verify(Qt.colorEqual(row.statusColorTitle, ui.ds4.figure.base))
            verify(Qt.colorEqual(row.color, ui.ds4.figure.transparent))
            compare(row.linkClickedCallback("#x"), undefined)
        }

        function test_comment_status_data() {
            const s = Lumora.Style.ds4.status
            const f = Lumora.Style.ds4.figure
            return [
                { tag: "default", status: s.DEFAULT, body: f.secondary, title: f.base },
                { tag: "attention", status: s.ATTENTION, body: f.attention, title: f.attention },
                { tag: "warning", status: s.WARNING, body: f.secondary, title: f.base },
                { tag: "undefined", status: undefined, body: f.secondary, title: f.base },
            ]
        }

        function test_comment_status(data) {
            const row = create(comment, { text: "b", title: "t", icon: ui.icons.Check.M, status: data.status, accessiblePrefix: "c" })
            compare(row.statusColor, data.body)
            compare(row.statusColorTitle, data.title)
            compare(H.byName(row, "c_comment_icon").color, Qt.color(data.body))
        }

        function test_link_line_needs_both_data() {
            return [
                { tag: "both", href: "#", text: "Read", shown: true },
                { tag: "href only", href: "#", text: "", shown: false },
                { tag: "text only", href: "", text: "Read", shown: false },
            ]
        }

        function test_link_line_needs_both(data) {
            const row = create(comment, { text: "b", linkHref: data.href, linkText: data.text, accessiblePrefix: "c" })
            compare(H.byName(row, "c_comment_link_text").visible, data.shown)
        }

        function test_link_markup() {
            const row = create(comment, { linkHref: "#copy", linkText: "Copy", accessiblePrefix: "c" })
            const link = H.byName(row, "c_comment_link_text")
            compare(link.textFormat, Text.RichText)
            compare(link.text, '<a href="#copy"  style="text-decoration:none; color:#5ae4af">Copy</a>')
        }

        function test_link_markup_keeps_outside_text_plain() {
            const row = create(comment, { linkHref: '#" onclick="x', linkText: "<b>bold</b>", accessiblePrefix: "c" })
            const link = H.byName(row, "c_comment_link_text")
            compare(link.text, '<a href="#&quot; onclick=&quot;x"  style="text-decoration:none; color:#5ae4af">&lt;b&gt;bold&lt;/b&gt;</a>')
        }

        function test_link_activation_data() {
            return [
                { tag: "action link", href: "#" },
                { tag: "copy link", href: "#support@example.org" },
            ]
        }

        function test_link_activation(data) {
            root.links = []
            const row = create(linked, { linkHref: data.href, linkText: "Link", accessiblePrefix: "c" })
            const link = H.byName(row, "c_comment_link_text")
            link.linkActivated(data.href)
            compare(root.links, [data.href])
        }

        function test_comment_not_dimmed() {
            const row = create(comment, { text: "b", isEnabled: false, accessiblePrefix: "c" })
            compare(H.byName(row, "c_comment_text").opacity, 1)
        }

        function test_important_heights_data() {
            return [
                { tag: "subtitle only", title: "", subtitle: "s", height: 54 },
                { tag: "title and subtitle", title: "t", subtitle: "s", height: 68 },
            ]
        }

        function test_important_heights(data) {
            const row = create(important, { title: data.title, subtitle: data.subtitle })
            compare(row.height, data.height)
            compare(row.__version__, 4.8)
            compare(row.color, Qt.color(ui.ds4.bg.high))
        }

        function test_important_layout_and_status_data() {
            const s = Lumora.Style.ds4.status
            const f = Lumora.Style.ds4.figure
            return [
                { tag: "default", status: s.DEFAULT, color: f.secondary },
                { tag: "attention", status: s.ATTENTION, color: f.attention },
                { tag: "warning", status: s.WARNING, color: f.warningContrast },
                { tag: "positive", status: s.POSITIVE, color: f.secondary },
            ]
        }

        function test_important_layout_and_status(data) {
            const row = create(important, { title: "t", subtitle: "s", status: data.status, accessiblePrefix: "i" })
            const title = H.byName(row, "i_comment_important_title_text")
            compare(H.leftIn(title, row), 16)
            row.icon = ui.icons.Check.M
            compare(H.leftIn(title, row), 56)
            const icon = H.byName(row, "i_comment_important_icon")
            compare(icon.color, Qt.color(data.color))
            compare(title.color, Qt.color(ui.ds4.figure.base))
            row.isEnabled = false
            compare(icon.opacity, ui.disabledOpacity)
            compare(title.opacity, ui.disabledOpacity)
        }
    }
}
