import QtQuick
import Lumora as Lumora

// One day of a month grid: the number, a filled circle when selected, a dimmed number outside the
// shown month and a dot for a day with events. The grid that holds it takes the clicks.
Item {
    id: calendarDay

    property var __version__: 4.14
    property var accessiblePrefix: ""
    property int calendarDayState: ui.ds4.calendarDayState.DEFAULT
    property string day: ""
    property int dayIndex: -1
    readonly property string dayPrefix: accessiblePrefix + "_day_" + dayIndex
    property bool hasEvent: false

    width: 60
    height: 40

    Rectangle {
        id: dayCircle

        readonly property string rectanglePrefix: calendarDay.dayPrefix + "_area"

        anchors.centerIn: parent
        width: 32
        height: 32
        radius: 64
        color: calendarDay.calendarDayState === ui.ds4.calendarDayState.SELECTED ? ui.ds4.figure.interactive
                                                                                  : ui.ds4.figure.transparent
        Accessible.name: rectanglePrefix
        Accessible.ignored: !visible
        Accessible.role: Accessible.Grouping

        Lumora.Text {
            anchors.centerIn: parent
            aStyle: ui.ds4.text.body.LRegular
            horizontalAlignment: Text.AlignHCenter
            text: calendarDay.day
            accessiblePrefix: dayCircle.rectanglePrefix
            color: {
                const states = ui.ds4.calendarDayState
                switch (calendarDay.calendarDayState) {
                case states.SELECTED:
                    return ui.ds4.figure.inverted
                case states.INACTIVE:
                    return ui.ds4.figure.disabled
                default:
                    return ui.ds4.figure.base
                }
            }
        }
    }

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 4
        width: 4
        height: 4
        radius: 4
        color: ui.ds4.figure.interactive
        visible: calendarDay.hasEvent && calendarDay.calendarDayState !== ui.ds4.calendarDayState.SELECTED
        Accessible.name: calendarDay.dayPrefix + "_event_dot"
        Accessible.ignored: !visible
        Accessible.role: Accessible.Grouping
    }
}
