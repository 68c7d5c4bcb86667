import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Objects as LumoraObjects
import LumoraComponentsTest

// The placeholder plugs and the table cells.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 400

    Component { id: circleComponent; LumoraAtoms.PlugImageCircle {} }
    Component { id: spinnerPlugComponent; LumoraAtoms.PlugSpinnerLarge {} }
    Component { id: iconPlugComponent; LumoraAtoms.PlugIconLarge { source: ui.multicolorIcons.Ok.L } }
    Component { id: headerComponent; LumoraObjects.TableItemHeader { width: 100; title: "Name" } }
    Component { id: checkboxComponent; LumoraObjects.TableItemCheckbox {} }
    Component { id: labelComponent; LumoraObjects.TableItemLabel { width: 120 } }
    Component { id: titleComponent; LumoraObjects.TableItemTitlePrimary { width: 160 } }

    SignalSpy { id: clickSpy; signalName: "clicked" }

    TestCase {
        name: "PlugsAndTables"
        when: windowShown

        function spy(target) {
            clickSpy.clear()
            clickSpy.target = target
        }

        function test_circleStatusMark_data() {
            const s = ui.ds4.status
            return [
                { tag: "DEFAULT", status: s.DEFAULT, mark: "" },
                { tag: "SECONDARY", status: s.SECONDARY, mark: "" },
                { tag: "POSITIVE", status: s.POSITIVE, mark: ui.multicolorIcons.Ok.L },
                { tag: "WARNING", status: s.WARNING, mark: ui.multicolorIcons.Warning.L },
                { tag: "ATTENTION", status: s.ATTENTION, mark: ui.multicolorIcons.Error.L }
            ]
        }

        function test_circleStatusMark(data) {
            const plug = createTemporaryObject(circleComponent, root, { status: data.status })
            compare(plug.statusIcon.toString(), data.mark)
        }

        function test_circleWithIcon_data() {
            const k = ui.ds4.illustrationKind
            return [
                { tag: "ILLUSTRATION", kind: k.ILLUSTRATION, color: ui.ds4.figure.base },
                { tag: "PLACEHOLDER", kind: k.PLACEHOLDER, color: ui.ds4.figure.nonessential },
                { tag: "ATTENTION", kind: k.ATTENTION, color: ui.ds4.figure.attention }
            ]
        }

        function test_circleWithIcon(data) {
            const plug = createTemporaryObject(circleComponent, root, { icon: ui.icons.Check.M, illustrationKind: data.kind, accessiblePrefix: "empty" })
            compare(plug.__version__, 4.13)
            compare(plug.height, 136)
            compare(plug.width, 400)
            const circle = plug.children[0]
            compare(circle.width, 128)
            compare(circle.y, 4)
            compare(circle.radius, 64)
            verify(Qt.colorEqual(circle.placeholderColor, data.color))
            tryCompare(circle, "isReady", true)
            const corner = plug.children[1]
            compare(corner.x + corner.width, circle.x + 128 + 4)
            compare(corner.y + corner.height, 136)
            verify(!corner.children[1].visible)
            compare(TestAccessible.name(plug), "empty_plug_area")
            compare(circle.accessiblePrefix, "empty_plug")
            compare(corner.children[0].accessiblePrefix, "empty_status")
        }

        function test_circleLoadingAndDimming() {
            const plug = createTemporaryObject(circleComponent, root, { icon: ui.icons.Check.M, status: ui.ds4.status.ATTENTION })
            const corner = plug.children[1]
            plug.isLoading = true
            const disc = corner.children[1]
            verify(disc.visible)
            // The disc lies over the mark.
            verify(corner.children[0].visible)
            compare(disc.children[0].width, 24)
            plug.isEnabled = false
            compare(plug.children[0].opacity, ui.disabledOpacity)
            compare(corner.opacity, 1)
            compare(disc.opacity, 1)
        }

        function test_circleEmpty() {
            const plug = createTemporaryObject(circleComponent, root)
            compare(plug.height, 136)
            verify(!plug.children[0].children[0].visible)
        }

        function test_spinnerPlug() {
            const plug = createTemporaryObject(spinnerPlugComponent, root, { accessiblePrefix: "grid" })
            spy(plug)
            compare(plug.__version__, 4.14)
            compare(plug.height, 44)
            compare(plug.width, 400)
            verify(Qt.colorEqual(plug.color, ui.ds4.figure.transparent))
            const spinner = plug.children[1]
            compare(spinner.width, 40)
            compare(spinner.accessiblePrefix, "grid_loading")
            compare(plug.children[0].cursorShape, Qt.PointingHandCursor)
            mouseClick(plug, 10, 10)
            compare(clickSpy.count, 1)
            plug.isEnabled = false
            mouseClick(plug, 10, 10)
            compare(clickSpy.count, 1)
            root.width = 300
            compare(plug.height, 44)
            root.width = 400
        }

        function test_iconPlug() {
            const plug = createTemporaryObject(iconPlugComponent, root, { accessiblePrefix: "info", status: ui.ds4.status.TRANSPARENT })
            compare(plug.__version__, 4.16)
            compare(plug.height, 48)
            const icon = plug.children[0]
            compare(icon.width, 40)
            verify(Qt.colorEqual(icon.color, ui.ds4.figure.transparent))
            compare(icon.accessiblePrefix, "info")
            compare(TestAccessible.name(plug), "info_plug_icon_large_area")
        }

        function test_headerArrow_data() {
            return [
                { tag: "not sorted", sorted: false, ascending: true, visible: false },
                { tag: "ascending", sorted: true, ascending: true, visible: true, icon: ui.icons.SortDown.S },
                { tag: "descending", sorted: true, ascending: false, visible: true, icon: ui.icons.SortUp.S }
            ]
        }

        function test_headerArrow(data) {
            const header = createTemporaryObject(headerComponent, root, { isSorted: data.sorted, ascending: data.ascending })
            const arrow = header.children[1].children[1]
            compare(arrow.visible, data.visible)
            if (data.visible)
                compare(arrow.source, data.icon)
            compare(header.height, header.children[1].height + 16)
        }

        function test_headerHoverAndClick() {
            const header = createTemporaryObject(headerComponent, root, { accessiblePrefix: "col" })
            spy(header)
            compare(header.__version__, 4.24)
            const background = header.children[0]
            verify(Qt.colorEqual(background.color, ui.ds4.bg.high))
            mouseMove(header, 10, 10)
            verify(Qt.colorEqual(background.color, ui.ds4.bg.highest))
            mouseClick(header, 10, 10)
            compare(clickSpy.count, 1)
            verify(!header.isSorted)
            mouseMove(root, 390, 390)
            verify(Qt.colorEqual(background.color, ui.ds4.bg.high))
            header.title = "A header title much longer than its cell"
            const title = header.children[1].children[0]
            verify(title.width > 100)
            verify(!title.truncated)
            compare(title.lineCount, 1)
            compare(TestAccessible.name(header), "col_table_item")
        }

        function test_checkboxClicks_data() {
            return [
                { tag: "unchecked", state: 0, next: 1, emitted: true },
                { tag: "checked", state: 1, next: 0, emitted: false },
                { tag: "indeterminate", state: 2, next: 1, emitted: true }
            ]
        }

        function test_checkboxClicks(data) {
            const box = createTemporaryObject(checkboxComponent, root, { state: data.state })
            spy(box)
            compare(box.width, 32)
            compare(box.height, 28)
            mouseClick(box, 16, 14)
            compare(box.state, data.next)
            compare(clickSpy.count, 1)
            compare(clickSpy.signalArguments[0][0], data.emitted)
        }

        function test_checkboxLooks_data() {
            return [
                { tag: "unchecked", state: 0, icon: ui.icons.Square.S, color: ui.ds4.figure.base },
                { tag: "checked", state: 1, icon: ui.icons.Checkbox.S, color: ui.ds4.figure.interactive },
                { tag: "indeterminate", state: 2, icon: ui.icons.CheckboxResetFilled.S, color: ui.ds4.figure.interactive }
            ]
        }

        function test_checkboxLooks(data) {
            const box = createTemporaryObject(checkboxComponent, root, { state: data.state })
            const icon = box.children[0]
            compare(icon.source, data.icon)
            verify(Qt.colorEqual(icon.color, data.color))
            compare(box.isChecked, data.state === 1)
            mouseMove(box, 16, 14)
            compare(icon.opacity, 1)
            mousePress(box, 16, 14)
            compare(icon.opacity, ui.hoveredOpacity)
            mouseRelease(box, 16, 14)
            compare(icon.opacity, 1)
        }

        function test_checkboxAccessibility() {
            const box = createTemporaryObject(checkboxComponent, root, { accessiblePrefix: "row" })
            spy(box)
            compare(TestAccessible.name(box), "row_table_item")
            compare(box.children[0].accessiblePrefix, "row_checkbox")
            verify(TestAccessible.press(box))
            compare(box.isChecked, true)
            compare(clickSpy.signalArguments[0][0], true)
            box.visible = false
            TestAccessible.press(box)
            compare(clickSpy.count, 1)
            compare(box.isChecked, true)
        }

        function test_checkboxEnumeration() {
            const box = createTemporaryObject(checkboxComponent, root)
            compare(LumoraObjects.TableItemCheckbox.State.Unchecked, 0)
            compare(LumoraObjects.TableItemCheckbox.State.Checked, 1)
            compare(LumoraObjects.TableItemCheckbox.State.Indeterminate, 2)
            box.state = LumoraObjects.TableItemCheckbox.State.Indeterminate
            verify(!box.isChecked)
        }

        function test_label() {
            const cell = createTemporaryObject(labelComponent, root, { accessiblePrefix: "c" })
            compare(cell.height, 28)
            const badge = cell.children[0]
            verify(!badge.visible)
            cell.text = "Alarm"
            verify(badge.visible)
            compare(badge.x, 8)
            compare(badge.y, 4)
            verify(Qt.colorEqual(badge.children[0].color, ui.ds4.figure.attention))
            compare(badge.accessiblePrefix, "c_value")
            cell.isEnabled = false
            compare(badge.opacity, ui.disabledOpacity)
            compare(TestAccessible.name(cell), "c_label_item")
        }

        function test_titleColours_data() {
            const s = ui.ds4.status
            const f = ui.ds4.figure
            return [
                { tag: "DEFAULT", status: s.DEFAULT, title: f.base, subtitle: f.secondary },
                { tag: "POSITIVE", status: s.POSITIVE, title: f.positiveContrast, subtitle: f.positiveContrast },
                { tag: "ATTENTION", status: s.ATTENTION, title: f.attention, subtitle: f.attention },
                { tag: "WARNING", status: s.WARNING, title: f.warningContrast, subtitle: f.secondary },
                { tag: "SECONDARY", status: s.SECONDARY, title: f.base, subtitle: f.secondary }
            ]
        }

        function test_titleColours(data) {
            const cell = createTemporaryObject(titleComponent, root, { title: "Hub", subtitle: "Hall", status: data.status })
            const column = cell.children[0]
            verify(Qt.colorEqual(column.children[0].color, data.title))
            verify(Qt.colorEqual(column.children[1].color, data.subtitle))
        }

        function test_titleLayout() {
            const cell = createTemporaryObject(titleComponent, root, { title: "Hub" })
            const column = cell.children[0]
            compare(cell.height, 20 + 8)
            verify(!column.children[1].visible)
            cell.subtitle = "Hall"
            tryCompare(cell, "height", 20 + 16 + 8)
            compare(column.width, 144)
            compare(column.children[0].horizontalAlignment, Text.AlignLeft)
            cell.isLeftAligned = false
            compare(column.children[0].horizontalAlignment, Text.AlignHCenter)
            compare(column.children[1].horizontalAlignment, Text.AlignHCenter)
            cell.title = "A title that is much too long for a cell of this width"
            verify(column.children[0].truncated)
            compare(column.children[0].width, 144)
        }
    }
}
