import QtQuick
import Lumora as Lumora
import Lumora.Bars as LumoraBars
import Lumora.Containers as LumoraContainers
import Lumora.Screens as LumoraScreens

// Shown while the access-request store gathers the space's data.
LumoraScreens.ScreenItemPopupStep {
    id: step

    required property var popup

    accessiblePrefix: "loading_step"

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

        LumoraContainers.SectionSpace {
            width: parent.width

            Item {
                width: parent.width
                height: spinner.height

                Lumora.Spinner {
                    id: spinner

                    objectName: "loadingSpinner"
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: ui.ds4.spinnerSize.L
                    accessiblePrefix: step.accessiblePrefix + "_spinner"
                }
            }
        }
    }
}
