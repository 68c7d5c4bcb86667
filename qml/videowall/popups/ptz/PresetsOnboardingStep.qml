import QtQuick
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Bars as LumoraBars
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Screens as LumoraScreens

// The guide's page on presets.
LumoraScreens.ScreenItemPopupStep {
    id: step

    // The popup listens: a step document cannot reach it.
    signal closeRequested

    accessiblePrefix: "ptz_onboarding_presets"

    LumoraContainers.ContainerContent {
        width: step.width
        height: step.height
        accessiblePrefix: step.accessiblePrefix

        header: Component {
            LumoraContainers.HeaderContainer {
                LumoraBars.NavBarDesktop {
                    objectName: "stepNavBar"
                    title: qsTrId("ptz_presets_title")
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
                    image: Lumora.Style.illustrations.PTZPresetMoreAction.XL
                    accessiblePrefix: step.accessiblePrefix + "_illustration"
                }
            }
        }

        LumoraContainers.SectionSpace {
            width: parent.width

            LumoraRows.HeadingCenterSmall {
                text: qsTrId("ptz_presets_wizard")
                accessiblePrefix: step.accessiblePrefix + "_heading"
            }

            LumoraRows.BodyStart {
                text: qsTrId("ptz_presets_wizard_descr")
                accessiblePrefix: step.accessiblePrefix + "_body"
            }
        }
    }
}
