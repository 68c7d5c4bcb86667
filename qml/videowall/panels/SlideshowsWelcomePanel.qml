import QtQuick
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls

// Slideshow mode without any slideshow: what a slideshow is, and a button to create the first.
Item {
    id: panel

    property string accessiblePrefix: ""

    signal createSlideshowButtonClicked

    Accessible.name: accessiblePrefix + "_slideshow"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Pane

    Column {
        anchors.centerIn: parent
        spacing: 24

        LumoraAtoms.PlugImageCircle {
            anchors.horizontalCenter: parent.horizontalCenter
            icon: Lumora.Style.illustrations.Slideshow.XL
            accessiblePrefix: panel.accessiblePrefix
        }

        LumoraContainers.SectionSpace {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 375

            LumoraRows.HeadingCenterSmall {
                text: qsTrId("loop_videowall_title")
                accessiblePrefix: panel.accessiblePrefix + "_loop_title"
            }

            LumoraRows.BodyCenter {
                text: qsTrId("loop_videowall_descr")
                status: Lumora.Style.ds4.status.NOT_IMPORTANT
                accessiblePrefix: panel.accessiblePrefix + "_loop_desc"
            }
        }

        LumoraControls.ButtonOutlined {
            objectName: "createSlideshowButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 320
            icon: Lumora.Style.icons.Plus.S
            text: qsTrId("create_loop_template")
            accessiblePrefix: panel.accessiblePrefix + "_create_loop_template"
            onClicked: panel.createSlideshowButtonClicked()
        }
    }
}
