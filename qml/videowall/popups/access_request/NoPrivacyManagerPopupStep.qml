import QtQuick
import Lumora.Atoms as LumoraAtoms
import Lumora.Bars as LumoraBars
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import Lumora.Screens as LumoraScreens

// Nothing can be requested: the user already holds permanent access to a space without a privacy
// manager.
LumoraScreens.ScreenItemPopupStep {
    id: step

    required property var popup

    accessiblePrefix: "no_privacy_manager_in_space_step"

    LumoraContainers.ContainerContent {
        width: step.width
        height: step.height
        accessiblePrefix: step.accessiblePrefix

        header: Component {
            LumoraContainers.HeaderContainer {
                LumoraBars.NavBarDesktop {
                    objectName: "header"
                    title: qsTrId("access_request_title")
                    rightFirstIcon: ui.icons.Cross.M
                    accessiblePrefix: step.accessiblePrefix + "_header"
                    onRightFirstIconClicked: step.popup.close()
                }
            }
        }

        footer: Component {
            LumoraContainers.FooterContainer {
                LumoraControls.ButtonContained {
                    objectName: "gotItButton"
                    width: parent.width
                    text: qsTrId("got_it_button")
                    accessiblePrefix: step.accessiblePrefix + "_got_it"
                    onClicked: step.popup.close()
                }
            }
        }

        LumoraContainers.SectionRegular {
            width: parent.width

            LumoraAtoms.PlugImageCircle {
                anchors.horizontalCenter: parent.horizontalCenter
                icon: ui.illustrations.Warning.XL
                accessiblePrefix: step.accessiblePrefix + "_warning"
            }
        }

        LumoraContainers.SectionSpace {
            width: parent.width

            LumoraRows.HeadingCenterSmall {
                width: parent.width
                text: qsTrId("no_privacy_manager_space")
                accessiblePrefix: step.accessiblePrefix + "_title"
            }

            LumoraRows.BodyCenter {
                width: parent.width
                status: ui.ds4.status.SECONDARY
                text: qsTrId("no_privacy_manager_space_descr")
                accessiblePrefix: step.accessiblePrefix + "_description"
            }
        }
    }
}
