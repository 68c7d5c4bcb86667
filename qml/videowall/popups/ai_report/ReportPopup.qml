import QtQuick
import Lumora as Lumora
import Lumora.Bars as LumoraBars
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import Lumora.Screens as LumoraScreens
import videowall as Wall

// Tells the cloud whether a detection at the archive position was right, or which object a motion
// recording missed. The store sends; the popup closes when the store is done, whatever the outcome.
LumoraScreens.ScreenItemPopupSmall {
    id: popup

    required property var store
    readonly property var answers: [
        { accessiblePrefix: "report_detection_accurate_detection", icon: Lumora.Style.icons.Like.M,
          text: "report_detection_accurate_detection", detectionMissedOnly: false,
          status: ui.ds4.status.POSITIVE, reportType: Wall.ReportType.Positive },
        { accessiblePrefix: "report_detection_incorrect_detection", icon: Lumora.Style.icons.Dislike.M,
          text: "report_detection_incorrect_detection", detectionMissedOnly: false,
          status: ui.ds4.status.ATTENTION, reportType: Wall.ReportType.Negative },
        { accessiblePrefix: "human_detector_filter", icon: Lumora.Style.icons.User.M,
          text: "human_detector_filter", detectionMissedOnly: true,
          status: ui.ds4.status.DEFAULT, reportType: Wall.ReportType.Human },
        { accessiblePrefix: "animal_detector_filter", icon: Lumora.Style.icons.Pet.M,
          text: "animal_detector_filter", detectionMissedOnly: true,
          status: ui.ds4.status.DEFAULT, reportType: Wall.ReportType.Pet },
        { accessiblePrefix: "vehicle_detector_filter", icon: Lumora.Style.icons.Vehicle.M,
          text: "vehicle_detector_filter", detectionMissedOnly: true,
          status: ui.ds4.status.DEFAULT, reportType: Wall.ReportType.Vehicle }
    ]

    accessiblePrefix: "detection_feedback_popup"
    firstStepComponent: reportStep

    Connections {
        target: popup.store

        function onIsReportInProgressChanged() {
            if (!popup.store.isReportInProgress)
                popup.close()
        }
    }

    Component {
        id: reportStep

        LumoraScreens.ScreenItemPopupStep {
            id: step

            readonly property bool isMissed: popup.store.isDetectionMissed

            accessiblePrefix: popup.accessiblePrefix

            LumoraContainers.ContainerContent {
                width: step.width
                height: step.height
                accessiblePrefix: popup.accessiblePrefix

                header: Component {
                    LumoraContainers.HeaderContainer {
                        LumoraBars.NavBarDesktop {
                            objectName: "header"
                            title: qsTrId("report_detection")
                            rightFirstIcon: ui.icons.Cross.M
                            accessiblePrefix: popup.accessiblePrefix + "_header"
                            onRightFirstIconClicked: popup.close()
                        }
                    }
                }

                footer: Component {
                    LumoraContainers.FooterContainer {
                        LumoraControls.ButtonContained {
                            objectName: "sendButton"
                            width: parent.width
                            text: popup.store.isReportInProgress ? "" : qsTrId("send_feedback")
                            isEnabled: popup.store.reportType !== Wall.ReportType.Unknown
                            isLoading: popup.store.isReportInProgress
                            accessiblePrefix: popup.accessiblePrefix + "_footer"
                            onClicked: {
                                if (!popup.store.isReportInProgress)
                                    popup.store.sendReport()
                            }
                        }
                    }
                }

                LumoraContainers.SectionSpace {
                    width: parent.width

                    LumoraRows.HeadingStartSmall {
                        objectName: "reportTitle"
                        width: parent.width
                        text: step.isMissed ? qsTrId("report_motion_title") : qsTrId("report_detection_title")
                        accessiblePrefix: popup.accessiblePrefix + "_report_detection_title"
                    }

                    LumoraRows.BodyStart {
                        objectName: "reportTime"
                        width: parent.width
                        status: ui.ds4.status.SECONDARY
                        text: qsTrId("report_detection_time_desk").replace("{0}", popup.store.reportDateSting)
                        accessiblePrefix: popup.accessiblePrefix + "_activity_date_time"
                    }

                    LumoraRows.BodyStart {
                        objectName: "actualActivity"
                        width: parent.width
                        status: ui.ds4.status.SECONDARY
                        visible: !step.isMissed
                        text: visible ? qsTrId("report_detection_object_desk")
                                            .replace("{0}", qsTrId(popup.store.getActivityType())) : ""
                        accessiblePrefix: popup.accessiblePrefix + "_actual_activity"
                    }
                }

                LumoraContainers.SectionRounded {
                    width: parent.width
                    header: Component {
                        LumoraRows.TitleLeftAlign {
                            title: step.isMissed ? qsTrId("report_motion_feedback")
                                                 : qsTrId("report_detection_feedback")
                            accessiblePrefix: popup.accessiblePrefix + "_motion_feedback"
                        }
                    }

                    Repeater {
                        model: popup.answers

                        LumoraRows.SettingsSingleSelection {
                            required property var modelData

                            objectName: "answer_" + modelData.accessiblePrefix
                            width: parent.width
                            visible: modelData.detectionMissedOnly === step.isMissed
                            icon: modelData.icon
                            status: modelData.status
                            title: qsTrId(modelData.text)
                            isSelected: popup.store.reportType === modelData.reportType
                            accessiblePrefix: popup.accessiblePrefix + "_" + modelData.accessiblePrefix
                            onClicked: popup.store.setReportType(modelData.reportType)
                        }
                    }
                }

                LumoraContainers.SectionRounded {
                    width: parent.width

                    LumoraControls.InputMultiLine {
                        id: textInput

                        objectName: "reportText"
                        width: parent.width
                        labelText: qsTrId("report_detection_feedback_add")
                        atomInputMultiLine.placeholderText: qsTrId("report_detection_feedback_add_hint")
                        atomInputMultiLine.required: false
                        atomInputMultiLine.maximumLength: 1000
                        accessiblePrefix: popup.accessiblePrefix + "_additional_information"
                        Component.onCompleted: popup.store.reportText = Qt.binding(() => textInput.atomInputMultiLine.text)
                    }
                }

                LumoraContainers.SectionRegular {
                    width: parent.width

                    LumoraRows.Comment {
                        objectName: "disclaimerLink"
                        width: parent.width
                        text: qsTrId("legal_descr_desk")
                        linkText: qsTrId("legal_disclaimer")
                        linkHref: "#"
                        linkClickedCallback: function (link) {
                            popup.setChild("qrc:/qt/qml/videowall/popups/ai_report/ReportDisclaimer.qml",
                                           { store: popup.store, popup: popup })
                        }
                        accessiblePrefix: popup.accessiblePrefix + "_legal_disclaimer"
                    }
                }
            }
        }
    }
}
