import QtQuick
import QtQuick.Controls
import QtTest
import Lumora as Lumora

// The vertical and horizontal scroll bars and the scroll view.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 500
    height: 500

    Component {
        id: flickableComponent

        Flickable {
            property alias bar: bar

            width: 200
            height: 200
            contentHeight: 1000
            contentWidth: 200
            ScrollBar.vertical: Lumora.ScrollBar {
                id: bar

                accessiblePrefix: "list"
            }

            Rectangle {
                width: 200
                height: 1000
                color: "gray"
            }
        }
    }

    Component {
        id: invisibleBarComponent

        Flickable {
            property alias bar: bar

            width: 200
            height: 200
            contentHeight: 1000
            ScrollBar.vertical: Lumora.ScrollBar {
                id: bar

                isVisible: false
            }
        }
    }

    Component {
        id: namedParentComponent

        Item {
            property alias bar: bar

            objectName: "scrollView"
            width: 100
            height: 200

            Lumora.ScrollBar {
                id: bar
            }
        }
    }

    Component {
        id: wideComponent

        Flickable {
            property alias bar: bar

            width: 200
            height: 200
            contentWidth: 1000
            contentHeight: 200
            ScrollBar.horizontal: Lumora.HorizontalScrollBar {
                id: bar

                accessiblePrefix: "table"
            }
        }
    }

    Component {
        id: viewComponent

        Lumora.ScrollView {
            property int rows: 3

            width: 200
            height: 300

            Repeater {
                model: rows

                Rectangle {
                    width: 200
                    height: 100
                    color: "gray"
                }
            }
        }
    }

    TestCase {
        name: "ScrollBar"
        when: windowShown

        function indicator(bar) {
            return bar.contentItem.children[0]
        }

        // The pointer away from every bar, so that no test starts hovered.
        function init() {
            mouseMove(root, 450, 450)
        }

        function test_unpadded_by_default() {
            const flickable = createTemporaryObject(flickableComponent, root)
            const bar = flickable.bar
            compare(bar.hasPadding, false)
            compare(bar.width, 4)
            compare(bar.x, 200 - 4)
            compare(bar.height, 200)
            compare(bar.minimumSize, 0.1)
            compare(bar.padding, 0)
            const handle = indicator(bar)
            compare(handle.width, 4)
            compare(handle.radius, 2)
            compare(handle.color, Qt.color(ui.ds4.figure.secondary))
            compare(bar.Accessible.name, "list_scrollbar")
            compare(bar.Accessible.role, Accessible.ScrollBar)
            compare(handle.Accessible.name, "list_scroll_indicator")
            compare(handle.Accessible.role, Accessible.Slider)
            compare(bar.Accessible.ignored, false)
            bar.visible = false
            verify(bar.Accessible.ignored)
            verify(handle.Accessible.ignored)
        }

        function test_padded_under_a_scroll_view_parent() {
            const holder = createTemporaryObject(namedParentComponent, root)
            const bar = holder.bar
            compare(bar.hasPadding, true)
            compare(bar.width, 12)
            compare(bar.x, 100 - 12)
            const handle = indicator(bar)
            const area = bar.contentItem
            compare(handle.x, area.width - 8 - 4)
            compare(handle.y, 8)
            compare(handle.height, area.height - 16)
        }

        function test_hover_widens_and_press_darkens() {
            const flickable = createTemporaryObject(flickableComponent, root)
            const bar = flickable.bar
            const handle = indicator(bar)
            mouseMove(bar, 2, 20)
            tryCompare(handle, "width", 8)
            compare(handle.radius, 4)
            mousePress(bar, 2, 20)
            verify(bar.pressed, "the press reaches the bar beneath the hover area")
            compare(handle.color, Qt.color(ui.ds4.figure.nonessential))
            mouseRelease(bar, 2, 20)
            compare(handle.color, Qt.color(ui.ds4.figure.secondary))
            mouseMove(root, 400, 400)
            tryCompare(handle, "width", 4)
        }

        function test_drag_still_scrolls() {
            const flickable = createTemporaryObject(flickableComponent, root)
            const bar = flickable.bar
            mouseDrag(bar, 2, 10, 0, 60)
            verify(flickable.contentY > 0)
        }

        // A coarse timer may fire up to 5 % early, never sooner; a loaded machine only makes it late.
        readonly property real shortestSecond: 1000 * 0.95 - 20

        function fadesNoSoonerThanASecondAfter(bar, since) {
            tryVerify(() => bar.opacity < 1, 5000, "the bar did not fade")
            verify(Date.now() - since >= shortestSecond, "the bar faded " + (Date.now() - since) + " ms after")
        }

        function test_fades_a_second_after_moving() {
            const flickable = createTemporaryObject(flickableComponent, root)
            const bar = flickable.bar
            compare(bar.opacity, 1)
            wait(1300)
            compare(bar.opacity, 1, "a new bar stays shown until something happens")
            // Moves 300 ms apart for 1.2 s: each restarts the second, so the bar stays shown. Only a
            // gap that the machine kept under the second can tell.
            flickable.contentY = 100
            let moved = Date.now()
            for (const y of [150, 200, 250, 300]) {
                wait(300)
                if (Date.now() - moved < shortestSecond)
                    compare(bar.opacity, 1, "each movement restarts the second")
                flickable.contentY = y
                moved = Date.now()
            }
            fadesNoSoonerThanASecondAfter(bar, moved)
            tryCompare(bar, "opacity", 0, 1500)
            flickable.contentY = 200
            tryCompare(bar, "opacity", 1, 500)
        }

        function test_pointer_keeps_it_shown() {
            const flickable = createTemporaryObject(flickableComponent, root)
            const bar = flickable.bar
            flickable.contentY = 100
            mouseMove(bar, 2, 100)
            wait(1500)
            compare(bar.opacity, 1)
            mouseMove(root, 400, 400)
            fadesNoSoonerThanASecondAfter(bar, Date.now())
            tryCompare(bar, "opacity", 0, 1500)
            mouseMove(bar, 2, 100)
            tryCompare(bar, "opacity", 1, 500)
        }

        function test_not_visible_stays_transparent() {
            const flickable = createTemporaryObject(invisibleBarComponent, root)
            const bar = flickable.bar
            tryCompare(bar, "opacity", 0, 500)
            flickable.contentY = 100
            mouseMove(bar, 2, 100)
            wait(300)
            compare(bar.opacity, 0)
            mouseMove(root, 450, 450)
            wait(300)
            compare(bar.opacity, 0)
            mouseDrag(bar, 2, 10, 0, 60)
            verify(flickable.contentY !== 100, "still takes drags")
        }

        function test_scroll_to_data() {
            return [
                { tag: "top", y: 20, expected: 0 },
                { tag: "below top", y: 5, expected: 0 },
                { tag: "middle", y: 420, expected: 0.4 },
                { tag: "near the end", y: 990, expected: 0.8 },
            ]
        }

        function test_scroll_to(data) {
            const flickable = createTemporaryObject(flickableComponent, root)
            const bar = flickable.bar
            flickable.contentY = 300
            bar.scrollTo(data.y)
            compare(bar.scrollAnimation.to, data.expected)
            compare(bar.scrollAnimation.running, false, "starts on a later turn")
            tryCompare(bar.scrollAnimation, "running", true, 200)
            compare(bar.scrollAnimation.duration, 400)
            tryCompare(bar.scrollAnimation, "running", false, 1000)
            fuzzyCompare(bar.position, data.expected, 0.0001)
            fuzzyCompare(flickable.contentY, data.expected * 1000, 0.1)
        }

        // Without content height there is nothing to scroll to: the call changes nothing.
        function test_scroll_to_without_content_data() {
            return [
                { tag: "empty flickable", component: flickableComponent, contentHeight: 0 },
                { tag: "negative content height", component: flickableComponent, contentHeight: -10 },
                { tag: "parent without content height", component: namedParentComponent }
            ]
        }

        function test_scroll_to_without_content(data) {
            const holder = createTemporaryObject(data.component, root)
            if (data.contentHeight !== undefined)
                holder.contentHeight = data.contentHeight
            const bar = holder.bar
            bar.scrollAnimation.to = 0.25
            let starts = 0
            const count = () => { if (bar.scrollAnimation.running) ++starts }
            bar.scrollAnimation.runningChanged.connect(count)
            bar.scrollTo(300)
            compare(bar.scrollAnimation.to, 0.25)
            wait(50)
            bar.scrollAnimation.runningChanged.disconnect(count)
            compare(starts, 0)
            compare(bar.position, 0)
        }

        function test_two_calls_in_one_turn_scroll_once() {
            const flickable = createTemporaryObject(flickableComponent, root)
            const bar = flickable.bar
            let starts = 0
            const count = () => { if (bar.scrollAnimation.running) ++starts }
            bar.scrollAnimation.runningChanged.connect(count)
            bar.scrollTo(220)
            bar.scrollTo(520)
            tryCompare(bar.scrollAnimation, "running", true, 200)
            tryCompare(bar.scrollAnimation, "running", false, 1000)
            bar.scrollAnimation.runningChanged.disconnect(count)
            compare(starts, 1)
            fuzzyCompare(bar.position, 0.5, 0.0001)
        }
    }

    TestCase {
        name: "HorizontalScrollBar"
        when: windowShown

        function test_handle() {
            const flickable = createTemporaryObject(wideComponent, root)
            const bar = flickable.bar
            verify(bar.horizontal)
            compare(bar.y, 200 - bar.height)
            compare(bar.width, 200)
            compare(bar.padding, 0)
            compare(bar.minimumSize, 0.1)
            const handle = bar.contentItem.children[0]
            compare(handle.height, 4)
            compare(handle.color, Qt.color(ui.ds4.figure.secondary))
            compare(bar.Accessible.name, "table_horizontal_scrollbar")
            compare(handle.Accessible.name, "table_horizontal_scroll_indicator")
            mouseMove(bar, 20, bar.height - 2)
            tryCompare(handle, "height", 8)
            mousePress(bar, 20, bar.height - 2)
            verify(bar.pressed)
            compare(handle.color, Qt.color(ui.ds4.figure.secondary))
            mouseRelease(bar, 20, bar.height - 2)
            flickable.contentX = 300
            wait(1300)
            compare(bar.opacity, 1, "no fading")
        }
    }

    TestCase {
        name: "ScrollView"
        when: windowShown

        function create(properties) {
            const view = createTemporaryObject(viewComponent, root, properties || {})
            verify(view !== null)
            return view
        }

        function test_defaults() {
            const view = create({ accessiblePrefix: "settings" })
            compare(view.objectName, "scrollView")
            compare(view.padding, 0)
            verify(view.clip)
            compare(view.isTopMargin, true)
            compare(view.contentEnabled, true)
            compare(view.contentHeight, 300)
            compare(view.Accessible.name, "settings_scroll_view")
            compare(view.Accessible.role, Accessible.Grouping)
            compare(view.flickableArea.boundsBehavior, Flickable.StopAtBounds)
            compare(view.ScrollBar.vertical, view.scrollBar)
            compare(view.scrollBar.accessiblePrefix, "settings")
        }

        function test_bar_visibility_data() {
            return [
                { tag: "exactly as high", rows: 3, enabled: true, visibility: true, visible: false },
                { tag: "taller", rows: 4, enabled: true, visibility: true, visible: true },
                { tag: "taller but disabled", rows: 4, enabled: false, visibility: true, visible: false },
                { tag: "taller but switched off", rows: 4, enabled: true, visibility: false, visible: false },
            ]
        }

        function test_bar_visibility(data) {
            const view = create({ rows: data.rows, enabled: data.enabled, scrollBarVisibility: data.visibility })
            compare(view.scrollBar.visible, data.visible)
        }

        function test_padded_bar_at_the_right_edge() {
            const view = create({ rows: 5 })
            compare(view.scrollBar.hasPadding, true)
            compare(view.scrollBar.width, 12)
            compare(view.scrollBar.x, 200 - 12)
            compare(view.scrollBar.height, 300)
        }

        function test_unpadded_bar() {
            const view = create({ rows: 5, scrollBarHasPadding: false })
            compare(view.scrollBar.hasPadding, false)
            compare(view.scrollBar.width, 4)
            view.scrollBarHasPadding = true
            compare(view.scrollBar.hasPadding, false, "copied once")
        }

        function test_prefix_is_copied_once() {
            const view = create({ accessiblePrefix: "old", rows: 5 })
            view.accessiblePrefix = "new"
            compare(view.scrollBar.Accessible.name, "old_scrollbar")
            compare(view.Accessible.name, "new_scroll_view")
        }

        function test_children_stack_in_the_column() {
            const view = create({ rows: 4 })
            compare(view.contentHeight, 400)
            compare(view.flickableArea.contentHeight, 400)
        }

        function test_wheel_data() {
            return [
                { tag: "one notch down", start: 0, delta: -120, expected: 120 },
                { tag: "one notch up", start: 200, delta: 120, expected: 80 },
                { tag: "past the bottom", start: 150, delta: -240, expected: 200 },
                { tag: "past the top", start: 50, delta: 120, expected: 0 },
                { tag: "small step", start: 0, delta: -15, expected: 15 },
            ]
        }

        function test_wheel(data) {
            const view = create({ rows: 5 })
            view.flickableArea.contentY = data.start
            mouseWheel(view, 50, 50, 0, data.delta)
            compare(view.flickableArea.contentY, data.expected)
            compare(view.scrollBar.active, false)
        }

        function test_wheel_area_off_while_the_bar_is_hidden() {
            const view = create({ rows: 5, scrollBarVisibility: false })
            const wheelArea = view.flickableArea.contentItem.children[0]
            compare(wheelArea.enabled, false)
            view.scrollBarVisibility = true
            compare(wheelArea.enabled, true)
            compare(wheelArea.velocity, 1)
            compare(wheelArea.acceptedButtons, Qt.NoButton)
        }

        function test_top_margin() {
            const view = create({ rows: 5, topPadding: 10 })
            compare(view.flickableArea.y, 10)
            view.isTopMargin = false
            compare(view.flickableArea.y, 0)
        }

        function test_content_enabled() {
            const view = create({ rows: 5 })
            view.contentEnabled = false
            const content = view.flickableArea.contentItem.children[1]
            compare(content.enabled, false)
            mouseWheel(view, 50, 50, 0, -120)
            compare(view.flickableArea.contentY, 120, "still scrolls")
        }
    }
}
