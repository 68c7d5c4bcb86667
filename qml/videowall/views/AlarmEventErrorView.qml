import QtQuick
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers

// Why an alarm event cannot be shown: a warning illustration over the error store's title and
// description, which the store translates anew on a locale change.
Rectangle {
    id: errorView

    property string accessiblePrefix: "alarm_event_error"
    required property var store

    color: ui.ds4.bg.base

    LumoraContainers.ContainerContent {
        anchors.centerIn: parent
        width: parent.width
        height: contentHeight
        accessiblePrefix: errorView.accessiblePrefix

        LumoraContainers.SectionRegular {
            width: parent.width

            LumoraAtoms.PlugImageCircle {
                image: Lumora.Style.illustrations.Warning.XL
                accessiblePrefix: errorView.accessiblePrefix + "_illustration"
            }
        }

        LumoraContainers.SectionSpace {
            width: parent.width

            LumoraRows.HeadingCenterSmall {
                text: errorView.store ? errorView.store.errorTitle : ""
                accessiblePrefix: errorView.accessiblePrefix + "_title_text"
            }

            LumoraRows.BodyCenter {
                text: errorView.store ? errorView.store.errorDesc : ""
                status: ui.ds4.status.NOT_IMPORTANT
                accessiblePrefix: errorView.accessiblePrefix + "_description_text"
            }
        }
    }
}
