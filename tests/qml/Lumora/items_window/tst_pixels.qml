import QtQuick
import QtQuick.Layouts
import QtTest
import Lumora as Lumora
import Lumora.Screens as LumoraScreens

// What the base items draw, read back from a real window.
Rectangle {
    id: canvas

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 600
    height: 300
    color: "#0000ff"

    Rectangle {
        id: maskedContent

        x: 0
        y: 0
        width: 200
        height: 100
        color: "#ff0000"

        Lumora.CornersMask {
            id: cornersMask
        }
    }

    Lumora.Icon {
        id: tinted

        x: 220
        y: 0
        iconSize: ui.ds4.iconSize.M
        source: ui.icons.Check.M
        color: "#ff0000"
    }

    Lumora.Icon {
        id: ownColours

        x: 260
        y: 0
        iconSize: ui.ds4.iconSize.M
        source: ui.icons.Check.M
        color: "#00000000"
    }

    Lumora.Image {
        id: cropped

        x: 300
        y: 0
        imageSize: Qt.size(100, 100)
        source: Qt.resolvedUrl("bands.svg")
    }

    Lumora.Image {
        id: rounded

        x: 420
        y: 0
        imageSize: Qt.size(100, 100)
        radius: 50
        source: Qt.resolvedUrl("bands.svg")
    }

    Lumora.Spinner {
        id: spinner

        x: 0
        y: 150
        size: ui.ds4.spinnerSize.XL
    }

    Lumora.Spinner {
        id: turningSpinner

        x: 100
        y: 150
        size: ui.ds4.spinnerSize.XL
    }

    // A panel filled red, with a green bar running out past its right edge.
    Component {
        id: panelComponent

        LumoraScreens.ScreenItem {
            x: 300
            y: 150
            width: 120
            height: 100

            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: "#ff0000"

                Rectangle {
                    x: 100
                    y: 40
                    width: 60
                    height: 20
                    color: "#00ff00"
                }
            }
        }
    }

    TestCase {
        name: "Pixels"
        when: windowShown

        function near(pixel, expected) {
            const color = Qt.color(expected)
            return Math.abs(pixel.r - color.r) < 0.08 && Math.abs(pixel.g - color.g) < 0.08
                && Math.abs(pixel.b - color.b) < 0.08
        }

        function expectPixel(image, x, y, expected, what) {
            verify(near(image.pixel(x, y), expected), `${what} at ${x},${y}: ${image.pixel(x, y)}`)
        }

        function test_corners_mask() {
            let image = grabImage(canvas)
            expectPixel(image, 1, 1, "#000000", "corner")
            expectPixel(image, 198, 98, "#000000", "corner")
            expectPixel(image, 100, 50, "#ff0000", "inside")
            expectPixel(image, 100, 1, "#ff0000", "along the edge")
            expectPixel(image, 8, 8, "#ff0000", "inside the rounding")
            expectPixel(image, 202, 50, "#0000ff", "outside the item")
            cornersMask.maskRadius = 0
            waitForRendering(canvas)
            image = grabImage(canvas)
            expectPixel(image, 0, 0, "#ff0000", "no mask")
            cornersMask.maskRadius = 12
        }

        // Masked through a layer or with its corners painted in the colour it stands on, a panel looks
        // the same: rounded corners showing what is behind it, its content cut at its bounds.
        function test_panel_corners_data() {
            return [
                { tag: "masked layer", backdrop: "transparent" },
                { tag: "painted corners", backdrop: "#0000ff" },
            ]
        }

        function test_panel_corners(data) {
            verify(createTemporaryObject(panelComponent, canvas, { backdrop: data.backdrop }))
            waitForRendering(canvas)
            const image = grabImage(canvas)
            expectPixel(image, 300 + 1, 150 + 1, "#0000ff", "top left corner")
            expectPixel(image, 300 + 118, 150 + 98, "#0000ff", "bottom right corner")
            expectPixel(image, 300 + 60, 150 + 1, "#ff0000", "along the top edge")
            expectPixel(image, 300 + 6, 150 + 6, "#ff0000", "inside the rounding")
            expectPixel(image, 300 + 60, 150 + 50, "#ff0000", "inside")
            expectPixel(image, 300 + 110, 150 + 50, "#00ff00", "the bar inside")
            expectPixel(image, 300 + 130, 150 + 50, "#0000ff", "the bar past the edge")
        }

        function test_icon_tint() {
            tryVerify(() => tinted.isReady && ownColours.isReady)
            waitForRendering(canvas)
            const image = grabImage(canvas)
            expectPixel(image, 220 + 9, 17, "#ff0000", "tinted stroke")
            expectPixel(image, 220 + 2, 2, "#0000ff", "tinted icon background")
            expectPixel(image, 260 + 9, 17, "#ffffff", "own colour")
        }

        function test_image_cropped_and_rounded() {
            tryVerify(() => cropped.isReady && rounded.isReady)
            waitForRendering(canvas)
            const image = grabImage(canvas)
            // 200 by 100 scaled to cover 100 by 100 and centred: the outer bands are cut away.
            expectPixel(image, 300 + 2, 50, "#ff0000", "left edge")
            expectPixel(image, 300 + 45, 50, "#ff0000", "left half")
            expectPixel(image, 300 + 55, 50, "#0000ff", "right half")
            expectPixel(image, 300 + 1, 1, "#ff0000", "square corner")
            expectPixel(image, 420 + 3, 3, "#0000ff", "cut corner")
            expectPixel(image, 420 + 25, 50, "#ff0000", "inside the circle")
        }

        // Three quarters of the ring in the interactive colour, one in the disabled colour, whatever
        // the angle it has turned to.
        function test_spinner_ring() {
            waitForRendering(canvas)
            const image = grabImage(canvas)
            let interactive = 0
            let disabled = 0
            for (let y = 150; y < 230; ++y) {
                for (let x = 100; x < 180; ++x) {
                    const pixel = image.pixel(x, y)
                    if (near(pixel, ui.ds4.figure.interactive))
                        ++interactive
                    else if (near(pixel, ui.ds4.figure.disabled))
                        ++disabled
                }
            }
            verify(disabled > 50, `disabled: ${disabled}`)
            const ratio = interactive / disabled
            verify(ratio > 2.4 && ratio < 3.6, `interactive ${interactive}, disabled ${disabled}`)
            verify(near(image.pixel(140, 190), "#0000ff"), "the ring's middle is empty")
        }

        function test_spinner_finish_draws_a_disc() {
            spinner.finalize()
            tryVerify(() => spinner.children[2].scale === 1, 3000)
            waitForRendering(canvas)
            const image = grabImage(canvas)
            expectPixel(image, 20, 150 + 40, ui.ds4.figure.interactive, "disc")
            expectPixel(image, 40 - 2, 150 + 40 + 3, "#f7f7f7", "check mark")
            expectPixel(image, 1, 150 + 1, "#0000ff", "outside the disc")
        }
    }
}
