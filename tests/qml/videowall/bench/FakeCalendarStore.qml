import QtQuick

// A calendar store as the calendar and its popup see it: the shown date-time with the wall-clock
// time in its UTC fields, the locale, the days with recordings and a log of the operations.
QtObject {
    property date dateTime: new Date(Date.UTC(2024, 1, 14, 0, 30, 0))
    property var locale: Qt.locale("en_US")
    property bool useAmPm: true
    property var daysWithRecords: []
    readonly property CallLog log: CallLog {}

    function nextMonth() { log.record("nextMonth") }
    function previousMonth() { log.record("previousMonth") }
    function jump(date) { log.record("jump", [date]) }
}
