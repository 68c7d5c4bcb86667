import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import LumoraComponentsTest

// The four badges: visibility by text, colours by status with their fallbacks, sizes and shapes.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 600
    height: 400

    Component { id: containedComponent; LumoraAtoms.BadgeLabelContained {} }
    Component { id: badgeComponent; LumoraAtoms.Badge {} }
    Component { id: outlinedComponent; LumoraAtoms.BadgeLabelOutlined {} }
    Component { id: malfunctionComponent; LumoraAtoms.BadgeMalfunction {} }
    Component {
        id: narrowComponent

        Item {
            property alias badge: badge

            width: 80
            height: 20

            LumoraAtoms.BadgeLabelOutlined {
                id: badge
            }
        }
    }
    Component { id: measureComponent; Lumora.Text { wrapMode: Text.NoWrap; aStyle: ui.ds4.text.special.BadgeRegular } }

    TestCase {
        name: "Badges"
        when: windowShown

        function textWidth(text) {
            return createTemporaryObject(measureComponent, root, { text: text }).implicitWidth
        }

        function test_versionsAndVisibility_data() {
            return [
                { tag: "Badge", component: badgeComponent, version: 4.10 },
                { tag: "BadgeLabelContained", component: containedComponent, version: 4.12 },
                { tag: "BadgeLabelOutlined", component: outlinedComponent, version: 4.26 },
                { tag: "BadgeMalfunction", component: malfunctionComponent, version: 4.10 }
            ]
        }

        function test_versionsAndVisibility(data) {
            const badge = createTemporaryObject(data.component, root)
            compare(badge.__version__, data.version)
            verify(!badge.visible)
            badge.text = "7"
            verify(badge.visible)
            badge.isEnabled = false
            compare(badge.opacity, ui.disabledOpacity)
            const label = badge.children[badge.children.length - 1]
            compare(label.aStyle, ui.ds4.text.special.BadgeRegular)
            badge.accessiblePrefix = "p"
            compare(TestAccessible.name(label), "p_badge_text")
        }

        function test_containedColours_data() {
            const s = ui.ds4.status
            const f = ui.ds4.figure
            return [
                { tag: "DEFAULT", status: s.DEFAULT, fill: f.interactive, text: f.inverted },
                { tag: "SECONDARY", status: s.SECONDARY, fill: f.secondary, text: f.inverted },
                { tag: "POSITIVE", status: s.POSITIVE, fill: f.secondary, text: f.inverted },
                { tag: "WARNING", status: s.WARNING, fill: f.warningContrast, text: f.inverted },
                { tag: "ATTENTION", status: s.ATTENTION, fill: f.attention, text: f.inverted },
                { tag: "TRANSLUCENT", status: s.TRANSLUCENT, fill: ui.ds4.bg.overlay, text: f.base }
            ]
        }

        function test_containedColours(data) {
            const badge = createTemporaryObject(containedComponent, root, { text: "Live", status: data.status })
            verify(Qt.colorEqual(badge.children[0].color, data.fill))
            verify(Qt.colorEqual(badge.children[1].color, data.text))
            compare(TestAccessible.name(badge), "_badge_area")
            compare(TestAccessible.role(badge), Accessible.Graphic)
        }

        function test_containedOverrides() {
            const badge = createTemporaryObject(containedComponent, root, { text: "Live" })
            badge.badgeBackgroundColor = "#112233"
            verify(Qt.colorEqual(badge.children[0].color, "#112233"))
            verify(Qt.colorEqual(badge.children[1].color, ui.ds4.figure.inverted))
            badge.textColor = "#445566"
            verify(Qt.colorEqual(badge.children[1].color, "#445566"))
            badge.badgeBackgroundColor = null
            badge.textColor = null
            verify(Qt.colorEqual(badge.children[0].color, ui.ds4.figure.interactive))
            verify(Qt.colorEqual(badge.children[1].color, ui.ds4.figure.inverted))
            compare(badge.children[0].radius, 4)
            badge.roundedEdges = false
            compare(badge.children[0].radius, 0)
        }

        function test_badgeColours_data() {
            const s = ui.ds4.status
            const f = ui.ds4.figure
            return [
                { tag: "DEFAULT", status: s.DEFAULT, fill: f.interactive },
                { tag: "WARNING", status: s.WARNING, fill: f.warningContrast },
                { tag: "ATTENTION", status: s.ATTENTION, fill: f.attention },
                { tag: "SECONDARY", status: s.SECONDARY, fill: f.transparent }
            ]
        }

        function test_badgeColours(data) {
            const badge = createTemporaryObject(badgeComponent, root, { text: "3", status: data.status })
            verify(Qt.colorEqual(badge.backgroundColor, data.fill))
            verify(Qt.colorEqual(badge.children[1].color, ui.ds4.figure.inverted))
        }

        function test_outlinedColours_data() {
            const s = ui.ds4.status
            const f = ui.ds4.figure
            return [
                { tag: "DEFAULT", status: s.DEFAULT, color: f.interactive },
                { tag: "SECONDARY", status: s.SECONDARY, color: f.secondary },
                { tag: "POSITIVE", status: s.POSITIVE, color: f.positiveContrast },
                { tag: "WARNING", status: s.WARNING, color: f.warningContrast },
                { tag: "ATTENTION", status: s.ATTENTION, color: f.attention },
                { tag: "NOT_IMPORTANT", status: s.NOT_IMPORTANT, color: f.nonessential },
                { tag: "TRANSLUCENT", status: s.TRANSLUCENT, color: f.interactive }
            ]
        }

        function test_outlinedColours(data) {
            const badge = createTemporaryObject(outlinedComponent, root, { text: "Offline", status: data.status })
            verify(Qt.colorEqual(badge.statusColor, data.color))
            verify(Qt.colorEqual(badge.children[0].border.color, data.color))
            compare(badge.children[0].border.width, 1)
            verify(Qt.colorEqual(badge.children[1].color, data.color))
        }

        function test_sizes_data() {
            return [
                { tag: "Badge digit", component: badgeComponent, text: "7", width: w => 20 },
                { tag: "Badge wide", component: badgeComponent, text: "1234", width: w => Math.max(w + 8, 20) },
                { tag: "Contained digit", component: containedComponent, text: "7", width: w => 20 },
                { tag: "Contained wide", component: containedComponent, text: "Camera name", width: w => w + 8 },
                { tag: "Malfunction", component: malfunctionComponent, text: "Malfunction", width: w => w + 12 }
            ]
        }

        function test_sizes(data) {
            const badge = createTemporaryObject(data.component, root, { text: data.text })
            compare(badge.width, data.width(textWidth(data.text)))
            compare(badge.height, 20)
        }

        function test_badgeIsACircleForADigit() {
            const badge = createTemporaryObject(badgeComponent, root, { text: "7" })
            compare(badge.children[0].radius, 10)
            compare(badge.children[0].width, 20)
        }

        function test_malfunctionCorners() {
            const badge = createTemporaryObject(malfunctionComponent, root, { text: "Fault" })
            const shape = badge.children[0]
            verify(Qt.colorEqual(shape.color, ui.ds4.figure.attention))
            compare(shape.topLeftRadius, 0)
            compare(shape.bottomLeftRadius, 0)
            compare(shape.topRightRadius, 4)
            compare(shape.bottomRightRadius, 4)
            compare(badge.badgeItem.text, "Fault")
        }

        function test_outlinedWidth() {
            const holder = createTemporaryObject(narrowComponent, root)
            holder.badge.text = "On"
            tryVerify(() => Math.abs(holder.badge.width - (holder.badge.children[1].width + 12)) < 0.01)
            verify(holder.badge.width < 80)
            holder.badge.text = "Firmware update in progress"
            compare(holder.badge.width, 80)
            compare(holder.badge.children[1].width, 68)
            verify(holder.badge.children[1].truncated)
        }
    }
}
