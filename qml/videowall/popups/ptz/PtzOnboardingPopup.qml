import QtQuick
import QtQuick.Controls as Controls
import Lumora as Lumora
import Lumora.Bars as LumoraBars
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Screens as LumoraScreens

// A short guide to a PTZ camera's controls: an overview of the groups the camera has, each opening
// a step that explains it. The opener tells it which groups and tips apply.
LumoraScreens.ScreenItemPopupSmall {
    id: popup

    required property bool showPanTiltTip
    required property bool showIrisTip
    required property bool showZoomTip
    required property bool showFocusTip
    required property bool showPresetsTip
    required property bool showAutoFocusTip

    closePolicy: Controls.Popup.CloseOnEscape

    // The steps are documents of their own: they ask to close, the popup closes.
    Connections {
        target: popup.currentChild
        ignoreUnknownSignals: true

        function onCloseRequested() {
            popup.close()
        }
    }

    firstStepComponent: LumoraScreens.ScreenItemPopupStep {
        id: overview

        LumoraContainers.ContainerContent {
            width: overview.width
            height: overview.height
            accessiblePrefix: popup.accessiblePrefix + "_overview"

            header: Component {
                LumoraContainers.HeaderContainer {
                    LumoraBars.NavBarDesktop {
                        objectName: "overviewNavBar"
                        title: qsTrId("ptz_mode_title")
                        rightFirstIcon: Lumora.Style.icons.Cross.M
                        accessiblePrefix: popup.accessiblePrefix + "_overview_header"
                        onRightFirstIconClicked: popup.close()
                    }
                }
            }

            LumoraContainers.SectionSpace {
                width: parent.width

                LumoraRows.HeadingCenterSmall {
                    text: qsTrId("ptz_mode_intro")
                    accessiblePrefix: popup.accessiblePrefix + "_overview_heading"
                }

                LumoraRows.BodyCenter {
                    text: qsTrId("ptz_mode_intro_ptz_cam_descr")
                    accessiblePrefix: popup.accessiblePrefix + "_overview_body"
                }
            }

            LumoraContainers.SectionRounded {
                width: parent.width

                LumoraRows.SettingsTitlePrimaryNavigation {
                    objectName: "panTiltRow"
                    visible: popup.showPanTiltTip
                    icon: Lumora.Style.icons.PTZ.M
                    iconColor: Lumora.Style.ds4.figure.base
                    iconSize: Lumora.Style.ds4.iconSize.M
                    title: qsTrId("pan_tilt_title")
                    subtitle: qsTrId("pan_tilt_descr")
                    accessiblePrefix: popup.accessiblePrefix + "_pan_tilt"
                    onClicked: popup.setChild("qrc:/qt/qml/videowall/popups/ptz/PanTiltOnboardingStep.qml")
                }

                LumoraRows.SettingsTitlePrimaryNavigation {
                    objectName: "zoomRow"
                    icon: Lumora.Style.icons.Zoom.M
                    iconColor: Lumora.Style.ds4.figure.base
                    iconSize: Lumora.Style.ds4.iconSize.M
                    title: qsTrId("zoom_focus_title")
                    subtitle: qsTrId("zoom_focus_descr")
                    accessiblePrefix: popup.accessiblePrefix + "_zoom_focus"
                    onClicked: popup.setChild("qrc:/qt/qml/videowall/popups/ptz/ZoomOnboardingStep.qml", {
                        showIrisTip: popup.showIrisTip,
                        showZoomTip: popup.showZoomTip,
                        showFocusTip: popup.showFocusTip,
                        showAutoFocusTip: popup.showAutoFocusTip
                    })
                }

                LumoraRows.SettingsTitlePrimaryNavigation {
                    objectName: "presetsRow"
                    visible: popup.showPresetsTip
                    icon: Lumora.Style.icons.Geoposition.M
                    iconColor: Lumora.Style.ds4.figure.base
                    iconSize: Lumora.Style.ds4.iconSize.M
                    title: qsTrId("ptz_presets_title")
                    subtitle: qsTrId("ptz_presets_descr")
                    accessiblePrefix: popup.accessiblePrefix + "_presets"
                    onClicked: popup.setChild("qrc:/qt/qml/videowall/popups/ptz/PresetsOnboardingStep.qml")
                }
            }
        }
    }
}
