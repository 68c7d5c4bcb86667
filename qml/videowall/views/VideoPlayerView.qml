import QtQuick
import QtMultimedia
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import "fitOrFill.js" as FitOrFill

// The video of one player store, fitted or filled, with zoom and a loading spinner. The store
// plays; this view hands it a video sink and reads its picture shape and loading state.
Item {
    id: view

    property string accessiblePrefix: ""
    required property var playerStore
    property bool zoomEnabled: true
    property bool hasTopControls: false

    Accessible.name: accessiblePrefix + "_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Pane

    Rectangle {
        id: videoContainer

        // The store may go a moment before its host destroys this view.
        readonly property size renderSize: view.playerStore
                                           ? FitOrFill.renderSize(width, height, view.playerStore.aspectRatio,
                                                                  view.playerStore.aspectRatioTolerance)
                                           : Qt.size(0, 0)
        // A new resolution of the same shape gives the same size again: the zoom stays.
        property size shownRenderSize: Qt.size(0, 0)

        anchors.fill: parent
        color: Lumora.Style.ds4.special.black
        transform: Matrix4x4 {
            matrix: zoomOverlay.getMatrix()
        }

        onRenderSizeChanged: {
            if (renderSize.width === shownRenderSize.width && renderSize.height === shownRenderSize.height)
                return
            shownRenderSize = renderSize
            zoomOverlay.resetZoom()
        }

        VideoOutput {
            id: videoOutput

            width: videoContainer.renderSize.width
            height: videoContainer.renderSize.height
            x: (videoContainer.width - width) / 2.0
            y: (videoContainer.height - height) / 2.0
            fillMode: VideoOutput.Stretch

            Component.onCompleted: view.playerStore.videoSink = videoOutput.videoSink
            // A newer view may have taken the store over meanwhile: its sink stays.
            Component.onDestruction: {
                if (view.playerStore && view.playerStore.videoSink === videoOutput.videoSink)
                    view.playerStore.videoSink = null
            }
        }
    }

    LumoraControls.ZoomOverlay {
        id: zoomOverlay

        enabled: view.zoomEnabled
        previewSource: videoContainer
        rightMargin: 8
        topMargin: view.hasTopControls ? 54 : 8
    }

    Lumora.Spinner {
        id: spinner

        anchors.centerIn: parent
        size: Lumora.Style.ds4.spinnerSize.M
        visible: view.playerStore ? view.playerStore.isLoading : false
    }
}
