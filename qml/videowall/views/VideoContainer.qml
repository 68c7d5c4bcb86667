import QtQuick
import QtMultimedia
import "fitOrFill.js" as FitOrFill

// A player store's video fitted or filled into this rectangle: the output takes the rendered size,
// centred, and hands its sink to the store while it shows. Its users reset their zoom when
// `renderSize` changes.
Rectangle {
    id: container

    // The store may go a moment before its host destroys this view.
    required property var playerStore
    property real aspectRatioTolerance: playerStore ? playerStore.aspectRatioTolerance : 0
    readonly property size renderSize: playerStore
                                       ? FitOrFill.renderSize(width, height, playerStore.aspectRatio,
                                                              aspectRatioTolerance)
                                       : Qt.size(0, 0)
    readonly property alias output: videoOutput

    VideoOutput {
        id: videoOutput
        objectName: "videoOutput"

        width: container.renderSize.width
        height: container.renderSize.height
        x: (container.width - width) / 2
        y: (container.height - height) / 2
        fillMode: VideoOutput.Stretch

        Component.onCompleted: {
            if (container.playerStore)
                container.playerStore.videoSink = videoOutput.videoSink
        }
        // Another view may have taken the store's frames over meanwhile: its sink stays.
        Component.onDestruction: {
            if (container.playerStore && container.playerStore.videoSink === videoOutput.videoSink)
                container.playerStore.videoSink = null
        }
    }
}
