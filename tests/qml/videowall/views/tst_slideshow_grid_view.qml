import QtQuick
import QtTest
import videowall
import "../bench"
import "../../Lumora/support/helpers.js" as H

// The grid of slideshow cards: subtitles from the counts, clicks by id, the loading page.
ViewBench {
    id: bench

    Component {
        id: gridComponent

        SlideshowGridView {
            anchors.fill: parent
            accessiblePrefix: "grid"
            isLoading: false
            // The store's rows carry a role named "id", which a ListElement cannot declare.
            model: ListModel {
                Component.onCompleted: {
                    append({ id: "{a}", name: "Morning" })
                    append({ id: "{b}", name: "Night", layoutsCount: 0, channelsCount: 3 })
                    append({ id: "{c}", name: "Lobby", layoutsCount: 1, channelsCount: 3 })
                }
            }
        }
    }

    TestCase {
        name: "SlideshowGridView"
        when: windowShown

        function make() {
            const grid = createTemporaryObject(gridComponent, bench.window)
            verify(grid)
            waitForRendering(grid)
            return grid
        }

        function card(grid, index) {
            const found = H.byName(grid, "grid_" + index + "_card_area")
            verify(found, "card " + index)
            return found
        }

        function test_subtitles_data() {
            return [
                { tag: "counts missing", index: 0, title: "Morning", subtitle: "" },
                { tag: "no layouts", index: 1, title: "Night", subtitle: "" },
                { tag: "one layout, three channels", index: 2, title: "Lobby",
                  subtitle: qsTrId("amount_layouts", 1) + ", " + qsTrId("amount_channels", 3) }
            ]
        }

        function test_subtitles(data) {
            const grid = make()
            compare(grid.color, Qt.color(ui.ds4.bg.low))
            const item = card(grid, data.index)
            compare(item.title, data.title)
            compare(item.subtitle, data.subtitle)
            compare(item.icon, ui.icons.SlideshowSingle.M)
            compare(item.width, 310)
            compare(item.height, 176)
        }

        function test_cardClickAndSettingsClick() {
            const grid = make()
            const clicks = []
            const edits = []
            grid.clicked.connect(id => clicks.push(id))
            grid.edit.connect(id => edits.push(id))
            const second = card(grid, 1)
            mouseClick(second, 100, 100)
            compare(clicks, ["{b}"])
            mouseMove(second, 150, 100)
            const settings = H.byName(second, "grid_1_card_settings_icon_area")
            tryCompare(settings, "visible", true)
            mouseClick(second, second.width - 28, 28)
            compare(edits, ["{b}"])
            compare(clicks, ["{b}"])
        }

        function test_cardsFillRowsLeftToRight() {
            const grid = make()
            compare(card(grid, 1).mapToItem(grid, 0, 0).x - card(grid, 0).mapToItem(grid, 0, 0).x, 326)
            compare(card(grid, 0).mapToItem(grid, 0, 0).x, 24)
        }

        function test_loadingPageReplacesTheGrid() {
            const grid = make()
            grid.isLoading = true
            verify(!findChild(grid, "gridView").visible)
            verify(findChild(grid, "loadingPage").visible)
            grid.isLoading = false
            verify(findChild(grid, "gridView").visible)
        }
    }
}
