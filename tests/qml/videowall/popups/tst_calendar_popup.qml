import QtQuick
import QtTest
import videowall
import "../bench"

// The calendar popup: the hour and minute lists, the typed-input rules, the pickers' start from the
// store and the date handed to jump() on apply, all in UTC fields.
ViewBench {
    id: bench

    Component {
        id: storeComponent

        FakeCalendarStore {}
    }

    Component {
        id: popupComponent

        CalendarPopup {
            destructOnClose: false
        }
    }

    TestCase {
        name: "CalendarPopup"
        when: windowShown

        function open(properties) {
            // Kept to the end of the run: a store outlives the popup over it, as in the program.
            const store = storeComponent.createObject(bench, properties)
            const popup = createTemporaryObject(popupComponent, bench.window, { store: store })
            verify(popup)
            popup.open()
            tryCompare(popup, "opened", true)
            return popup
        }

        function test_lists() {
            const popup = open({})
            const amPm = popup.hourTexts(true)
            compare(amPm.length, 24)
            compare([amPm[0], amPm[1], amPm[11], amPm[12], amPm[13], amPm[23]],
                    ["12 AM", "1 AM", "11 AM", "12 PM", "1 PM", "11 PM"])
            const plain = popup.hourTexts(false)
            compare([plain[0], plain[9], plain[23]], ["00", "09", "23"])
            const minutes = popup.minuteTexts()
            compare(minutes.length, 60)
            compare([minutes[0], minutes[7], minutes[59]], ["00", "07", "59"])
        }

        function test_typedHours_data() {
            return [
                { tag: "12 PM", text: "12 PM", amPm: true, hour: 12 },
                { tag: "7 am", text: "7 am", amPm: true, hour: 7 },
                { tag: "12 am", text: "12 am", amPm: true, hour: 0 },
                { tag: "11 Pm", text: "11 Pm", amPm: true, hour: 23 },
                { tag: "13 PM", text: "13 PM", amPm: true, hour: -1 },
                { tag: "0 AM", text: "0 AM", amPm: true, hour: -1 },
                { tag: "7am", text: "7am", amPm: true, hour: -1 },
                { tag: "07 AM", text: "07 AM", amPm: true, hour: -1 },
                { tag: "23", text: "23", amPm: false, hour: 23 },
                { tag: "00", text: "00", amPm: false, hour: 0 },
                { tag: "7", text: "7", amPm: false, hour: -1 },
                { tag: "24", text: "24", amPm: false, hour: -1 },
                { tag: "7 AM without AM/PM", text: "7 AM", amPm: false, hour: -1 }
            ]
        }

        function test_typedHours(data) {
            const popup = open({})
            compare(popup.hourOfText(data.text, data.amPm), data.hour)
        }

        function test_typedMinutes_data() {
            return [
                { tag: "0", text: "0", minute: 0 }, { tag: "5", text: "5", minute: 5 },
                { tag: "05", text: "05", minute: 5 }, { tag: "59", text: "59", minute: 59 },
                { tag: "60", text: "60", minute: -1 }, { tag: "100", text: "100", minute: -1 },
                { tag: "empty", text: "", minute: -1 }, { tag: "x", text: "x", minute: -1 }
            ]
        }

        function test_typedMinutes(data) {
            const popup = open({})
            compare(popup.minuteOfText(data.text), data.minute)
        }

        function test_startAndApply_data() {
            return [
                { tag: "am/pm at 00:30", amPm: true, at: Date.UTC(2024, 1, 14, 0, 30, 45), hourText: "12 AM",
                  minuteText: "30", hour: 0, minute: 30 },
                { tag: "24 hours at 17:05", amPm: false, at: Date.UTC(2024, 1, 29, 17, 5, 0), hourText: "17",
                  minuteText: "05", hour: 17, minute: 5 }
            ]
        }

        function test_startAndApply(data) {
            const popup = open({ useAmPm: data.amPm, dateTime: new Date(data.at) })
            const step = popup.child
            const picker = step.timePicker
            compare(picker.leftPicker.currentIndex, data.hour)
            compare(picker.rightPicker.currentIndex, data.minute)
            compare(picker.leftPicker.fieldText(), data.hourText)
            compare(picker.rightPicker.fieldText(), data.minuteText)
            mouseClick(findChild(popup.contentItem, "applyButton"))
            compare(popup.store.log.count("jump"), 1)
            const jumped = popup.store.log.lastArgs("jump")[0]
            const day = new Date(data.at)
            compare([jumped.getUTCFullYear(), jumped.getUTCMonth(), jumped.getUTCDate()],
                    [day.getUTCFullYear(), day.getUTCMonth(), day.getUTCDate()])
            compare([jumped.getUTCHours(), jumped.getUTCMinutes(), jumped.getUTCSeconds(), jumped.getUTCMilliseconds()],
                    [data.hour, data.minute, 0, 0])
            tryCompare(popup, "opened", false)
        }

        // The picked time goes with the picked day.
        function test_applyTakesThePickedTime() {
            const popup = open({ useAmPm: true, dateTime: new Date(Date.UTC(2024, 1, 14, 0, 30, 0)) })
            const step = popup.child
            step.timePicker.leftPicker.currentIndex = 19
            step.timePicker.rightPicker.currentIndex = 7
            step.recordsCalendar.selectedDate = new Date(Date.UTC(2024, 1, 3, 0, 0, 0))
            mouseClick(findChild(popup.contentItem, "applyButton"))
            const jumped = popup.store.log.lastArgs("jump")[0]
            compare([jumped.getUTCDate(), jumped.getUTCHours(), jumped.getUTCMinutes()], [3, 19, 7])
        }

        // The day cell of this month showing that day.
        function dayCell(item, day) {
            for (const child of item.children) {
                if (child.dayIndex !== undefined && child.day === String(day)
                        && child.calendarDayState !== ui.ds4.calendarDayState.INACTIVE)
                    return child
                const found = dayCell(child, day)
                if (found)
                    return found
            }
            return null
        }

        // A clicked day keeps its calendar date whatever the time zone (the suite runs under several).
        function test_clickedDayIsAppliedInUtcFields() {
            const popup = open({ useAmPm: false, dateTime: new Date(Date.UTC(2024, 1, 14, 23, 45, 0)) })
            const cell = dayCell(popup.child.recordsCalendar, 29)
            verify(cell, "day 29")
            mouseClick(cell)
            mouseClick(findChild(popup.contentItem, "applyButton"))
            const jumped = popup.store.log.lastArgs("jump")[0]
            compare([jumped.getUTCFullYear(), jumped.getUTCMonth(), jumped.getUTCDate(), jumped.getUTCHours(),
                     jumped.getUTCMinutes()], [2024, 1, 29, 23, 45])
        }

        // A typed hour the rules accept is taken when the field is left; others go back.
        function test_typedHourIsTakenOnLeaving_data() {
            return [
                { tag: "7 pm", text: "7 pm", index: 19 },
                { tag: "13 PM", text: "13 PM", index: 0 }
            ]
        }

        function test_typedHourIsTakenOnLeaving(data) {
            const popup = open({ useAmPm: true, dateTime: new Date(Date.UTC(2024, 1, 14, 0, 30, 0)) })
            const left = popup.child.timePicker.leftPicker
            left.input.atomInput.forceActiveFocus()
            left.setFieldText(data.text)
            popup.child.timePicker.rightPicker.input.atomInput.forceActiveFocus()
            tryCompare(left, "currentIndex", data.index)
            compare(left.fieldText(), left.valueText(data.index))
        }

        function test_escapeCloses() {
            const popup = open({})
            let closed = 0
            popup.closed.connect(() => ++closed)
            popup.child.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            tryVerify(() => closed === 1)
            compare(popup.store.log.count("jump"), 0)
        }
    }
}
