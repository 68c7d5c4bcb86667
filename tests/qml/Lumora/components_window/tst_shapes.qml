import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Objects as LumoraObjects
import Lumora.Controls as LumoraControls

// The shapes that the design system's building blocks draw, read back from a real window: corners
// rounded or square as asked, circles that are circles.
Rectangle {
    id: canvas

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 600
    height: 400
    color: "#0000ff"

    LumoraControls.ButtonRowLeftAlign {
        id: rowButton

        x: 0
        y: 0
        width: 200
        text: "Add"
        roundTopCorners: true
    }

    LumoraAtoms.BadgeMalfunction {
        id: malfunction

        x: 220
        y: 0
        text: "Malfunction in the hub"
    }

    LumoraObjects.ButtonRoundSemiLarge {
        id: roundButton

        x: 0
        y: 100
    }

    LumoraObjects.CalendarDay {
        id: selectedDay

        x: 100
        y: 100
        calendarDayState: ui.ds4.calendarDayState.SELECTED
    }

    LumoraAtoms.Badge {
        id: digitBadge

        x: 200
        y: 100
        text: "7"
    }

    TestCase {
        name: "Shapes"
        when: windowShown

        function near(pixel, expected) {
            const color = Qt.color(expected)
            return Math.abs(pixel.r - color.r) < 0.08 && Math.abs(pixel.g - color.g) < 0.08
                && Math.abs(pixel.b - color.b) < 0.08
        }

        function expectPixel(image, x, y, expected, what) {
            verify(near(image.pixel(x, y), expected), `${what} at ${x},${y}: ${image.pixel(x, y)}`)
        }

        function test_rowButtonCorners() {
            const image = grabImage(canvas)
            expectPixel(image, 1, 1, "#0000ff", "rounded top-left corner")
            expectPixel(image, 198, 1, "#0000ff", "rounded top-right corner")
            expectPixel(image, 1, 46, ui.ds4.bg.highest, "square bottom-left corner")
            expectPixel(image, 198, 46, ui.ds4.bg.highest, "square bottom-right corner")
            expectPixel(image, 100, 24, ui.ds4.bg.highest, "middle")
        }

        function test_malfunctionCorners() {
            const image = grabImage(canvas)
            const right = 220 + malfunction.width - 1
            const bottom = malfunction.height - 1
            expectPixel(image, 220, 0, ui.ds4.figure.attention, "square top-left corner")
            expectPixel(image, 220, bottom, ui.ds4.figure.attention, "square bottom-left corner")
            expectPixel(image, right, 0, "#0000ff", "rounded top-right corner")
            expectPixel(image, right, bottom, "#0000ff", "rounded bottom-right corner")
        }

        function test_circles() {
            const image = grabImage(canvas)
            expectPixel(image, 1, 101, "#0000ff", "outside the round button")
            expectPixel(image, 28, 104, ui.ds4.bg.highest, "top of the round button")
            expectPixel(image, 100 + 14 + 1, 104 + 1, "#0000ff", "outside the day circle")
            expectPixel(image, 100 + 30, 104 + 2, ui.ds4.figure.interactive, "top of the day circle")
            expectPixel(image, 200, 100, "#0000ff", "outside the digit badge")
            expectPixel(image, 210, 101, ui.ds4.figure.interactive, "top of the digit badge")
        }
    }
}
