import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Modals as LumoraModals

// The small question box: its size, its buttons' signals, the success check, and closing only on
// close().
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 500
    height: 400

    Rectangle {
        id: behind

        property int clicks: 0

        width: 100
        height: 100
        x: 380
        y: 280
        MouseArea { anchors.fill: parent; onClicked: behind.clicks++ }
    }

    Component {
        id: dialogComponent

        LumoraModals.DialogNonModal {
            x: 20
            y: 20
            animationDuration: 0
            title: "Save?"
            leftButtonText: "Yes"
            rightButtonText: "No"
        }
    }

    SignalSpy { id: leftSpy; signalName: "leftButtonClicked" }
    SignalSpy { id: rightSpy; signalName: "rightButtonClicked" }

    TestCase {
        name: "DialogNonModal"
        when: windowShown

        function open(properties) {
            const dialog = createTemporaryObject(dialogComponent, root, properties ?? {})
            leftSpy.clear()
            leftSpy.target = dialog
            rightSpy.clear()
            rightSpy.target = dialog
            dialog.open()
            tryCompare(dialog, "opened", true)
            return dialog
        }

        function test_defaults() {
            const dialog = open()
            compare(dialog.padding, 0)
            verify(!dialog.modal)
            compare(dialog.paddingValue, 12)
            compare(dialog.maxPopupWidth, 300)
            compare(dialog.minPopupWidth, 150)
            compare(dialog.radius, 8)
            compare(dialog.textColor, ui.ds4.special.white)
            // A short question takes the smallest width: 150 + 2 × 12.
            tryCompare(dialog, "width", 174)
            compare(dialog.contentItem.border.width, 3)
        }

        function test_long_question_is_clamped() {
            const dialog = open({ title: "A rather long question ".repeat(10) })
            tryCompare(dialog, "width", 324)
        }

        function test_buttons() {
            const dialog = open()
            mouseClick(dialog.contentItem, dialog.contentItem.width / 4, dialog.contentItem.height - 24)
            compare(leftSpy.count, 1)
            mouseClick(dialog.contentItem, dialog.contentItem.width * 3 / 4, dialog.contentItem.height - 24)
            compare(rightSpy.count, 1)
            verify(dialog.visible)
        }

        function test_only_close_closes() {
            const dialog = open()
            keyClick(Qt.Key_Escape)
            mouseClick(behind)
            verify(dialog.visible)
            compare(behind.clicks, 1)
            dialog.close()
            tryCompare(dialog, "visible", false)
        }

        function test_success() {
            const dialog = open()
            const width = dialog.width
            dialog.isSuccess = true
            const column = dialog.contentItem.children[0]
            verify(!column.visible)
            verify(dialog.contentItem.children[1].visible)
            compare(dialog.width, width)
        }
    }
}
