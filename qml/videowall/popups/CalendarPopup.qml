import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Bars as LumoraBars
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import Lumora.Screens as LumoraScreens

// Chooses a day and a time to jump to in the archive. The store's date-time carries the wall-clock
// time in its UTC fields, and so does the date handed to jump().
LumoraScreens.ScreenItemPopupSmall {
    id: popup

    required property var store

    // Hour i of the day, as the user reads it.
    function hourTexts(useAmPm) {
        const texts = []
        for (let hour = 0; hour < 24; ++hour) {
            if (useAmPm)
                texts.push((hour % 12 === 0 ? 12 : hour % 12) + (hour < 12 ? " AM" : " PM"))
            else
                texts.push(String(hour).padStart(2, "0"))
        }
        return texts
    }

    function minuteTexts() {
        const texts = []
        for (let minute = 0; minute < 60; ++minute)
            texts.push(String(minute).padStart(2, "0"))
        return texts
    }

    // The hour a typed text stands for, or -1: "1".."12", a space and AM or PM in either case with
    // AM/PM, else "00".."23".
    function hourOfText(text, useAmPm) {
        if (useAmPm) {
            const match = /^(1[0-2]|[1-9]) (am|pm)$/i.exec(text)
            if (!match)
                return -1
            const hour = Number(match[1]) % 12
            return match[2].toLowerCase() === "pm" ? hour + 12 : hour
        }
        return /^([01][0-9]|2[0-3])$/.test(text) ? Number(text) : -1
    }

    // The minute a typed text stands for, or -1: one or two digits from 0 to 59.
    function minuteOfText(text) {
        return /^([0-5]?[0-9])$/.test(text) ? Number(text) : -1
    }

    // The selected day at the picked time, seconds cleared, all in UTC fields.
    function pickedDate(day, hour, minute) {
        const date = new Date(day.getTime())
        date.setUTCHours(hour, minute, 0, 0)
        return date
    }

    accessiblePrefix: "calendar_popup"
    closePolicy: Popup.CloseOnEscape
    height: 624
    width: 500
    minStepHeight: 0
    firstStepComponent: calendarStep

    Component {
        id: calendarStep

        LumoraScreens.ScreenItemPopupStep {
            id: step

            readonly property alias recordsCalendar: recordsCalendar
            readonly property alias timePicker: timePicker

            // A typed text that the rules accept becomes its list value; anything else goes back.
            function acceptTyped(picker, index) {
                if (index !== -1)
                    picker.setFieldText(picker.valueText(index))
            }

            function apply() {
                popup.store.jump(popup.pickedDate(recordsCalendar.selectedDate, timePicker.leftPicker.currentIndex,
                                                  timePicker.rightPicker.currentIndex))
                popup.close()
            }

            LumoraContainers.ContainerContent {
                width: step.width
                height: step.height
                accessiblePrefix: popup.accessiblePrefix

                header: Component {
                    LumoraContainers.HeaderContainer {
                        LumoraBars.NavBarDesktop {
                            objectName: "header"
                            title: qsTrId("select_date_time")
                            rightFirstIcon: ui.icons.Cross.M
                            accessiblePrefix: popup.accessiblePrefix
                            onRightFirstIconClicked: popup.close()
                        }
                    }
                }

                footer: Component {
                    LumoraContainers.ContainerBottomBar {
                        width: step.width
                        height: contentHeight
                        backgroundColor: ui.ds3.bg.high

                        LumoraContainers.SectionSpace {
                            LumoraControls.ButtonContained {
                                objectName: "applyButton"
                                width: parent.width
                                text: qsTrId("apply_button")
                                accessiblePrefix: popup.accessiblePrefix + "_apply"
                                onClicked: step.apply()
                            }
                        }
                    }
                }

                LumoraContainers.SectionRegular {
                    width: parent.width

                    Lumora.Calendar {
                        id: recordsCalendar

                        objectName: "recordsCalendar"
                        width: parent.width
                        height: 352
                        store: popup.store
                        accessiblePrefix: popup.accessiblePrefix
                    }
                }

                LumoraContainers.SectionRounded {
                    width: 452
                    height: 72

                    LumoraControls.InputPickerDouble {
                        id: timePicker

                        objectName: "timePicker"
                        accessiblePrefix: popup.accessiblePrefix + "_time"
                        leftPicker.title: qsTrId("hours")
                        rightPicker.title: qsTrId("minutes")
                        leftPicker.onInputActiveFocusChanged: function () {
                            if (!timePicker.leftPicker.input.atomInput.activeFocus)
                                step.acceptTyped(timePicker.leftPicker,
                                                 popup.hourOfText(timePicker.leftPicker.fieldText(), popup.store.useAmPm))
                            timePicker.leftPicker.focusRule()
                        }
                        rightPicker.onInputActiveFocusChanged: function () {
                            if (!timePicker.rightPicker.input.atomInput.activeFocus)
                                step.acceptTyped(timePicker.rightPicker,
                                                 popup.minuteOfText(timePicker.rightPicker.fieldText()))
                            timePicker.rightPicker.focusRule()
                        }

                        Component.onCompleted: {
                            leftPicker.model = popup.hourTexts(popup.store.useAmPm)
                            rightPicker.model = popup.minuteTexts()
                            leftPicker.currentIndex = popup.store.dateTime.getUTCHours()
                            rightPicker.currentIndex = popup.store.dateTime.getUTCMinutes()
                        }
                    }
                }
            }
        }
    }
}
