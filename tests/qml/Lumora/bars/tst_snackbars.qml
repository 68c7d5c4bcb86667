import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Bars as LumoraBars
import "../support/helpers.js" as H

// Snack-bar cards and the call header: colours by status, heights, the text column's right edge,
// clicks and plain text.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 400

    Item {
        id: host

        width: 340
        height: 400
    }

    Component { id: plain; LumoraBars.Snackbar { accessiblePrefix: "s" } }
    Component { id: important; LumoraBars.SnackbarImportant { accessiblePrefix: "s" } }
    Component { id: callHeader; LumoraBars.SnackbarVideoCallHeader { width: 400; accessiblePrefix: "c" } }

    SignalSpy { id: crossSpy; signalName: "crossButtonClicked" }
    SignalSpy { id: clickSpy; signalName: "clicked" }
    SignalSpy { id: acceptedSpy; signalName: "accepted" }
    SignalSpy { id: declinedSpy; signalName: "declined" }

    TestCase {
        name: "Snackbars"
        when: windowShown

        function create(component, properties) {
            const card = createTemporaryObject(component, host, properties ?? {})
            verify(card !== null)
            crossSpy.clear()
            crossSpy.target = card
            clickSpy.clear()
            clickSpy.target = card
            return card
        }

        function test_title_colour_data() {
            const s = Lumora.Style.ds4.status
            const f = Lumora.Style.ds4.figure
            return [
                { tag: "plain DEFAULT", important: false, status: s.DEFAULT, color: f.contrast },
                { tag: "plain POSITIVE", important: false, status: s.POSITIVE, color: f.positiveContrast },
                { tag: "plain WARNING", important: false, status: s.WARNING, color: f.warningContrast },
                { tag: "plain ATTENTION", important: false, status: s.ATTENTION, color: f.attention },
                { tag: "plain other", important: false, status: s.INFO, color: f.contrast },
                { tag: "important DEFAULT", important: true, status: s.DEFAULT, color: f.contrast },
                { tag: "important POSITIVE", important: true, status: s.POSITIVE, color: f.contrast },
                { tag: "important WARNING", important: true, status: s.WARNING, color: f.contrast },
                { tag: "important ATTENTION", important: true, status: s.ATTENTION, color: f.attention },
            ]
        }

        function test_title_colour(data) {
            const card = create(data.important ? important : plain, { status: data.status, title: "T" })
            compare(H.byName(card, "s_title_text").color, data.color)
        }

        function test_defaults_data() {
            const f = Lumora.Style.ds4.figure
            const bg = Lumora.Style.ds4.bg
            return [
                { tag: "plain", important: false, fill: f.inverted, background: bg.high, cross: f.contrast,
                  placeholder: f.disabled, subtitle: f.contrast },
                { tag: "important", important: true, fill: f.contrast, background: f.base, cross: f.inverted,
                  placeholder: f.secondary, subtitle: f.inverted },
            ]
        }

        function test_defaults(data) {
            const card = create(data.important ? important : plain)
            compare(card.__version__, 4.16)
            compare(card.color, data.fill)
            compare(card.backgroundColor, data.background)
            compare(card.crossIconColor, data.cross)
            compare(card.placeholderColor, data.placeholder)
            compare(card.subtitleColor, data.subtitle)
            compare(card.radius, 8)
            compare(card.width, 340)
            compare(card.Accessible.name, "s_area")
        }

        function test_heights_data() {
            return [
                { tag: "empty", title: "", subtitle: "", height: 64 },
                { tag: "oneLineEach", title: "Title", subtitle: "Subtitle", height: 64 },
                { tag: "threeLinesEach", title: "many words ".repeat(40), subtitle: "more words ".repeat(40), height: 144 },
            ]
        }

        function test_heights(data) {
            const card = create(plain, { title: data.title, subtitle: data.subtitle })

            tryCompare(card, "height", data.height)
            if (data.title !== "")
                compare(H.byName(card, "s_title_text").lineCount, data.height === 144 ? 3 : 1)
        }

        function test_text_is_plain() {
            const card = create(plain, { title: "<b>x</b>", subtitle: "<i>y</i>" })
            compare(H.byName(card, "s_title_text").textFormat, Text.PlainText)
            compare(H.byName(card, "s_subtitle_text").textFormat, Text.PlainText)
        }

        function test_text_column_right_edge_data() {
            return [
                { tag: "cross", hidden: false, right: 340 - 16 - 24 - 12 },
                { tag: "noCross", hidden: true, right: 340 - 16 },
            ]
        }

        function test_text_column_right_edge(data) {
            const card = create(plain, { title: "T", isCrossIconHidden: data.hidden })
            const title = H.byName(card, "s_title_text")
            compare(H.leftIn(title, card), 16)
            compare(H.rightIn(title, card), data.right)
            compare(H.byName(card, "s_close_area").visible, !data.hidden)
        }

        function test_clicks() {
            const card = create(plain, { title: "T" })
            mouseClick(H.byName(card, "s_close_area"))
            compare(crossSpy.count, 1)
            compare(clickSpy.count, 0)
            mousePress(card, 30, 20)
            compare(card.opacity, 0.6)
            mouseRelease(card, 30, 20)
            compare(card.opacity, 1)
            compare(clickSpy.count, 1)
            compare(crossSpy.count, 1)
            verify(card.visible)
        }

        function test_call_header() {
            const header = createTemporaryObject(callHeader, root, { title: "Door", subtitle: "Calling" })
            acceptedSpy.clear()
            acceptedSpy.target = header
            declinedSpy.clear()
            declinedSpy.target = header
            tryCompare(header, "height", 96)
            const reject = H.byName(header, "c_reject_area")
            const accept = H.byName(header, "c_accept_area")
            compare(H.rightIn(accept, header), 400 - 16)
            compare(H.rightIn(reject, header), 400 - 16 - 64 - 16)
            compare(reject.buttonStatusColor, ui.ds4.figure.attention)
            compare(accept.buttonStatusColor, ui.ds4.special.disarmed)
            mouseClick(reject)
            compare(declinedSpy.count, 1)
            compare(acceptedSpy.count, 0)
            mouseClick(accept)
            compare(acceptedSpy.count, 1)
            compare(declinedSpy.count, 1)
            compare(H.byName(header, "c_title_text").textFormat, Text.PlainText)
        }
    }
}
