import QtQuick
import QtQuick.Layouts
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Screens as LumoraScreens
import videowall as Wall
import "qrc:/qt/qml/videowall/views/wall_rules.js" as Rules

// The body of a video-wall window: by the window store's state a loading page, one of three
// placeholders, or the wall with the camera bar's slot to its right.
LumoraScreens.Screen {
    id: screen

    required property var popupRegistry
    // The shell hands it over with the others; the screen itself reads nothing of it.
    required property var rootStore
    required property var store
    required property var parentWindow

    readonly property alias page: pageLoader.item

    accessiblePrefix: "main_screen"
    // The wall has no connection state of its own to show: the strip stays folded.
    footer: Component {
        ConnectionStatusFooter {
            objectName: "connectionStatusFooter"
            nwStatus: "connected"
        }
    }

    Loader {
        id: pageLoader

        objectName: "pageLoader"
        Layout.fillWidth: true
        Layout.fillHeight: true
        sourceComponent: {
            switch (Rules.pageChoice(screen.store.windowState, Wall.windowState)) {
            case "wall":
                return normalViewComponent
            case "noChannels":
                return noChannelsStubComponent
            case "noAccess":
                return noChannelsAccessStubComponent
            case "noSpaces":
                return noSpacesStubComponent
            }
            return loadingStubComponent
        }
    }

    Component {
        id: normalViewComponent

        RowLayout {
            readonly property alias videoWallBase: videoWallBase
            readonly property alias cambarLoader: cambarLoader

            VideoWallBase {
                id: videoWallBase

                // The wall's pictures change many times a second: its corners are painted over on
                // the screen's colour rather than masked through a layer redrawn for every picture.
                backdrop: screen.color
                Layout.fillHeight: true
                Layout.fillWidth: true
                isSideBarResizing: animation.running
                popupRegistry: screen.popupRegistry
                store: screen.store
                window: screen.parentWindow
            }

            // The camera bar's slot: the bar lives with the wall page, hidden or not.
            Loader {
                id: cambarLoader

                readonly property var videoGrid: videoWallBase.gridBody
                readonly property var expandedChannel: Rules.expandedChannel(videoGrid)
                property int widthItem: screen.store.isSidebarHidden ? 0 : 320

                objectName: "cambarLoader"
                Layout.fillHeight: true
                Layout.minimumWidth: widthItem
                Layout.maximumWidth: widthItem
                Layout.preferredWidth: widthItem
                visible: widthItem > 0 && !screen.store.isFullscreenVideo && videoWallBase.showCamBar
                sourceComponent: multispaceCambarComponent

                Component {
                    id: multispaceCambarComponent

                    MultiSpaceCamBar {
                        tabsCount: screen.store.tabs ? screen.store.tabs.count : 0
                        expandedChannel: cambarLoader.expandedChannel
                        sidebarWidth: cambarLoader.width
                        camBarStore: screen.store.camBarStore
                        tabStore: screen.store.tabStore

                        onExpandCell: item => {
                            if (cambarLoader.videoGrid)
                                cambarLoader.videoGrid.expandExternalCell(item)
                        }
                    }
                }

                Behavior on widthItem {
                    SequentialAnimation {
                        id: animation

                        NumberAnimation {
                            duration: 250
                            easing.type: Easing.InQuad
                        }
                        PauseAnimation {
                            duration: 50
                        }
                    }
                }
            }
        }
    }

    Component {
        id: noChannelsStubComponent

        VideoWallStub {
            iconSource: Lumora.Style.illustrations.NotFound.XL
            titleText: qsTrId("no_cameras_space")
            descriptionText: qsTrId("no_cameras_space_for_video_wall")
        }
    }

    Component {
        id: noChannelsAccessStubComponent

        VideoWallStub {
            iconSource: Lumora.Style.illustrations.NoChannelsAccess.XL
            titleText: qsTrId("no_access_video_wall_cameras")
            descriptionText: qsTrId("no_access_video_wall_cameras_descr")
        }
    }

    Component {
        id: noSpacesStubComponent

        VideoWallStub {
            iconSource: Lumora.Style.illustrations.NotFound.XL
            titleText: qsTrId("create_a_space")
            descriptionText: qsTrId("create_space_video_wall")
        }
    }

    Component {
        id: loadingStubComponent

        Rectangle {
            objectName: "loadingPage"
            color: Lumora.Style.ds4.bg.base

            LumoraContainers.SectionSpace {
                anchors.centerIn: parent
                isEnabled: false

                LumoraAtoms.PlugSpinnerLarge {}

                LumoraRows.HeadingCenterSmall {
                    text: qsTrId("loading")
                }
            }
        }
    }
}
