import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Screens as LumoraScreens

// Screens and screen items: widths of side bars and responsive items, bands, header checks,
// controller notifications, rounding, and the changes checker.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 1000
    height: 600

    Component {
        id: screenComponent

        LumoraScreens.Screen {
            property alias sidebar: sidebar
            property alias responsive: responsive

            accessiblePrefix: "main"
            LumoraScreens.ScreenItemSidebar { id: sidebar }
            LumoraScreens.ScreenItemResponsive { id: responsive }
        }
    }

    Component {
        id: itemComponent

        LumoraScreens.ScreenItem {
            width: 300
            height: 400
            accessiblePrefix: "item"
        }
    }

    Component { id: header; LumoraScreens.HeaderScreenItem { Item { width: 10; height: 56 } } }
    Component { id: plainHeader; Item { height: 56 } }
    Component { id: footer; LumoraScreens.FooterScreenItem { Item { width: 10; height: 40 } } }
    Component { id: emptyHeader; LumoraScreens.HeaderScreenItem { Item { width: 10; height: 56; visible: false } } }

    Component {
        id: checkerComponent

        LumoraScreens.ChangesChecker {
            property var states: [true, false, true, false]

            listeningValues: states
        }
    }

    TestCase {
        name: "Screens"
        when: windowShown

        function test_screen_widths() {
            const screen = createTemporaryObject(screenComponent, root)
            compare(screen.Accessible.name, "main_screen")
            compare(screen.color, ui.ds4.bg.lowest)
            tryCompare(screen.sidebar, "width", 320)
            tryCompare(screen.responsive, "width", 660)
            compare(screen.sidebar.mapToItem(screen, 0, 0).x, 8)
            compare(screen.responsive.mapToItem(screen, 0, 0).x, 8 + 320 + 4)
            compare(screen.sidebar.height, 592)
            screen.sidebar.sidebarWidth = 0
            tryCompare(screen.responsive, "width", 984 - 4)
            compare(screen.sidebar.width, 0)
        }

        function test_bands() {
            const item = createTemporaryObject(itemComponent, root, { header: header, footer: footer })
            tryCompare(item.children[0].item, "height", 57)
            tryCompare(item.children[2].item, "height", 72)
            compare(item.children[1].y, 57)
            compare(item.children[1].height, 400 - 57 - 72)
            compare(item.Accessible.name, "item")
        }

        function test_header_and_footer_sizes() {
            const item = createTemporaryObject(itemComponent, root, { header: emptyHeader })
            tryCompare(item.children[0].item, "height", 0)
            const band = footer.createObject(item)
            compare(band.customMargins.left, 24)
            tryCompare(band, "height", 72)
            compare(band.color, ui.ds4.bg.high)
            band.hasBackground = false
            compare(band.color, ui.ds4.figure.transparent)
            band.destroy()
        }

        function test_wrong_header_is_dropped() {
            const item = createTemporaryObject(itemComponent, root, { header: plainHeader })
            tryCompare(item, "header", null)
            compare(item.children[1].y, 0)
        }

        function test_controller() {
            const calls = []
            const context = {
                onCompleted: text => calls.push("completed " + text),
                onDestruction: () => calls.push("destroyed"),
            }
            const item = itemComponent.createObject(root, { context: context, onCompletedArguments: { a: 1 } })
            compare(calls, ["completed {\"a\":1}"])
            item.destroy()
            tryCompare(calls, "length", 2)
            compare(calls[1], "destroyed")
            const plain = itemComponent.createObject(root, { context: { onCompleted: t => calls.push(t),
                                                                        onDestruction: () => {} } })
            compare(calls[2], "{}")
            plain.destroy()
        }

        function test_loading_and_rounding() {
            const item = createTemporaryObject(itemComponent, root)
            compare(item.blockingLoading.accessiblePrefix, "item")
            verify(item.layer.enabled)
            item.round = false
            verify(!item.layer.enabled)
            item.blockingLoading.minTime = 0
            item.blockingLoading.startit()
            verify(item.blockingLoading.active)
            compare(item.blockingLoading.width, 300)
        }

        function test_changes_checker() {
            const checker = createTemporaryObject(checkerComponent, root)
            verify(!checker.hasChanges)
            checker.states = [false, false, true, false]
            verify(checker.hasChanges)
            checker.states = [true, false, true, false]
            verify(!checker.hasChanges)
            checker.states = [false, false, true, false]
            checker.changeInitialValues()
            verify(!checker.hasChanges)
            compare(checker.initialValues, [false, false, true, false])
            checker.states = [false, false, true, false, true]
            verify(checker.hasChanges)
        }

        function test_changes_checker_key_order() {
            const checker = createTemporaryObject(checkerComponent, root, { states: [{ a: 1, b: 2 }] })
            verify(!checker.hasChanges)
            checker.states = [{ b: 2, a: 1 }]
            verify(checker.hasChanges)
        }
    }
}
