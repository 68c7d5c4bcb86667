import QtQuick
import QtQuick.Layouts
import Lumora.Screens as LumoraScreens
import videowall

// The call window's body: the doorbell's video, or a spinner until it has loaded, under the call's
// bands and buttons.
LumoraScreens.Screen {
    id: callScreen

    required property var contentStore
    readonly property var playerStore: contentStore.playerStore
    required property var window

    accessiblePrefix: "doorbell_call"

    LumoraScreens.ScreenItemResponsive {
        id: callScreenItem

        accessiblePrefix: callScreen.accessiblePrefix + "_content"

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Loader {
                anchors.fill: parent
                sourceComponent: callScreen.contentStore.playerStore ? videoPlayerViewComponent
                                                                     : loadingPlayerComponent
            }

            DoorbellCallOverlay {
                id: doorbellOverlay

                anchors.fill: parent
                accessiblePrefix: callScreenItem.accessiblePrefix
                callStore: callScreen.contentStore
            }

            Component {
                id: loadingPlayerComponent

                LoadingPlayerStub {
                    isLoading: true
                    optionalCellSize: Qt.size(implicitWidth, implicitHeight)
                }
            }

            Component {
                id: videoPlayerViewComponent

                VideoPlayerView {
                    anchors.fill: parent
                    accessiblePrefix: callScreenItem.accessiblePrefix + "_video_player"
                    playerStore: callScreen.contentStore.playerStore
                }
            }
        }
    }
}
