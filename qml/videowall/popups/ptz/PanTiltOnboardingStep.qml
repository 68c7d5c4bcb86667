import QtQuick
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Bars as LumoraBars
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Screens as LumoraScreens

// The guide's page on turning the camera. The presets page is the same page with its own texts and
// picture, set through these properties.
LumoraScreens.ScreenItemPopupStep {
    id: step

    property string stepTitle: qsTrId("pan_tilt_title")
    property var illustration: Lumora.Style.illustrations.PTZ.XL
    property string heading: qsTrId("pan_tilt_wizard")
    property string description: qsTrId("pan_tilt_wizard_descr")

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
                    title: step.stepTitle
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
                    objectName: "stepIllustration"
                    image: step.illustration
                    accessiblePrefix: step.accessiblePrefix + "_illustration"
                }
            }
        }

        LumoraContainers.SectionSpace {
            width: parent.width

            LumoraRows.HeadingCenterSmall {
                objectName: "stepHeading"
                text: step.heading
                accessiblePrefix: step.accessiblePrefix + "_heading"
            }

            LumoraRows.BodyStart {
                objectName: "stepBody"
                text: step.description
                accessiblePrefix: step.accessiblePrefix + "_body"
            }
        }
    }
}
