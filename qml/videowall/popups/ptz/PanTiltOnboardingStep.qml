import QtQuick
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Bars as LumoraBars
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Screens as LumoraScreens

// The guide's page on turning the camera.
LumoraScreens.ScreenItemPopupStep {
    id: step

    // The popup listens: a step document cannot reach it.
    signal closeRequested

    accessiblePrefix: "ptz_onboarding_pan_tilt"

    LumoraContainers.ContainerContent {
        width: step.width
        height: step.height
        accessiblePrefix: step.accessiblePrefix

        header: Component {
            LumoraContainers.HeaderContainer {
                LumoraBars.NavBarDesktop {
                    objectName: "stepNavBar"
                    title: qsTrId("pan_tilt_title")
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
                    image: Lumora.Style.illustrations.PTZ.XL
                    accessiblePrefix: step.accessiblePrefix + "_illustration"
                }
            }
        }

        LumoraContainers.SectionSpace {
            width: parent.width

            LumoraRows.HeadingCenterSmall {
                text: qsTrId("pan_tilt_wizard")
                accessiblePrefix: step.accessiblePrefix + "_heading"
            }

            LumoraRows.BodyStart {
                text: qsTrId("pan_tilt_wizard_descr")
                accessiblePrefix: step.accessiblePrefix + "_body"
            }
        }
    }
}
