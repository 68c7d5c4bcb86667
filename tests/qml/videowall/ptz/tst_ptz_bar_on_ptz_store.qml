import QtQuick
import QtTest
import videowall
import PtzBarTest
import "../bench"

// The PTZ bar on the real PTZ store and settings service: the guide opens by itself on the first
// bar of a settings database only, the saved flag read back by sqlcipher and protoc, and the keys
// reach the camera's control through the store.
ViewBench {
    id: bench

    PtzBarHost { id: host }

    Component {
        id: barComponent

        PtzBar {
            width: 320
            height: 700
        }
    }

    TestCase {
        name: "PtzBarOnPtzStore"
        when: windowShown

        function makeBar() {
            const bar = createTemporaryObject(barComponent, window, { store: host.store, parentWindow: window })
            verify(bar !== null)
            return bar
        }

        function test_guideOncePerSettingsDatabase() {
            verify(host.storedSettings().indexOf("hide_onboarding") < 0)
            const first = makeBar()
            compare(first.showTips, true)
            const loader = findChild(first, "onboardingLoader")
            tryVerify(() => loader.item !== null && loader.item.opened)
            loader.item.close()
            tryCompare(first, "showTips", false)
            first.destroy()

            host.restart()
            const saved = host.storedSettings()
            verify(/ui \{[^]*ptz \{\s*hide_onboarding: true\s*\}/.test(saved), saved)

            const second = makeBar()
            compare(second.showTips, false)
            compare(findChild(second, "onboardingLoader").item, null)
            compare(window.focusItem, second)
            tryVerify(() => second.activeFocus)

            // An arrow starts a pan left at the first speed step; its release brings the camera to
            // rest, which the control hears as a stop or as a pan at speed 0.
            keyPress(Qt.Key_Left)
            compare(host.calls, ["pantilt -3 0"])
            keyRelease(Qt.Key_Left)
            compare(host.calls.length, 2)
            verify(["stop", "pantilt 0 0"].indexOf(host.calls[1]) >= 0, host.calls[1])
        }
    }
}
