import QtQuick
import QtTest
import RequestPopupsTest
import videowall
import "../bench"

// The report popup over the real report store: a report made by clicks and typing, read back by
// protoc, and the popup closing when the store is done.
ViewBench {
    id: bench

    Component {
        id: popupComponent

        ReportPopup {
            destructOnClose: false
        }
    }

    TestCase {
        name: "ReportOnTheStore"
        when: windowShown

        function child(parent, name) {
            const found = findChild(parent, name)
            verify(found, name)
            return found
        }

        // The address goes to the clipboard without its "#", and never into the log.
        function test_copiedAddressStaysOutOfTheLog() {
            const store = RequestPopupsBench.makeMotionReportStore()
            const popup = createTemporaryObject(popupComponent, bench.window, { store: store })
            popup.open()
            tryCompare(popup, "opened", true)
            child(popup.contentItem, "disclaimerLink").linkClickedCallback("#")
            tryVerify(() => popup.currentChild && popup.currentChild.x === 0)
            const link = child(popup.currentChild, "emailLink")
            RequestPopupsBench.startCapture()
            link.linkClickedCallback(link.linkHref)
            const lines = RequestPopupsBench.stopCapture()
            compare(RequestPopupsBench.clipboardText(), "legal_disclaimer_email")
            verify(lines.some(line => line.indexOf("Text was set to clipboard") !== -1), lines.join("|"))
            verify(lines.every(line => line.indexOf("legal_disclaimer_email") === -1), lines.join("|"))
        }

        function test_missedAnimalWithText() {
            const store = RequestPopupsBench.makeMotionReportStore()
            const popup = createTemporaryObject(popupComponent, bench.window, { store: store })
            popup.open()
            tryCompare(popup, "opened", true)
            let closed = 0
            popup.closed.connect(() => ++closed)
            verify(child(popup.contentItem, "answer_animal_detector_filter").visible)
            verify(!child(popup.contentItem, "answer_report_detection_accurate_detection").visible)
            const send = child(popup.contentItem, "sendButton")
            verify(!send.isEnabled)

            mouseClick(child(popup.contentItem, "answer_animal_detector_filter"))
            child(popup.contentItem, "reportText").atomInputMultiLine.text = "  a   b "
            verify(send.isEnabled)
            mouseDoubleClickSequence(send)
            verify(store.isReportInProgress)
            tryVerify(() => closed === 1)
            compare(RequestPopupsBench.snackbars.indexOf("send_feedback_success_title") !== -1, true)
            compare(RequestPopupsBench.reportCount(), 1)
            const report = RequestPopupsBench.lastReportDecoded()
            for (const line of ['text: "a b"', "expected: DETECTION_RESULT_ANIMAL", "actual: DETECTION_RESULT_MISSING",
                                "detection_feedback: DETECTION_FEEDBACK_TYPE_NEGATIVE",
                                "video_source_type: VIDEO_SOURCE_TYPE_CLOUD_ARCHIVE"])
                verify(report.indexOf(line) !== -1, line + " in " + report)
        }
    }
}
