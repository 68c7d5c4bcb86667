import QtQuick
import QtQuick.Layouts
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Screens as LumoraScreens

// A full-page placeholder of the main screen: an illustration in a circle, a title and a description.
LumoraScreens.ScreenItemResponsive {
    id: stub

    required property string titleText
    required property string descriptionText
    required property string iconSource

    color: Lumora.Style.ds4.bg.base
    accessiblePrefix: "videowall_stub"

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        Column {
            anchors.centerIn: parent
            spacing: 24

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 128
                height: 128
                radius: 64
                color: Lumora.Style.ds4.bg.highest

                Lumora.Icon {
                    anchors.centerIn: parent
                    color: Lumora.Style.ds4.figure.base
                    iconSize: Lumora.Style.ds4.iconSize.XL
                    source: stub.iconSource
                    accessiblePrefix: stub.accessiblePrefix + "_icon"
                }
            }

            LumoraContainers.SectionSpace {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 375

                LumoraRows.HeadingCenterSmall {
                    text: stub.titleText
                    accessiblePrefix: stub.accessiblePrefix + "_title_text"
                }

                LumoraRows.BodyCenter {
                    status: Lumora.Style.ds4.status.NOT_IMPORTANT
                    text: stub.descriptionText
                    accessiblePrefix: stub.accessiblePrefix + "_description_text"
                }
            }
        }
    }
}
