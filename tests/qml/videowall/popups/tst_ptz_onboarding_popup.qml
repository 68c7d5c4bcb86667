import QtQuick
import QtTest
import videowall
import Lumora as Lumora
import "../bench"

// The PTZ guide: overview rows by the camera's capabilities, the steps they open with the tips of
// the zoom step, back to the overview, and closing from any step.
ViewBench {
    id: bench

    Component {
        id: popupComponent

        PtzOnboardingPopup {
            accessiblePrefix: "ptz_bar_onboarding_popup"
            showPanTiltTip: true
            showIrisTip: false
            showZoomTip: true
            showFocusTip: false
            showPresetsTip: true
            showAutoFocusTip: false
        }
    }

    TestCase {
        name: "PtzOnboardingPopup"
        when: windowShown

        function make(properties) {
            const popup = createTemporaryObject(popupComponent, window, Object.assign({ destructOnClose: false },
                                                                                       properties ?? {}))
            verify(popup !== null)
            popup.open()
            tryCompare(popup, "opened", true)
            return popup
        }

        function test_overviewRows_data() {
            return [
                { tag: "every group", panTilt: true, presets: true },
                { tag: "zoom only", panTilt: false, presets: false }
            ]
        }

        function test_overviewRows(data) {
            const popup = make({ showPanTiltTip: data.panTilt, showPresetsTip: data.presets })
            compare(findChild(popup.child, "panTiltRow").visible, data.panTilt)
            compare(findChild(popup.child, "zoomRow").visible, true)
            compare(findChild(popup.child, "presetsRow").visible, data.presets)
            compare(findChild(popup.child, "overviewNavBar").title, "ptz_mode_title")
        }

        // Columns: zoom, iris, focus, autofocus; the tips of the zoom step follow them.
        function test_zoomStepTips_data() {
            return [
                { tag: "zoom only", zoom: true, iris: false, focus: false, autofocus: false },
                { tag: "all four", zoom: true, iris: true, focus: true, autofocus: true },
                { tag: "none", zoom: false, iris: false, focus: false, autofocus: false }
            ]
        }

        function test_zoomStepTips(data) {
            const popup = make({ showZoomTip: data.zoom, showIrisTip: data.iris, showFocusTip: data.focus,
                                 showAutoFocusTip: data.autofocus })
            mouseClick(findChild(popup.child, "zoomRow"))
            tryVerify(() => popup.currentChild !== popup.child && popup.currentChild.x === 0)
            const step = popup.currentChild
            compare(findChild(step, "stepNavBar").title, "zoom_focus_title")
            compare(findChild(step, "zoomTip").visible, data.zoom)
            compare(findChild(step, "irisTip").visible, data.iris)
            compare(findChild(step, "focusTip").visible, data.focus)
            compare(findChild(step, "autofocusTip").visible, data.autofocus)
        }

        function test_stepsOpenAndGoBack_data() {
            return [
                { tag: "pan and tilt", row: "panTiltRow", title: "pan_tilt_title", prefix: "ptz_onboarding_pan_tilt",
                  image: Lumora.Style.illustrations.PTZ.XL, heading: "pan_tilt_wizard", body: "pan_tilt_wizard_descr" },
                { tag: "presets", row: "presetsRow", title: "ptz_presets_title", prefix: "ptz_onboarding_presets",
                  image: Lumora.Style.illustrations.PTZPresetMoreAction.XL, heading: "ptz_presets_wizard",
                  body: "ptz_presets_wizard_descr" }
            ]
        }

        function test_stepsOpenAndGoBack(data) {
            const popup = make()
            mouseClick(findChild(popup.child, data.row))
            tryVerify(() => popup.currentChild !== popup.child && popup.currentChild.x === 0)
            const step = popup.currentChild
            const navBar = findChild(step, "stepNavBar")
            compare(navBar.title, data.title)
            compare(step.accessiblePrefix, data.prefix)
            compare(findChild(step, "stepIllustration").image, data.image)
            compare(findChild(step, "stepHeading").text, data.heading)
            compare(findChild(step, "stepBody").text, data.body)
            navBar.leftIconClicked()
            tryVerify(() => popup.currentChild === popup.child)
            verify(popup.opened)
        }

        function test_closingFromAStep_data() {
            return [
                { tag: "cross", escape: false },
                { tag: "Escape", escape: true }
            ]
        }

        function test_closingFromAStep(data) {
            const popup = make()
            mouseClick(findChild(popup.child, "presetsRow"))
            tryVerify(() => popup.currentChild !== popup.child && popup.currentChild.x === 0)
            if (data.escape)
                keyClick(Qt.Key_Escape)
            else
                findChild(popup.currentChild, "stepNavBar").rightFirstIconClicked()
            tryCompare(popup, "visible", false)
        }
    }
}
