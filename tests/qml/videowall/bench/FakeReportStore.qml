import QtQuick
import videowall as Wall

// A report store as the report popup sees it: plain values and a log of the operations. A send stays
// in progress until the test ends it.
QtObject {
    property string reportDateSting: ""
    property bool isDetectionMissed: false
    property string activityType: ""
    property int reportType: Wall.ReportType.Unknown
    property string reportText: ""
    property bool isReportInProgress: false
    property bool isWlBuild: false
    readonly property CallLog log: CallLog {}

    function getActivityType() { return activityType }
    function setReportType(type) {
        log.record("setReportType", [type])
        reportType = type
    }
    function sendReport() {
        log.record("sendReport")
        isReportInProgress = true
    }
    function copyTextToClipboard(text) { log.record("copyTextToClipboard", [text]) }
}
