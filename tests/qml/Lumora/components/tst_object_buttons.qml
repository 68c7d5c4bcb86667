import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Objects as LumoraObjects
import LumoraComponentsTest

// The objects module's buttons: the rectangular contained button with its width, status, pressed
// and loading rules, the round wake-up button and the two text buttons.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 600
    height: 400

    Component { id: rectComponent; LumoraObjects.ButtonContainedRect {} }
    Component { id: roundComponent; LumoraObjects.ButtonRoundSemiLarge { icon: ui.icons.Check.M } }
    Component { id: selectComponent; LumoraObjects.ButtonSelect { text: "Select" } }
    Component { id: textComponent; LumoraObjects.ButtonText { text: "Answer" } }
    Component { id: measureComponent; Lumora.Text { wrapMode: Text.NoWrap } }

    SignalSpy { id: clickSpy; signalName: "clicked" }

    TestCase {
        name: "ObjectButtons"
        when: windowShown

        function textWidth(text, style) {
            const measure = createTemporaryObject(measureComponent, root, { text: text, aStyle: style })
            return measure.implicitWidth
        }

        function create(component, properties) {
            const button = createTemporaryObject(component, root, properties || {})
            verify(button !== null)
            clickSpy.clear()
            clickSpy.target = button
            return button
        }

        // Background, spinner, left icon, label holder, right icon.
        function parts(button) {
            const background = button.children[1]
            const row = background.children[0]
            return {
                background: background,
                spinner: row.children[0],
                left: row.children[1],
                holder: row.children[2],
                label: row.children[2].children[0],
                right: row.children[3],
                area: button.children[2]
            }
        }

        function test_rectWidth_data() {
            return [
                { tag: "icon only", text: "", icon: true, right: false, extra: 48 },
                { tag: "label only", text: "New layout", icon: false, right: false, extra: 32 },
                { tag: "icon and label", text: "New layout", icon: true, right: false, extra: 56 },
                { tag: "both icons and label", text: "Unlatch", icon: true, right: true, extra: 80 },
                { tag: "right icon and label", text: "Unlatch", icon: false, right: true, extra: 56 }
            ]
        }

        function test_rectWidth(data) {
            const button = create(rectComponent, {
                text: data.text,
                icon: data.icon ? ui.icons.Check.S : "",
                rightIcon: data.right ? ui.icons.CloseDoor.S : ""
            })
            const expected = textWidth(data.text, ui.ds4.text.button.SBold) + data.extra
            compare(button.width, expected)
            compare(button.height, 36)
            // Loading does not change the width.
            button.isLoading = true
            compare(button.width, expected)
        }

        function test_rectMaxWidth() {
            const button = create(rectComponent, { text: "A rather long toolbar label", icon: ui.icons.Check.S })
            const natural = button.width
            button.maxWidth = natural + 50
            compare(button.width, natural)
            button.maxWidth = 100
            compare(button.width, 100)
            const p = parts(button)
            compare(p.holder.width, 100 - 32 - 24)
            compare(p.label.elide, Text.ElideRight)
            verify(p.label.truncated)
            button.maxWidth = 0
            compare(button.width, natural)
        }

        function test_rectStatus_data() {
            const s = ui.ds4.status
            return [
                { tag: "DEFAULT", status: s.DEFAULT, color: ui.ds4.figure.interactive },
                { tag: "SECONDARY", status: s.SECONDARY, color: ui.ds4.figure.base },
                { tag: "ATTENTION", status: s.ATTENTION, color: ui.ds4.figure.attention },
                { tag: "WARNING", status: s.WARNING, color: ui.ds4.figure.warningContrast },
                { tag: "SPECIAL_DISARMED", status: s.SPECIAL_DISARMED, color: ui.ds4.special.disarmed },
                { tag: "SPECIAL_ARMED", status: s.SPECIAL_ARMED, color: ui.ds4.special.armed },
                { tag: "SPECIAL_NIGHT_MODE", status: s.SPECIAL_NIGHT_MODE, color: ui.ds4.special.nightMode },
                { tag: "SPECIAL_WHITE", status: s.SPECIAL_WHITE, color: ui.ds4.special.white },
                { tag: "POSITIVE", status: s.POSITIVE, color: ui.ds4.figure.interactive }
            ]
        }

        function test_rectStatus(data) {
            const button = create(rectComponent, { text: "Edit", icon: ui.icons.Check.S, status: data.status })
            const p = parts(button)
            verify(Qt.colorEqual(button.statusColor, data.color))
            verify(Qt.colorEqual(p.label.color, data.color))
            verify(Qt.colorEqual(p.left.color, data.color))
        }

        function test_rectBackground_data() {
            return [
                { tag: "resting", props: {}, press: false, color: "highest" },
                { tag: "contrast", props: { contrastBackground: true }, press: false, color: "high" },
                { tag: "pressed", props: {}, press: true, color: "lowest" },
                { tag: "held from outside", props: { disableClickColorChange: true, showPress: true }, press: false, color: "lowest" },
                { tag: "held from outside, pressed", props: { disableClickColorChange: true, showPress: true }, press: true, color: "lowest" },
                { tag: "press ignored", props: { disableClickColorChange: true }, press: true, color: "highest" },
                { tag: "showPress alone", props: { showPress: true }, press: false, color: "highest" }
            ]
        }

        function test_rectBackground(data) {
            const button = create(rectComponent, Object.assign({ text: "Filter" }, data.props))
            if (data.press)
                mousePress(button, 10, 10)
            verify(Qt.colorEqual(button.backgroundColor, ui.ds4.bg[data.color]), button.backgroundColor)
            verify(Qt.colorEqual(parts(button).background.color, ui.ds4.bg[data.color]))
            if (data.press)
                mouseRelease(button, 10, 10)
            compare(clickSpy.count, data.press ? 1 : 0)
        }

        function test_rectAnimatedPress() {
            const button = create(rectComponent, { text: "Sheet", disableClickColorChange: true, animationDuration: 200.7 })
            const background = parts(button).background
            button.showPress = true
            verify(!Qt.colorEqual(background.color, ui.ds4.bg.lowest))
            tryVerify(() => Qt.colorEqual(background.color, ui.ds4.bg.lowest), 1000)
            button.showPress = false
            tryVerify(() => Qt.colorEqual(background.color, ui.ds4.bg.highest), 1000)
        }

        function test_rectInput_data() {
            return [
                { tag: "enabled", enabled: true, loading: false, clicks: 1, cursor: Qt.PointingHandCursor },
                { tag: "disabled", enabled: false, loading: false, clicks: 0, cursor: Qt.ArrowCursor },
                { tag: "loading", enabled: true, loading: true, clicks: 0, cursor: Qt.ArrowCursor }
            ]
        }

        function test_rectInput(data) {
            const button = create(rectComponent, { text: "Back", isEnabled: data.enabled, isLoading: data.loading })
            const p = parts(button)
            mouseMove(button, 10, 10)
            compare(button.isHovered, data.clicks === 1)
            mouseClick(button, 10, 10)
            compare(clickSpy.count, data.clicks)
            if (data.clicks)
                verify(button.activeFocus)
            compare(p.area.cursorShape, data.cursor)
            compare(p.background.opacity, data.enabled ? 1.0 : ui.disabledOpacity)
            // The accessibility press acts exactly where a click does.
            verify(TestAccessible.press(p.background))
            compare(clickSpy.count, 2 * data.clicks)
            mouseMove(root, 590, 390)
        }

        function test_rectLoadingLooks_data() {
            return [
                { tag: "label only", icon: false, holder: false },
                { tag: "with icon", icon: true, holder: true }
            ]
        }

        function test_rectLoadingLooks(data) {
            const button = create(rectComponent, { text: "Save", icon: data.icon ? ui.icons.Check.S : "", isLoading: true })
            const p = parts(button)
            verify(p.spinner.visible)
            compare(p.spinner.width, 16)
            verify(!p.left.visible)
            compare(p.holder.visible, data.holder)
            compare(p.label.opacity, ui.disabledOpacity)
            button.isLoading = false
            verify(!p.spinner.visible)
            compare(p.label.opacity, 1.0)
        }

        function test_rectAccessibleNames() {
            const button = create(rectComponent, { text: "Go", icon: ui.icons.Check.S, rightIcon: ui.icons.CloseDoor.S, accessiblePrefix: "tb" })
            const p = parts(button)
            compare(TestAccessible.name(button), "tb_area")
            compare(TestAccessible.name(p.background), "tb_button_area")
            compare(TestAccessible.role(p.background), Accessible.Button)
            compare(TestAccessible.name(p.left), "tb_button_left_icon")
            compare(TestAccessible.name(p.right), "tb_button_right_icon")
            compare(TestAccessible.name(p.label), "tb_button_text")
            compare(TestAccessible.name(p.spinner), "tb_spinner")
        }

        function test_roundSemiLarge_data() {
            return [
                { tag: "enabled", props: {}, clicks: 1, opacity: 1.0 },
                { tag: "loading", props: { isLoading: true, status: ui.ds4.status.ATTENTION }, clicks: 1, opacity: 1.0 },
                { tag: "disabled", props: { isEnabled: false }, clicks: 0, opacity: ui.disabledOpacity }
            ]
        }

        function test_roundSemiLarge(data) {
            const button = create(roundComponent, data.props)
            compare(button.__version__, 4.26)
            compare(button.width, 56)
            const disc = button.children[1]
            const icon = disc.children[0]
            verify(Qt.colorEqual(disc.color, ui.ds4.bg.highest))
            verify(Qt.colorEqual(icon.color, ui.ds4.special.white))
            verify(icon.visible)
            mousePress(button, 28, 28)
            compare(icon.opacity, data.clicks ? ui.hoveredOpacity : data.opacity)
            mouseRelease(button, 28, 28)
            compare(clickSpy.count, data.clicks)
            compare(icon.opacity, data.opacity)
            compare(disc.opacity, 1.0)
        }

        function test_textButtons_data() {
            return [
                { tag: "ButtonSelect", component: selectComponent, version: 4.17, style: ui.ds4.text.body.MRegular, align: Text.AlignRight },
                { tag: "ButtonText", component: textComponent, version: 4.20, style: ui.ds4.text.button.MBold, align: Text.AlignLeft }
            ]
        }

        function test_textButtons(data) {
            const button = create(data.component, { accessiblePrefix: "dlg" })
            compare(button.__version__, data.version)
            compare(button.aStyle, data.style)
            compare(button.horizontalAlignment, data.align)
            verify(Qt.colorEqual(button.color, ui.ds4.figure.interactive))
            compare(TestAccessible.name(button), "dlg_text")
            mouseClick(button, 5, 5)
            compare(clickSpy.count, 1)
            button.isEnabled = false
            mouseClick(button, 5, 5)
            compare(clickSpy.count, 1)
            compare(button.children[button.children.length - 1].cursorShape, Qt.ArrowCursor)
        }
    }
}
