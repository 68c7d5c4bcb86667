import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import LumoraComponentsTest

// The icon button with its checkbox mode and pass-through presses, the small icon button that takes
// the focus, and the round button coloured by status.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 400

    // Buttons over a mouse area that counts what falls through.
    Component {
        id: holderComponent

        Item {
            property alias icon: icon
            property alias small: small
            property alias round: round
            property alias field: field
            property int beneath: 0

            width: 400
            height: 300

            MouseArea {
                anchors.fill: parent
                onPressed: ++parent.beneath
            }

            TextInput {
                id: field

                x: 300
                width: 80
                height: 20
                text: "text"
            }

            LumoraControls.ButtonIcon {
                id: icon

                x: 10
                y: 10
                source: ui.icons.Check.M
            }

            LumoraControls.ButtonIconSmall {
                id: small

                x: 10
                y: 60
                width: 48
                source: ui.icons.Check.S
            }

            LumoraControls.ButtonRound {
                id: round

                x: 10
                y: 120
                icon: ui.icons.Check.M
            }
        }
    }

    SignalSpy { id: clickedSpy; signalName: "clicked" }
    SignalSpy { id: pressedSpy; signalName: "pressed" }
    SignalSpy { id: enteredSpy; signalName: "entered" }
    SignalSpy { id: exitedSpy; signalName: "exited" }

    TestCase {
        name: "IconButtons"
        when: windowShown

        function create(target) {
            const holder = createTemporaryObject(holderComponent, root)
            verify(holder !== null)
            const button = holder[target]
            for (const spy of [clickedSpy, pressedSpy, enteredSpy, exitedSpy]) {
                spy.target = null
                spy.clear()
                if (typeof button[spy.signalName] === "function")
                    spy.target = button
            }
            return holder
        }

        function test_defaults_data() {
            return [
                { tag: "ButtonIcon", target: "icon", version: 4.12, width: 24, height: 24 },
                { tag: "ButtonIconSmall", target: "small", version: 4.9, width: 48, height: 16 },
                { tag: "ButtonRound", target: "round", version: 4.20, width: 64, height: 64 }
            ]
        }

        function test_defaults(data) {
            const button = create(data.target)[data.target]
            compare(button.__version__, data.version)
            compare(button.width, data.width)
            compare(button.height, data.height)
            compare(TestAccessible.name(button), "_area")
        }

        function test_iconButtonClicks_data() {
            return [
                { tag: "enabled", enabled: true, hasEvents: false, clicks: 1, presses: 1, beneath: 0 },
                { tag: "disabled", enabled: false, hasEvents: false, clicks: 0, presses: 0, beneath: 0 },
                { tag: "with events", enabled: true, hasEvents: true, clicks: 0, presses: 1, beneath: 1 },
                { tag: "disabled with events", enabled: false, hasEvents: true, clicks: 0, presses: 0, beneath: 1 }
            ]
        }

        function test_iconButtonClicks(data) {
            const holder = create("icon")
            holder.icon.isEnabled = data.enabled
            holder.icon.hasEvents = data.hasEvents
            const iconItem = holder.icon.children[1]
            mousePress(holder.icon, 12, 12)
            compare(iconItem.opacity, data.enabled && !data.hasEvents ? ui.hoveredOpacity
                                                                     : data.enabled ? 1.0 : ui.disabledOpacity)
            mouseRelease(holder.icon, 12, 12)
            compare(clickedSpy.count, data.clicks)
            compare(pressedSpy.count, data.presses)
            compare(holder.beneath, data.beneath)
            compare(iconItem.children[iconItem.children.length - 1].cursorShape,
                    data.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor)
        }

        function test_iconButtonLargerKeepsTheIconAtTheCorner() {
            const holder = create("icon")
            holder.icon.width = 60
            holder.icon.height = 60
            mouseClick(holder.icon, 50, 50)
            compare(clickedSpy.count, 0)
            mouseClick(holder.icon, 5, 5)
            compare(clickedSpy.count, 1)
        }

        function test_checkbox() {
            const holder = create("icon")
            const button = holder.icon
            button.isCheckbox = true
            button.color = "red"
            const iconItem = button.children[1]
            compare(iconItem.source, ui.icons.Square.M)
            verify(Qt.colorEqual(iconItem.color, ui.ds4.figure.transparent))
            let seen = []
            button.clicked.connect(() => seen.push(button.isChecked))
            mouseClick(button, 12, 12)
            compare(button.isChecked, true)
            compare(iconItem.source, ui.icons.Checkbox.M)
            mouseClick(button, 12, 12)
            compare(seen, [true, false])
            verify(TestAccessible.press(iconItem))
            compare(clickedSpy.count, 3)
            compare(button.isChecked, false)
        }

        function test_iconButtonAccessibility() {
            const holder = create("icon")
            holder.icon.accessiblePrefix = "nav"
            holder.icon.isEnabled = false
            const iconItem = holder.icon.children[1]
            compare(TestAccessible.name(iconItem), "nav_button_icon")
            compare(TestAccessible.role(iconItem), Accessible.Graphic)
            // Disabled, the press does nothing.
            verify(TestAccessible.press(iconItem))
            compare(clickedSpy.count, 0)
            holder.icon.isEnabled = true
            verify(TestAccessible.press(iconItem))
            compare(clickedSpy.count, 1)
            iconItem.visible = false
            TestAccessible.press(iconItem)
            compare(clickedSpy.count, 1)
        }

        function test_smallButtonTakesTheFocus() {
            const holder = create("small")
            holder.field.forceActiveFocus()
            verify(holder.field.activeFocus)
            mouseClick(holder.small, 4, 8)
            compare(clickedSpy.count, 0)
            verify(holder.field.activeFocus)
            mouseClick(holder.small, 24, 8)
            compare(clickedSpy.count, 1)
            verify(!holder.field.activeFocus)
            verify(holder.small.activeFocus)
        }

        function test_smallButtonDisabled() {
            const holder = create("small")
            holder.small.isEnabled = false
            const iconItem = holder.small.children[1]
            compare(iconItem.opacity, ui.disabledOpacity)
            mouseClick(holder.small, 24, 8)
            compare(clickedSpy.count, 0)
            compare(holder.beneath, 0)
            compare(TestAccessible.name(iconItem), "_button_icon")
            verify(TestAccessible.press(iconItem))
            compare(clickedSpy.count, 0)
        }

        function test_roundStatus_data() {
            const s = ui.ds4.status
            const sp = ui.ds4.special
            return [
                { tag: "DEFAULT", status: s.DEFAULT, disc: sp.black, icon: sp.white },
                { tag: "SECONDARY", status: s.SECONDARY, disc: sp.grey, icon: sp.white },
                { tag: "SPECIAL_WHITE", status: s.SPECIAL_WHITE, disc: sp.white, icon: sp.black },
                { tag: "ACTIVE", status: s.ACTIVE, disc: sp.disarmed, icon: sp.black },
                { tag: "ATTENTION", status: s.ATTENTION, disc: ui.ds4.figure.attention, icon: sp.black },
                { tag: "POSITIVE", status: s.POSITIVE, disc: sp.black, icon: sp.white }
            ]
        }

        function test_roundStatus(data) {
            const button = create("round").round
            button.status = data.status
            verify(Qt.colorEqual(button.buttonStatusColor, data.disc))
            verify(Qt.colorEqual(button.iconStatusColor, data.icon))
            verify(Qt.colorEqual(button.children[1].color, data.disc))
        }

        function test_roundInput_data() {
            return [
                { tag: "enabled", enabled: true, loading: false, clicks: 1, hover: 1 },
                { tag: "disabled", enabled: false, loading: false, clicks: 0, hover: 0 },
                { tag: "loading", enabled: true, loading: true, clicks: 0, hover: 0 }
            ]
        }

        function test_roundInput(data) {
            const holder = create("round")
            const button = holder.round
            button.isEnabled = data.enabled
            button.isLoading = data.loading
            const disc = button.children[1]
            const icon = disc.children[0]
            mouseMove(button, 2, 2)
            compare(button.isHovered, data.hover === 1)
            // A corner outside the disc is still the button's.
            mousePress(button, 2, 2)
            if (data.clicks) {
                compare(disc.opacity, ui.hoveredOpacity)
                compare(icon.opacity, ui.hoveredOpacity)
            }
            mouseRelease(button, 2, 2)
            mouseMove(root, 390, 390)
            compare(clickedSpy.count, data.clicks)
            compare(enteredSpy.count, data.hover)
            compare(exitedSpy.count, data.hover)
            compare(holder.beneath, 0)
            compare(icon.visible, !data.loading)
            compare(disc.opacity, 1.0)
            compare(icon.opacity, data.enabled ? 1.0 : ui.disabledOpacity)
        }
    }
}
