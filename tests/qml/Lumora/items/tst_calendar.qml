import QtQuick
import QtQuick.Controls
import QtTest
import Lumora as Lumora

// The month calendar over a store that supplies the month, locale and days with recordings.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 400

    function utc(year, month, day, hour) {
        return new Date(Date.UTC(year, month, day, hour || 0))
    }

    // The store's month steps: calendar-month arithmetic on the UTC fields, the day clamped.
    Component {
        id: storeComponent

        QtObject {
            property date dateTime: root.utc(2024, 1, 10, 15)
            property var locale: Qt.locale("en_US")
            property var daysWithRecords: []
            property int previousCalls: 0
            property int nextCalls: 0

            function moved(months) {
                const year = dateTime.getUTCFullYear()
                const month = dateTime.getUTCMonth() + months
                const last = new Date(Date.UTC(year, month + 1, 0)).getUTCDate()
                return new Date(Date.UTC(year, month, Math.min(dateTime.getUTCDate(), last),
                                         dateTime.getUTCHours(), dateTime.getUTCMinutes()))
            }

            function previousMonth() {
                ++previousCalls
                dateTime = moved(-1)
            }

            function nextMonth() {
                ++nextCalls
                dateTime = moved(1)
            }
        }
    }

    Component {
        id: calendarComponent

        Lumora.Calendar {}
    }

    TestCase {
        name: "Calendar"
        when: windowShown

        function create(storeProperties, calendarProperties) {
            const store = createTemporaryObject(storeComponent, root, storeProperties || {})
            const properties = calendarProperties || {}
            properties.store = store
            const calendar = createTemporaryObject(calendarComponent, root, properties)
            verify(calendar !== null)
            waitForRendering(calendar)
            return calendar
        }

        function parts(calendar) {
            const header = calendar.children[0]
            const layout = calendar.children[1]
            return {
                header: header,
                previous: header.children[0],
                title: header.children[1],
                next: header.children[2],
                weekdays: layout.children[0],
                grid: layout.children[1]
            }
        }

        function cells(grid) {
            const found = []
            const items = grid.contentItem.children
            for (let i = 0; i < items.length; ++i) {
                if (items[i].dayIndex !== undefined)
                    found.push(items[i])
            }
            found.sort((a, b) => a.dayIndex - b.dayIndex)
            return found
        }

        function weekdayCells(row) {
            const found = []
            const items = row.contentItem.children
            for (let i = 0; i < items.length; ++i) {
                if (items[i].shortName !== undefined)
                    found.push(items[i])
            }
            return found
        }

        // Without a store the calendar shows this month, takes arrow clicks without effect and
        // raises no errors; a store given later takes over.
        function test_without_a_store() {
            failOnWarning(/TypeError|ReferenceError|Unable to assign/)
            const calendar = createTemporaryObject(calendarComponent, root)
            verify(calendar !== null)
            waitForRendering(calendar)
            const p = parts(calendar)
            const now = new Date()
            compare(p.grid.month, now.getUTCMonth())
            compare(p.grid.year, now.getUTCFullYear())
            verify(p.title.text.endsWith(" " + now.getUTCFullYear()))
            compare(calendar.selectedDate, undefined)
            mouseClick(p.previous)
            mouseClick(p.next)
            compare(p.grid.month, now.getUTCMonth())
            compare(cells(p.grid).filter(cell => cell.hasEvent).length, 0)
            calendar.store = createTemporaryObject(storeComponent, root)
            compare(p.grid.month, 1)
            compare(p.grid.year, 2024)
        }

        function test_geometry() {
            const calendar = create()
            const p = parts(calendar)
            compare(calendar.width, 400)
            compare(calendar.height, 312)
            compare(p.header.width, 368)
            compare(p.header.height, 40)
            compare(p.header.x, 16)
            compare(p.header.y, 0)
            compare(p.previous.x, 16)
            compare(p.next.x + p.next.width, 368 - 16)
            compare(p.previous.y, (40 - p.previous.height) / 2)
            const layout = calendar.children[1]
            compare(layout.height, 272)
            compare(layout.y, 40)
            // The month grid lays its cells out in whole pixels.
            fuzzyCompare(cells(p.grid)[0].width, (400 - 32) / 7, 1)
        }

        function test_header_parts() {
            const calendar = create({}, { accessiblePrefix: "popup" })
            const p = parts(calendar)
            compare(p.previous.source, ui.icons.ChevronLeft.M)
            compare(p.next.source, ui.icons.ChevronRight.M)
            compare(p.previous.accessiblePrefix, "popup_previous_month")
            compare(p.next.accessiblePrefix, "popup_next_month")
            compare(p.title.accessiblePrefix, "popup_month")
            compare(p.title.aStyle, ui.ds4.text.body.LBold)
            compare(p.title.font.capitalization, Font.Capitalize)
        }

        function test_title_data() {
            return [
                { tag: "february", date: utc(2024, 1, 10), locale: "en_US", text: "February 2024" },
                { tag: "late utc evening", date: utc(2023, 11, 31, 23), locale: "en_US", text: "December 2023" },
                { tag: "year without grouping", date: utc(2031, 6, 1), locale: "de_DE", text: "Juli 2031" },
            ]
        }

        function test_title(data) {
            const calendar = create({ dateTime: data.date, locale: Qt.locale(data.locale) })
            const p = parts(calendar)
            compare(p.title.text, data.text)
            compare(p.grid.month, data.date.getUTCMonth())
            compare(p.grid.year, data.date.getUTCFullYear())
        }

        function test_lower_case_month_names_are_capitalised_by_the_font() {
            const calendar = create({ locale: Qt.locale("ru_RU") })
            const title = parts(calendar).title
            compare(title.text, Qt.locale("ru_RU").standaloneMonthName(1, Locale.LongFormat) + " 2024")
            compare(title.font.capitalization, Font.Capitalize)
        }

        function test_leap_february() {
            const calendar = create()
            const all = cells(parts(calendar).grid)
            compare(all.length, 42)
            let inMonth = 0
            for (let i = 0; i < all.length; ++i) {
                compare(all[i].dayIndex, i)
                compare(all[i].accessiblePrefix, "")
                if (all[i].calendarDayState !== ui.ds4.calendarDayState.INACTIVE)
                    ++inMonth
            }
            compare(inMonth, 29)
            // The selected day is the store's day; the other days of the month are in the default state.
            const selected = all.filter(cell => cell.calendarDayState === ui.ds4.calendarDayState.SELECTED)
            compare(selected.length, 1)
            compare(selected[0].day, "10")
        }

        function test_first_day_of_week_data() {
            return [
                { tag: "sunday first", locale: "en_US", firstWeekday: 0, name: /^Sun/ },
                { tag: "monday first", locale: "de_DE", firstWeekday: 1, name: /^Mo/ },
            ]
        }

        function test_first_day_of_week(data) {
            const calendar = create({ locale: Qt.locale(data.locale) })
            const p = parts(calendar)
            const weekdays = weekdayCells(p.weekdays)
            compare(weekdays.length, 7)
            verify(data.name.test(weekdays[0].text), weekdays[0].text)
            compare(weekdays[0].text, weekdays[0].shortName)
            const first = cells(p.grid)[0]
            const firstDate = utc(2024, first.day > 20 ? 0 : 1, Number(first.day))
            compare(firstDate.getUTCDay(), data.firstWeekday)
            for (let i = 0; i < 7; ++i)
                compare(weekdays[i].accessiblePrefix, "_day_of_the_week_" + i)
            compare(weekdays[0].aStyle, ui.ds4.text.body.SRegular)
            compare(weekdays[0].color, Qt.color(ui.ds4.figure.secondary))
            compare(weekdays[0].horizontalAlignment, Text.AlignHCenter)
        }

        function test_event_marks() {
            const calendar = create({ daysWithRecords: [utc(2024, 1, 3), utc(2024, 1, 20), utc(2024, 2, 1), utc(2024, 1, 10)] })
            const all = cells(parts(calendar).grid)
            const marked = all.filter(cell => cell.hasEvent).map(cell => cell.day)
            compare(marked, ["3", "10", "20", "1"])
        }

        function test_no_records_no_marks() {
            const calendar = create()
            verify(cells(parts(calendar).grid).every(cell => !cell.hasEvent))
        }

        function test_marks_follow_the_list() {
            const calendar = create()
            calendar.store.daysWithRecords = [utc(2024, 1, 14, 0)]
            const marked = cells(parts(calendar).grid).filter(cell => cell.hasEvent)
            compare(marked.length, 1)
            compare(marked[0].day, "14")
        }

        function cellOfDay(grid, day, inactive) {
            return cells(grid).find(cell => cell.day === String(day)
                                    && (cell.calendarDayState === ui.ds4.calendarDayState.INACTIVE) === inactive)
        }

        function test_click_selects_without_moving_the_month() {
            const calendar = create()
            const grid = parts(calendar).grid
            const cell = cellOfDay(grid, 21, false)
            mouseClick(cell)
            compare(calendar.selectedDate.getUTCDate(), 21)
            compare(calendar.selectedDate.getUTCMonth(), 1)
            compare(cell.calendarDayState, ui.ds4.calendarDayState.SELECTED)
            compare(cellOfDay(grid, 10, false).calendarDayState, ui.ds4.calendarDayState.DEFAULT)
            compare(calendar.store.dateTime.getUTCDate(), 10)
            compare(grid.month, 1)
        }

        function test_click_on_a_neighbouring_month_day() {
            const calendar = create()
            const grid = parts(calendar).grid
            const cell = cellOfDay(grid, 1, true)
            verify(cell !== undefined)
            mouseClick(cell)
            compare(calendar.selectedDate.getUTCMonth(), 2)
            compare(cell.calendarDayState, ui.ds4.calendarDayState.SELECTED)
            compare(grid.month, 1)
        }

        function test_navigation_keeps_the_selection() {
            const calendar = create()
            const p = parts(calendar)
            mouseClick(p.previous)
            compare(calendar.store.previousCalls, 1)
            compare(p.title.text, "January 2024")
            compare(p.grid.month, 0)
            compare(calendar.selectedDate.getUTCMonth(), 1)
            compare(calendar.selectedDate.getUTCDate(), 10)
            // 10 February is still among January's trailing cells, selected there.
            const selected = cells(p.grid).filter(cell => cell.calendarDayState === ui.ds4.calendarDayState.SELECTED)
            compare(selected.length, 1)
            compare(selected[0].day, "10")
            mouseClick(p.next)
            mouseClick(p.next)
            compare(calendar.store.nextCalls, 2)
            compare(p.title.text, "March 2024")
        }

        function test_store_date_moves_the_grid_not_the_selection() {
            const calendar = create()
            calendar.store.dateTime = utc(2025, 6, 4)
            const p = parts(calendar)
            compare(p.title.text, "July 2025")
            compare(p.grid.year, 2025)
            compare(calendar.selectedDate.getUTCFullYear(), 2024)
        }

        function test_today_is_like_any_other_day() {
            const now = new Date()
            const calendar = create({ dateTime: utc(now.getUTCFullYear(), now.getUTCMonth(), now.getUTCDate() === 1 ? 2 : 1) })
            const today = cellOfDay(parts(calendar).grid, now.getUTCDate(), false)
            compare(today.calendarDayState, ui.ds4.calendarDayState.DEFAULT)
        }
    }
}
