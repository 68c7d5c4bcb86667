import QtQuick
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import Lumora.Screens as LumoraScreens

// Asks what to do with unsaved layout changes. The discard and save buttons hand the dialog to the
// caller's action, which closes it; cancel and Escape only close it, and closing calls no action.
LumoraScreens.ScreenItemPopupSmall {
    id: dialog

    property string text: qsTrId("discard_changes_desktop")
    property string discardButtonText: qsTrId("exit_and_discard_button_desktop")
    property string saveButtonText: qsTrId("exit_and_save_button")
    property var discardAction: null
    property var saveAction: null

    title: qsTrId("dont_save_title")
    accessiblePrefix: "unsaved_changes_dialog"
    destructOnClose: true
    width: 500
    height: content.contentHeight

    LumoraContainers.ContainerContent {
        id: content

        width: dialog.width
        height: contentHeight
        accessiblePrefix: dialog.accessiblePrefix + "_unsaved_changes_dialog"

        LumoraContainers.SectionSpace {
            LumoraRows.HeadingCenterSmall {
                text: dialog.title
                accessiblePrefix: dialog.accessiblePrefix + "_heading_center"
            }

            LumoraRows.BodyCenter {
                text: dialog.text
                status: ui.ds4.status.SECONDARY
                accessiblePrefix: dialog.accessiblePrefix + "_body_center"
            }
        }

        LumoraContainers.SectionSpace {
            LumoraControls.ButtonContained {
                width: parent.width
                text: dialog.discardButtonText
                status: ui.ds4.status.ATTENTION
                accessiblePrefix: dialog.accessiblePrefix + "_first_button"
                onClicked: {
                    if (dialog.discardAction)
                        dialog.discardAction(dialog)
                }
            }

            LumoraControls.ButtonOutlined {
                width: parent.width
                text: dialog.saveButtonText
                accessiblePrefix: dialog.accessiblePrefix + "_second_button"
                onClicked: {
                    if (dialog.saveAction)
                        dialog.saveAction(dialog)
                }
            }

            LumoraControls.ButtonOutlined {
                width: parent.width
                text: qsTrId("cancel")
                accessiblePrefix: dialog.accessiblePrefix + "_third_button"
                onClicked: dialog.close()
            }
        }
    }
}
