import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Containers as LumoraContainers
import Lumora.Screens as LumoraScreens

// The popup frame: the sizing rule, closing and destruction, keys, and the chain of steps.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular
    readonly property real maxPopupHeight: 936

    width: 1000
    height: 1001

    Component {
        id: popupComponent

        LumoraScreens.ScreenItemPopupSmall {
            id: popup

            property real stepContent: 401

            header: Component { Item { height: 56 } }
            footer: Component { Item { height: 72 } }
            firstStepComponent: LumoraScreens.ScreenItemPopupStep {
                title: "First"

                // As the application's popups hold their content: as tall as it, at most the area.
                LumoraContainers.ContainerContent {
                    height: Math.min(contentHeight, parent.height)

                    // The content kind's margins, 24 above and below, make up the rest.
                    Item {
                        width: 10
                        height: popup.stepContent - 48
                    }
                }
            }
        }
    }

    Component {
        id: innerItemComponent

        Item {
            x: 30
            y: 40
            width: 200
            height: 100
        }
    }

    Component {
        id: fixedComponent

        LumoraScreens.ScreenItemPopupSmall {
            height: 300
            header: Component { Item { height: 56 } }
        }
    }

    TestCase {
        name: "Popups"
        when: windowShown

        function test_parent_is_the_window_content_item() {
            const inner = createTemporaryObject(innerItemComponent, root)
            const popup = createTemporaryObject(popupComponent, inner)
            verify(root.Window.contentItem !== null)
            verify(popup.parent === root.Window.contentItem)
        }

        function test_sizing_data() {
            return [
                { tag: "fits", min: 0, content: 401, area: 402, height: 530 },
                { tag: "minimum", min: 700, content: 401, area: 700, height: 828 },
                { tag: "capped", min: 0, content: 2000, area: 808, height: 936 },
            ]
        }

        function test_sizing(data) {
            const popup = createTemporaryObject(popupComponent, root, { minStepHeight: data.min,
                                                                        stepContent: data.content })
            popup.open()
            tryCompare(popup, "opened", true)
            tryCompare(popup, "height", data.height)
            compare(popup.contentItem.children[1].height, data.area)
            compare(popup.width, 500)
            compare(popup.title, "First")
            compare(popup.currentStepIndex, 0)
            // A container taller than the area takes the area's height and scrolls.
            const container = popup.child.children[0].children[0]
            compare(container.contentHeight, data.content)
            compare(container.height, Math.min(data.content, data.area))
            const flickable = container.flickable
            mouseWheel(container, container.width / 2, container.height / 2, 0, -120)
            if (data.content > data.area)
                tryVerify(() => flickable.contentY > 0)
            else
                compare(flickable.contentY, 0)
        }

        function test_fixed_height() {
            const popup = createTemporaryObject(fixedComponent, root)
            popup.open()
            tryCompare(popup, "opened", true)
            compare(popup.height, 300)
            compare(popup.contentItem.children[1].height, 300 - 56)
        }

        function test_escape_destroys() {
            const popup = popupComponent.createObject(root)
            let destroyed = false
            popup.context = { onDestruction: () => destroyed = true }
            popup.open()
            tryCompare(popup, "opened", true)
            keyClick(Qt.Key_Escape)
            tryVerify(() => destroyed, 2000)
        }

        function test_reusable_popup() {
            const popup = createTemporaryObject(popupComponent, root, { destructOnClose: false })
            popup.open()
            tryCompare(popup, "opened", true)
            popup.close()
            tryCompare(popup, "visible", false)
            popup.open()
            tryCompare(popup, "opened", true)
        }

        function test_return_callback() {
            let calls = 0
            const popup = createTemporaryObject(popupComponent, root, {
                enterOrReturnedPressedCallback: () => ++calls })
            popup.open()
            tryCompare(popup, "opened", true)
            popup.contentItem.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(calls, 1)
        }

        function test_steps() {
            const popup = createTemporaryObject(popupComponent, root, { minStepHeight: 0 })
            popup.open()
            tryCompare(popup, "opened", true)
            const url = Qt.resolvedUrl("steps/NextStep.qml")
            verify(popup.setChild(url, { title: "Second" }))
            verify(!popup.setChild(url, { title: "Refused" }))
            compare(popup.title, "Second")
            tryCompare(popup, "currentStepIndex", 1)
            verify(popup.setChild(url, { title: "Third" }))
            tryCompare(popup, "currentStepIndex", 2)
            verify(popup.setChild(url, { title: "Fourth" }))
            tryCompare(popup, "currentStepIndex", 3)
            compare(popup.currentChild.title, "Fourth")
            popup.goBack(2)
            tryCompare(popup, "title", "Second")
            tryCompare(popup, "currentStepIndex", 1)
            compare(popup.currentChild.title, "Second")
            popup.goBack(5)
            tryCompare(popup, "title", "First")
            compare(popup.currentStepIndex, 0)
            compare(popup.currentChild, popup.child)
        }
    }
}
