import QtQuick
import Lumora as Lumora
import Lumora.Bars as LumoraBars
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import Lumora.Screens as LumoraScreens

// Chooses the kinds of recorded events the archive shows. It only proposes a mask; the caller
// applies it to its store.
LumoraScreens.ScreenItemPopupSmall {
    id: popup

    enum RecordType {
        Motion = 2,
        Vehicle = 3,
        Pet = 4,
        Human = 5,
        Scenario = 6,
        Ring = 7
    }

    // Bit 0 stays set in every proposed mask; 0xff is no filter at all.
    property int checkMask: 0x01
    property bool orvoDevice: false
    property bool displayRing: false
    readonly property var filters: [
        { id: "ring", icon: Lumora.Style.icons.BellSound.M, title: "doorbell_butt_press_filter",
          type: FilterPopup.RecordType.Ring, isOrvoOnly: false },
        { id: "scenario", icon: Lumora.Style.icons.ScenarioVideo.M, title: "scenario_detector_filter",
          type: FilterPopup.RecordType.Scenario, isOrvoOnly: false },
        { id: "human", icon: Lumora.Style.icons.User.M, title: "human_detector_filter",
          type: FilterPopup.RecordType.Human, isOrvoOnly: true },
        { id: "pet", icon: Lumora.Style.icons.Pet.M, title: "animal_detector_filter",
          type: FilterPopup.RecordType.Pet, isOrvoOnly: true },
        { id: "vehicle", icon: Lumora.Style.icons.Vehicle.M, title: "vehicle_detector_filter",
          type: FilterPopup.RecordType.Vehicle, isOrvoOnly: true },
        { id: "motion", icon: Lumora.Style.icons.MotionVideo.M, title: "motion_detector_filter",
          type: FilterPopup.RecordType.Motion, isOrvoOnly: false }
    ]

    signal applyMask(int checkMask)

    function isShown(filter) {
        if (filter.type === FilterPopup.RecordType.Ring)
            return displayRing
        return !filter.isOrvoOnly || orvoDevice
    }

    function apply(mask) {
        applyMask(mask)
        close()
    }

    accessiblePrefix: "filter_popup"
    title: qsTrId("camera_more_filter")

    header: Component {
        LumoraBars.NavBarDesktop {
            objectName: "header"
            color: Lumora.Style.ds4.bg.high
            title: qsTrId("camera_more_filter")
            rightFirstIcon: Lumora.Style.icons.Cross.M
            accessiblePrefix: popup.accessiblePrefix + "_header"
            onRightFirstIconClicked: popup.close()
        }
    }

    footer: Component {
        LumoraContainers.ContainerBottomBar {
            width: popup.width
            height: contentHeight
            backgroundColor: Lumora.Style.ds4.bg.high

            LumoraContainers.SectionSpace {
                LumoraControls.ButtonContained {
                    objectName: "applySelectedButton"
                    width: parent.width
                    text: qsTrId("show_selected_filter_live_view")
                    isEnabled: popup.checkMask !== 0x01
                    accessiblePrefix: popup.accessiblePrefix + "_show_selected"
                    onClicked: popup.apply(popup.checkMask)
                }

                LumoraControls.ButtonOutlined {
                    objectName: "showAllButton"
                    width: parent.width
                    text: qsTrId("show_all_filter_live_view")
                    accessiblePrefix: popup.accessiblePrefix + "_show_all"
                    onClicked: popup.apply(0xff)
                }
            }
        }
    }

    // As tall as its content, at most the content area: a taller one scrolls.
    LumoraContainers.ContainerContent {
        width: popup.width
        height: Math.min(contentHeight, parent.height)

        LumoraContainers.SectionRegular {
            width: parent.width

            LumoraRows.BodyCenter {
                width: parent.width
                status: Lumora.Style.ds4.status.NOT_IMPORTANT
                text: qsTrId("select_filter_descr")
                accessiblePrefix: popup.accessiblePrefix + "_description"
            }
        }

        LumoraContainers.SectionRounded {
            width: parent.width

            Repeater {
                model: popup.filters

                LumoraRows.SettingsMultiSelection {
                    required property var modelData
                    readonly property int bit: 1 << modelData.type

                    objectName: "filter_" + modelData.id
                    width: parent.width
                    visible: popup.isShown(modelData)
                    icon: modelData.icon
                    title: qsTrId(modelData.title)
                    isChecked: (popup.checkMask & bit) !== 0
                    accessiblePrefix: popup.accessiblePrefix + "_filter_" + modelData.id
                    onClicked: popup.checkMask ^= bit
                }
            }
        }

        LumoraContainers.SectionRounded {
            width: parent.width

            LumoraRows.CommentImportant {
                width: parent.width
                icon: ui.icons.Info.S
                subtitle: qsTrId("not_supported_by_camera_descr")
                accessiblePrefix: popup.accessiblePrefix + "_not_supported"
            }
        }
    }
}
