import QtQuick
import Lumora as Lumora
import Lumora.Bars as LumoraBars
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import Lumora.Screens as LumoraScreens

// The switching interval of all slideshows, picked from six choices; saving reports the new value.
LumoraScreens.ScreenItemPopupSmall {
    id: popup

    required property var store
    readonly property int speed: store.interval
    readonly property bool isChanged: parseInt(picker.valueText) !== speed

    signal saveSpeed(int seconds)

    // 5, 10, 15 by adding five, then 30, 60, 120 by doubling, each with the unit's text.
    function intervalLabels() {
        const labels = []
        let value = 0
        for (let i = 0; i < 6; ++i) {
            value = i < 3 ? value + 5 : value * 2
            labels.push("{0} {1}".replace("{0}", value).replace("{1}", () => qsTrId("seconds")))
        }
        return labels
    }

    function save() {
        const digits = picker.valueText.match(/\d+/)
        saveSpeed(digits ? Number(digits[0]) : 0)
        close()
    }

    width: 500

    Connections {
        target: popup.store

        function onIsSlideshowModeChanged() {
            popup.close()
        }
    }

    header: Component {
        LumoraBars.NavBarDesktop {
            title: qsTrId("loop_settings")
            rightFirstIcon: Lumora.Style.icons.Cross.M
            onRightFirstIconClicked: popup.close()
        }
    }

    footer: Component {
        LumoraContainers.ContainerBottomBar {
            width: popup.width
            height: contentHeight
            backgroundColor: ui.ds4.bg.high

            LumoraContainers.SectionSpace {
                LumoraControls.ButtonContained {
                    objectName: "saveButton"
                    width: parent.width
                    text: qsTrId("save")
                    isEnabled: popup.isChanged
                    onClicked: popup.save()
                }
            }
        }
    }

    // As tall as its content, at most the content area: a taller one scrolls.
    LumoraContainers.ContainerContent {
        width: popup.width
        height: Math.min(contentHeight, parent.height)

        LumoraContainers.SectionRounded {
            width: parent.width
            footer: Component {
                LumoraRows.Comment {
                    text: qsTrId("switching_speed_descr")
                }
            }

            LumoraRows.SettingsTitleSecondaryPicker {
                id: picker

                objectName: "intervalPicker"
                title: qsTrId("switching_speed")
                model: popup.intervalLabels()

                Component.onCompleted: {
                    const index = model.findIndex(label => parseInt(label) === popup.speed)
                    currentIndex = index === -1 ? 0 : index
                }
            }
        }
    }
}
