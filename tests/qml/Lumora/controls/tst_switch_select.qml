import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import "../support/helpers.js" as H

// Switch and selection mark: colours by state and status, clicks reported and never applied.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 400

    Component { id: switchComponent; LumoraControls.Switch {} }
    Component { id: selectComponent; LumoraControls.Select {} }

    Item {
        id: host

        width: 300
        height: 300
    }

    SignalSpy { id: toggledSpy; signalName: "toggled" }
    SignalSpy { id: clickedSpy; signalName: "clicked" }

    TestCase {
        name: "SwitchAndSelect"
        when: windowShown

        function createSwitch(properties) {
            const control = createTemporaryObject(switchComponent, host, properties ?? {})
            verify(control !== null)
            toggledSpy.clear()
            toggledSpy.target = control
            return control
        }

        function createSelect(properties) {
            const control = createTemporaryObject(selectComponent, host, properties ?? {})
            verify(control !== null)
            clickedSpy.clear()
            clickedSpy.target = control
            return control
        }

        function knob(control) {
            const track = H.byName(control, "p_switch").indicator
            return track.children[0]
        }

        function test_switch_defaults() {
            const control = createSwitch({ accessiblePrefix: "p" })
            compare(control.__version__, 4.10)
            compare(control.checked, false)
            compare(control.width, 51)
            compare(control.height, 30)
            compare(control.backgroundColor, Qt.color(ui.ds4.special.hole))
            compare(control.knobColor, Qt.color(ui.ds4.special.knob))
            compare(knob(control).x, 2)
            const inner = H.byName(control, "p_switch")
            compare(inner.Accessible.role, Accessible.CheckBox)
            compare(inner.enabled, false)
        }

        function test_switch_colours_data() {
            const s = Lumora.Style.ds4.status
            return [
                { tag: "off", checked: false, status: s.DEFAULT, track: Lumora.Style.ds4.special.hole, knob: Lumora.Style.ds4.special.knob },
                { tag: "off, attention", checked: false, status: s.ATTENTION, track: Lumora.Style.ds4.special.hole, knob: Lumora.Style.ds4.special.knob },
                { tag: "on", checked: true, status: s.DEFAULT, track: Lumora.Style.ds4.bg.low, knob: Lumora.Style.ds4.figure.interactive },
                { tag: "on, attention", checked: true, status: s.ATTENTION, track: Lumora.Style.ds4.figure.attention, knob: Lumora.Style.ds4.special.knob },
                { tag: "on, warning", checked: true, status: s.WARNING, track: Lumora.Style.ds4.bg.low, knob: Lumora.Style.ds4.figure.interactive },
            ]
        }

        function test_switch_colours(data) {
            const control = createSwitch({ checked: data.checked, status: data.status })
            compare(control.backgroundColor, Qt.color(data.track))
            compare(control.knobColor, Qt.color(data.knob))
        }

        function test_switch_click_only_reports() {
            const control = createSwitch({ accessiblePrefix: "p" })
            mouseClick(control)
            compare(toggledSpy.count, 1)
            compare(control.checked, false)
            control.checked = true
            tryCompare(knob(control), "x", 23, 1000)
        }

        function test_switch_double_click_toggles_once() {
            const control = createSwitch()
            mouseDoubleClickSequence(control)
            compare(toggledSpy.count, 1)
        }

        function test_switch_refuses_data() {
            return [
                { tag: "loading", p: { isLoading: true } },
                { tag: "disabled", p: { isEnabled: false } },
            ]
        }

        function test_switch_refuses(data) {
            const p = data.p
            p.accessiblePrefix = "p"
            const control = createSwitch(p)
            mouseClick(control)
            compare(toggledSpy.count, 0)
            const inner = H.byName(control, "p_switch")
            if (data.tag === "disabled") {
                compare(inner.opacity, ui.disabledOpacity)
                verify(inner.visible)
            } else {
                verify(!inner.visible)
                verify(H.byName(control, "p_spinner").visible)
            }
            compare(inner.Accessible.checkable, false)
        }

        function test_select_states_data() {
            const icons = Lumora.Style.icons
            const f = Lumora.Style.ds4.figure
            return [
                { tag: "checked", checked: true, multi: false, visible: true, source: icons.Check.M, color: f.interactive },
                { tag: "checked, multi", checked: true, multi: true, visible: true, source: Lumora.Style.multicolorIcons.Check.M, color: f.transparent },
                { tag: "unchecked, multi", checked: false, multi: true, visible: true, source: icons.Circle.M, color: f.nonessential },
                { tag: "unchecked", checked: false, multi: false, visible: false, source: icons.Circle.M, color: f.nonessential },
            ]
        }

        function test_select_states(data) {
            const control = createSelect({ isChecked: data.checked, isMultiSelection: data.multi, accessiblePrefix: "p" })
            const mark = H.byName(control, "p_select_icon")
            compare(control.__version__, 4.8)
            compare(control.width, 24)
            compare(mark.visible, data.visible)
            compare(mark.source, data.source)
            compare(mark.color, Qt.color(data.color))
            mouseClick(control, 12, 12)
            compare(clickedSpy.count, data.visible ? 1 : 0)
            compare(control.isChecked, data.checked)
        }

        function test_switch_accessible_toggle() {
            const control = createSwitch({ accessiblePrefix: "p" })
            const inner = H.byName(control, "p_switch")
            verify(inner.Accessible.checkable)
            inner.Accessible.toggleAction()
            compare(toggledSpy.count, 1)
            compare(control.checked, false)
            control.isEnabled = false
            inner.Accessible.toggleAction()
            compare(toggledSpy.count, 1)
        }

        function test_select_accessible_press() {
            const control = createSelect({ accessiblePrefix: "p" })
            const mark = H.byName(control, "p_select_icon")
            mark.Accessible.pressAction()
            compare(clickedSpy.count, 1)
            control.isChecked = false
            mark.Accessible.pressAction()
            compare(clickedSpy.count, 1)
        }

        function test_select_disabled() {
            const control = createSelect({ isEnabled: false, accessiblePrefix: "p" })
            const mark = H.byName(control, "p_select_icon")
            compare(mark.opacity, ui.disabledOpacity)
            mouseClick(control, 12, 12)
            compare(clickedSpy.count, 0)
            compare(mark.Accessible.checkable, false)
        }
    }
}
