import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import "../support/helpers.js" as H

// The text-rect and mini buttons: sizes, colours by status and style, feedback, clicks.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 400

    Component { id: textRect; LumoraControls.ButtonTextRect {} }
    Component { id: mini; LumoraControls.ButtonMini {} }

    Item {
        id: host

        width: 300
        height: 300
    }

    SignalSpy { id: clickedSpy; signalName: "clicked" }
    SignalSpy { id: rightSpy; signalName: "rightClicked" }

    TestCase {
        name: "SmallButtons"
        when: windowShown

        function create(component, properties) {
            const control = createTemporaryObject(component, host, properties ?? {})
            verify(control !== null)
            clickedSpy.clear()
            clickedSpy.target = control
            rightSpy.clear()
            rightSpy.target = component === mini ? control : null
            return control
        }

        function test_text_rect_widths_data() {
            return [
                { tag: "empty", text: "", icon: "", width: 32 },
                { tag: "icon only", text: "", icon: "qrc:/qt/qml/Lumora/graphics/icons/Check-S.svg", width: 56 },
            ]
        }

        function test_text_rect_widths(data) {
            const control = create(textRect, { text: data.text, icon: data.icon })
            compare(control.width, data.width)
            compare(control.height, 36)
            compare(control.__version__, 4.15)
        }

        function test_text_rect_width_follows_text() {
            const control = create(textRect, { text: "Export", accessiblePrefix: "b" })
            const label = H.byName(control, "b_button_text")
            verify(label.width > 0)
            compare(control.width, label.width + 32)
            control.icon = ui.icons.Check.S
            compare(control.width, label.width + 32 + 24)
            control.isLoading = true
            compare(control.width, label.width + 32)
        }

        function test_text_rect_status_data() {
            const s = Lumora.Style.ds4.status
            const f = Lumora.Style.ds4.figure
            const sp = Lumora.Style.ds4.special
            return [
                { tag: "default", status: s.DEFAULT, color: f.interactive },
                { tag: "secondary", status: s.SECONDARY, color: f.base },
                { tag: "warning", status: s.WARNING, color: f.warningContrast },
                { tag: "attention", status: s.ATTENTION, color: f.attention },
                { tag: "not important", status: s.NOT_IMPORTANT, color: f.secondary },
                { tag: "night mode", status: s.SPECIAL_NIGHT_MODE, color: sp.nightMode },
                { tag: "disarmed", status: s.SPECIAL_DISARMED, color: sp.disarmed },
                { tag: "white", status: s.SPECIAL_WHITE, color: sp.white },
                { tag: "armed", status: s.SPECIAL_ARMED, color: sp.armed },
                { tag: "positive", status: s.POSITIVE, color: f.interactive },
                { tag: "undefined", status: undefined, color: f.interactive },
            ]
        }

        function test_text_rect_status(data) {
            const control = create(textRect, { text: "Speed", icon: ui.icons.Check.S, status: data.status, accessiblePrefix: "b" })
            compare(control.statusColor, Qt.color(data.color))
            compare(H.byName(control, "b_button_text").color, Qt.color(data.color))
            compare(H.byName(control, "b_button_icon").color, Qt.color(data.color))
        }

        function test_text_rect_icon_side() {
            const control = create(textRect, { text: "Filter", icon: ui.icons.Check.S, accessiblePrefix: "b" })
            const icon = H.byName(control, "b_button_icon")
            const label = H.byName(control, "b_button_text")
            tryVerify(() => H.leftIn(icon, control) < H.leftIn(label, control))
            control.isIconLeft = false
            tryVerify(() => H.leftIn(icon, control) > H.leftIn(label, control), 1000,
                      "icon " + H.leftIn(icon, control) + " label " + H.leftIn(label, control) + " " + icon.parent.layoutDirection)
        }

        function test_text_rect_narrowed_elides() {
            const control = create(textRect, { text: "A rather long menu entry", icon: ui.icons.Check.S, accessiblePrefix: "b" })
            control.width = 100
            const label = H.byName(control, "b_button_text")
            compare(label.width, 100 - 32 - 24)
            verify(label.truncated)
            compare(H.byName(control, "b_button_icon").width, 16)
        }

        function test_text_rect_click_press_and_disabled() {
            const control = create(textRect, { text: "Export", accessiblePrefix: "b" })
            const content = H.byName(control, "b")
            mousePress(control)
            compare(content.opacity, ui.hoveredOpacity)
            mouseRelease(control)
            compare(clickedSpy.count, 1)
            compare(content.opacity, 1)
            control.isEnabled = false
            compare(content.opacity, ui.disabledOpacity)
            mouseClick(control)
            compare(clickedSpy.count, 1)
            compare(content.Accessible.checkable, false)
        }

        function test_mini_style_data() {
            const b = Lumora.Style.ds4.buttonMini
            return [
                { tag: "search", style: b.search, color: b.search.color, icon: b.search.icon },
                { tag: "cross", style: b.cross, color: b.cross.color, icon: b.cross.icon },
                { tag: "none", style: undefined, color: Lumora.Style.ds4.figure.interactive, icon: "" },
            ]
        }

        function test_mini_style(data) {
            const control = create(mini, { style: data.style, accessiblePrefix: "m" })
            const pill = H.byName(control, "m_button_mini_area")
            const icon = H.byName(control, "m_button_mini_icon")
            compare(control.width, 51)
            compare(control.height, 30)
            compare(control.__version__, 4.14)
            compare(pill.radius, 15)
            compare(pill.color, Qt.color(data.color))
            compare(icon.source, data.icon)
            compare(icon.color, Qt.color(ui.ds4.figure.inverted))
        }

        function test_mini_feedback_and_clicks() {
            const control = create(mini, { style: ui.ds4.buttonMini.download, accessiblePrefix: "m" })
            const pill = H.byName(control, "m_button_mini_area")
            mouseMove(control, 25, 15)
            compare(control.isHovered, true)
            compare(pill.opacity, 0.6)
            mousePress(control, 25, 15)
            compare(pill.opacity, 0.3)
            mouseRelease(control, 25, 15)
            compare(clickedSpy.count, 1)
            verify(control.activeFocus)
            control.focus = false
            mouseClick(control, 25, 15, Qt.RightButton)
            compare(rightSpy.count, 1)
            compare(clickedSpy.count, 1)
            verify(!control.activeFocus)
            control.isEnabled = false
            compare(pill.opacity, ui.disabledOpacity)
            mouseClick(control, 25, 15)
            compare(clickedSpy.count, 1)
            mouseMove(root, 390, 390)
        }

        function test_accessible_presses() {
            const button = create(textRect, { text: "Export", accessiblePrefix: "b" })
            const content = H.byName(button, "b")
            compare(content.Accessible.role, Accessible.Button)
            content.Accessible.pressAction()
            compare(clickedSpy.count, 1)
            const control = create(mini, { style: ui.ds4.buttonMini.copy, accessiblePrefix: "m" })
            const pill = H.byName(control, "m_button_mini_area")
            compare(pill.Accessible.description, String(ui.ds4.buttonMini.copy.icon))
            pill.Accessible.pressAction()
            compare(clickedSpy.count, 1)
            verify(!control.activeFocus)
            control.isEnabled = false
            pill.Accessible.pressAction()
            compare(clickedSpy.count, 1)
        }

        // While loading neither button takes a click, by the mouse or by accessibility.
        function test_loading_takes_no_press_data() {
            return [
                { tag: "text rect", component: textRect, props: { text: "Export" }, name: "b" },
                { tag: "mini", component: mini, props: { style: ui.ds4.buttonMini.copy }, name: "b_button_mini_area" }
            ]
        }

        function test_loading_takes_no_press(data) {
            const control = create(data.component, Object.assign({ accessiblePrefix: "b", isLoading: true }, data.props))
            const face = H.byName(control, data.name)
            mouseClick(control)
            face.Accessible.pressAction()
            compare(clickedSpy.count, 0)
            compare(face.Accessible.checkable, false)
            control.isLoading = false
            face.Accessible.pressAction()
            compare(clickedSpy.count, 1)
        }

        function test_mini_loading() {
            const control = create(mini, { style: ui.ds4.buttonMini.cross, isLoading: true, accessiblePrefix: "m" })
            const pill = H.byName(control, "m_button_mini_area")
            compare(pill.color, Qt.color("#00000000"))
            verify(!H.byName(control, "m_button_mini_icon").visible)
            verify(H.byName(control, "_spinner").visible)
            mouseClick(control, 25, 15)
            compare(clickedSpy.count, 0)
        }
    }
}
