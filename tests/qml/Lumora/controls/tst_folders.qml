import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import "../support/helpers.js" as H

// The tab strip: current tab and underline, selection callbacks, reordering by hold and drag.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular
    property var selected: []
    property var moves: []

    width: 600
    height: 200

    ListModel {
        id: tabs

        function reset() {
            clear()
            for (const name of ["One", "Two", "Three", "Four"])
                append({ name: name })
        }
    }

    Component {
        id: stripComponent

        LumoraControls.Folders {
            accessiblePrefix: "f"
            changeCurrentIndexCallback: index => {
                root.selected = root.selected.concat([index])
                currentIndex = index
            }
            moveCallback: (from, to) => root.moves = root.moves.concat([[from, to]])
        }
    }

    Component { id: plainStrip; LumoraControls.Folders { accessiblePrefix: "f" } }

    // The window's own tab key, which a drag in the strip must not reach.
    Shortcut {
        id: windowBack

        property int activations: 0

        sequence: "Alt+Left"
        onActivated: ++activations
    }

    Item {
        id: host

        width: 600
        height: 200
    }

    TestCase {
        name: "Folders"
        when: windowShown

        function create(properties, component) {
            root.selected = []
            root.moves = []
            const strip = createTemporaryObject(component ?? stripComponent, host, properties ?? {})
            verify(strip !== null)
            // The list lays its tabs out on the next frame.
            waitForItemPolished(listOf(strip))
            return strip
        }

        function listOf(item) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.orientation === ListView.Horizontal && child.highlightMoveDuration !== undefined)
                    return child
                const found = listOf(child)
                if (found)
                    return found
            }
            return null
        }

        // Presses a tab and holds the button until the strip has lifted it for a drag (a press delay
        // and a hold, 400 ms in all when the machine keeps up).
        function lift(t, x, y) {
            mousePress(root, x, y)
            tryVerify(() => t.ListView.view.parent.isDragging, 5000, "the held tab was not lifted")
        }

        function tab(strip, name) {
            const t = H.byName(strip, "f_delegate_" + name + "_folder_area")
            verify(t !== null, name)
            return t
        }

        function label(strip, name) {
            return H.byName(strip, "f_delegate_" + name + "_folder_text")
        }

        function underline(strip) {
            let found = null
            const visit = item => {
                if (item instanceof Rectangle && item.height === 2 && item.color === Qt.color(ui.ds4.figure.interactive))
                    found = item
                for (let i = 0; i < item.children.length; ++i)
                    visit(item.children[i])
            }
            visit(strip)
            return found
        }

        function test_defaults() {
            const strip = create({}, plainStrip)
            compare(strip.__version__, 4.18)
            compare(strip.height, 40)
            compare(strip.width, 600)
            compare(strip.currentIndex, 0)
            compare(strip.dragnDrop, false)
            compare(strip.animationEnabled, true)
            compare(strip.Accessible.name, "f_area")
            compare(underline(strip).width, 0)
        }

        function test_array_model_and_current_tab() {
            const strip = create({ model: [{ name: "Wall", icon: ui.icons.Check.S, badge: "3" }, { name: "Lobby" }], animationEnabled: false })
            tryVerify(() => label(strip, "Wall") !== null)
            compare(label(strip, "Wall").color, Qt.color(ui.ds4.figure.interactive))
            compare(label(strip, "Lobby").color, Qt.color(ui.ds4.figure.secondary))
            const icon = H.byName(strip, "f_delegate_Wall_folder_icon")
            verify(icon.visible)
            compare(icon.color, Qt.color(ui.ds4.figure.interactive))
            verify(H.byName(strip, "f_delegate_Wall_folder_badge_area").visible)
            verify(!H.byName(strip, "f_delegate_Lobby_folder_badge_area").visible)
            const wall = tab(strip, "Wall")
            compare(wall.x, 0)
            compare(wall.mapToItem(strip, 0, 0).x, 16)
            compare(tab(strip, "Lobby").x, wall.width + 16)
            const line = underline(strip)
            compare(line.width, wall.width)
            compare(line.x, 0)
            strip.currentIndex = 1
            compare(line.width, tab(strip, "Lobby").width)
            compare(label(strip, "Lobby").color, Qt.color(ui.ds4.figure.interactive))
        }

        function test_index_outside_model_marks_nothing() {
            tabs.reset()
            const strip = create({ model: tabs, currentIndex: 7 })
            compare(label(strip, "One").color, Qt.color(ui.ds4.figure.secondary))
            compare(underline(strip).width, 0)
        }

        function test_hidden_strip_has_no_current_tab() {
            tabs.reset()
            const strip = create({ model: tabs, currentIndex: 1 })
            strip.visible = false
            compare(label(strip, "Two").color, Qt.color(ui.ds4.figure.secondary))
            strip.visible = true
            compare(label(strip, "Two").color, Qt.color(ui.ds4.figure.interactive))
        }

        function test_click_calls_back_twice() {
            tabs.reset()
            const strip = create({ model: tabs })
            mouseClick(tab(strip, "Three"))
            compare(root.selected, [2, 2])
            compare(strip.currentIndex, 2)
        }

        function test_hold_without_reordering_starts_nothing() {
            tabs.reset()
            const strip = create({ model: tabs })
            const two = tab(strip, "Two")
            mousePress(two)
            wait(450)
            mouseMove(two, two.width / 2 + 60, 20)
            mouseRelease(two, two.width / 2 + 60, 20)
            compare(root.selected, [1, 1])
            compare(root.moves, [])
            compare(tabs.get(1).name, "Two")
        }

        function drag(strip, from, steps) {
            const t = tab(strip, from)
            const start = t.mapToItem(root, t.width / 2, 20)
            lift(t, start.x, start.y)
            let x = start.x
            // No frame between the moves, as with a fast mouse: the strip must reorder by where
            // the tabs are after each move, not by where the last frame drew them.
            for (const step of steps) {
                x += step
                mouseMove(root, x, start.y)
            }
            mouseRelease(root, x, start.y)
        }

        function test_drag_right_past_two_tabs() {
            tabs.reset()
            const strip = create({ model: tabs, dragnDrop: true })
            const width = tab(strip, "One").width + 16
            const steps = []
            for (let i = 0; i < 2 * width + 20; i += 10)
                steps.push(10)
            drag(strip, "One", steps)
            compare(tabs.get(2).name, "One")
            compare(root.moves, [[0, 2]])
            compare(root.selected[root.selected.length - 1], 2)
            compare(strip.currentIndex, 2)
        }

        function test_drag_away_and_back_calls_no_move() {
            tabs.reset()
            const strip = create({ model: tabs, dragnDrop: true })
            const width = tab(strip, "One").width + 16
            const steps = []
            for (let i = 0; i < width + 10; i += 10)
                steps.push(10)
            for (let i = 0; i < width + 10; i += 10)
                steps.push(-10)
            drag(strip, "One", steps)
            compare(tabs.get(0).name, "One")
            compare(root.moves, [])
        }

        function test_disabled_strip() {
            tabs.reset()
            const strip = create({ model: tabs, isEnabled: false })
            mouseClick(tab(strip, "Two"))
            compare(root.selected, [])
            compare(tab(strip, "Two").Accessible.checkable, false)
            compare(underline(strip).opacity, ui.disabledOpacity)
        }

        function test_accessible_press_selects() {
            tabs.reset()
            const strip = create({ model: tabs })
            const four = tab(strip, "Four")
            compare(four.Accessible.role, Accessible.Grouping)
            verify(four.Accessible.checkable)
            four.Accessible.pressAction()
            compare(root.selected, [3])
            compare(strip.currentIndex, 3)
            strip.isEnabled = false
            tab(strip, "One").Accessible.pressAction()
            compare(root.selected, [3])
        }

        function test_underline_jumps_without_animation() {
            tabs.reset()
            const strip = create({ model: tabs, animationEnabled: false })
            const line = underline(strip)
            strip.currentIndex = 2
            compare(line.x, Math.floor(tab(strip, "Three").x))
            compare(line.width, tab(strip, "Three").width)
        }

        function test_turning_reordering_off_drops_the_drag() {
            tabs.reset()
            const strip = create({ model: tabs, dragnDrop: true })
            const one = tab(strip, "One")
            const start = one.mapToItem(root, one.width / 2, 20)
            lift(one, start.x, start.y)
            let x = start.x
            const width = one.width + 16
            for (let i = 0; i < 2 * width + 20; i += 10) {
                x += 10
                mouseMove(root, x, start.y)
                wait(10)
            }
            compare(tabs.get(2).name, "One")
            compare(root.moves, [])
            strip.dragnDrop = false
            compare(root.moves, [[0, 2]])
            compare(tabs.get(2).name, "One")
            mouseRelease(root, x, start.y)
            compare(root.moves, [[0, 2]])
            compare(root.selected[root.selected.length - 1], 2)
        }

        // Hiding the strip mid-drag ends the drag as a release would; a model replaced mid-drag
        // drops it unreported, since the old model's indices mean nothing in the new one.
        function test_drag_ended_by_the_owner_data() {
            return [
                { tag: "hidden", end: strip => strip.visible = false, moves: [[0, 2]] },
                { tag: "model replaced", end: strip => strip.model = ["A", "B"].map(name => ({ name: name })),
                  moves: [] }
            ]
        }

        function test_drag_ended_by_the_owner(data) {
            tabs.reset()
            const strip = create({ model: tabs, dragnDrop: true })
            const one = tab(strip, "One")
            const start = one.mapToItem(root, one.width / 2, 20)
            lift(one, start.x, start.y)
            let x = start.x
            const width = one.width + 16
            for (let i = 0; i < 2 * width + 20; i += 10) {
                x += 10
                mouseMove(root, x, start.y)
                wait(10)
            }
            compare(tabs.get(2).name, "One")
            compare(root.moves, [])
            data.end(strip)
            compare(root.moves, data.moves)
            compare(tabs.get(2).name, "One")
            mouseRelease(root, x, start.y)
            compare(root.moves, data.moves)
        }

        function test_accessible_names_carry_the_tab_names() {
            const strip = create({ model: [{ name: "Main" }, { name: "Lobby" }], accessiblePrefix: "tabs" },
                                 plainStrip)
            for (const name of ["tabs_delegate_Main_folder_area", "tabs_delegate_Lobby_folder_area"]) {
                const tab = H.byName(strip, name)
                verify(tab !== null, name)
                compare(tab.Accessible.role, Accessible.Grouping)
            }
        }

        function test_back_key_is_swallowed_only_during_a_drag() {
            tabs.reset()
            const strip = create({ model: tabs, dragnDrop: true })
            windowBack.activations = 0
            keySequence("Alt+Left")
            compare(windowBack.activations, 1)
            const one = tab(strip, "One")
            const start = one.mapToItem(root, one.width / 2, 20)
            lift(one, start.x, start.y)
            mouseMove(root, start.x + 10, start.y)
            mouseMove(root, start.x + 20, start.y)
            keySequence("Alt+Left")
            compare(windowBack.activations, 1)
            mouseRelease(root, start.x + 20, start.y)
            keySequence("Alt+Left")
            compare(windowBack.activations, 2)
        }

        function test_edge_scrolls_the_list() {
            tabs.clear()
            for (let i = 0; i < 12; ++i)
                tabs.append({ name: "Tab number " + i })
            const strip = create({ model: tabs, dragnDrop: true })
            const first = tab(strip, "Tab number 0")
            const start = first.mapToItem(root, first.width / 2, 20)
            lift(first, start.x, start.y)
            let x = start.x
            // Into the right edge zone, then rest there.
            while (x < 600 - 40) {
                x += 20
                mouseMove(root, x, start.y)
                wait(5)
            }
            const list = first.ListView.view
            tryVerify(() => list.contentX > 50, 3000)
            // Back to the middle: the scroll stops.
            mouseMove(root, 300, start.y)
            const stopped = list.contentX
            wait(100)
            verify(Math.abs(list.contentX - stopped) < 1)
            mouseRelease(root, 300, start.y)
            verify(root.moves.length === 1)
            compare(root.moves[0][0], 0)
            verify(root.moves[0][1] > 0)
        }
    }
}
