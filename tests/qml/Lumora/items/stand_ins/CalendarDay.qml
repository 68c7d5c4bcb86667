import QtQuick

// Stands in for the objects module's day cell while that module has none: the properties the
// calendar binds, no input handling, so clicks reach the month grid.
Item {
    property var accessiblePrefix: ""
    property int calendarDayState: 0
    property string day: ""
    property int dayIndex: -1
    property bool hasEvent: false

    width: 60
    height: 40
}
