import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Components as LumoraComponents
import Lumora.Controls as LumoraControls
import LumoraComponentsTest

// The control base: enabled state from the parent, the pinned Qt state, and the blocking area.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 400

    Component {
        id: controlComponent

        LumoraControls.LumoraControl {
            width: 100
            height: 50
        }
    }

    Component {
        id: parentsComponent

        Item {
            property alias plain: plain
            property alias component: component
            property alias plainChild: plainChild
            property alias componentChild: componentChild

            Item {
                id: plain

                LumoraControls.LumoraControl {
                    id: plainChild
                }
            }

            LumoraComponents.LumoraComponent {
                id: component

                LumoraControls.LumoraControl {
                    id: componentChild
                }
            }
        }
    }

    // A control over a mouse area that counts what falls through.
    Component {
        id: underlayComponent

        Item {
            property alias control: control
            property int leftClicks: 0
            property int rightClicks: 0

            width: 100
            height: 50

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onClicked: mouse => {
                    if (mouse.button === Qt.RightButton)
                        ++parent.rightClicks
                    else
                        ++parent.leftClicks
                }
            }

            LumoraControls.LumoraControl {
                id: control

                anchors.fill: parent
            }
        }
    }

    TestCase {
        name: "LumoraControl"
        when: windowShown

        function test_defaults() {
            const control = createTemporaryObject(controlComponent, root)
            compare(control.__version__, 4.9)
            compare(control.accessiblePrefix, "")
            compare(control.enabled, true)
            compare(control.hasEvents, false)
            compare(control.isEnabled, true)
            compare(control.isLoading, false)
            compare(control.stateBehavior, ui.ds4.stateBehavior.INHERITED)
            compare(control.status, ui.ds4.status.DEFAULT)
            compare(TestAccessible.name(control), "_area")
            compare(TestAccessible.role(control), Accessible.Grouping)
            const blocker = control.children[0]
            compare(blocker.cursorShape, Qt.ArrowCursor)
            compare(blocker.hoverEnabled, false)
            compare(blocker.acceptedButtons, Qt.LeftButton)
        }

        function test_enabledStateFollowsTheParent() {
            const parents = createTemporaryObject(parentsComponent, root)
            compare(parents.plainChild.isEnabled, true)
            parents.plain.enabled = false
            compare(parents.plainChild.isEnabled, false)

            // The component's Qt state stays on; its design-system state decides.
            parents.component.isEnabled = false
            compare(parents.component.enabled, true)
            compare(parents.componentChild.isEnabled, false)
            parents.component.isEnabled = true
            compare(parents.componentChild.isEnabled, true)
        }

        function test_orphanTakesItsParentLater() {
            const control = createTemporaryObject(controlComponent, null)
            compare(control.isEnabled, false)
            control.parent = root
            compare(control.isEnabled, true)
        }

        function test_enabledIsPinned() {
            const control = createTemporaryObject(controlComponent, root, { isEnabled: false })
            compare(control.enabled, true)
            let refused = false
            try {
                control.enabled = false
            } catch (error) {
                refused = true
            }
            verify(refused)
            compare(control.enabled, true)
        }

        function test_blocking_data() {
            return [
                { tag: "enabled", isEnabled: true, hasEvents: false, button: Qt.LeftButton, left: 0, right: 0 },
                { tag: "disabled", isEnabled: false, hasEvents: false, button: Qt.LeftButton, left: 0, right: 0 },
                { tag: "with events", isEnabled: false, hasEvents: true, button: Qt.LeftButton, left: 1, right: 0 },
                { tag: "right button", isEnabled: true, hasEvents: false, button: Qt.RightButton, left: 0, right: 1 },
                { tag: "right button with events", isEnabled: true, hasEvents: true, button: Qt.RightButton, left: 0, right: 1 }
            ]
        }

        function test_blocking(data) {
            const holder = createTemporaryObject(underlayComponent, root)
            holder.control.isEnabled = data.isEnabled
            holder.control.hasEvents = data.hasEvents
            mouseClick(holder.control, 50, 25, data.button)
            compare(holder.leftClicks, data.left)
            compare(holder.rightClicks, data.right)
        }

        function test_stateBehavior_data() {
            const behavior = ui.ds4.stateBehavior
            return [
                { tag: "inherited", behavior: behavior.INHERITED, owner: false, result: false },
                { tag: "always disabled", behavior: behavior.ALWAYS_DISABLED, owner: true, result: false },
                { tag: "always enabled", behavior: behavior.ALWAYS_ENABLED, owner: false, result: true },
                { tag: "unknown", behavior: 42, owner: false, result: true }
            ]
        }

        // The base does not read it: only an owner that binds through checkIsEnabled changes the state.
        function test_stateBehavior(data) {
            const control = createTemporaryObject(controlComponent, root, { stateBehavior: data.behavior })
            compare(control.isEnabled, true)
            control.isEnabled = Qt.binding(() => ui.ds4.stateBehavior.checkIsEnabled(data.owner, control.stateBehavior))
            compare(control.isEnabled, data.result)
        }
    }
}
