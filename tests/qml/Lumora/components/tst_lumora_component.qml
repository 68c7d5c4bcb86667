import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Components as LumoraComponents
import Lumora.Controls as LumoraControls
import LumoraComponentsTest

// The component base: background by selection and hover, press dimming, enabled state taken from
// the parent, clicks by mouse and by accessibility.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 400

    Component {
        id: componentComponent

        LumoraComponents.LumoraComponent {
            width: 100
            height: 50
        }
    }

    Component {
        id: plainItemComponent

        Item {
            property alias child: child

            width: 100
            height: 50

            LumoraComponents.LumoraComponent {
                id: child

                anchors.fill: parent
            }
        }
    }

    Component {
        id: controlParentComponent

        LumoraControls.LumoraControl {
            property alias child: child

            width: 100
            height: 50

            LumoraComponents.LumoraComponent {
                id: child

                anchors.fill: parent
            }
        }
    }

    // A mouse area beneath, to see whether presses fall through.
    Component {
        id: underlayComponent

        Item {
            property alias component: component
            property int clicks: 0

            width: 100
            height: 50

            MouseArea {
                anchors.fill: parent
                onClicked: ++parent.clicks
            }

            LumoraComponents.LumoraComponent {
                id: component

                anchors.fill: parent
                interactive: false
            }
        }
    }

    SignalSpy {
        id: clickSpy

        signalName: "clicked"
    }

    TestCase {
        name: "LumoraComponent"
        when: windowShown

        function create(properties) {
            const component = createTemporaryObject(componentComponent, root, properties || {})
            verify(component !== null)
            clickSpy.clear()
            clickSpy.target = component
            return component
        }

        function area(component) {
            return component.children[0]
        }

        function test_defaults() {
            const component = create()
            compare(component.__version__, 4.9)
            compare(component.accessiblePrefix, "")
            compare(component.enabled, true)
            compare(component.hasHover, false)
            compare(component.interactive, true)
            compare(component.isEnabled, true)
            compare(component.isSelected, false)
            compare(component.status, ui.ds4.status.DEFAULT)
            verify(Qt.colorEqual(component.color, ui.ds4.bg.highest))
            compare(component.opacity, 1.0)
            compare(component.radius, 0)
            compare(TestAccessible.name(component), "_area")
            compare(TestAccessible.role(component), Accessible.Grouping)
        }

        function test_background_data() {
            return [
                { tag: "resting", hasHover: true, selected: false, hover: false, color: "highest" },
                { tag: "hovered", hasHover: true, selected: false, hover: true, color: "high" },
                { tag: "hovered without hover", hasHover: false, selected: false, hover: true, color: "highest" },
                { tag: "selected", hasHover: true, selected: true, hover: false, color: "selection" },
                { tag: "selected and hovered", hasHover: true, selected: true, hover: true, color: "selection" }
            ]
        }

        function test_background(data) {
            const component = create({ hasHover: data.hasHover, isSelected: data.selected })
            if (data.hover)
                mouseMove(component, 50, 25)
            compare(component.isHovered, data.hover && data.hasHover)
            const expected = data.color === "selection" ? ui.ds4.special.selection : ui.ds4.bg[data.color]
            verify(Qt.colorEqual(component.color, expected), component.color)
            mouseMove(root, 390, 390)
        }

        function test_pressDimsWithoutHover() {
            const component = create()
            mousePress(component, 50, 25)
            verify(component.isPressed)
            compare(component.opacity, 0.6)
            verify(Qt.colorEqual(component.color, ui.ds4.bg.highest))
            mouseRelease(component, 50, 25)
            compare(component.opacity, 1.0)
            compare(clickSpy.count, 1)
        }

        function test_clicks_data() {
            return [
                { tag: "left", button: Qt.LeftButton, enabled: true, interactive: true, clicks: 1 },
                { tag: "right", button: Qt.RightButton, enabled: true, interactive: true, clicks: 0 },
                { tag: "disabled", button: Qt.LeftButton, enabled: false, interactive: true, clicks: 0 },
                { tag: "not interactive", button: Qt.LeftButton, enabled: true, interactive: false, clicks: 0 }
            ]
        }

        function test_clicks(data) {
            const component = create({ isEnabled: data.enabled, interactive: data.interactive, hasHover: true })
            mouseMove(component, 50, 25)
            mouseClick(component, 50, 25, data.button)
            compare(clickSpy.count, data.clicks)
            if (!data.enabled || !data.interactive) {
                verify(!component.isHovered)
                verify(!component.isPressed)
            }
            if (!data.enabled)
                compare(area(component).cursorShape, Qt.ArrowCursor)
            else
                compare(area(component).cursorShape, Qt.PointingHandCursor)
            // The disabled look is left to the types built on it.
            compare(component.opacity, 1.0)
            mouseMove(root, 390, 390)
        }

        function test_notInteractiveLetsPressesThrough() {
            const holder = createTemporaryObject(underlayComponent, root)
            mouseClick(holder.component, 50, 25)
            compare(holder.clicks, 1)
        }

        function test_accessibilityPress_data() {
            return [
                { tag: "enabled", props: {}, clicks: 1 },
                { tag: "disabled", props: { isEnabled: false }, clicks: 0 },
                { tag: "not interactive", props: { interactive: false }, clicks: 1 },
                { tag: "hidden", props: { visible: false }, clicks: 0 }
            ]
        }

        function test_accessibilityPress(data) {
            const component = create(data.props)
            compare(TestAccessible.checkable(component), data.clicks === 1)
            TestAccessible.press(component)
            compare(clickSpy.count, data.clicks)
        }

        function test_enabledStateFollowsTheParent() {
            const orphan = createTemporaryObject(componentComponent, null)
            compare(orphan.isEnabled, false)

            const plain = createTemporaryObject(plainItemComponent, root)
            compare(plain.child.isEnabled, true)
            plain.enabled = false
            compare(plain.child.isEnabled, false)
            plain.enabled = true
            compare(plain.child.isEnabled, true)

            const control = createTemporaryObject(controlParentComponent, root)
            compare(control.child.isEnabled, true)
            control.isEnabled = false
            compare(control.child.isEnabled, false)
            compare(control.enabled, true)
        }

        function test_accessibleNameTakesThePrefix() {
            const component = create({ accessiblePrefix: "row" })
            compare(TestAccessible.name(component), "row_area")
        }
    }
}
