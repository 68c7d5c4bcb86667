import QtQuick
import QtTest
import videowall
import "../bench"

// The connection strip: its text and colour by status, unfolding in 300 ms, folding 1.5 s after the
// connection is back.
ViewBench {
    id: bench

    Component {
        id: footerComponent

        ConnectionStatusFooter {}
    }

    TestCase {
        name: "ConnectionStatusFooter"
        when: windowShown

        function make(status) {
            const footer = createTemporaryObject(footerComponent, bench.window, { nwStatus: status, width: 400 })
            verify(footer)
            return footer
        }

        function test_statusTable_data() {
            return [
                { tag: "connecting", status: "connecting", text: "connecting", attention: false },
                { tag: "offline", status: "offline", text: "connection_offline", attention: true },
                { tag: "anything else", status: "", text: "connection_offline", attention: true }
            ]
        }

        function test_statusTable(data) {
            const footer = make(data.status)
            compare(footer.text, data.text)
            compare(footer.status, data.attention ? ui.ds4.status.ATTENTION : ui.ds4.status.DEFAULT)
            tryCompare(footer, "height", 24)
            verify(footer.visible)
        }

        function test_connectedStartsFolded() {
            const footer = make("connected")
            compare(footer.height, 0)
            verify(!footer.visible)
            compare(footer.text, "connected")
        }

        function test_unfoldsAndFolds() {
            const footer = make("connected")
            footer.nwStatus = "connecting"
            // Unfolds over 300 ms.
            tryVerify(() => footer.height > 0 && footer.height < 24, 1000)
            tryCompare(footer, "height", 24, 1000)
            footer.nwStatus = "offline"
            compare(footer.text, "connection_offline")
            tryCompare(footer, "color", ui.ds4.figure.attention, 2000)
            const back = Date.now()
            footer.nwStatus = "connected"
            compare(footer.text, "connected")
            // Stays 1.5 s with the restored text, then folds. The pause is timed from the animation
            // clock's last tick, which a loaded machine leaves stale by up to a few hundred ms, so the
            // wall clock can see it end early by that much (seen: folding after less than 1.5 s).
            tryVerify(() => footer.height < 24, 5000)
            verify(Date.now() - back >= 1000, `folded after ${Date.now() - back} ms`)
            tryCompare(footer, "height", 0, 3000)
            verify(!footer.visible)
        }
    }
}
