import QtQuick
import QtTest
import videowall
import "../bench"

// The PTZ guide: the overview rows and the zoom step's tips by the camera's capabilities, and
// closing from any step.
ViewBench {
    id: bench

    Component {
        id: popupComponent

        PtzOnboardingPopup {
            destructOnClose: false
            accessiblePrefix: "ptz_bar_onboarding_popup"
        }
    }

    TestCase {
        name: "PtzOnboardingPopup"
        when: windowShown

        function open(flags) {
            const popup = createTemporaryObject(popupComponent, bench.window, Object.assign({
                showPanTiltTip: false, showIrisTip: false, showZoomTip: false, showFocusTip: false,
                showPresetsTip: false, showAutoFocusTip: false
            }, flags))
            verify(popup)
            popup.open()
            tryCompare(popup, "opened", true)
            return popup
        }

        function child(parent, name) {
            const found = findChild(parent, name)
            verify(found, name)
            return found
        }

        function topStep(popup) {
            tryVerify(() => popup.currentChild && popup.currentChild.x === 0)
            return popup.currentChild
        }

        function test_overviewRows_data() {
            return [
                { tag: "zoom only", flags: {}, rows: [false, true, false] },
                { tag: "pan and tilt", flags: { showPanTiltTip: true }, rows: [true, true, false] },
                { tag: "presets", flags: { showPresetsTip: true }, rows: [false, true, true] },
                { tag: "all", flags: { showPanTiltTip: true, showPresetsTip: true }, rows: [true, true, true] }
            ]
        }

        function test_overviewRows(data) {
            const popup = open(data.flags)
            const names = ["panTiltRow", "zoomRow", "presetsRow"]
            for (let i = 0; i < names.length; ++i)
                compare(child(popup.contentItem, names[i]).visible, data.rows[i], names[i])
        }

        function test_zoomTips_data() {
            return [
                { tag: "none", flags: {}, tips: [false, false, false, false] },
                { tag: "zoom only", flags: { showZoomTip: true }, tips: [true, false, false, false] },
                { tag: "iris and focus", flags: { showIrisTip: true, showFocusTip: true }, tips: [false, true, true, false] },
                { tag: "all", flags: { showZoomTip: true, showIrisTip: true, showFocusTip: true, showAutoFocusTip: true },
                  tips: [true, true, true, true] }
            ]
        }

        function test_zoomTips(data) {
            const popup = open(data.flags)
            mouseClick(child(popup.contentItem, "zoomRow"))
            const step = topStep(popup)
            const names = ["zoomTip", "irisTip", "focusTip", "autofocusTip"]
            for (let i = 0; i < names.length; ++i)
                compare(child(step, names[i]).visible, data.tips[i], names[i])
        }

        function test_stepsOpenAndGoBack_data() {
            return [
                { tag: "pan and tilt", row: "panTiltRow", title: "pan_tilt_title" },
                { tag: "zoom", row: "zoomRow", title: "zoom_focus_title" },
                { tag: "presets", row: "presetsRow", title: "ptz_presets_title" }
            ]
        }

        function test_stepsOpenAndGoBack(data) {
            const popup = open({ showPanTiltTip: true, showPresetsTip: true })
            mouseClick(child(popup.contentItem, data.row))
            const step = topStep(popup)
            compare(child(step, "header").title, data.title)
            child(step, "header").leftIconClicked()
            tryVerify(() => popup.currentChild !== step)
            verify(popup.opened)
        }

        function test_closingFromAnyStep_data() {
            return [
                { tag: "overview cross", row: "", how: "cross" },
                { tag: "overview escape", row: "", how: "escape" },
                { tag: "step cross", row: "presetsRow", how: "cross" },
                { tag: "step escape", row: "zoomRow", how: "escape" }
            ]
        }

        function test_closingFromAnyStep(data) {
            const popup = open({ showPresetsTip: true })
            let step = popup.currentChild
            if (data.row !== "") {
                mouseClick(child(popup.contentItem, data.row))
                step = topStep(popup)
            }
            let closed = 0
            popup.closed.connect(() => ++closed)
            if (data.how === "cross") {
                child(step, "header").rightFirstIconClicked()
            } else {
                step.forceActiveFocus()
                keyClick(Qt.Key_Escape)
            }
            tryVerify(() => closed === 1)
        }
    }
}
