import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Bars as LumoraBars
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Screens as LumoraScreens

// A short guide to a PTZ camera's controls: the groups the camera supports, each explained by a
// step of its own.
LumoraScreens.ScreenItemPopupSmall {
    id: popup

    required property bool showPanTiltTip
    required property bool showIrisTip
    required property bool showZoomTip
    required property bool showFocusTip
    required property bool showPresetsTip
    required property bool showAutoFocusTip

    closePolicy: Popup.CloseOnEscape
    firstStepComponent: overviewStep

    Component {
        id: overviewStep

        LumoraScreens.ScreenItemPopupStep {
            id: step

            accessiblePrefix: popup.accessiblePrefix

            LumoraContainers.ContainerContent {
                width: step.width
                height: step.height
                accessiblePrefix: popup.accessiblePrefix

                header: Component {
                    LumoraContainers.HeaderContainer {
                        LumoraBars.NavBarDesktop {
                            objectName: "header"
                            title: qsTrId("ptz_mode_title")
                            rightFirstIcon: Lumora.Style.icons.Cross.M
                            accessiblePrefix: popup.accessiblePrefix + "_header"
                            onRightFirstIconClicked: popup.close()
                        }
                    }
                }

                LumoraContainers.SectionSpace {
                    width: parent.width

                    LumoraRows.HeadingCenterSmall {
                        width: parent.width
                        text: qsTrId("ptz_mode_intro")
                        accessiblePrefix: popup.accessiblePrefix + "_title"
                    }

                    LumoraRows.BodyCenter {
                        width: parent.width
                        text: qsTrId("ptz_mode_intro_ptz_cam_descr")
                        accessiblePrefix: popup.accessiblePrefix + "_description"
                    }
                }

                LumoraContainers.SectionRounded {
                    width: parent.width

                    LumoraRows.SettingsTitlePrimaryNavigation {
                        objectName: "panTiltRow"
                        width: parent.width
                        icon: Lumora.Style.icons.PTZ.M
                        iconColor: Lumora.Style.ds4.figure.base
                        iconSize: Lumora.Style.ds4.iconSize.M
                        title: qsTrId("pan_tilt_title")
                        subtitle: qsTrId("pan_tilt_descr")
                        visible: popup.showPanTiltTip
                        accessiblePrefix: popup.accessiblePrefix + "_pan_tilt"
                        onClicked: popup.setChild("qrc:/qt/qml/videowall/popups/ptz/PanTiltOnboardingStep.qml",
                                                  { popup: popup })
                    }

                    LumoraRows.SettingsTitlePrimaryNavigation {
                        objectName: "zoomRow"
                        width: parent.width
                        icon: Lumora.Style.icons.Zoom.M
                        iconColor: Lumora.Style.ds4.figure.base
                        iconSize: Lumora.Style.ds4.iconSize.M
                        title: qsTrId("zoom_focus_title")
                        subtitle: qsTrId("zoom_focus_descr")
                        accessiblePrefix: popup.accessiblePrefix + "_zoom_focus"
                        onClicked: popup.setChild("qrc:/qt/qml/videowall/popups/ptz/ZoomOnboardingStep.qml", {
                            popup: popup,
                            showIrisTip: popup.showIrisTip,
                            showZoomTip: popup.showZoomTip,
                            showFocusTip: popup.showFocusTip,
                            showAutoFocusTip: popup.showAutoFocusTip
                        })
                    }

                    LumoraRows.SettingsTitlePrimaryNavigation {
                        objectName: "presetsRow"
                        width: parent.width
                        icon: Lumora.Style.icons.Geoposition.M
                        iconColor: Lumora.Style.ds4.figure.base
                        iconSize: Lumora.Style.ds4.iconSize.M
                        title: qsTrId("ptz_presets_title")
                        subtitle: qsTrId("ptz_presets_descr")
                        visible: popup.showPresetsTip
                        accessiblePrefix: popup.accessiblePrefix + "_presets"
                        onClicked: popup.setChild("qrc:/qt/qml/videowall/popups/ptz/PresetsOnboardingStep.qml",
                                                  { popup: popup })
                    }
                }
            }
        }
    }
}
