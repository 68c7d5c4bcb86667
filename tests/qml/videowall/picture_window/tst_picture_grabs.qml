import QtQuick
import QtTest
import videowall as Wall
import VideoWallTest
import "../bench"

// Draws the video picture, its figures, the zoom preview and the status overlay into a real window
// and leaves grabs for picture_judge.py, which reads them with ImageMagick.
ViewBench {
    id: bench

    width: 1920
    height: 1080

    Component {
        id: storeComponent

        QtObject {
            property size aspectRatio: Qt.size(1920, 1080)
            property real aspectRatioTolerance: 5
            property var videoSink: null
            property bool isLoading: false
        }
    }

    Component {
        id: figuresStoreComponent

        QtObject {
            // Boxes in the picture's top-left and bottom-right corners.
            property var objectFigures: [
                { type: 1, rect: Qt.rect(0, 0, 0.1, 0.1), text: "", color: "#ff0000", blinking: false },
                { type: 1, rect: Qt.rect(0.9, 0.9, 0.1, 0.1), text: "", color: "#ff0000", blinking: false },
            ]
            property var lineCrossingFigures: []
            property var debugFigures: []
        }
    }

    // The picture as a player cell lays it out: the figures over the output's content rectangle.
    Component {
        id: pictureComponent

        Item {
            id: picture

            property alias view: videoView
            property var store
            property bool withFigures: true

            Wall.VideoPlayerView {
                id: videoView

                anchors.fill: parent
                playerStore: picture.store
            }

            Wall.FiguresOverlay {
                id: figures

                readonly property var output: {
                    const find = item => {
                        if (item.videoSink !== undefined && item.contentRect !== undefined)
                            return item
                        for (let i = 0; i < item.children.length; ++i) {
                            const found = find(item.children[i])
                            if (found)
                                return found
                        }
                        return null
                    }
                    return find(videoView)
                }

                x: (picture.width - output.width) / 2 + output.contentRect.x
                y: (picture.height - output.height) / 2 + output.contentRect.y
                width: output.contentRect.width
                height: output.contentRect.height
                store: picture.withFigures ? figuresStoreComponent.createObject(figures) : null
            }
        }
    }

    Component {
        id: overlayComponent

        Item {
            Rectangle {
                anchors.fill: parent
                color: "#ffffff"
            }

            Wall.VideoOverlay {
                anchors.fill: parent
                activityTimestampBegin: ""
                activityTimestampEnd: ""
                activityType: "NONE"
                hasAccessToArchive: true
                hasAccessToLive: true
                isAccessRequestButtonVisible: false
                isChannelOnline: true
                isZombieChannel: false
                isCloudArchive: false
                isEdgeOnline: false
                isEdgeSleeping: false
                isLikeFullscreen: false
                hardLimitExceeded: false
                isLoading: false
                isCodecSupported: true
                mode: "live"
                optionalCellSize: Qt.size(width, height)
            }
        }
    }

    TestCase {
        name: "PictureGrabs"
        when: windowShown

        // The grabs are for the judge; on their own (offscreen, no folder) there is nothing to do.
        function init() {
            if (TestVideoFrames.grabPath("") === "")
                skip("run by picture_judge.py, which gives the folder for the grabs")
        }

        function picture(width, height, withFigures) {
            const store = createTemporaryObject(storeComponent, bench)
            const item = createTemporaryObject(pictureComponent, window, { store: store, width: width, height: height,
                                                                          withFigures: withFigures ?? true })
            verify(item !== null)
            verify(store.videoSink !== null)
            verify(TestVideoFrames.pushSolid(store.videoSink, 1920, 1080, "#ffffff"))
            return item
        }

        function save(item, name) {
            waitForRendering(item)
            wait(200)
            waitForRendering(item)
            grabImage(item).save(TestVideoFrames.grabPath(name))
        }

        function test_letterboxed_picture_with_figures() {
            save(picture(1600, 1000), "letterboxed.png")
        }

        function test_filled_picture() {
            save(picture(1600, 880, false), "filled.png")
        }

        function test_zoom_preview() {
            const item = picture(1600, 1000, false)
            item.view.children[1].zoom(0, 0, 2)
            save(item, "zoomed.png")
        }

        function test_offline_edge_overlay() {
            const item = createTemporaryObject(overlayComponent, window, { width: 400, height: 300 })
            save(item, "offline_edge.png")
        }
    }
}
