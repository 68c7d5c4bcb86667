import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Windows as LumoraWindows

// The window documents: the base window's strip, body and focus restore; the four sized windows;
// the monitor-index overlay.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 200
    height: 200

    Component {
        id: bodyComponent

        Rectangle {
            color: "red"
        }
    }

    Component {
        id: focusBodyComponent

        Item {
            property alias first: first
            property alias second: second

            TextInput {
                id: first

                width: 100
                height: 20
            }

            TextInput {
                id: second

                y: 30
                width: 100
                height: 20
            }
        }
    }

    Component {
        id: lumoraWindowComponent

        LumoraWindows.LumoraWindow {
            width: 500
            height: 400
        }
    }

    Component {
        id: largeComponent

        LumoraWindows.WindowLarge {}
    }

    Component {
        id: mediumComponent

        LumoraWindows.WindowMedium {}
    }

    Component {
        id: callComponent

        LumoraWindows.WindowMediumCall {}
    }

    Component {
        id: playerComponent

        LumoraWindows.WindowMediumPlayer {}
    }

    Component {
        id: monitorComponent

        LumoraWindows.MonitorIndexWindow {}
    }

    TestCase {
        name: "LumoraWindow"
        when: windowShown

        function create(properties) {
            const window = createTemporaryObject(lumoraWindowComponent, root, properties || {})
            verify(window !== null)
            return window
        }

        function test_defaults() {
            const window = create({ statusBarTitle: "Downloads" })
            compare(window.accessiblePrefix, "lumora_window")
            compare(window.contentItem.Accessible.name, "lumora_window_area")
            compare(window.contentItem.Accessible.role, Accessible.Window)
            window.accessiblePrefix = "downloads"
            compare(window.contentItem.Accessible.name, "downloads_area")
            window.show()
            tryCompare(window.contentItem, "width", 500)
            compare(window.application, window)
            compare(window.bodyComponent, null)
            compare(window.focusItem, null)
            compare(window.iconSource, "")
            compare(window.isDragging, false)
            compare(window.showFps, false)
            compare(window.color, Qt.color("#000000"))
            compare(window.title, "Downloads")
            compare(window.trafficLightsMargin, Qt.size(16, 0))
            compare(window.titleBarHeight, 32)
            const bar = window.statusBarComponent
            compare(bar.title, "Downloads")
            compare(bar.window, window)
            compare(bar.width, 500)
            compare(bar.y, 0)
            compare(bar.showFps, false)
            window.iconSource = "qrc:/qt/qml/Lumora/graphics/icons/Check-M.svg"
            window.showFps = true
            compare(bar.iconSource, "qrc:/qt/qml/Lumora/graphics/icons/Check-M.svg")
            compare(bar.showFps, true)
        }

        function test_max_popup_height_data() {
            return [
                { tag: "1000", height: 1000, expected: 936 },
                { tag: "1001", height: 1001, expected: 936 },
                { tag: "400", height: 400, expected: 336 },
                { tag: "401", height: 401, expected: 336 },
            ]
        }

        function test_max_popup_height(data) {
            const window = create()
            window.height = data.height
            compare(window.maxPopupHeight, data.expected)
        }

        function test_body_below_the_strip_and_under_it_while_hidden() {
            const window = create()
            window.show()
            tryCompare(window.contentItem, "height", 400)
            const loader = window.contentItem.children[1]
            compare(loader.item, null, "no body without a component")
            window.bodyComponent = bodyComponent
            verify(loader.item !== null)
            compare(loader.y, 32)
            compare(loader.height, 400 - 32)
            compare(loader.width, 500)
            window.isEnteringFullScreen = true
            compare(window.statusBarComponent.visible, false)
            compare(loader.y, 0)
            compare(loader.height, 400)
            window.isEnteringFullScreen = false
            window.isExitingFullScreen = true
            compare(loader.y, 32)
            const first = loader.item
            window.bodyComponent = focusBodyComponent
            verify(loader.item !== first)
        }

        function test_restore_focus_item() {
            const window = create({ bodyComponent: focusBodyComponent })
            window.show()
            window.requestActivate()
            tryVerify(() => window.active)
            const body = window.contentItem.children[1].item
            body.second.forceActiveFocus()
            // No focus item: nothing moves.
            window.restoreFocusItem()
            verify(body.second.activeFocus)
            window.focusItem = body.first
            window.restoreFocusItem()
            verify(body.first.activeFocus)
            compare(window.activeFocusItem, body.first)
        }
    }

    TestCase {
        name: "SizedWindows"
        when: windowShown

        function test_large() {
            const window = createTemporaryObject(largeComponent, root)
            compare(window.minimumWidth, 1352)
            const tall = window.Screen.desktopAvailableHeight > 768
            compare(window.minimumHeight, tall ? 800 : 712)
            window.titleBarHeight = 40
            compare(window.minimumHeight, tall ? 808 : 720)
            compare(window.trafficLightsMargin, Qt.size(16, 0))
        }

        function test_sizes_data() {
            return [
                { tag: "medium", component: mediumComponent, minimumWidth: 840, minimumHeight: 560, fixedWidth: true },
                { tag: "call", component: callComponent, minimumWidth: 840, minimumHeight: 506, fixedWidth: false },
                { tag: "player", component: playerComponent, minimumWidth: 875, minimumHeight: 680, fixedWidth: false },
            ]
        }

        function test_sizes(data) {
            const window = createTemporaryObject(data.component, root)
            compare(window.minimumWidth, data.minimumWidth)
            compare(window.minimumHeight, data.minimumHeight)
            compare(window.maximumWidth === data.minimumWidth, data.fixedWidth)
            verify(window.maximumHeight > 100000, "no maximum height")
            verify(window.statusBarComponent !== null)
        }

        function test_medium_height_follows_the_title_bar() {
            const window = createTemporaryObject(mediumComponent, root)
            window.titleBarHeight = 0
            compare(window.minimumHeight, 528)
        }
    }

    TestCase {
        name: "MonitorIndexWindow"
        when: windowShown

        function label(window) {
            return window.contentItem.children[1]
        }

        function test_number_and_look_data() {
            return [
                { tag: "first", index: 0, text: "1" },
                { tag: "third", index: 2, text: "3" },
            ]
        }

        function test_number_and_look(data) {
            const window = createTemporaryObject(monitorComponent, root, { monitorIndex: data.index })
            tryCompare(window, "visible", true)
            const text = label(window)
            compare(text.text, data.text)
            compare(text.color, Qt.color("#FFFFFF"))
            compare(text.font.family, "OrvoRoboto")
            compare(text.font.pixelSize, 100)
            compare(text.font.weight, 500)
            compare(text.lineHeight, 120)
            compare(text.lineHeightMode, Text.FixedHeight)
            compare(text.renderTypeQuality, Text.VeryHighRenderTypeQuality)
            const frame = window.contentItem.children[0]
            compare(frame.border.width, 4)
            compare(frame.border.color, Qt.color("#FFFFFF"))
            tryCompare(frame, "width", 200)
            compare(window.color, Qt.rgba(0, 0, 0, 0.8))
        }

        function test_window_settings() {
            const window = createTemporaryObject(monitorComponent, root)
            tryCompare(window, "visible", true)
            compare(window.width, 200)
            compare(window.height, 200)
            compare(window.maximumWidth, 200)
            compare(window.maximumHeight, 200)
            compare(window.modality, Qt.NonModal)
            const flags = Qt.WindowStaysOnTopHint | Qt.NoDropShadowWindowHint | Qt.FramelessWindowHint
                          | Qt.WindowTransparentForInput
            compare(window.flags & flags, flags)
            compare(window.x, window.Screen.virtualX + 72)
            compare(window.y, window.Screen.virtualY + window.Screen.height - 200 - 52)
        }

        function test_screen_change_hides_it_for_good() {
            const window = createTemporaryObject(monitorComponent, root)
            tryCompare(window, "visible", true)
            window.screenChanged()
            compare(window.visible, false)
        }
    }
}
