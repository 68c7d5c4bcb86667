import QtQuick
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Bars as LumoraBars
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Screens as LumoraScreens

// The guide's page on zoom, iris and focus, with a tip for each the camera has.
LumoraScreens.ScreenItemPopupStep {
    id: step

    required property bool showIrisTip
    required property bool showZoomTip
    required property bool showFocusTip
    required property bool showAutoFocusTip

    // The popup listens: a step document cannot reach it.
    signal closeRequested

    component Tip: LumoraRows.InfoTitlePrimary {
        required property string tip

        objectName: tip + "Tip"
        width: parent.width
        accessiblePrefix: step.accessiblePrefix + "_" + tip
    }

    accessiblePrefix: "ptz_onboarding_zoom_focus"

    LumoraContainers.ContainerContent {
        width: step.width
        height: step.height
        accessiblePrefix: step.accessiblePrefix

        header: Component {
            LumoraContainers.HeaderContainer {
                LumoraBars.NavBarDesktop {
                    objectName: "stepNavBar"
                    title: qsTrId("zoom_focus_title")
                    leftIcon: Lumora.Style.icons.Back.M
                    rightFirstIcon: Lumora.Style.icons.Cross.M
                    accessiblePrefix: step.accessiblePrefix + "_header"
                    onLeftIconClicked: step.goBack()
                    onRightFirstIconClicked: step.closeRequested()
                }
            }
        }

        LumoraContainers.SectionRegular {
            width: parent.width

            LumoraContainers.SectionRegular {
                width: parent.width

                LumoraAtoms.PlugImageCircle {
                    image: Lumora.Style.illustrations.PTZControl.XL
                    accessiblePrefix: step.accessiblePrefix + "_illustration"
                }
            }
        }

        LumoraContainers.SectionSpace {
            width: parent.width

            LumoraRows.HeadingCenterSmall {
                text: qsTrId("zoom_focus_wizard")
                accessiblePrefix: step.accessiblePrefix + "_heading"
            }

            LumoraRows.BodyStart {
                text: qsTrId("zoom_focus_wizard_descr")
                accessiblePrefix: step.accessiblePrefix + "_body"
            }
        }

        LumoraContainers.SectionRounded {
            width: parent.width

            Tip {
                tip: "zoom"
                visible: step.showZoomTip
                icon: Lumora.Style.icons.PTZ.M
                title: qsTrId("ptz_zoom_title")
                subtitle: qsTrId("ptz_zoom_descr")
            }

            Tip {
                tip: "iris"
                visible: step.showIrisTip
                icon: Lumora.Style.icons.Zoom.M
                title: qsTrId("iris_wizard_title")
                subtitle: qsTrId("iris_wizard_descr")
            }

            Tip {
                tip: "focus"
                visible: step.showFocusTip
                icon: Lumora.Style.icons.Focus.M
                title: qsTrId("ptz_focus_title")
                subtitle: qsTrId("ptz_focus_descr")
            }

            Tip {
                tip: "autofocus"
                visible: step.showAutoFocusTip
                icon: Lumora.Style.icons.Autofocus.M
                title: qsTrId("autofocus_wizard_title")
                subtitle: qsTrId("autofocus_wizard_descr")
            }
        }
    }
}
