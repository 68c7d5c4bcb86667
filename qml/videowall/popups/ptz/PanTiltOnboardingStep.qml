import QtQuick
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Bars as LumoraBars
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Screens as LumoraScreens

// How the camera turns and tilts.
LumoraScreens.ScreenItemPopupStep {
    id: step

    // The guide the step belongs to, which the cross closes.
    property var popup: null

    accessiblePrefix: popup ? popup.accessiblePrefix + "_pan_tilt_step" : "pan_tilt_step"

    LumoraContainers.ContainerContent {
        width: step.width
        height: step.height
        accessiblePrefix: step.accessiblePrefix

        header: Component {
            LumoraContainers.HeaderContainer {
                LumoraBars.NavBarDesktop {
                    objectName: "header"
                    title: qsTrId("pan_tilt_title")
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
                    icon: Lumora.Style.illustrations.PTZ.XL
                    accessiblePrefix: step.accessiblePrefix + "_illustration"
                }
            }
        }

        LumoraContainers.SectionSpace {
            width: parent.width

            LumoraRows.HeadingCenterSmall {
                width: parent.width
                text: qsTrId("pan_tilt_wizard")
                accessiblePrefix: step.accessiblePrefix + "_title"
            }

            LumoraRows.BodyStart {
                width: parent.width
                text: qsTrId("pan_tilt_wizard_descr")
                accessiblePrefix: step.accessiblePrefix + "_description"
            }
        }
    }
}
