import QtQuick
import Lumora.Atoms as LumoraAtoms
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers

// The empty state of a list or a search: an illustration in a circle, a title and a description.
LumoraContainers.ContainerContent {
    id: panel

    required property var title
    required property var description
    required property var iconSource

    LumoraContainers.SectionRegular {
        width: parent.width

        LumoraAtoms.PlugImageCircle {
            image: panel.iconSource
            accessiblePrefix: panel.accessiblePrefix + "_icon"
        }
    }

    LumoraContainers.SectionSpace {
        width: parent.width

        LumoraRows.HeadingCenterSmall {
            text: panel.title
            accessiblePrefix: panel.accessiblePrefix + "_title"
        }

        LumoraRows.BodyCenter {
            text: panel.description
            status: ui.ds4.status.SECONDARY
            accessiblePrefix: panel.accessiblePrefix + "_description"
        }
    }
}
