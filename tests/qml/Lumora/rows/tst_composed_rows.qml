import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import "../support/helpers.js" as H

// Rows that place atoms and controls: the caption with a button, the compact option, the primary
// information row, the label-and-value row with a button, the space card, the download row and the
// button row.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 400

    Component { id: titleButton; LumoraRows.TitleLeftAlignButton {} }
    Component { id: small; LumoraRows.SettingsSingleSelectionSmall {} }
    Component { id: primary; LumoraRows.InfoTitlePrimary {} }
    Component { id: secondaryButton; LumoraRows.InfoTitleSecondaryButtonIcon {} }
    Component { id: spaceCard; LumoraRows.SpaceCardNavigation {} }
    Component { id: downloading; LumoraRows.InfoDownloading {} }
    Component { id: buttonRow; LumoraRows.ButtonRowButtonIcon { text: "Preset 1"; icon: Lumora.Style.icons.Check.S } }

    Item {
        id: host

        width: 300
        height: 400
    }

    SignalSpy { id: spy }
    SignalSpy { id: otherSpy }

    TestCase {
        name: "ComposedRows"
        when: windowShown

        function create(component, properties) {
            const row = createTemporaryObject(component, host, properties ?? {})
            verify(row !== null)
            waitForItemPolished(row)
            return row
        }

        function watch(row, signalName, other) {
            spy.target = null
            otherSpy.target = null
            spy.signalName = signalName
            otherSpy.signalName = other ?? signalName
            spy.clear()
            otherSpy.clear()
            spy.target = row
            otherSpy.target = row
        }

        function test_title_button() {
            const row = create(titleButton, { text: "Kitchen", buttonText: "Check all", accessiblePrefix: "t" })
            compare(row.__version__, 4.17)
            compare(row.height, 28)
            compare(row.color, Qt.color(ui.ds4.bg.high))
            const button = H.byName(row, "t_button_text")
            const caption = H.byName(row, "t_title_text")
            compare(H.rightIn(button, row), 284)
            compare(H.rightIn(caption, row), H.leftIn(button, row) - 16)
            watch(row, "buttonClicked")
            mouseClick(button, 5, 5)
            compare(spy.count, 1)
            row.isEnabled = false
            mouseClick(button, 5, 5)
            compare(spy.count, 1)
            compare(button.opacity, ui.disabledOpacity)
            compare(caption.opacity, ui.disabledOpacity)
            row.hasBackground = false
            compare(row.color, Qt.color("#00000000"))
        }

        function test_title_button_empty_button_text() {
            const row = create(titleButton, { text: "Kitchen", accessiblePrefix: "t" })
            compare(H.rightIn(H.byName(row, "t_title_text"), row), 300 - 32)
        }

        function test_small_option_heights_data() {
            return [
                { tag: "nothing", p: {}, height: 32, left: 16 },
                { tag: "placeholder", p: { placeholder: "qrc:/qt/qml/Lumora/graphics/icons/Space-M.svg" }, height: 48, left: 72 },
            ]
        }

        function test_small_option_heights(data) {
            const p = data.p
            p.text = "Tab"
            p.accessiblePrefix = "o"
            const row = create(small, p)
            compare(row.height, data.height)
            const label = H.byName(row, "o_settings_single_selection_option_text")
            compare(H.leftIn(label, row), data.left)
            compare(H.rightIn(label, row), 284)
            row.isSelected = true
            compare(H.rightIn(label, row), 300 - 56)
            verify(H.byName(row, "o_settings_single_selection_checkbox_icon").visible)
            compare(row.color, Qt.color(ui.ds4.bg.highest))
        }

        function test_small_option_status_data() {
            const s = Lumora.Style.ds4.status
            const f = Lumora.Style.ds4.figure
            return [
                { tag: "default", status: s.DEFAULT, color: f.base },
                { tag: "positive", status: s.POSITIVE, color: f.base },
                { tag: "warning", status: s.WARNING, color: f.base },
                { tag: "attention", status: s.ATTENTION, color: f.attention },
            ]
        }

        function test_small_option_status(data) {
            const row = create(small, { text: "Tab", status: data.status, accessiblePrefix: "o" })
            compare(H.byName(row, "o_settings_single_selection_option_text").color, Qt.color(data.color))
        }

        function test_small_option_not_interactive() {
            const row = create(small, { text: "Tab", interactive: false, backgroundColor: "#123456" })
            watch(row, "clicked")
            mouseClick(row, 100, 16)
            compare(spy.count, 0)
            compare(row.color, Qt.color("#123456"))
            const orphan = createTemporaryObject(small, null)
            compare(orphan.width, 0)
        }

        function test_primary_heights_data() {
            return [
                { tag: "title", p: { title: "a" }, height: 48 },
                { tag: "title and subtitle", p: { title: "a", subtitle: "b" }, height: 68 },
                { tag: "with badge", p: { title: "a", subtitle: "b", badgeText: "Soon" }, height: 96 },
            ]
        }

        function test_primary_heights(data) {
            const row = create(primary, data.p)
            tryCompare(row, "height", data.height)
            compare(row.__version__, 4.19)
        }

        function test_primary_title_status_data() {
            const s = Lumora.Style.ds4.status
            const f = Lumora.Style.ds4.figure
            return [
                { tag: "warning", status: s.WARNING, color: f.base },
                { tag: "hazard", status: s.HAZARD, color: f.base },
                { tag: "attention", status: s.ATTENTION, color: f.attention },
            ]
        }

        function test_primary_title_status(data) {
            const row = create(primary, { title: "a", status: data.status, accessiblePrefix: "p" })
            compare(H.byName(row, "p_info_title_text").color, Qt.color(data.color))
        }

        function test_secondary_button() {
            const row = create(secondaryButton, { title: "Start", subtitle: "12:00", buttonIconSource: ui.icons.Check.M, accessiblePrefix: "e" })
            compare(row.height, 68)
            const title = H.byName(row, "e_title_text")
            compare(H.rightIn(title, row), 300 - 56)
            const icon = H.byName(row, "e_button_icon")
            verify(icon !== null)
            watch(row, "buttonIconClicked", "clicked")
            mouseClick(icon, 12, 12)
            compare(spy.count, 1)
            mouseClick(row, 100, 30)
            compare(otherSpy.count, 0)
            row.isEnabled = false
            mouseClick(icon, 12, 12)
            compare(spy.count, 1)
        }

        function test_secondary_button_status_data() {
            const s = Lumora.Style.ds4.status
            const f = Lumora.Style.ds4.figure
            return [
                { tag: "secondary", status: s.SECONDARY, color: f.base },
                { tag: "positive", status: s.POSITIVE, color: f.base },
                { tag: "warning", status: s.WARNING, color: f.warningContrast },
            ]
        }

        function test_secondary_button_status(data) {
            const row = create(secondaryButton, { subtitle: "v", status: data.status, accessiblePrefix: "e" })
            compare(H.byName(row, "e_subtitle_text").color, Qt.color(data.color))
        }

        function test_space_card() {
            const row = create(spaceCard, { title: "Home", accessiblePrefix: "c" })
            compare(row.__version__, 4.17)
            compare(row.height, 72)
            const hub = H.byName(row, "c_space_hub_id_text")
            verify(!hub.visible)
            row.hubId = "00A1"
            verify(hub.visible)
            compare(hub.text, qsTrId("hub_id_value") + " 00A1")
            const badge = H.byName(row, "c_space_badge_text")
            verify(badge !== null)
            row.badge = "!"
            compare(badge.text, "!")
            compare(H.byName(row, "c_space_hub_state_text").visible, false)
            row.isSelected = true
            compare(row.color, Qt.color(ui.ds4.bg.lowest))
        }

        function test_download_row() {
            const row = create(downloading, { title: "export.mp4", subtitle: "42%", accessiblePrefix: "d" })
            compare(row.__version__, 4.19)
            compare(row.interactive, false)
            tryCompare(row, "height", 68)
            const pill = H.byName(row, "d_button_button_mini_area")
            verify(pill !== null)
            compare(pill.color, Qt.color(ui.ds4.buttonMini.search.color))
            row.styleButton = ui.ds4.buttonMini.cross
            compare(pill.color, Qt.color(ui.ds4.buttonMini.cross.color))
            watch(row, "clickedButton", "clicked")
            mouseClick(pill, 25, 15)
            compare(spy.count, 1)
            mouseClick(pill, 25, 15, Qt.RightButton)
            compare(spy.count, 1)
            mouseClick(row, 50, 30)
            compare(otherSpy.count, 0)
            row.isEnabled = false
            compare(pill.opacity, ui.disabledOpacity)
            mouseClick(pill, 25, 15)
            compare(spy.count, 1)
        }

        function test_button_row() {
            const row = create(buttonRow, { accessiblePrefix: "b" })
            compare(row.height, 48)
            compare(row.width, 300)
            let face = null
            for (let i = 0; i < row.children.length; ++i) {
                if (row.children[i] instanceof Rectangle)
                    face = row.children[i]
            }
            verify(face !== null)
            compare(face.color, Qt.color(ui.ds4.bg.highest))
            watch(row, "clicked", "iconClicked")
            mousePress(row, 50, 24)
            compare(face.color, Qt.color(ui.ds4.bg.lowest))
            mouseRelease(row, 50, 24)
            compare(spy.count, 1)
            compare(face.color, Qt.color(ui.ds4.bg.highest))
            mouseClick(row, 300 - 24, 24)
            compare(otherSpy.count, 1)
            compare(spy.count, 1)
            mouseClick(row, 300 - 44, 4)
            compare(otherSpy.count, 1)
            compare(spy.count, 1)
        }

        // A disabled row takes neither click and its face does not darken under a press.
        function test_button_row_disabled() {
            const row = create(buttonRow, { isEnabled: false })
            let face = null
            for (let i = 0; i < row.children.length; ++i) {
                if (row.children[i] instanceof Rectangle)
                    face = row.children[i]
            }
            watch(row, "clicked", "iconClicked")
            mousePress(row, 50, 24)
            compare(face.color, Qt.color(ui.ds4.bg.highest))
            mouseRelease(row, 50, 24)
            mouseClick(row, 300 - 24, 24)
            compare(spy.count, 0)
            compare(otherSpy.count, 0)
            row.isEnabled = true
            mouseClick(row, 50, 24)
            mouseClick(row, 300 - 24, 24)
            compare(spy.count, 1)
            compare(otherSpy.count, 1)
        }
    }
}
