import QtQuick
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import Lumora.Screens as LumoraScreens

// A modal confirmation: a heading, a text and up to three stacked buttons. A click only calls its
// button's action; an action that should dismiss the dialog closes it.
LumoraScreens.ScreenItemPopupSmall {
    id: dialog

    property var extraButtonData: ({ text: "", status: ui.ds4.status.DEFAULT, action: function () {} })
    property var primaryButtonData: ({ text: "title", status: ui.ds4.status.DEFAULT, action: function () {} })
    property var secondaryButtonData: ({ text: "", status: ui.ds4.status.DEFAULT, action: function () {} })
    property string subtitle: "Subtitle"
    property string title: "Title"

    // Only the attention colour is honoured; anything else draws as the default.
    function honouredStatus(value) {
        return value === ui.ds4.status.ATTENTION ? ui.ds4.status.ATTENTION : ui.ds4.status.DEFAULT
    }

    accessiblePrefix: "dialog_popup"
    width: 500
    height: content.contentHeight

    LumoraContainers.ContainerContent {
        id: content

        width: dialog.width
        height: contentHeight

        LumoraContainers.SectionRegular {
            LumoraRows.HeadingCenterSmall {
                text: dialog.title
                accessiblePrefix: dialog.accessiblePrefix + "_title"
            }

            LumoraRows.BodyCenter {
                text: dialog.subtitle
                status: ui.ds4.status.SECONDARY
                accessiblePrefix: dialog.accessiblePrefix + "_description"
            }
        }

        LumoraContainers.SectionSpace {
            LumoraControls.ButtonContained {
                width: parent.width
                text: dialog.primaryButtonData.text
                status: dialog.honouredStatus(dialog.primaryButtonData.status)
                accessiblePrefix: dialog.accessiblePrefix + "_first"
                onClicked: dialog.primaryButtonData.action()
            }

            LumoraControls.ButtonOutlined {
                width: parent.width
                text: dialog.extraButtonData.text
                visible: text !== ""
                accessiblePrefix: dialog.accessiblePrefix + "_second"
                onClicked: dialog.extraButtonData.action()
            }

            LumoraControls.ButtonOutlined {
                width: parent.width
                text: dialog.secondaryButtonData.text
                status: dialog.honouredStatus(dialog.secondaryButtonData.status)
                visible: text !== ""
                accessiblePrefix: dialog.accessiblePrefix + "_third"
                onClicked: dialog.secondaryButtonData.action()
            }
        }
    }
}
