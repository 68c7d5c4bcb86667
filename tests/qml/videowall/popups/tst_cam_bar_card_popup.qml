import QtQuick
import QtTest
import videowall
import "../bench"

// The camera bar's hover card: shown while it has an owner, faded by its state, gone at once when
// the pointer moves onto it.
ViewBench {
    id: bench

    Item {
        id: holder

        x: 600
        y: 100
        width: 320
        height: 400
    }

    Component {
        id: cardComponent

        CamBarCardPopup {
            Rectangle {
                objectName: "cardContent"
                width: 320
                height: 292
                color: "red"
            }
        }
    }

    TestCase {
        name: "CamBarCardPopup"
        when: windowShown

        function make() {
            const card = createTemporaryObject(cardComponent, holder)
            verify(card)
            return card
        }

        function test_geometry() {
            const card = make()
            verify(!card.visible)
            card.owner = holder
            tryCompare(card, "opened", true)
            compare(card.width, 320)
            compare(card.height, 292)
            // Its right edge 7 px inside the holder's left edge.
            compare(card.x, 7 - 320)
        }

        function test_fade() {
            const card = make()
            card.owner = holder
            card.state = "shown"
            verify(card.visible)
            // Shown at once.
            tryCompare(card, "opacity", 1, 100)
            const hiddenAt = Date.now()
            card.state = "hidden"
            tryVerify(() => card.opacity < 1, 2000)
            verify(Date.now() - hiddenAt >= 100)
            tryCompare(card, "opacity", 0, 2000)
            verify(card.visible)
            card.owner = null
            verify(!card.visible)
        }

        function test_pointerOnTheCardHidesIt() {
            const card = make()
            card.owner = holder
            card.state = "shown"
            tryCompare(card, "opened", true)
            mouseMove(card.contentItem, 100, 100)
            tryVerify(() => card.owner === null)
            verify(!card.visible)
        }
    }
}
