import QtQuick
import Lumora as Lumora
import Lumora.Bars as LumoraBars
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import Lumora.Screens as LumoraScreens

// The request form: access to the space's settings and to cameras, with the cameras, the extra
// permissions and the durations. Every choice lives in the store.
LumoraScreens.ScreenItemPopupStep {
    id: step

    required property var popup
    required property var store
    // The store turns the index into 1, 2, 4 or 8 hours.
    readonly property var cameraTimeRequestModel: [
        qsTrId("hours_plural", 1),
        qsTrId("hours_plural", 2),
        qsTrId("hours_plural", 4),
        qsTrId("hours_plural", 8)
    ]
    // Index 4 is a permanent grant.
    readonly property var spaceTimeRequestModel: cameraTimeRequestModel.concat([qsTrId("permanent_access")])
    readonly property int allCamerasCount: store.channels && store.channels.sourceModel
                                           ? store.channels.sourceModel.count : 0
    readonly property string camerasSubtitle: {
        if (allCamerasCount === store.selectedCamerasAmount)
            return qsTrId("all_photo")
        return qsTrId("brelts_no_migrate_amount_desktop").replace("{0}", store.selectedCamerasAmount)
                                                         .replace("{1}", allCamerasCount)
    }
    readonly property string permissionsSubtitle: {
        const labels = []
        if (store.accessLive)
            labels.push(qsTrId("badge_live"))
        if (store.accessArchive)
            labels.push(qsTrId("archive_title"))
        if (store.accessArchiveExport)
            labels.push(qsTrId("badge_download"))
        if (store.accessSound)
            labels.push(qsTrId("sound_title"))
        if (store.accessPtz)
            labels.push(qsTrId("badge_ptz"))
        return labels.join(", ")
    }
    // One request per intent: the button waits while a request is on its way.
    readonly property bool canSend: !store.isRequestInProgress
                                    && ((store.accessLive && store.selectedCamerasAmount >= 1)
                                        || (store.accessSpace && !store.roleHasSpacePermanentAccess))

    function openCameras() {
        // The store snapshots the selection here; the camera step restores it when left unsaved.
        store.saveSelectedCameras()
        popup.setChild("qrc:/qt/qml/videowall/popups/access_request/SelectCamerasPopupStep.qml", { context: step })
    }

    function openPermissions() {
        popup.setChild("qrc:/qt/qml/videowall/popups/access_request/PermissionsPopupStep.qml", { context: step })
    }

    accessiblePrefix: "access_popup_step"

    LumoraContainers.ContainerContent {
        width: step.width
        height: step.height
        accessiblePrefix: step.accessiblePrefix + "_content"

        header: Component {
            LumoraContainers.HeaderContainer {
                LumoraBars.NavBarDesktop {
                    objectName: "header"
                    title: qsTrId("access_request_title")
                    rightFirstIcon: ui.icons.Cross.M
                    accessiblePrefix: step.accessiblePrefix + "_header"
                    onRightFirstIconClicked: step.popup.close()
                }
            }
        }

        footer: Component {
            LumoraContainers.FooterContainer {
                LumoraControls.ButtonContained {
                    objectName: "sendButton"
                    width: parent.width
                    text: qsTrId("send_request")
                    isEnabled: step.canSend
                    isLoading: step.store.isRequestInProgress
                    accessiblePrefix: step.accessiblePrefix + "_request_access"
                    onClicked: {
                        if (step.canSend)
                            step.store.sendRequest()
                    }
                }
            }
        }

        LumoraContainers.SectionRounded {
            objectName: "spaceSection"
            width: parent.width
            visible: !step.store.roleHasSpacePermanentAccess

            LumoraRows.SettingsSwitch {
                objectName: "spaceSwitch"
                title: qsTrId("space_settings_access")
                isChecked: step.store.accessSpace
                onSwitchCallback: function () {
                    step.store.accessSpace = !step.store.accessSpace
                }
                accessiblePrefix: step.accessiblePrefix + "_space_settings_switch"
            }

            LumoraRows.SettingsTitleSecondaryPicker {
                objectName: "spacePicker"
                title: qsTrId("access_time")
                model: step.spaceTimeRequestModel
                visible: step.store.accessSpace
                accessiblePrefix: step.accessiblePrefix + "_access_time_picker"
                Component.onCompleted: step.store.spaceAccessDuration = Qt.binding(() => currentIndex)
            }
        }

        LumoraContainers.SectionRounded {
            width: parent.width

            LumoraRows.SettingsSwitch {
                objectName: "liveSwitch"
                title: qsTrId("acces_to_livestream")
                isChecked: step.store.accessLive
                isEnabled: step.store.isAccessLiveToggleEnabled
                onSwitchCallback: function () {
                    step.store.accessLive = !step.store.accessLive
                }
                accessiblePrefix: step.accessiblePrefix + "_access_to_livestream_switch"
            }

            LumoraRows.CommentImportant {
                objectName: "noVideoRightsWarning"
                width: parent.width
                icon: ui.icons.Warning.S
                status: ui.ds4.status.WARNING
                title: qsTrId("role_no_video_permissions")
                subtitle: qsTrId("role_no_video_permissions_descr")
                visible: !step.store.roleHasAccessToLive
            }

            LumoraRows.CommentImportant {
                objectName: "noPrivacyManagerWarning"
                width: parent.width
                icon: ui.icons.Warning.S
                status: ui.ds4.status.WARNING
                title: qsTrId("no_pm_no_video_request")
                subtitle: qsTrId("no_pm_no_video_request_descr")
                visible: !step.store.roleHasSpacePermanentAccess && step.store.isPrivacyManagerAbsent
                         && step.store.roleHasAccessToLive
            }

            LumoraRows.SettingsTitleSecondaryNavigation {
                objectName: "camerasRow"
                width: parent.width
                title: qsTrId("amount_list_cameras")
                subtitle: step.camerasSubtitle
                visible: step.store.accessLive
                accessiblePrefix: step.accessiblePrefix + "_cameras_list"
                onClicked: step.openCameras()
            }

            LumoraRows.SettingsTitleSecondaryNavigation {
                objectName: "permissionsRow"
                width: parent.width
                title: qsTrId("permissions")
                subtitle: step.permissionsSubtitle
                visible: step.store.accessLive
                accessiblePrefix: step.accessiblePrefix + "_cameras_permissions"
                onClicked: step.openPermissions()
            }

            LumoraRows.SettingsTitleSecondaryPicker {
                objectName: "camerasPicker"
                title: qsTrId("access_time")
                model: step.cameraTimeRequestModel
                visible: step.store.accessLive
                accessiblePrefix: step.accessiblePrefix + "_access_time_picker"
                Component.onCompleted: step.store.camerasAccessDuration = Qt.binding(() => currentIndex)
            }
        }
    }
}
