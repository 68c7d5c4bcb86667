import QtQuick
import QtTest
import LumoraTest
import Lumora as Lumora

// The design system's text: typography from one style token, accessibility, elision, wrapping and
// links.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 400

    Component {
        id: textComponent

        Lumora.Text {}
    }

    // The object that a clickable text's accessibility press clicks, found by its id in this scope.
    Item {
        id: clickableArea

        signal clicked(bool byAccessibility)
    }

    SignalSpy {
        id: clickSpy

        target: clickableArea
        signalName: "clicked"
    }

    TestCase {
        name: "Text"
        when: windowShown

        function create(properties) {
            const text = createTemporaryObject(textComponent, root, properties)
            verify(text !== null)
            return text
        }

        function test_defaults() {
            const text = create({ text: "Hello" })
            compare(text.aStyle, ui.ds4.text.body.MRegular)
            compare(text.accessiblePrefix, "")
            compare(text.enabled, true)
            compare(text.hasElide, false)
            compare(text.isClickable, false)
            compare(text.isEnabled, true)
            compare(text.color, Qt.color("#dbdbdb"))
            compare(text.elide, Text.ElideNone)
            compare(text.font.capitalization, Font.MixedCase)
            compare(text.font.family, "OrvoRoboto")
            compare(text.font.pixelSize, 14)
            compare(text.font.weight, 400)
            compare(text.lineHeight, 20)
            compare(text.lineHeightMode, Text.FixedHeight)
            compare(text.horizontalAlignment, Text.AlignLeft)
            compare(text.verticalAlignment, Text.AlignVCenter)
            compare(text.textFormat, Text.PlainText)
            compare(text.wrapMode, Text.WrapAtWordBoundaryOrAnywhere)
            compare(text.opacity, 1)
            compare(text.height, 20)
        }

        function test_style_data() {
            return [
                { tag: "body L bold", style: ui.ds4.text.body.LBold, size: 16, height: 24, weight: 500 },
                { tag: "title S", style: ui.ds4.text.title.SBold, size: 20, height: 28, weight: 500 },
                { tag: "body XS bold", style: ui.ds4.text.body.XSBold, size: 11, height: 16, weight: 700 },
            ]
        }

        function test_style(data) {
            const text = create({ text: "Styled", aStyle: data.style })
            compare(text.font.pixelSize, data.size)
            compare(text.lineHeight, data.height)
            compare(text.font.weight, data.weight)
            compare(text.height, data.height)
        }

        function test_uppercase_style_shows_capitals_without_changing_text() {
            const text = create({ text: "section", aStyle: ui.ds4.text.special.SectionCaps })
            compare(text.font.capitalization, Font.AllUppercase)
            compare(text.text, "section")
        }

        function test_enabled_is_read_only_and_isEnabled_dims() {
            const text = create({ text: "Dim", isEnabled: false })
            compare(text.opacity, 0.3)
            verify(text.visible)
            compare(text.enabled, true)
            let refused = false
            try {
                text.enabled = false
            } catch (error) {
                refused = true
            }
            verify(refused)
            compare(text.enabled, true)
        }

        function test_accessibility_data() {
            return [
                { tag: "with text", text: "Hi", prefix: "row", visible: true, name: "row_text", ignored: false },
                { tag: "empty prefix", text: "Hi", prefix: "", visible: true, name: "_text", ignored: false },
                { tag: "empty text", text: "", prefix: "row", visible: true, name: "row_text", ignored: true },
                { tag: "invisible", text: "Hi", prefix: "row", visible: false, name: "row_text", ignored: true },
            ]
        }

        function test_accessibility(data) {
            const text = create({ text: data.text, accessiblePrefix: data.prefix, visible: data.visible })
            compare(text.Accessible.name, data.name)
            compare(text.Accessible.role, Accessible.Paragraph)
            compare(text.Accessible.description, data.text)
            compare(text.Accessible.ignored, data.ignored)
        }

        function test_wraps_and_grows_by_line_height() {
            const text = create({ text: "one two three four five six seven eight nine ten", width: 60 })
            verify(text.lineCount > 1)
            compare(text.height, text.lineCount * 20)
            compare(text.truncated, false)
        }

        function test_elide() {
            const text = create({ text: "a long line that never fits", width: 40, hasElide: true, wrapMode: Text.NoWrap })
            compare(text.elide, Text.ElideRight)
            verify(text.truncated)
        }

        function test_link_activation_data() {
            return [
                { tag: "web link goes to the desktop", link: "https://example.org/help", opened: ["https://example.org/help"] },
                { tag: "plain web link", link: "http://example.org/", opened: ["http://example.org/"] },
                { tag: "mail address goes to the desktop", link: "mailto:support", opened: ["mailto:support"] },
                { tag: "anchor stays with the user", link: "#details", opened: [] },
                { tag: "local file is refused", link: "file:///etc/passwd", opened: [], refused: true },
                { tag: "other scheme is refused", link: "ssh://host/", opened: [], refused: true },
            ]
        }

        function test_link_activation(data) {
            TestUrlOpener.clear()
            if (data.refused)
                ignoreWarning("A link that is not a web or mail address was not opened")
            const text = create({ text: "<a href='" + data.link + "'>link</a>", textFormat: Text.StyledText })
            const activated = []
            text.linkActivated.connect(link => activated.push(link))
            mouseClick(text, 5, text.height / 2)
            compare(activated, [data.link])
            compare(TestUrlOpener.opened(), data.opened)
        }

        function test_accessibility_press_clicks_the_clickable_area() {
            clickSpy.clear()
            const text = create({ text: "Press", isClickable: false })
            text.Accessible.pressAction()
            compare(clickSpy.count, 0)
            text.isClickable = true
            text.Accessible.pressAction()
            compare(clickSpy.count, 1)
            compare(clickSpy.signalArguments[0][0], true)
        }

        function test_link_hover_loader_follows_the_hovered_link() {
            const text = create({ text: "<a href='https://example.org'>link</a>", textFormat: Text.StyledText })
            const loader = text.children[0]
            compare(loader.active, false)
            mouseMove(text, 5, text.height / 2)
            tryCompare(loader, "active", true)
            compare(loader.item.cursorShape, Qt.PointingHandCursor)
            compare(loader.item.acceptedButtons, Qt.NoButton)
            mouseMove(root, 390, 390)
            tryCompare(loader, "active", false)
        }
    }
}
