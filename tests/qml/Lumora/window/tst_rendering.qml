import QtQuick
import QtTest
import Lumora as Lumora

// Pixels drawn into a real window: a multicolour icon keeps its own colours, and the title-bar
// glyph font draws its frame.
Rectangle {
    id: canvas
    width: 200
    height: 100
    color: "black"

    Image {
        id: checkIcon
        x: 0
        y: 0
        sourceSize: Qt.size(48, 48)
        source: Lumora.Style.multicolorIcons.Check.M
    }

    Text {
        id: maximizeGlyph
        x: 100
        y: 0
        color: "white"
        font.family: Lumora.Style.segoeFluentIconsFonts.name
        font.pixelSize: 40
        text: "\uE922"
    }

    TestCase {
        name: "Rendering"
        when: windowShown

        function near(pixel, expected) {
            return Math.abs(pixel.r - expected.r) < 0.05 && Math.abs(pixel.g - expected.g) < 0.05
                && Math.abs(pixel.b - expected.b) < 0.05
        }

        function test_multicolour_icon_keeps_its_colours() {
            compare(checkIcon.status, Image.Ready)
            const image = grabImage(canvas)
            verify(near(image.pixel(10, 10), Qt.color("#5ae4af")), `disc: ${image.pixel(10, 10)}`)
            verify(near(image.pixel(1, 1), Qt.color("black")), `outside: ${image.pixel(1, 1)}`)
        }

        function test_title_bar_glyph_draws_a_frame() {
            compare(Lumora.Style.segoeFluentIconsFonts.status, FontLoader.Ready)
            compare(maximizeGlyph.implicitWidth, 40)
            const image = grabImage(canvas)
            verify(near(image.pixel(106, 16), Qt.color("white")), `frame: ${image.pixel(106, 16)}`)
            verify(near(image.pixel(120, 16), Qt.color("black")), `inside: ${image.pixel(120, 16)}`)
        }
    }
}
