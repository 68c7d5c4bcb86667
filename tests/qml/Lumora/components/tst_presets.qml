import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Objects as LumoraObjects
import Lumora.Atoms as LumoraAtoms
import LumoraComponentsTest

// The size presets: spinners, status-coloured icons and the small square picture.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 400

    Component { id: spinnerMedium; LumoraObjects.SpinnerMedium {} }
    Component { id: spinnerSmall; LumoraObjects.SpinnerSmall {} }
    Component { id: iconLarge; LumoraObjects.IconLarge { source: ui.icons.Check.M } }
    Component { id: iconSmall; LumoraObjects.IconSmall { source: ui.icons.Check.S } }
    Component { id: imageSquareSmall; LumoraAtoms.ImageSquareSmall {} }

    TestCase {
        name: "Presets"
        when: windowShown

        function test_sizes_data() {
            return [
                { tag: "SpinnerMedium", component: spinnerMedium, version: 4.14, side: 24, line: 2 },
                { tag: "SpinnerSmall", component: spinnerSmall, version: 4.22, side: 16, line: 2 },
                { tag: "IconLarge", component: iconLarge, version: 4.16, side: 40 },
                { tag: "IconSmall", component: iconSmall, version: 4.18, side: 16 },
                { tag: "ImageSquareSmall", component: imageSquareSmall, version: 4.14, side: 40 }
            ]
        }

        function test_sizes(data) {
            const item = createTemporaryObject(data.component, root)
            verify(item !== null)
            compare(item.__version__, data.version)
            compare(item.width, data.side)
            compare(item.height, data.side)
            if (data.line !== undefined)
                compare(item.borderWidth, data.line)
        }

        function test_iconSmallStatus_data() {
            const s = ui.ds4.status
            const f = ui.ds4.figure
            const sp = ui.ds4.special
            return [
                { tag: "DEFAULT", status: s.DEFAULT, color: f.base },
                { tag: "SECONDARY", status: s.SECONDARY, color: f.secondary },
                { tag: "NOT_IMPORTANT", status: s.NOT_IMPORTANT, color: f.nonessential },
                { tag: "POSITIVE", status: s.POSITIVE, color: f.positiveContrast },
                { tag: "WARNING", status: s.WARNING, color: f.warningContrast },
                { tag: "ATTENTION", status: s.ATTENTION, color: f.attention },
                { tag: "SPECIAL_DISARMED", status: s.SPECIAL_DISARMED, color: sp.disarmed },
                { tag: "SPECIAL_ARMED", status: s.SPECIAL_ARMED, color: sp.armed },
                { tag: "SPECIAL_NIGHT_MODE", status: s.SPECIAL_NIGHT_MODE, color: sp.nightMode },
                { tag: "TRANSPARENT", status: s.TRANSPARENT, color: f.transparent },
                { tag: "HAZARD", status: s.HAZARD, color: f.interactive },
                { tag: "SPECIAL_WHITE", status: s.SPECIAL_WHITE, color: f.interactive },
                { tag: "INFO", status: s.INFO, color: f.interactive },
                { tag: "unknown", status: 99, color: f.interactive }
            ]
        }

        function test_iconSmallStatus(data) {
            const icon = createTemporaryObject(iconSmall, root, { status: data.status })
            verify(Qt.colorEqual(icon.statusColor, data.color), icon.statusColor)
            verify(Qt.colorEqual(icon.color, data.color))
        }

        function test_iconLargeStatus_data() {
            const s = ui.ds4.status
            return [
                { tag: "DEFAULT", status: s.DEFAULT, color: ui.ds4.figure.base },
                { tag: "TRANSPARENT", status: s.TRANSPARENT, color: ui.ds4.figure.transparent },
                { tag: "ATTENTION", status: s.ATTENTION, color: ui.ds4.figure.base },
                { tag: "SECONDARY", status: s.SECONDARY, color: ui.ds4.figure.base }
            ]
        }

        function test_iconLargeStatus(data) {
            const icon = createTemporaryObject(iconLarge, root, { status: data.status })
            verify(Qt.colorEqual(icon.color, data.color), icon.color)
        }

        function test_statusFollowsChanges() {
            const icon = createTemporaryObject(iconSmall, root)
            verify(Qt.colorEqual(icon.color, ui.ds4.figure.base))
            icon.status = ui.ds4.status.ATTENTION
            verify(Qt.colorEqual(icon.color, ui.ds4.figure.attention))
        }

        function test_ownColourWinsOverStatus() {
            const icon = createTemporaryObject(iconSmall, root, { color: "#123456", status: ui.ds4.status.ATTENTION })
            verify(Qt.colorEqual(icon.color, "#123456"))
            verify(Qt.colorEqual(icon.statusColor, ui.ds4.figure.attention))
        }

        function test_imagePlaceholder() {
            const image = createTemporaryObject(imageSquareSmall, root, { placeholder: ui.icons.Check.M })
            compare(image.radius, 4)
            tryCompare(image, "isReady", true)
            const background = image.children[0]
            verify(background.visible)
            compare(background.radius, 4)
            compare(background.width, 40)
            const placeholder = background.children[0]
            compare(placeholder.width, 24)
            compare(TestAccessible.name(background), "_placeholder_area")
        }

        function test_accessibleNamesStayTheBaseElements() {
            const spinner = createTemporaryObject(spinnerSmall, root, { accessiblePrefix: "p" })
            compare(TestAccessible.name(spinner), "p_spinner")
            const icon = createTemporaryObject(iconLarge, root, { accessiblePrefix: "p" })
            compare(TestAccessible.name(icon), "p_icon")
        }
    }
}
