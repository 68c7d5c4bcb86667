import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Objects as LumoraObjects
import LumoraComponentsTest

// One day cell of the month calendar: its looks by state, the event dot and its accessible names.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 400

    Component {
        id: dayComponent

        LumoraObjects.CalendarDay {}
    }

    TestCase {
        name: "CalendarDay"
        when: windowShown

        function create(properties) {
            const day = createTemporaryObject(dayComponent, root, properties || {})
            verify(day !== null)
            return { day: day, circle: day.children[0], number: day.children[0].children[0], dot: day.children[1] }
        }

        function test_defaults() {
            const p = create()
            compare(p.day.__version__, 4.14)
            compare(p.day.width, 60)
            compare(p.day.height, 40)
            compare(p.day.calendarDayState, ui.ds4.calendarDayState.DEFAULT)
            compare(p.day.dayIndex, -1)
            compare(p.day.dayPrefix, "_day_-1")
            compare(p.circle.width, 32)
            compare(p.circle.y, 4)
            compare(p.dot.y, 32)
            compare(p.dot.height, 4)
            compare(p.number.aStyle, ui.ds4.text.body.LRegular)
        }

        function test_states_data() {
            const st = ui.ds4.calendarDayState
            const f = ui.ds4.figure
            return [
                { tag: "default", state: st.DEFAULT, circle: f.transparent, number: f.base, dot: true },
                { tag: "selected", state: st.SELECTED, circle: f.interactive, number: f.inverted, dot: false },
                { tag: "inactive", state: st.INACTIVE, circle: f.transparent, number: f.disabled, dot: true }
            ]
        }

        function test_states(data) {
            const p = create({ calendarDayState: data.state, day: "7", hasEvent: true })
            verify(Qt.colorEqual(p.circle.color, data.circle))
            verify(Qt.colorEqual(p.number.color, data.number))
            compare(p.number.text, "7")
            compare(p.dot.visible, data.dot)
            verify(Qt.colorEqual(p.dot.color, ui.ds4.figure.interactive))
        }

        function test_dotComesBackWhenTheSelectionMoves() {
            const p = create({ calendarDayState: ui.ds4.calendarDayState.SELECTED, hasEvent: true })
            verify(!p.dot.visible)
            p.day.calendarDayState = ui.ds4.calendarDayState.DEFAULT
            verify(p.dot.visible)
            p.day.hasEvent = false
            verify(!p.dot.visible)
        }

        function test_accessibleNames() {
            const p = create({ accessiblePrefix: "calendar_popup", dayIndex: 17, day: "18", hasEvent: true })
            compare(TestAccessible.name(p.circle), "calendar_popup_day_17_area")
            compare(TestAccessible.name(p.number), "calendar_popup_day_17_area_text")
            compare(TestAccessible.name(p.dot), "calendar_popup_day_17_event_dot")
            compare(TestAccessible.role(p.circle), Accessible.Grouping)
        }

        function test_emptyDayDrawsNoNumber() {
            const p = create()
            compare(p.number.text, "")
        }
    }
}
