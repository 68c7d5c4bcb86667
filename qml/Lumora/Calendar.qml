import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import Lumora.Objects as LumoraObjects

// A month of day cells under a header with the month's name between two arrows. The shown month,
// the locale, the days with recordings and the month steps all come from the store; the pick lives
// in selectedDate. Dates are read by their UTC calendar fields only.
Item {
    id: calendar

    property var accessiblePrefix: ""
    property var selectedDate
    property var store

    width: parent ? parent.width : 0
    height: 312

    Component.onCompleted: selectedDate = store ? store.dateTime : undefined

    // What the store supplies; without a store (or a valid date) the calendar shows today's month in
    // the application's locale, without recordings, and its arrows do nothing.
    QtObject {
        id: shown

        readonly property var date: {
            const value = calendar.store ? calendar.store.dateTime : undefined
            return value instanceof Date && !isNaN(value.getTime()) ? value : new Date()
        }
        readonly property var locale: calendar.store && calendar.store.locale ? calendar.store.locale : Qt.locale()
        readonly property var daysWithRecords: calendar.store && calendar.store.daysWithRecords
                                              ? calendar.store.daysWithRecords : []
    }

    Item {
        id: header

        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: calendar.width - 32
        height: 40

        LumoraControls.ButtonIcon {
            id: previousMonthButton

            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            source: ui.icons.ChevronLeft.M
            accessiblePrefix: calendar.accessiblePrefix + "_previous_month"
            onClicked: {
                if (calendar.store)
                    calendar.store.previousMonth()
            }
        }

        Lumora.Text {
            id: monthTitle

            anchors.centerIn: parent
            aStyle: ui.ds4.text.body.LBold
            color: ui.ds4.figure.base
            font.capitalization: Font.Capitalize
            accessiblePrefix: calendar.accessiblePrefix + "_month"
            text: shown.locale.standaloneMonthName(shown.date.getUTCMonth(), Locale.LongFormat)
                  + " " + shown.date.getUTCFullYear()
        }

        LumoraControls.ButtonIcon {
            id: nextMonthButton

            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            source: ui.icons.ChevronRight.M
            accessiblePrefix: calendar.accessiblePrefix + "_next_month"
            onClicked: {
                if (calendar.store)
                    calendar.store.nextMonth()
            }
        }
    }

    ColumnLayout {
        anchors.bottom: parent.bottom
        width: calendar.width
        height: calendar.height - header.height

        Controls.DayOfWeekRow {
            id: dayOfWeekRow

            Layout.fillWidth: true
            locale: shown.locale
            delegate: Lumora.Text {
                required property int index
                required property string shortName

                text: shortName
                aStyle: ui.ds4.text.body.SRegular
                color: ui.ds4.figure.secondary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                accessiblePrefix: calendar.accessiblePrefix + "_day_of_the_week_" + index
            }
        }

        Controls.MonthGrid {
            id: grid

            // Same calendar day, by the UTC fields; a time of day is never looked at.
            function equal(first, second) {
                return first.getUTCDate() === second.getUTCDate() && first.getUTCMonth() === second.getUTCMonth()
                       && first.getUTCFullYear() === second.getUTCFullYear()
            }

            function hasRecords(date) {
                const days = shown.daysWithRecords
                for (let i = 0; i < days.length; ++i) {
                    if (equal(days[i], date))
                        return true
                }
                return false
            }

            Layout.fillWidth: true
            Layout.fillHeight: true
            locale: shown.locale
            month: shown.date.getUTCMonth()
            year: shown.date.getUTCFullYear()
            // A pick changes nothing else: not the store, not the shown month.
            onClicked: date => calendar.selectedDate = date

            delegate: LumoraObjects.CalendarDay {
                required property var model
                required property int index

                accessiblePrefix: calendar.accessiblePrefix
                // The selection wins over the month test.
                calendarDayState: calendar.selectedDate instanceof Date && grid.equal(model.date, calendar.selectedDate)
                                  ? ui.ds4.calendarDayState.SELECTED
                                  : model.month === grid.month ? ui.ds4.calendarDayState.DEFAULT
                                                               : ui.ds4.calendarDayState.INACTIVE
                day: model.day
                dayIndex: index
                hasEvent: grid.hasRecords(model.date)
                width: (calendar.width - 32) / 7
            }
        }
    }
}
