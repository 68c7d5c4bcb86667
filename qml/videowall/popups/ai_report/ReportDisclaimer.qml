import QtQuick
import Lumora.Bars as LumoraBars
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import Lumora.Screens as LumoraScreens

// The legal disclaimer of a detection report, with the address to write to, which a click copies.
LumoraScreens.ScreenItemPopupStep {
    id: step

    required property var store
    // The popup the step belongs to, which the cross closes.
    property var popup: null
    readonly property string email: store.isWlBuild ? "" : qsTrId("legal_disclaimer_email")

    // The link target is "#" and the address: the address alone is copied.
    function copyAddress(link) {
        store.copyTextToClipboard(String(link).replace("#", ""))
        if (typeof window !== "undefined" && window && window.pushView)
            window.pushView.store.showSnackbar(qsTrId("copied"), "", true)
    }

    accessiblePrefix: "_legal_disclaimer"

    LumoraContainers.ContainerContent {
        width: step.width
        height: step.height
        accessiblePrefix: step.accessiblePrefix

        header: Component {
            LumoraContainers.HeaderContainer {
                LumoraBars.NavBarDesktop {
                    objectName: "header"
                    title: qsTrId("legal_disclaimer")
                    leftIcon: ui.icons.Back.M
                    rightFirstIcon: ui.icons.Cross.M
                    accessiblePrefix: step.accessiblePrefix + "_header"
                    onLeftIconClicked: step.goBack()
                    onRightFirstIconClicked: step.popup.close()
                }
            }
        }

        footer: Component {
            LumoraContainers.FooterContainer {
                LumoraControls.ButtonContained {
                    objectName: "okButton"
                    width: parent.width
                    text: qsTrId("ok")
                    accessiblePrefix: step.accessiblePrefix + "_confirm"
                    onClicked: step.goBack()
                }
            }
        }

        LumoraContainers.SectionSpace {
            width: parent.width

            LumoraRows.BodyStart {
                width: parent.width
                status: ui.ds4.status.SECONDARY
                text: step.store.isWlBuild ? qsTrId("wl_legal_disclaimer_one") : qsTrId("legal_disclaimer_one")
                accessiblePrefix: step.accessiblePrefix + "_first_part"
            }

            LumoraRows.BodyStart {
                width: parent.width
                status: ui.ds4.status.SECONDARY
                text: step.store.isWlBuild ? qsTrId("wl_legal_disclaimer_two") : qsTrId("legal_disclaimer_two")
                accessiblePrefix: step.accessiblePrefix + "_second_part"
            }
        }

        LumoraContainers.SectionRegular {
            width: parent.width

            LumoraRows.Comment {
                objectName: "emailLink"
                width: parent.width
                text: step.store.isWlBuild ? qsTrId("wl_legal_disclaimer_three") : qsTrId("legal_disclaimer_three")
                linkText: step.email
                linkHref: step.email !== "" ? "#" + step.email : ""
                linkClickedCallback: link => step.copyAddress(link)
                accessiblePrefix: step.accessiblePrefix + "_third_part"
            }
        }
    }
}
