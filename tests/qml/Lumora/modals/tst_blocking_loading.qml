import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Modals as LumoraModals
import "../support/helpers.js" as H

// The loading overlay: minimum time, the three ways to drive it, completion order, and the mouse
// kept from the items beneath.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    signal begin()
    signal end()

    width: 400
    height: 400

    Component { id: loadingComponent; LumoraModals.BlockingLoading {} }

    Rectangle {
        id: under

        property int clicks: 0

        anchors.fill: parent
        MouseArea {
            id: underArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: under.clicks++
        }
    }

    TestCase {
        name: "BlockingLoading"
        when: windowShown

        function test_min_time_0_follows_loading() {
            const loading = createTemporaryObject(loadingComponent, root, { minTime: 0 })
            verify(!loading.active)
            loading.startit()
            verify(loading.active)
            loading.stopit()
            verify(!loading.active)
            verify(!loading.timer.running)
        }

        // Starts and stops against the minimum time, and when the overlay is seen up or gone, timed
        // as for the default 500 ms. The test stretches them to a 2 s minimum so that its own sleeps
        // overshooting on a busy machine (hundreds of ms) cannot move a step past its deadline.
        function test_min_time_data() {
            return [
                { tag: "short", events: [[0, true], [100, false], [400, "up"], [650, "gone"]] },
                { tag: "long", events: [[0, true], [550, "up"], [600, false], [610, "gone"]] },
                { tag: "restartInside", events: [[0, true], [100, false], [200, true], [300, false], [400, "up"],
                                                 [650, "gone"]] },
                { tag: "restartBeyond", events: [[0, true], [100, false], [200, true], [600, "up"], [700, false],
                                                 [710, "gone"]] },
            ]
        }

        function test_min_time(data) {
            const loading = createTemporaryObject(loadingComponent, root)
            compare(loading.minTime, 500)
            loading.minTime = 2000
            const start = Date.now()
            for (const [step, what] of data.events) {
                const at = step * loading.minTime / 500
                const left = at - (Date.now() - start)
                if (left > 0)
                    wait(left)
                if (what === "up")
                    verify(loading.active, "up at " + at)
                else if (what === "gone")
                    verify(!loading.active, "gone at " + at)
                else
                    loading.isLoading = what
            }
        }

        function test_signals() {
            const loading = createTemporaryObject(loadingComponent, root, {
                minTime: 0, startSignals: [root.begin], stopSignals: [root.end] })
            root.begin()
            verify(loading.isLoading)
            verify(loading.active)
            root.end()
            verify(!loading.isLoading)
            verify(!loading.active)
        }

        function test_start_on_completed_with_callback() {
            // The overlay is already a child of root when its callback runs: the callback finds it there.
            let seenInCallback = null
            const loading = createTemporaryObject(loadingComponent, root, {
                startOnCompleted: true,
                onCompletedCallback: function () {
                    const found = root.children.filter(child => child.startOnCompleted === true)
                    seenInCallback = found.length === 1 ? { isLoading: found[0].isLoading, active: found[0].active } : null
                }
            })
            verify(loading.isLoading)
            verify(loading.active)
            verify(seenInCallback !== null)
            compare(seenInCallback, { isLoading: true, active: true })
            loading.stopit()
            // The time counts from creation.
            verify(loading.active)
            tryVerify(() => !loading.active, 1000)
        }

        function test_start_on_completed_without_callback() {
            const loading = createTemporaryObject(loadingComponent, root, { startOnCompleted: true })
            verify(!loading.startOnCompleted)
            verify(!loading.isLoading)
            verify(!loading.active)
        }

        function test_overlay() {
            const loading = createTemporaryObject(loadingComponent, root, {
                minTime: 0, accessiblePrefix: "p", hasBackgroundRadius: true })
            loading.startit()
            compare(loading.z, 1000)
            compare(loading.width, 400)
            const box = H.byName(loading.item, "p_loading_area")
            verify(box)
            compare(box.width, 64)
            compare(box.radius, 8)
            compare(box.color, ui.ds4.bg.base)
            compare(loading.item.children[0].radius, 8)
            compare(loading.item.children[0].color, ui.ds4.bg.overlay)
            loading.hasBackgroundRadius = false
            compare(loading.item.children[0].radius, 0)
            under.clicks = 0
            mouseClick(root, 10, 10)
            mouseMove(root, 20, 20)
            compare(under.clicks, 0)
            loading.stopit()
            mouseClick(root, 10, 10)
            compare(under.clicks, 1)
        }
    }
}
