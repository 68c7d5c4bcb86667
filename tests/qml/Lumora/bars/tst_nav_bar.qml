import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Bars as LumoraBars
import "../support/helpers.js" as H

// The desktop navigation bar: title margins by the shown buttons, button places, enabled states,
// signals, and presses on its empty parts.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 500
    height: 400

    Item {
        id: host

        property bool isEnabled: true

        width: 400
        height: 100
    }

    Component { id: barComponent; LumoraBars.NavBarDesktop { accessiblePrefix: "p"; title: "Title" } }

    SignalSpy { id: leftSpy; signalName: "leftIconClicked" }
    SignalSpy { id: firstSpy; signalName: "rightFirstIconClicked" }
    SignalSpy { id: secondSpy; signalName: "rightSecondIconClicked" }
    SignalSpy { id: clickedSpy; signalName: "clicked" }

    TestCase {
        name: "NavBarDesktop"
        when: windowShown

        function create(properties) {
            const bar = createTemporaryObject(barComponent, host, properties ?? {})
            for (const spy of [leftSpy, firstSpy, secondSpy, clickedSpy]) {
                spy.clear()
                spy.target = bar
            }
            return bar
        }

        function test_title_margins_data() {
            const icon = Lumora.Style.icons.Back.M
            return [
                { tag: "none", props: {}, margin: 16 },
                { tag: "left", props: { leftIcon: icon }, margin: 56 },
                { tag: "right", props: { rightFirstIcon: icon }, margin: 56 },
                { tag: "both", props: { leftIcon: icon, rightFirstIcon: icon }, margin: 56 },
                { tag: "twoRight", props: { rightFirstIcon: icon, rightSecondIcon: icon }, margin: 96 },
                { tag: "hiddenLeft", props: { leftIcon: icon, isLeftIconHidden: true }, margin: 16 },
                { tag: "hiddenSecond", props: { rightFirstIcon: icon, rightSecondIcon: icon,
                                                isRightSecondIconHidden: true }, margin: 56 },
            ]
        }

        function test_title_margins(data) {
            const bar = create(data.props)
            const title = H.byName(bar, "p_navbar_text")
            tryCompare(bar, "titleMargin", data.margin)
            compare(H.leftIn(title, bar), data.margin)
            compare(H.rightIn(title, bar), 400 - data.margin)
            compare(title.text, "Title")
            compare(bar.height, 56)
            compare(bar.width, 400)
        }

        function test_button_places() {
            const bar = create({ leftIcon: ui.icons.Back.M, rightFirstIcon: ui.icons.Cross.M,
                                 rightSecondIcon: ui.icons.Plus.M })
            const left = H.byName(bar, "p_navbar_left_area")
            const first = H.byName(bar, "p_navbar_right_area")
            const second = H.byName(bar, "p_navbar_right_second_area")
            tryCompare(second, "x", 0)
            compare(H.leftIn(left, bar), 16)
            compare(H.rightIn(first, bar), 400 - 16)
            compare(H.rightIn(second, bar), 400 - 16 - 24 - 16)
            compare(first.mapToItem(bar, 0, 0).y, 16)
            bar.rightFirstIcon = ""
            tryCompare(bar, "titleMargin", 56)
            compare(H.rightIn(second, bar), 400 - 16)
        }

        function test_signals() {
            const bar = create({ leftIcon: ui.icons.Back.M, rightFirstIcon: ui.icons.Cross.M,
                                 rightSecondIcon: ui.icons.Plus.M })
            mouseClick(H.byName(bar, "p_navbar_left_area"))
            mouseClick(H.byName(bar, "p_navbar_right_area"))
            mouseClick(H.byName(bar, "p_navbar_right_second_area"))
            compare([leftSpy.count, firstSpy.count, secondSpy.count], [1, 1, 1])
            mouseClick(bar, 200, 28)
            compare(bar.opacity, 1)
            compare(clickedSpy.count, 0)
        }

        function test_colour() {
            const bar = create()
            compare(bar.color, ui.ds4.bg.high)
            bar.hasColor = false
            compare(bar.color, Qt.rgba(0, 0, 0, 0))
            compare(bar.height, 56)
        }

        function test_enabled_states_data() {
            const b = Lumora.Style.ds4.stateBehavior
            return [
                { tag: "inherited", behavior: b.INHERITED, first: false },
                { tag: "alwaysEnabled", behavior: b.ALWAYS_ENABLED, first: true },
                { tag: "alwaysDisabled", behavior: b.ALWAYS_DISABLED, first: false },
            ]
        }

        function test_enabled_states(data) {
            const bar = create({ leftIcon: ui.icons.Back.M, rightFirstIcon: ui.icons.Cross.M,
                                 rightSecondIcon: ui.icons.Plus.M, rightFirstIconStateBehavior: data.behavior })
            bar.isEnabled = false
            compare(H.byName(bar, "p_navbar_right_area").isEnabled, data.first)
            compare(H.byName(bar, "p_navbar_right_area").stateBehavior, data.behavior)
            verify(H.byName(bar, "p_navbar_left_area").isEnabled)
            verify(H.byName(bar, "p_navbar_right_second_area").isEnabled)
        }
    }
}
