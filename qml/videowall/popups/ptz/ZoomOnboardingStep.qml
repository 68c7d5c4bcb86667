import QtQuick
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Bars as LumoraBars
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Screens as LumoraScreens

// Zoom and focus, with a tip for each control the camera has.
LumoraScreens.ScreenItemPopupStep {
    id: step

    // The guide the step belongs to, which the cross closes.
    property var popup: null
    required property bool showIrisTip
    required property bool showZoomTip
    required property bool showFocusTip
    required property bool showAutoFocusTip

    accessiblePrefix: popup ? popup.accessiblePrefix + "_zoom_focus_step" : "zoom_focus_step"

    LumoraContainers.ContainerContent {
        width: step.width
        height: step.height
        accessiblePrefix: step.accessiblePrefix

        header: Component {
            LumoraContainers.HeaderContainer {
                LumoraBars.NavBarDesktop {
                    objectName: "header"
                    title: qsTrId("zoom_focus_title")
                    leftIcon: Lumora.Style.icons.Back.M
                    rightFirstIcon: Lumora.Style.icons.Cross.M
                    accessiblePrefix: step.accessiblePrefix + "_header"
                    onLeftIconClicked: step.goBack()
                    onRightFirstIconClicked: step.popup.close()
                }
            }
        }

        LumoraContainers.SectionRegular {
            width: parent.width

            LumoraContainers.SectionRegular {
                width: parent.width

                LumoraAtoms.PlugImageCircle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    icon: Lumora.Style.illustrations.PTZControl.XL
                    accessiblePrefix: step.accessiblePrefix + "_illustration"
                }
            }
        }

        LumoraContainers.SectionSpace {
            width: parent.width

            LumoraRows.HeadingCenterSmall {
                width: parent.width
                text: qsTrId("zoom_focus_wizard")
                accessiblePrefix: step.accessiblePrefix + "_title"
            }

            LumoraRows.BodyStart {
                width: parent.width
                text: qsTrId("zoom_focus_wizard_descr")
                accessiblePrefix: step.accessiblePrefix + "_description"
            }
        }

        LumoraContainers.SectionRounded {
            width: parent.width
            visible: step.showZoomTip || step.showIrisTip || step.showFocusTip || step.showAutoFocusTip

            LumoraRows.InfoTitlePrimary {
                objectName: "zoomTip"
                width: parent.width
                icon: Lumora.Style.icons.PTZ.M
                title: qsTrId("ptz_zoom_title")
                subtitle: qsTrId("ptz_zoom_descr")
                visible: step.showZoomTip
                accessiblePrefix: step.accessiblePrefix + "_zoom"
            }

            LumoraRows.InfoTitlePrimary {
                objectName: "irisTip"
                width: parent.width
                icon: Lumora.Style.icons.Zoom.M
                title: qsTrId("iris_wizard_title")
                subtitle: qsTrId("iris_wizard_descr")
                visible: step.showIrisTip
                accessiblePrefix: step.accessiblePrefix + "_iris"
            }

            LumoraRows.InfoTitlePrimary {
                objectName: "focusTip"
                width: parent.width
                icon: Lumora.Style.icons.Focus.M
                title: qsTrId("ptz_focus_title")
                subtitle: qsTrId("ptz_focus_descr")
                visible: step.showFocusTip
                accessiblePrefix: step.accessiblePrefix + "_focus"
            }

            LumoraRows.InfoTitlePrimary {
                objectName: "autofocusTip"
                width: parent.width
                icon: Lumora.Style.icons.Autofocus.M
                title: qsTrId("autofocus_wizard_title")
                subtitle: qsTrId("autofocus_wizard_descr")
                visible: step.showAutoFocusTip
                accessiblePrefix: step.accessiblePrefix + "_autofocus"
            }
        }
    }
}
