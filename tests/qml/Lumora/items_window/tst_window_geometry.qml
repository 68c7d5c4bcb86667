import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Windows as LumoraWindows

// Windows on a real 1920 x 1080 screen: sizes that depend on the desktop, the body under the strip,
// the monitor-index overlay's corner.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 100
    height: 100

    Component {
        id: bodyComponent

        Rectangle {
            color: "#ff0000"
        }
    }

    Component {
        id: largeComponent

        LumoraWindows.WindowLarge {
            width: 1400
            height: 820
        }
    }

    Component {
        id: monitorComponent

        LumoraWindows.MonitorIndexWindow {}
    }

    TestCase {
        name: "WindowGeometry"
        when: windowShown

        function near(pixel, expected) {
            const color = Qt.color(expected)
            return Math.abs(pixel.r - color.r) < 0.08 && Math.abs(pixel.g - color.g) < 0.08
                && Math.abs(pixel.b - color.b) < 0.08
        }

        function test_large_window_on_a_tall_desktop() {
            const window = createTemporaryObject(largeComponent, root, { bodyComponent: bodyComponent })
            compare(window.Screen.desktopAvailableHeight, 1080)
            compare(window.minimumHeight, 800)
            window.show()
            waitForRendering(window.contentItem)
            let image = grabImage(window.contentItem)
            verify(near(image.pixel(10, 10), "#000000"), `strip: ${image.pixel(10, 10)}`)
            verify(near(image.pixel(10, 40), "#ff0000"), `body: ${image.pixel(10, 40)}`)
            window.isEnteringFullScreen = true
            waitForRendering(window.contentItem)
            image = grabImage(window.contentItem)
            verify(near(image.pixel(10, 10), "#ff0000"), `body under the hidden strip: ${image.pixel(10, 10)}`)
        }

        function test_monitor_index_corner() {
            const window = createTemporaryObject(monitorComponent, root, { monitorIndex: 1 })
            tryCompare(window, "visible", true)
            compare(window.x, 72)
            compare(window.y, 1080 - 200 - 52)
            waitForRendering(window.contentItem)
            const image = grabImage(window.contentItem)
            verify(near(image.pixel(1, 1), "#ffffff"), `frame: ${image.pixel(1, 1)}`)
        }
    }
}
