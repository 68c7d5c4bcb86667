import QtQuick
import Lumora.Bars as LumoraBars
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import Lumora.Screens as LumoraScreens

// The event's details beside its archive, with a button that takes the archive back to the event.
LumoraScreens.ScreenItem {
    id: sidebar

    required property string cameraName
    required property string eventTimeString
    required property string eventTriggerString
    required property bool hasPermissions
    required property string spaceName

    signal viewEventButtonClicked()

    width: 320
    round: false
    header: headerComponent

    Component {
        id: headerComponent

        LumoraScreens.HeaderScreenItem {
            LumoraBars.NavBarDesktop {
                width: parent.width
                title: "Event detailed view"
            }
        }
    }

    LumoraContainers.ContainerContent {
        accessiblePrefix: "alarm_event_sidebar"

        LumoraContainers.SectionRounded {
            width: parent.width

            LumoraRows.InfoTitleSecondary {
                title: "Event time"
                subtitle: sidebar.eventTimeString
                accessiblePrefix: "alarm_event_sidebar_event_time"
            }

            LumoraRows.InfoTitleSecondary {
                title: "Trigger"
                subtitle: sidebar.eventTriggerString
                accessiblePrefix: "alarm_event_sidebar_trigger"
            }

            LumoraControls.ButtonRow {
                width: parent.width
                text: "View event"
                isEnabled: sidebar.hasPermissions
                accessiblePrefix: "alarm_event_sidebar_view_event"
                onClicked: sidebar.viewEventButtonClicked()
            }
        }

        LumoraContainers.SectionRounded {
            width: parent.width

            LumoraRows.InfoTitleSecondary {
                title: "Space name"
                subtitle: sidebar.spaceName
                accessiblePrefix: "alarm_event_sidebar_space_name"
            }

            LumoraRows.InfoTitleSecondary {
                title: "Device name"
                subtitle: sidebar.cameraName
                accessiblePrefix: "alarm_event_sidebar_device_name"
            }
        }
    }
}
