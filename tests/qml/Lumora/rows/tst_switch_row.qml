import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import "../support/helpers.js" as H

// The switch row: default and replaced callbacks, heights, disabled state, dropped binding.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular
    property bool modelValue: false
    property int calls: 0

    width: 400
    height: 400

    Component { id: plain; LumoraRows.SettingsSwitch {} }

    Component {
        id: bound

        LumoraRows.SettingsSwitch {
            isChecked: root.modelValue
            onSwitchCallback: () => root.calls++
        }
    }

    Component {
        id: dropped

        LumoraRows.SettingsSwitch {
            dropBinding: true
            isChecked: root.modelValue
        }
    }

    Item {
        id: host

        width: 300
        height: 400
    }

    TestCase {
        name: "SettingsSwitch"
        when: windowShown

        function create(component, properties) {
            const row = createTemporaryObject(component, host, properties ?? {})
            verify(row !== null)
            return row
        }

        function toggle(row) {
            const sw = H.byName(row, "p_settings_toggle_area")
            verify(sw !== null)
            mouseClick(sw, sw.width / 2, sw.height / 2)
            return sw
        }

        function test_default_callback_flips() {
            const row = create(plain, { title: "High quality", accessiblePrefix: "p" })
            compare(row.__version__, 4.8)
            compare(row.interactive, false)
            const sw = toggle(row)
            compare(row.isChecked, true)
            compare(sw.checked, true)
            wait(20)
            toggle(row)
            compare(row.isChecked, false)
        }

        function test_replaced_callback_leaves_state() {
            root.modelValue = false
            root.calls = 0
            const row = create(bound, { title: "Audio", accessiblePrefix: "p" })
            const sw = toggle(row)
            compare(root.calls, 1)
            compare(row.isChecked, false)
            compare(sw.checked, false)
            root.modelValue = true
            compare(sw.checked, true)
        }

        function test_heights_data() {
            return [
                { tag: "title", title: "A", subtitle: "", height: 54 },
                { tag: "title and subtitle", title: "A", subtitle: "B", height: 68 },
                { tag: "neither", title: "", subtitle: "", height: 54 },
            ]
        }

        function test_heights(data) {
            const row = create(plain, { title: data.title, subtitle: data.subtitle })
            compare(row.height, data.height)
        }

        function test_layout_and_names() {
            const row = create(plain, { title: "A", subtitle: "B", accessiblePrefix: "p" })
            const sw = H.byName(row, "p_settings_toggle_area")
            compare(sw.width, 51)
            compare(sw.height, 30)
            compare(H.rightIn(sw, row), 284)
            const title = H.byName(row, "p_settings_switch_title_text")
            compare(H.leftIn(title, row), 16)
            compare(H.rightIn(title, row), 284 - 51 - 16)
            verify(H.byName(row, "p_settings_switch_subtitle_text") !== null)
            verify(H.byName(row, "p_settings_toggle_switch") !== null)
        }

        function test_disabled_row() {
            const row = create(plain, { title: "A", subtitle: "B", isEnabled: false, accessiblePrefix: "p" })
            toggle(row)
            compare(row.isChecked, false)
            compare(H.byName(row, "p_settings_switch_title_text").opacity, ui.disabledOpacity)
            compare(H.byName(row, "p_settings_switch_subtitle_text").opacity, ui.disabledOpacity)
            compare(H.byName(row, "p_settings_toggle_switch").opacity, ui.disabledOpacity)
        }

        function test_row_itself_takes_no_click() {
            const row = create(plain, { title: "A", accessiblePrefix: "p" })
            let clicks = 0
            row.clicked.connect(() => clicks++)
            mousePress(row, 20, 20)
            compare(row.opacity, 1)
            mouseRelease(row, 20, 20)
            compare(clicks, 0)
            compare(row.isChecked, false)
        }

        function test_switch_status() {
            const row = create(plain, { title: "A", isChecked: true, switchStatus: ui.ds4.status.ATTENTION, accessiblePrefix: "p" })
            compare(H.byName(row, "p_settings_toggle_area").backgroundColor, Qt.color(ui.ds4.figure.attention))
        }

        function test_drop_binding() {
            root.modelValue = true
            const row = create(dropped, { title: "A", accessiblePrefix: "p" })
            compare(row.isChecked, true)
            root.modelValue = false
            compare(row.isChecked, true)
            toggle(row)
            compare(row.isChecked, false)
        }
    }
}
