import QtQuick
import QtTest
import Lumora as Lumora
import videowall

// A channel card in a real window, for card_corners.py under X: once its preview is shown and its
// corner mask has painted three times it prints "CARD_CORNERS_READY" with the preview's place in the
// window and the mask's colour; the driver grabs the window from the X server, judges the corners and
// then presses "g", which ends the test.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    Component {
        id: windowComponent

        Window {
            id: cardWindow

            property bool grabbed: false
            property alias card: card

            width: 360
            height: 332
            color: "black"
            title: "Card corners"

            CamBarChannelCard {
                id: card

                x: 20
                y: 20
                width: 320
                height: 292
                isOnline: true
                hasAccessToLive: true
                previewSource: Qt.resolvedUrl("../views/red.png")
            }

            Shortcut {
                sequence: "G"
                onActivated: cardWindow.grabbed = true
            }
        }
    }

    TestCase {
        name: "CardCorners"
        when: windowShown

        function test_cornersGrabbedFromTheServer() {
            const window = createTemporaryObject(windowComponent, root)
            window.show()
            window.requestActivate()
            tryVerify(() => window.active, 10000)
            const image = findChild(window.card, "previewImage")
            tryCompare(image, "status", Image.Ready)
            // Each repaint starts afresh: the corners stay round after several.
            const mask = findChild(window.card, "cornerMask")
            let paints = 0
            mask.painted.connect(() => paints += 1)
            for (let i = 1; i <= 3; ++i) {
                mask.requestPaint()
                tryVerify(() => paints >= i, 5000)
            }
            const origin = image.mapToItem(window.contentItem, 0, 0)
            console.log("CARD_CORNERS_READY", Math.round(origin.x), Math.round(origin.y), Math.round(image.width),
                        Math.round(image.height), root.ui.ds4.bg.highest)
            tryVerify(() => window.grabbed, 30000)
        }
    }
}
