import QtQuick
import QtQuick.Effects
import QtTest
import Lumora as Lumora

// Icons: size token, tint by alpha, accessibility, readiness.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 200
    height: 200

    Component {
        id: iconComponent

        Lumora.Icon {
            iconSize: ui.ds4.iconSize.M
        }
    }

    TestCase {
        name: "Icon"
        when: windowShown

        function create(properties) {
            const icon = createTemporaryObject(iconComponent, root, properties)
            verify(icon !== null)
            return icon
        }

        function parts(icon) {
            let image = null
            let effect = null
            for (let i = 0; i < icon.children.length; ++i) {
                const child = icon.children[i]
                if (child instanceof Image)
                    image = child
                else if (child instanceof MultiEffect)
                    effect = child
            }
            return { image: image, effect: effect }
        }

        function test_defaults() {
            const icon = create({ source: ui.icons.Check.M })
            compare(icon.width, 24)
            compare(icon.height, 24)
            compare(icon.color, Qt.color("#f7f7f7"))
            compare(icon.enabled, true)
            compare(icon.isEnabled, true)
            compare(icon.opacity, 1)
            tryCompare(icon, "isReady", true)
            const p = parts(icon)
            compare(p.image.sourceSize, Qt.size(24, 24))
            verify(p.image.antialiasing)
            compare(p.effect.colorization, 1.0)
            verify(!p.image.visible)
            verify(p.effect.visible)
        }

        function test_tint_by_alpha_data() {
            return [
                { tag: "transparent shows own colours", color: "#00000000", imageVisible: true },
                { tag: "alpha 1 of 255 tints", color: "#01ffffff", imageVisible: false },
                { tag: "opaque tints", color: "#5ae4aa", imageVisible: false },
            ]
        }

        function test_tint_by_alpha(data) {
            const icon = create({ source: ui.icons.Check.M, color: data.color })
            const p = parts(icon)
            compare(p.image.visible, data.imageVisible)
            compare(p.effect.visible, !data.imageVisible)
            compare(p.effect.colorizationColor, Qt.color(data.color))
        }

        function test_sizes_data() {
            return [
                { tag: "S", size: ui.ds4.iconSize.S, edge: 16 },
                { tag: "L", size: ui.ds4.iconSize.L, edge: 40 },
                { tag: "XL", size: ui.ds4.iconSize.XL, edge: 88 },
            ]
        }

        function test_sizes(data) {
            const icon = create({ source: ui.icons.Check.M, iconSize: data.size })
            compare(icon.width, data.edge)
            compare(icon.height, data.edge)
            compare(parts(icon).image.sourceSize, Qt.size(data.edge, data.edge))
        }

        function test_accessibility_data() {
            return [
                { tag: "named", prefix: "button", source: "qrc:/qt/qml/Lumora/graphics/icons/Check-M.svg", visible: true, ignored: false },
                { tag: "no prefix", prefix: "", source: "qrc:/qt/qml/Lumora/graphics/icons/Check-M.svg", visible: true, ignored: false },
                { tag: "no source", prefix: "button", source: "", visible: true, ignored: true },
                { tag: "invisible", prefix: "button", source: "qrc:/qt/qml/Lumora/graphics/icons/Check-M.svg", visible: false, ignored: true },
            ]
        }

        function test_accessibility(data) {
            const icon = create({ source: data.source, accessiblePrefix: data.prefix, visible: data.visible })
            compare(icon.Accessible.name, data.prefix + "_icon")
            compare(icon.Accessible.role, Accessible.Graphic)
            compare(icon.Accessible.description, data.source)
            compare(icon.Accessible.ignored, data.ignored)
        }

        function test_disabled_look_stays_enabled() {
            const icon = create({ source: ui.icons.Check.M, isEnabled: false })
            compare(icon.opacity, 0.3)
            compare(icon.enabled, true)
        }

        function test_broken_source_never_ready() {
            ignoreWarning(/.*NoSuchIcon.*/)
            const icon = create({ source: "qrc:/qt/qml/Lumora/graphics/icons/NoSuchIcon-M.svg" })
            tryCompare(parts(icon).image, "status", Image.Error)
            compare(icon.isReady, false)
        }

        function test_icon_size_is_required() {
            let failed = false
            try {
                Qt.createQmlObject("import Lumora as Lumora; Lumora.Icon {}", root)
            } catch (error) {
                failed = true
            }
            verify(failed)
        }
    }
}
