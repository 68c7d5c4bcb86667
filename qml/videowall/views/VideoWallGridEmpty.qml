import QtQuick
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls

// The body of a wall window without a tab: an invitation to create a layout. A channel opened from
// the camera bar still plays in the base's preview cell over it.
VideoWallGridBase {
    id: gridEmpty

    signal createLayoutButtonClicked

    containsFolders: false
    accessiblePrefix: "videowall_grid_empty"

    Column {
        anchors.centerIn: parent
        spacing: 24

        Rectangle {
            id: plugImageCircle

            anchors.horizontalCenter: parent.horizontalCenter
            width: 128
            height: 128
            radius: 64
            color: Lumora.Style.ds4.bg.highest

            Lumora.Icon {
                id: layoutIllustration

                anchors.centerIn: parent
                color: Lumora.Style.ds4.figure.base
                iconSize: Lumora.Style.ds4.iconSize.XL
                source: Lumora.Style.illustrations.Layout.XL
                accessiblePrefix: gridEmpty.accessiblePrefix + "_plug_image_circle"
            }
        }

        LumoraContainers.SectionSpace {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 375

            LumoraRows.HeadingCenterSmall {
                text: qsTrId("video_wall_not_set_title")
                accessiblePrefix: gridEmpty.accessiblePrefix + "_plug_image_circle_title"
            }

            LumoraRows.BodyCenter {
                status: Lumora.Style.ds4.status.NOT_IMPORTANT
                text: qsTrId("video_wall_not_set_descr")
                accessiblePrefix: gridEmpty.accessiblePrefix + "_plug_image_circle_descr"
            }
        }

        LumoraControls.ButtonOutlined {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 320
            icon: Lumora.Style.icons.Plus.S
            text: qsTrId("create_layout_button")
            accessiblePrefix: gridEmpty.accessiblePrefix + "_create_layout_button"

            onClicked: gridEmpty.createLayoutButtonClicked()
        }
    }
}
