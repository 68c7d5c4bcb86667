import QtQuick
import QtTest
import LumoraTest
import Lumora as Lumora

// The design system's mouse area and the text inputs' blinking caret.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 300
    height: 300

    Component {
        id: areaComponent

        Item {
            property alias area: area

            width: 100
            height: 50

            Lumora.MouseArea {
                id: area
            }
        }
    }

    Component {
        id: inputComponent

        TextInput {
            width: 200
            height: 30
            text: "some text"
            cursorDelegate: Lumora.Cursor {}
        }
    }

    // What a text input offers its cursor delegate, under the test's control.
    Component {
        id: fakeInputComponent

        Item {
            property bool cursorVisible: true
            property int selectionStart: 0
            property int selectionEnd: 0
            readonly property Item cursor: cursor

            signal cursorPositionChanged

            Lumora.Cursor {
                id: cursor
            }
        }
    }

    SignalSpy {
        id: clickSpy

        signalName: "clicked"
    }

    TestCase {
        name: "MouseArea"
        when: windowShown

        function test_fills_parent_and_points() {
            const holder = createTemporaryObject(areaComponent, root)
            compare(holder.area.width, 100)
            compare(holder.area.height, 50)
            verify(holder.area.hoverEnabled)
            verify(holder.area.enabled)
            compare(holder.area.cursorShape, Qt.PointingHandCursor)
        }

        function test_disabled_takes_nothing_and_shows_the_arrow() {
            const holder = createTemporaryObject(areaComponent, root)
            holder.area.isEnabled = false
            compare(holder.area.enabled, false)
            compare(holder.area.cursorShape, Qt.ArrowCursor)
            clickSpy.clear()
            clickSpy.target = holder.area
            mouseMove(holder, 10, 10)
            mouseClick(holder, 10, 10)
            compare(clickSpy.count, 0)
            compare(holder.area.containsMouse, false)
            holder.area.isEnabled = true
            mouseMove(holder, 20, 20)
            mouseClick(holder, 20, 20)
            compare(clickSpy.count, 1)
            verify(holder.area.containsMouse)
        }
    }

    TestCase {
        name: "Cursor"
        when: windowShown

        property int savedFlashTime: 0

        function initTestCase() {
            savedFlashTime = TestStyleHints.cursorFlashTime()
        }

        function cleanup() {
            TestStyleHints.setCursorFlashTime(savedFlashTime)
        }

        function focusedInput() {
            const input = createTemporaryObject(inputComponent, root)
            input.forceActiveFocus()
            tryVerify(() => input.cursorVisible)
            const cursor = input.children[input.children.length - 1]
            tryVerify(() => cursor.visible)
            return { input: input, cursor: cursor }
        }

        function blinkTimer(cursor) {
            for (let i = 0; i < cursor.data.length; ++i) {
                if (cursor.data[i] instanceof Timer)
                    return cursor.data[i]
            }
            return null
        }

        function test_look() {
            const input = createTemporaryObject(fakeInputComponent, root)
            compare(input.cursor.color, Qt.color("#5ae4aa"))
            compare(input.cursor.width, 1.5)
            compare(input.cursor.height, 24)
            compare(input.cursor.opacity, 1)
            verify(input.cursor.visible)
            verify(blinkTimer(input.cursor).running)
        }

        function test_hidden_while_the_input_hides_its_cursor() {
            const input = createTemporaryObject(fakeInputComponent, root)
            input.cursorVisible = false
            compare(input.cursor.visible, false)
            compare(blinkTimer(input.cursor).running, false)
        }

        function test_input_caret_is_the_delegate() {
            const parts = focusedInput()
            compare(parts.cursor.color, Qt.color("#5ae4aa"))
            compare(parts.cursor.width, 1.5)
        }

        function test_interval_data() {
            return [
                { tag: "1000", flash: 1000, interval: 500 },
                { tag: "1001", flash: 1001, interval: 500 },
                { tag: "600", flash: 600, interval: 300 },
                { tag: "0 does not blink", flash: 0, interval: 500 },
                { tag: "1", flash: 1, interval: 500 },
            ]
        }

        function test_interval(data) {
            const parts = focusedInput()
            TestStyleHints.setCursorFlashTime(data.flash)
            compare(blinkTimer(parts.cursor).interval, data.interval)
        }

        function test_blinks_and_move_makes_it_solid() {
            TestStyleHints.setCursorFlashTime(200)
            const parts = focusedInput()
            const timer = blinkTimer(parts.cursor)
            verify(timer.running)
            tryCompare(parts.cursor, "opacity", 0, 1000)
            tryCompare(parts.cursor, "opacity", 1, 1000)
            tryCompare(parts.cursor, "opacity", 0, 1000)
            parts.input.cursorPosition = 2
            compare(parts.cursor.opacity, 1)
            verify(timer.running)
        }

        function test_selection_hides_and_stops() {
            const input = createTemporaryObject(fakeInputComponent, root)
            const timer = blinkTimer(input.cursor)
            input.selectionEnd = 4
            compare(input.cursor.visible, false)
            compare(timer.running, false)
            input.cursor.opacity = 0
            input.selectionEnd = 0
            compare(input.cursor.visible, true)
            compare(input.cursor.opacity, 1)
            verify(timer.running)
        }

        function test_position_change_restarts_the_interval() {
            TestStyleHints.setCursorFlashTime(800)
            const input = createTemporaryObject(fakeInputComponent, root)
            tryCompare(input.cursor, "opacity", 0, 2000)
            tryCompare(input.cursor, "opacity", 1, 2000)
            // Half way through a solid interval, where the next blink would come early without the
            // restart.
            wait(200)
            input.cursorPositionChanged()
            const moved = Date.now()
            compare(input.cursor.opacity, 1)
            tryCompare(input.cursor, "opacity", 0, 2000)
            // A coarse timer may fire up to 5 % early, never sooner; a loaded machine only makes it late.
            verify(Date.now() - moved >= 400 * 0.95 - 20, "solid for a whole interval after the move")
        }
    }
}
