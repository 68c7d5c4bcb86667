import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import LumoraComponentsTest

// The contained, outlined and row buttons of the controls module.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 600
    height: 400

    Component { id: containedComponent; LumoraControls.ButtonContained {} }
    Component { id: smallComponent; LumoraControls.ButtonContainedSmall {} }
    Component { id: mediumComponent; LumoraControls.ButtonContainedRectMedium {} }
    Component { id: outlinedComponent; LumoraControls.ButtonOutlined {} }
    Component { id: rowComponent; LumoraControls.ButtonRow {} }
    Component { id: rowLeftComponent; LumoraControls.ButtonRowLeftAlign {} }
    Component { id: measureComponent; Lumora.Text { wrapMode: Text.NoWrap } }
    Component { id: fieldComponent; TextInput { x: 500; width: 80; height: 20; text: "field" } }

    SignalSpy { id: clickSpy; signalName: "clicked" }
    SignalSpy { id: pressSpy; signalName: "pressed" }
    SignalSpy { id: releaseSpy; signalName: "released" }
    SignalSpy { id: enterSpy; signalName: "entered" }
    SignalSpy { id: exitSpy; signalName: "exited" }

    TestCase {
        name: "ControlButtons"
        when: windowShown

        function textWidth(text, style) {
            return createTemporaryObject(measureComponent, root, { text: text, aStyle: style }).implicitWidth
        }

        function create(component, properties) {
            const button = createTemporaryObject(component, root, properties || {})
            verify(button !== null)
            for (const spy of [clickSpy, pressSpy, releaseSpy, enterSpy, exitSpy]) {
                spy.target = null
                spy.clear()
                if (typeof button[spy.signalName] === "function")
                    spy.target = button
            }
            return button
        }

        // The accessibility press of a button acts exactly where a mouse click does: never while
        // disabled, and not while loading for the buttons that a loading state holds back.
        function test_accessibilityPressFollowsTheMouse_data() {
            const buttons = [
                { tag: "ButtonContained", component: containedComponent, loadingClicks: 0 },
                { tag: "ButtonContainedSmall", component: smallComponent, loadingClicks: 1 },
                { tag: "ButtonContainedRectMedium", component: mediumComponent, loadingClicks: 1 },
                { tag: "ButtonOutlined", component: outlinedComponent, loadingClicks: 0 },
                { tag: "ButtonRow", component: rowComponent, loadingClicks: 0 },
                { tag: "ButtonRowLeftAlign", component: rowLeftComponent, loadingClicks: 0 }
            ]
            const rows = []
            for (const b of buttons) {
                rows.push({ tag: b.tag + " enabled", component: b.component, props: {}, clicks: 1 })
                rows.push({ tag: b.tag + " disabled", component: b.component, props: { isEnabled: false }, clicks: 0 })
                rows.push({ tag: b.tag + " disabled and loading", component: b.component, props: { isEnabled: false, isLoading: true }, clicks: 0 })
                rows.push({ tag: b.tag + " loading", component: b.component, props: { isLoading: true }, clicks: b.loadingClicks })
            }
            return rows
        }

        function test_accessibilityPressFollowsTheMouse(data) {
            const button = create(data.component, Object.assign({ text: "Go", width: 200 }, data.props))
            mouseClick(button, 10, 10)
            compare(clickSpy.count, data.clicks, "mouse")
            clickSpy.clear()
            verify(TestAccessible.press(button.children[1]))
            compare(clickSpy.count, data.clicks, "accessibility")
            mouseMove(root, 590, 390)
        }

        function test_versions_data() {
            return [
                { tag: "ButtonContained", component: containedComponent, version: 4.9, height: 40 },
                { tag: "ButtonContainedSmall", component: smallComponent, version: 4.17, height: 56 },
                { tag: "ButtonContainedRectMedium", component: mediumComponent, version: 4.17, height: 36 },
                { tag: "ButtonOutlined", component: outlinedComponent, version: 4.13, height: 40 },
                { tag: "ButtonRow", component: rowComponent, version: 4.17, height: 48 },
                { tag: "ButtonRowLeftAlign", component: rowLeftComponent, version: 4.16, height: 48 }
            ]
        }

        function test_versions(data) {
            const button = create(data.component, { text: "Label" })
            compare(button.__version__, data.version)
            compare(button.height, data.height)
        }

        // ButtonContained

        function test_containedWidth() {
            const w = textWidth("Confirm", ui.ds4.text.button.MBold)
            const button = create(containedComponent, { text: "Confirm" })
            compare(button.width, w + 32)
            button.icon = ui.icons.Check.S
            compare(button.width, w + 56)
            button.isLoading = true
            compare(button.width, w + 32)
            button.isLoading = false
            button.width = 80
            const holder = button.children[1].children[0].children[2]
            compare(holder.width, 80 - 32 - 24)
            verify(holder.children[0].truncated)
        }

        function test_containedColours_data() {
            const s = ui.ds4.status
            return [
                { tag: "default", status: s.DEFAULT, loading: false, face: ui.ds4.figure.interactive, text: ui.ds4.figure.inverted },
                { tag: "attention", status: s.ATTENTION, loading: false, face: ui.ds4.figure.attention, text: ui.ds4.figure.inverted },
                { tag: "secondary", status: s.SECONDARY, loading: false, face: ui.ds4.figure.interactive, text: ui.ds4.figure.inverted },
                { tag: "loading", status: s.ATTENTION, loading: true, face: ui.ds4.figure.transparent, text: ui.ds4.figure.secondary }
            ]
        }

        function test_containedColours(data) {
            const button = create(containedComponent, { text: "Go", status: data.status, isLoading: data.loading })
            const face = button.children[1]
            verify(Qt.colorEqual(button.btnColor, data.face))
            verify(Qt.colorEqual(face.color, data.face))
            verify(Qt.colorEqual(face.children[0].children[2].children[0].color, data.text))
            compare(face.children[0].children[1].visible, data.loading)
        }

        function test_containedInput_data() {
            return [
                { tag: "left", props: {}, button: Qt.LeftButton, clicks: 1, pressedOpacity: ui.disabledOpacity },
                { tag: "right", props: {}, button: Qt.RightButton, clicks: 1, pressedOpacity: ui.disabledOpacity },
                { tag: "loading", props: { isLoading: true }, button: Qt.LeftButton, clicks: 0, pressedOpacity: 1.0 },
                { tag: "disabled", props: { isEnabled: false }, button: Qt.LeftButton, clicks: 0, pressedOpacity: ui.disabledOpacity }
            ]
        }

        function test_containedInput(data) {
            const button = create(containedComponent, Object.assign({ text: "Go" }, data.props))
            const face = button.children[1]
            mouseMove(button, 20, 20)
            if (data.clicks)
                compare(face.opacity, ui.hoveredOpacity)
            mousePress(button, 20, 20, data.button)
            compare(face.opacity, data.pressedOpacity)
            mouseRelease(button, 20, 20, data.button)
            compare(clickSpy.count, data.clicks)
            compare(pressSpy.count, data.clicks)
            compare(releaseSpy.count, data.clicks)
            if (data.clicks)
                compare(clickSpy.signalArguments[0][0].button, data.button)
            verify(TestAccessible.press(face))
            compare(clickSpy.count, 2 * data.clicks)
            if (data.clicks)
                compare(clickSpy.signalArguments[data.clicks][0], true)
            compare(TestAccessible.name(face), "_button_contained_area")
            mouseMove(root, 590, 390)
        }

        // ButtonContainedSmall

        function test_smallWidth_data() {
            return [
                { tag: "icon and text", icon: true, text: "Accept", extra: 16 + 24 + 8 + 16 },
                { tag: "icon only", icon: true, text: "", extra: 56 },
                { tag: "text only", icon: false, text: "Accept", extra: 32 },
                { tag: "short text", icon: false, text: "i", extra: 32 },
                { tag: "neither", icon: false, text: "", extra: 0 }
            ]
        }

        function test_smallWidth(data) {
            const button = create(smallComponent, { icon: data.icon ? ui.icons.Check.M : "", text: data.text })
            const w = data.text === "" ? 0 : Math.max(24, textWidth(data.text, ui.ds4.text.button.SBold))
            // The layout sizes its items to whole pixels.
            fuzzyCompare(button.width, w + data.extra, 1)
        }

        function test_smallColours_data() {
            const s = ui.ds4.status
            return [
                { tag: "DEFAULT", status: s.DEFAULT, face: ui.ds4.bg.highest, hovered: ui.ds4.bg.lowest, text: ui.ds4.figure.contrast },
                { tag: "SECONDARY", status: s.SECONDARY, face: ui.ds4.special.black, hovered: ui.ds4.special.black, text: ui.ds4.special.white },
                { tag: "ATTENTION", status: s.ATTENTION, face: ui.ds4.figure.attention, hovered: ui.ds4.figure.attention, text: ui.ds4.figure.inverted },
                { tag: "TRANSLUCENT", status: s.TRANSLUCENT, face: ui.ds4.bg.overlay, hovered: ui.ds4.bg.overlay, text: ui.ds4.special.white },
                { tag: "ACTIVE", status: s.ACTIVE, face: ui.ds4.figure.interactive, hovered: ui.ds4.figure.interactive, text: ui.ds4.figure.inverted }
            ]
        }

        function test_smallColours(data) {
            const button = create(smallComponent, { text: "Call", status: data.status })
            verify(Qt.colorEqual(button.getButtonColor(), data.face))
            verify(Qt.colorEqual(button.getTextColor(), data.text))
            const layout = button.children[1].children[0]
            mouseMove(button, 20, 20)
            verify(Qt.colorEqual(button.children[1].color, data.hovered))
            compare(layout.opacity, ui.hoveredOpacity)
            compare(enterSpy.count, 1)
            mouseMove(root, 590, 390)
            compare(exitSpy.count, 1)
        }

        function test_smallDisabled() {
            const button = create(smallComponent, { text: "Call", isEnabled: false })
            mouseMove(button, 20, 20)
            mouseClick(button, 20, 20)
            mouseMove(root, 590, 390)
            compare(enterSpy.count, 0)
            compare(clickSpy.count, 0)
            compare(button.children[1].children[0].opacity, ui.disabledOpacity)
            mouseClick(create(smallComponent, { text: "Call" }), 20, 20, Qt.RightButton)
            compare(clickSpy.count, 1)
        }

        // ButtonContainedRectMedium

        function test_mediumWidth() {
            const w = textWidth("Live", ui.ds4.text.button.SBold)
            const button = create(mediumComponent, { icon: ui.icons.Check.M })
            compare(button.width, 48)
            button.text = "Live"
            tryVerify(() => Math.abs(button.width - (24 + 8 + w + 24)) < 1)
            button.icon = ""
            tryVerify(() => Math.abs(button.width - (w + 24)) < 1)
        }

        function test_mediumLooks() {
            const button = create(mediumComponent, { icon: ui.icons.Check.M, text: "Live" })
            const bg = button.children[1]
            const layout = bg.children[0]
            verify(Qt.colorEqual(bg.color, ui.ds4.bg.highest))
            verify(Qt.colorEqual(button.textColor, ui.ds4.special.white))
            button.isActive = true
            verify(Qt.colorEqual(bg.color, ui.ds4.figure.interactive))
            verify(Qt.colorEqual(button.textColor, ui.ds4.special.black))
            button.isEnabled = false
            verify(Qt.colorEqual(bg.color, ui.ds4.figure.interactive))
            compare(layout.opacity, ui.disabledOpacity)
            button.isEnabled = true
            button.isIconLeft = false
            waitForRendering(button)
            verify(layout.children[0].x > layout.children[1].x)
        }

        function test_mediumButtons() {
            const button = create(mediumComponent, { text: "Zoom" })
            mouseClick(button, 10, 10, Qt.RightButton)
            compare(clickSpy.count, 0)
            button.acceptedMouseButtons = Qt.LeftButton | Qt.RightButton
            mouseClick(button, 10, 10, Qt.RightButton)
            compare(clickSpy.count, 1)
            mousePress(button, 10, 10)
            compare(pressSpy.count, 2)
            mouseRelease(button, 10, 10)
            compare(releaseSpy.count, 2)
            verify(TestAccessible.press(button.children[1]))
            compare(clickSpy.count, 3)
            compare(clickSpy.signalArguments[2][0], undefined)
            mouseMove(root, 590, 390)
        }

        // ButtonOutlined

        function test_outlinedWidth() {
            const w = textWidth("Cancel", ui.ds4.text.button.MBold)
            const empty = create(outlinedComponent)
            compare(empty.width, 32)
            verify(empty.visible)
            const button = create(outlinedComponent, { text: "Cancel", icon: ui.icons.Check.S })
            compare(button.width, w + 56)
            button.isLoading = true
            compare(button.width, w + 32)
        }

        function test_outlinedLooks_data() {
            const s = ui.ds4.status
            return [
                { tag: "default", props: {}, outline: ui.ds4.figure.interactive, label: ui.ds4.figure.interactive },
                { tag: "warning", props: { status: s.WARNING }, outline: ui.ds4.figure.interactive, label: ui.ds4.figure.interactive },
                { tag: "attention", props: { status: s.ATTENTION }, outline: ui.ds4.figure.attention, label: ui.ds4.figure.attention },
                { tag: "loading", props: { status: s.ATTENTION, isLoading: true }, outline: ui.ds4.figure.transparent, label: ui.ds4.figure.secondary }
            ]
        }

        function test_outlinedLooks(data) {
            const button = create(outlinedComponent, Object.assign({ text: "Cancel", icon: ui.icons.Check.S }, data.props))
            const area = button.children[1]
            verify(Qt.colorEqual(area.border.color, data.outline))
            compare(area.border.width, 1)
            const row = area.children[0]
            verify(Qt.colorEqual(row.children[2].children[0].color, data.label))
            if (!data.props.isLoading)
                verify(Qt.colorEqual(row.children[0].color, data.label))
        }

        function test_outlinedOpacity_data() {
            return [
                { tag: "enabled", enabled: true, loading: false, hover: 0.6, press: 0.3, clicks: 1 },
                { tag: "disabled", enabled: false, loading: false, hover: ui.disabledOpacity, press: ui.disabledOpacity, clicks: 0 },
                { tag: "loading", enabled: true, loading: true, hover: 1.0, press: 1.0, clicks: 0 }
            ]
        }

        function test_outlinedOpacity(data) {
            const button = create(outlinedComponent, { text: "Cancel", isEnabled: data.enabled, isLoading: data.loading })
            const area = button.children[1]
            mouseMove(button, 20, 20)
            compare(area.opacity, data.hover)
            mousePress(button, 20, 20)
            compare(area.opacity, data.press)
            mouseRelease(button, 20, 20)
            compare(clickSpy.count, data.clicks)
            mouseMove(root, 590, 390)
        }

        // ButtonRow and ButtonRowLeftAlign

        function test_rows_data() {
            return [
                { tag: "ButtonRow", component: rowComponent },
                { tag: "ButtonRowLeftAlign", component: rowLeftComponent }
            ]
        }

        function test_rows(data) {
            const w = textWidth("Delete", ui.ds4.text.button.MBold)
            const button = create(data.component, { text: "Delete", accessiblePrefix: "del" })
            compare(button.width, w + 32)
            const area = button.children[1]
            const label = area.children[0].children[0]
            verify(Qt.colorEqual(button.statusColor, ui.ds4.figure.interactive))
            button.status = ui.ds4.status.ATTENTION
            verify(Qt.colorEqual(label.color, ui.ds4.figure.attention))
            button.status = ui.ds4.status.WARNING
            verify(Qt.colorEqual(label.color, ui.ds4.figure.interactive))
            mouseMove(button, 20, 20)
            verify(Qt.colorEqual(area.color, ui.ds4.bg.highest))
            mousePress(button, 20, 20)
            verify(Qt.colorEqual(area.color, ui.ds4.bg.lowest))
            compare(area.opacity, 1.0)
            mouseRelease(button, 20, 20)
            compare(clickSpy.count, 1)
            compare(TestAccessible.name(area), "del_button_area")
            compare(TestAccessible.name(label), "del_button_text")
            button.isLoading = true
            mouseClick(button, 20, 20)
            compare(clickSpy.count, 1)
            button.isLoading = false
            button.isEnabled = false
            compare(area.opacity, ui.disabledOpacity)
            mouseClick(button, 20, 20)
            compare(clickSpy.count, 1)
            mouseMove(root, 590, 390)
        }

        function test_rowPlacement() {
            const centred = create(rowComponent, { text: "Open", width: 300 })
            const box = centred.children[1].children[0]
            fuzzyCompare(box.x, (300 - box.width) / 2, 1)
            compare(box.children[0].horizontalAlignment, Text.AlignHCenter)
            const left = create(rowLeftComponent, { text: "Open", width: 300 })
            compare(left.children[1].children[0].x, 16)
            compare(left.children[1].children[0].children[0].horizontalAlignment, Text.AlignLeft)
        }

        function test_rowLeftCorners_data() {
            return [
                { tag: "square", top: false, bottom: false },
                { tag: "top", top: true, bottom: false },
                { tag: "bottom", top: false, bottom: true },
                { tag: "both", top: true, bottom: true }
            ]
        }

        function test_rowLeftCorners(data) {
            const button = create(rowLeftComponent, { text: "Add", roundTopCorners: data.top, roundBottomCorners: data.bottom })
            const area = button.children[1]
            compare(area.topLeftRadius, data.top ? ui.rounding : 0)
            compare(area.topRightRadius, data.top ? ui.rounding : 0)
            compare(area.bottomLeftRadius, data.bottom ? ui.rounding : 0)
            compare(area.bottomRightRadius, data.bottom ? ui.rounding : 0)
        }

        function test_rowLeftTakesTheFocus() {
            const field = createTemporaryObject(fieldComponent, root)
            field.forceActiveFocus()
            const button = create(rowLeftComponent, { text: "Add" })
            let fieldHadFocus = true
            button.clicked.connect(() => fieldHadFocus = field.activeFocus)
            mouseClick(button, 20, 20)
            compare(clickSpy.count, 1)
            verify(!fieldHadFocus)
        }
    }
}
