import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import LumoraComponentsTest

// The status icon row, the status strip and the title atom.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 400

    Component { id: iconsComponent; LumoraAtoms.AtomStatusIcons {} }
    Component { id: rowComponent; LumoraAtoms.StatusRow {} }
    Component { id: titleComponent; LumoraAtoms.AtomTitle { width: 200 } }

    SignalSpy { id: clickSpy; signalName: "clicked" }

    TestCase {
        name: "StatusAtoms"
        when: windowShown

        function test_statusIconsVisibility() {
            const atom = createTemporaryObject(iconsComponent, root)
            compare(atom.__version__, 4.9)
            verify(!atom.visible)
            compare(atom.height, 0)
            atom.text = "Updated"
            verify(atom.visible)
            compare(atom.height, atom.children[0].height + 4)
            compare(atom.endText.text, "Updated")
            compare(atom.width, 400)
        }

        function test_statusIconsColoursAndNames() {
            const atom = createTemporaryObject(iconsComponent, root, {
                accessiblePrefix: "dev",
                model: [{ source: ui.icons.Warning.M }, { source: ui.icons.Check.S, color: "#ff0000" }, { source: ui.icons.Check.M, color: "" }]
            })
            const flow = atom.children[0]
            const icons = []
            for (let i = 0; i < flow.children.length; ++i) {
                if (flow.children[i].iconSize !== undefined)
                    icons.push(flow.children[i])
            }
            compare(icons.length, 3)
            verify(Qt.colorEqual(icons[0].color, ui.ds4.figure.interactive))
            verify(Qt.colorEqual(icons[1].color, "#ff0000"))
            verify(Qt.colorEqual(icons[2].color, ui.ds4.figure.interactive))
            compare(icons[0].accessiblePrefix, "dev_warning")
            compare(icons[1].accessiblePrefix, "dev_check")
            compare(icons[0].width, 16)
            atom.isEnabled = false
            compare(icons[0].opacity, ui.disabledOpacity)
            compare(atom.endText.opacity, 1)
            compare(TestAccessible.name(atom), "dev_atom_status_icons_area")
            compare(atom.endText.accessiblePrefix, "dev_atom_status_icons_end")
        }

        function test_statusIconsWrap() {
            const many = []
            for (let i = 0; i < 30; ++i)
                many.push({ source: ui.icons.Check.S })
            const atom = createTemporaryObject(iconsComponent, root, { model: many })
            const oneLine = 16 + 4
            tryVerify(() => atom.height > oneLine)
            compare(atom.height, atom.children[0].height + 4)
            // 400 / 24 icons per line, then 8 between lines.
            compare(atom.children[0].height, 16 + 8 + 16)
        }

        function test_statusRowColours_data() {
            const s = ui.ds4.status
            return [
                { tag: "DEFAULT", status: s.DEFAULT, color: ui.ds4.figure.contrast },
                { tag: "ATTENTION", status: s.ATTENTION, color: ui.ds4.figure.attention },
                { tag: "WARNING", status: s.WARNING, color: ui.ds4.figure.warningContrast },
                { tag: "INFO", status: s.INFO, color: ui.ds4.special.human },
                { tag: "POSITIVE", status: s.POSITIVE, color: ui.ds4.figure.contrast },
                { tag: "SECONDARY", status: s.SECONDARY, color: ui.ds4.figure.contrast }
            ]
        }

        function test_statusRowColours(data) {
            const row = createTemporaryObject(rowComponent, root, { text: "Connecting", status: data.status })
            verify(Qt.colorEqual(row.color, data.color))
        }

        function test_statusRowGeometry() {
            const row = createTemporaryObject(rowComponent, root)
            verify(!row.visible)
            row.text = "Connected"
            verify(row.visible)
            compare(row.width, 400)
            compare(row.height, 20)
            const textItem = row.children[0].children[0].children[0]
            verify(Qt.colorEqual(textItem.color, ui.ds4.figure.inverted))
            waitForRendering(row)
            const centre = textItem.mapToItem(row, textItem.width / 2, textItem.height / 2)
            fuzzyCompare(centre.x, 200, 1)
            fuzzyCompare(centre.y, 10, 1)
            row.text = "A very long connection message that does not fit into the strip at all, not even nearly"
            compare(textItem.width, 400 - 32)
            verify(textItem.truncated)
            row.isIconVisible = true
            compare(textItem.width, 400 - 36)
            row.height = 60
            waitForRendering(row)
            const middle = textItem.mapToItem(row, 0, textItem.height / 2)
            fuzzyCompare(middle.y, 30, 1)
        }

        function test_statusRowClicks_data() {
            return [
                { tag: "interactive", interactive: true, enabled: true, mouse: 1, press: 1 },
                { tag: "disabled", interactive: true, enabled: false, mouse: 0, press: 0 },
                { tag: "not interactive", interactive: false, enabled: true, mouse: 0, press: 0 }
            ]
        }

        function test_statusRowClicks(data) {
            const row = createTemporaryObject(rowComponent, root, { text: "Offline", interactive: data.interactive, isEnabled: data.enabled })
            clickSpy.clear()
            clickSpy.target = row
            mouseClick(row, 50, 10)
            compare(clickSpy.count, data.mouse)
            TestAccessible.press(row)
            compare(clickSpy.count, data.mouse + data.press)
            compare(row.opacity, data.enabled ? 1 : ui.disabledOpacity)
            compare(TestAccessible.name(row), "_status_row_area")
        }

        function test_titleHeights() {
            const atom = createTemporaryObject(titleComponent, root, { title: "Download", subtitle: "Ready" })
            compare(atom.__version__, 4.11)
            compare(atom.implicitHeight, 24 + 20)
            const title = atom.children[0]
            const subtitle = atom.children[1]
            verify(Qt.colorEqual(title.color, ui.ds4.figure.base))
            verify(Qt.colorEqual(subtitle.color, ui.colors.secondary))
            atom.subtitleColor = "#00ff00"
            verify(Qt.colorEqual(subtitle.color, "#00ff00"))
            verify(Qt.colorEqual(title.color, ui.ds4.figure.base))
            atom.title = "A title long enough to need far more than two lines at this narrow width of the atom"
            compare(title.lineCount, 2)
            compare(atom.implicitHeight, 48 + 20)
            compare(subtitle.y, title.height)
            atom.width = 600
            verify(atom.implicitHeight < 48 + 20)
        }

        function test_titleEmptySubtitleKeepsItsPlace() {
            const atom = createTemporaryObject(titleComponent, root, { title: "Download", accessiblePrefix: "dl" })
            const subtitle = atom.children[1]
            verify(subtitle.visible)
            const y = atom.children[0].y
            atom.subtitle = "Later"
            compare(atom.children[0].y, y)
            compare(atom.children[0].accessiblePrefix, "dl_title")
            compare(subtitle.accessiblePrefix, "dl_subtitle")
        }
    }
}
