import QtQuick
import QtTest
import videowall
import videowall as Wall
import "../bench"

// The detection report popup over a fake store: the answer rows by the kind of activity, the send
// button and its progress, closing when the store is done, and the disclaimer step.
ViewBench {
    id: bench

    Component {
        id: storeComponent

        FakeReportStore {}
    }

    Component {
        id: popupComponent

        ReportPopup {
            destructOnClose: false
        }
    }

    SignalSpy {
        id: snackbarSpy

        target: bench.window.pushView.store
        signalName: "showSnackbar"
    }

    TestCase {
        name: "ReportPopup"
        when: windowShown

        readonly property var answers: ["report_detection_accurate_detection", "report_detection_incorrect_detection",
                                        "human_detector_filter", "animal_detector_filter", "vehicle_detector_filter"]

        function open(properties) {
            // Kept to the end of the run: a store outlives the popup over it, as in the program.
            const store = storeComponent.createObject(bench, properties)
            const popup = createTemporaryObject(popupComponent, bench.window, { store: store })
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

        function row(popup, answer) {
            return child(popup.contentItem, "answer_" + answer)
        }

        function test_rowsByActivity_data() {
            return [
                { tag: "object detection", missed: false, shown: [true, true, false, false, false],
                  title: "report_detection_title", object: true },
                { tag: "motion", missed: true, shown: [false, false, true, true, true],
                  title: "report_motion_title", object: false }
            ]
        }

        function test_rowsByActivity(data) {
            const popup = open({ isDetectionMissed: data.missed, activityType: data.missed ? "" : "human_detector_filter",
                                 reportDateSting: "3/5/24 2:07 PM" })
            for (let i = 0; i < answers.length; ++i)
                compare(row(popup, answers[i]).visible, data.shown[i], answers[i])
            compare(child(popup.contentItem, "reportTitle").text, data.title)
            compare(child(popup.contentItem, "actualActivity").visible, data.object)
        }

        function test_choosing_data() {
            return [
                { tag: "accurate", answer: 0, type: Wall.ReportType.Positive, missed: false },
                { tag: "incorrect", answer: 1, type: Wall.ReportType.Negative, missed: false },
                { tag: "human", answer: 2, type: Wall.ReportType.Human, missed: true },
                { tag: "pet", answer: 3, type: Wall.ReportType.Pet, missed: true },
                { tag: "vehicle", answer: 4, type: Wall.ReportType.Vehicle, missed: true }
            ]
        }

        function test_choosing(data) {
            const popup = open({ isDetectionMissed: data.missed })
            const send = child(popup.contentItem, "sendButton")
            verify(!send.isEnabled)
            mouseClick(send)
            compare(popup.store.log.count("sendReport"), 0)
            mouseClick(row(popup, answers[data.answer]))
            compare(popup.store.reportType, data.type)
            verify(row(popup, answers[data.answer]).isSelected)
            verify(send.isEnabled)
            // Choosing it again keeps it.
            mouseClick(row(popup, answers[data.answer]))
            verify(row(popup, answers[data.answer]).isSelected)
        }

        function test_anotherChoiceMovesTheSelection() {
            const popup = open({ isDetectionMissed: true })
            mouseClick(row(popup, "human_detector_filter"))
            mouseClick(row(popup, "vehicle_detector_filter"))
            verify(!row(popup, "human_detector_filter").isSelected)
            verify(row(popup, "vehicle_detector_filter").isSelected)
        }

        // Opened from the reminder, the answer is already chosen.
        function test_preselected() {
            const popup = open({ reportType: Wall.ReportType.Negative })
            verify(row(popup, "report_detection_incorrect_detection").isSelected)
            verify(child(popup.contentItem, "sendButton").isEnabled)
        }

        function test_sendingShowsProgressAndClosesWhenDone() {
            const popup = open({ reportType: Wall.ReportType.Positive })
            const send = child(popup.contentItem, "sendButton")
            mouseClick(send)
            compare(popup.store.log.count("sendReport"), 1)
            verify(send.isLoading)
            compare(send.text, "")
            mouseClick(send)
            compare(popup.store.log.count("sendReport"), 1)
            verify(popup.opened)
            let closed = 0
            popup.closed.connect(() => ++closed)
            popup.store.isReportInProgress = false
            tryVerify(() => closed === 1)
        }

        function test_textReachesTheStore() {
            const popup = open({})
            const input = child(popup.contentItem, "reportText")
            compare(input.atomInputMultiLine.maximumLength, 1000)
            input.atomInputMultiLine.text = "  a   b "
            compare(popup.store.reportText, "  a   b ")
        }

        function openDisclaimer(popup) {
            child(popup.contentItem, "disclaimerLink").linkClickedCallback("#")
            tryVerify(() => popup.currentChild && popup.currentChild.x === 0)
            return popup.currentChild
        }

        function test_disclaimerKeepsTheChoiceAndText() {
            const popup = open({ isDetectionMissed: true })
            mouseClick(row(popup, "animal_detector_filter"))
            child(popup.contentItem, "reportText").atomInputMultiLine.text = "seen"
            const step = openDisclaimer(popup)
            compare(step.accessiblePrefix, "_legal_disclaimer")
            mouseClick(child(step, "okButton"))
            tryVerify(() => popup.currentChild !== step)
            verify(row(popup, "animal_detector_filter").isSelected)
            compare(child(popup.contentItem, "reportText").atomInputMultiLine.text, "seen")
            compare(popup.store.reportText, "seen")
        }

        function test_copyingTheAddressDropsTheHash() {
            const popup = open({})
            const step = openDisclaimer(popup)
            const link = child(step, "emailLink")
            compare(link.linkHref, "#legal_disclaimer_email")
            snackbarSpy.clear()
            link.linkClickedCallback(link.linkHref)
            compare(popup.store.log.lastArgs("copyTextToClipboard"), ["legal_disclaimer_email"])
            compare(snackbarSpy.count, 1)
            compare(Array.from(snackbarSpy.signalArguments[0]), ["copied", "", true])
        }

        function test_whiteLabelHasNoAddress() {
            const popup = open({ isWlBuild: true })
            const step = openDisclaimer(popup)
            const link = child(step, "emailLink")
            compare(link.linkHref, "")
            compare(link.text, "wl_legal_disclaimer_three")
        }

        function test_disclaimerCrossClosesThePopup() {
            const popup = open({})
            const step = openDisclaimer(popup)
            let closed = 0
            popup.closed.connect(() => ++closed)
            child(step, "header").rightFirstIconClicked()
            tryVerify(() => closed === 1)
        }
    }
}
