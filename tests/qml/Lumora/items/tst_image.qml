import QtQuick
import QtQuick.Effects
import QtTest
import Lumora as Lumora

// The design system's picture: priority of main picture, default picture and placeholder, sizes,
// accessibility and the disabled look.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    readonly property string picture: "qrc:/qt/qml/Lumora/graphics/illustrations/Camera-Illustration-XL.svg"
    readonly property string otherPicture: "qrc:/qt/qml/Lumora/graphics/illustrations/ChannelNotFound-Illustration-XL.svg"
    readonly property string broken: "qrc:/qt/qml/Lumora/graphics/NoSuchPicture.png"
    // Nothing listens there: the picture stays loading until the connection is refused.
    readonly property string remote: "http://127.0.0.1:9/picture.png"

    width: 400
    height: 400

    Component {
        id: imageComponent

        Lumora.Image {}
    }

    TestCase {
        name: "Image"
        when: windowShown

        function create(properties) {
            const image = createTemporaryObject(imageComponent, root, properties || {})
            verify(image !== null)
            return image
        }

        function parts(image) {
            let effect = null
            for (let i = 0; i < image.children.length; ++i) {
                if (image.children[i] instanceof MultiEffect)
                    effect = image.children[i]
            }
            return {
                background: image.children[0],
                icon: image.children[0].children[0],
                prime: image.children[1],
                fallback: image.children[2],
                mask: image.children[3],
                effect: effect
            }
        }

        function test_defaults() {
            const image = create()
            compare(image.width, 128)
            compare(image.height, 128)
            compare(image.backgroundColor, Qt.color(ui.ds4.bg.high))
            compare(image.placeholderColor, Qt.color(ui.ds4.figure.disabled))
            compare(image.cache, true)
            compare(image.radius, 0)
            compare(image.enabled, true)
            compare(image.opacity, 1)
            const p = parts(image)
            compare(p.prime.sourceSize, Qt.size(256, 256))
            compare(p.fallback.sourceSize, Qt.size(256, 256))
            compare(p.prime.fillMode, Image.PreserveAspectCrop)
            compare(p.fallback.fillMode, Image.PreserveAspectCrop)
            verify(!p.prime.visible)
            verify(!p.fallback.visible)
            verify(!p.mask.visible)
            verify(p.mask.layer.enabled)
            verify(p.effect.maskEnabled)
            compare(p.effect.maskSource, p.mask)
        }

        function test_nothing_to_show() {
            const image = create()
            const p = parts(image)
            compare(image.isReady, false)
            compare(image.isLoading, false)
            compare(p.background.visible, false)
            verify(image.Accessible.ignored)
            compare(image.Accessible.name, "_default_image")
        }

        function test_priority_data() {
            return [
                { tag: "main", source: picture, defaultSource: otherPicture, placeholder: ui.icons.Check.M,
                  shown: "prime", background: false, name: "p_image", description: picture, ignored: false },
                { tag: "default when main is empty", source: "", defaultSource: otherPicture, placeholder: "",
                  shown: "fallback", background: false, name: "p_default_image", description: otherPicture, ignored: true },
                { tag: "default when main is broken", source: broken, defaultSource: otherPicture, placeholder: "",
                  shown: "fallback", background: false, name: "p_default_image", description: otherPicture, ignored: false },
                { tag: "placeholder", source: broken, defaultSource: "", placeholder: ui.icons.Check.M,
                  shown: "fallback", background: true, name: "p_default_image", description: "", ignored: true },
            ]
        }

        function test_priority(data) {
            if (data.source === broken)
                ignoreWarning(/.*NoSuchPicture.*/)
            const image = create({ accessiblePrefix: "p", source: data.source, defaultSource: data.defaultSource,
                                   placeholder: data.placeholder })
            const p = parts(image)
            tryVerify(() => image.isReady)
            compare(p.effect.source, p[data.shown])
            compare(p.background.visible, data.background)
            compare(image.Accessible.name, data.name)
            compare(image.Accessible.description, data.description)
            compare(image.Accessible.ignored, data.ignored)
            compare(image.isLoading, false)
        }

        function test_placeholder_area() {
            ignoreWarning(/.*NoSuchPicture.*/)
            const image = create({ accessiblePrefix: "cam", source: broken, placeholder: ui.icons.Check.M,
                                   backgroundColor: "#123456", placeholderColor: "#654321", radius: 10 })
            const p = parts(image)
            tryVerify(() => p.background.visible)
            verify(image.isReady)
            compare(p.background.color, Qt.color("#123456"))
            compare(p.background.radius, 10)
            compare(p.icon.color, Qt.color("#654321"))
            compare(p.icon.accessiblePrefix, "cam_placeholder")
            compare(p.background.Accessible.name, "cam_placeholder_area")
            compare(p.background.Accessible.role, Accessible.Graphic)
            compare(p.background.Accessible.ignored, false)
            verify(image.Accessible.ignored)
        }

        function test_broken_placeholder_too() {
            ignoreWarning(/.*NoSuchPicture.*/)
            ignoreWarning(/.*NoSuchIcon.*/)
            const image = create({ source: broken, placeholder: "qrc:/qt/qml/Lumora/graphics/icons/NoSuchIcon-M.svg" })
            const p = parts(image)
            tryCompare(p.icon.children[0], "status", Image.Error)
            compare(image.isReady, false)
            compare(p.background.visible, false)
        }

        function test_placeholder_icon_size_data() {
            return [
                { tag: "L", size: ui.ds4.imageSize.L, edge: 88 },
                { tag: "M", size: ui.ds4.imageSize.M, edge: 40 },
                { tag: "S", size: ui.ds4.imageSize.S, edge: 24 },
                { tag: "SM", size: ui.ds4.imageSize.SM, edge: 24 },
                { tag: "XL", size: ui.ds4.imageSize.XL, edge: 24 },
                { tag: "128 by 80", size: Qt.size(128, 80), edge: 24 },
            ]
        }

        function test_placeholder_icon_size(data) {
            const image = create({ imageSize: data.size, placeholder: ui.icons.Check.M })
            const p = parts(image)
            compare(p.icon.width, data.edge)
            compare(p.icon.height, data.edge)
        }

        function test_caller_size_does_not_change_the_lookup() {
            const image = create({ imageSize: ui.ds4.imageSize.M, width: 128, height: 128, placeholder: ui.icons.Check.M })
            compare(parts(image).icon.width, 40)
        }

        function test_decoding_size_follows_image_size() {
            const image = create({ imageSize: Qt.size(40.7, 33.3) })
            const p = parts(image)
            compare(p.prime.sourceSize, Qt.size(81, 66))
            compare(image.width, 40.7)
        }

        function test_main_picture_cache_setting() {
            const image = create({ cache: false })
            const p = parts(image)
            compare(p.prime.cache, false)
            compare(p.fallback.cache, true)
        }

        function test_loading_main_picture_shows_the_default() {
            const image = create({ source: remote, defaultSource: otherPicture })
            const p = parts(image)
            compare(image.isLoading, true)
            tryVerify(() => p.fallback.status === Image.Ready)
            compare(p.effect.source, p.fallback)
            verify(image.isReady)
            ignoreWarning(/.*Connection refused.*/)
            tryCompare(image, "isLoading", false, 10000)
        }

        function test_source_change_restarts_the_main_picture() {
            const image = create({ source: picture, defaultSource: otherPicture })
            const p = parts(image)
            tryCompare(p.prime, "status", Image.Ready)
            image.source = remote
            compare(p.effect.source, p.fallback)
            ignoreWarning(/.*Connection refused.*/)
            tryCompare(image, "isLoading", false, 10000)
        }

        function test_disabled_look() {
            const image = create({ source: picture, isEnabled: false })
            compare(image.opacity, 0.3)
            compare(image.enabled, true)
        }
    }
}
