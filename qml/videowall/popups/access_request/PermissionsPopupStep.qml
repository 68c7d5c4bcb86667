import QtQuick
import Lumora.Bars as LumoraBars
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import Lumora.Screens as LumoraScreens

// The extra camera permissions. Clicks change the store at once; leaving without Save writes back
// the values the step found.
LumoraScreens.ScreenItemPopupStep {
    id: step

    required property var context
    readonly property var store: context.store
    property bool permissionsSaved: false

    accessiblePrefix: context.accessiblePrefix + "_select_permissions"

    Component.onDestruction: {
        // The store may already be gone when the whole popup closes.
        if (permissionsSaved || !store)
            return
        const initial = changes.initialValues
        // Archive before export: the store clears export whenever archive goes off.
        store.accessArchive = initial[0]
        store.accessSound = initial[1]
        store.accessPtz = initial[2]
        store.accessArchiveExport = initial[3]
    }

    LumoraScreens.ChangesChecker {
        id: changes

        listeningValues: [step.store.accessArchive, step.store.accessSound, step.store.accessPtz,
                          step.store.accessArchiveExport]
    }

    LumoraContainers.ContainerContent {
        width: step.width
        height: step.height
        accessiblePrefix: step.accessiblePrefix

        header: Component {
            LumoraContainers.HeaderContainer {
                LumoraBars.NavBarDesktop {
                    objectName: "header"
                    title: qsTrId("permissions")
                    leftIcon: ui.icons.Back.M
                    rightFirstIcon: ui.icons.Cross.M
                    accessiblePrefix: step.accessiblePrefix + "_header"
                    onLeftIconClicked: step.goBack()
                    onRightFirstIconClicked: step.context.popup.close()
                }
            }
        }

        footer: Component {
            LumoraContainers.FooterContainer {
                LumoraControls.ButtonContained {
                    objectName: "saveButton"
                    width: parent.width
                    text: qsTrId("save")
                    isEnabled: changes.hasChanges
                    accessiblePrefix: step.accessiblePrefix + "_save"
                    onClicked: {
                        step.permissionsSaved = true
                        step.goBack()
                    }
                }
            }
        }

        LumoraContainers.SectionSpace {
            width: parent.width

            LumoraRows.BodyStart {
                width: parent.width
                status: ui.ds4.status.NOT_IMPORTANT
                text: qsTrId("request_permissions_camera_features")
                accessiblePrefix: step.accessiblePrefix + "_features_descr"
            }
        }

        LumoraContainers.SectionRounded {
            width: parent.width

            LumoraRows.InfoTitlePrimary {
                width: parent.width
                title: qsTrId("view_camera_access_right")
                subtitle: qsTrId("required_by_default")
                accessiblePrefix: step.accessiblePrefix + "_camera_access_right"
            }
        }

        LumoraContainers.SectionRounded {
            objectName: "additionalSection"
            width: parent.width
            visible: archiveRow.visible || exportRow.visible || soundRow.visible || ptzRow.visible
            header: Component {
                LumoraRows.TitleLeftAlign {
                    title: qsTrId("additional_permissions")
                    accessiblePrefix: step.accessiblePrefix + "_additional_permissions"
                }
            }

            LumoraRows.SettingsMultiSelection {
                id: archiveRow

                objectName: "archiveRow"
                width: parent.width
                title: qsTrId("permission_archive")
                isChecked: step.store.accessArchive
                visible: step.store.roleHasAccessToArchive
                accessiblePrefix: step.accessiblePrefix + "_archive"
                onClicked: step.store.accessArchive = !step.store.accessArchive
            }

            LumoraRows.SettingsMultiSelection {
                id: exportRow

                objectName: "exportRow"
                width: parent.width
                title: qsTrId("export_video_archive_permission")
                isChecked: step.store.accessArchiveExport
                visible: step.store.roleHasAccessToArchive && step.store.roleHasAccessToArchiveExport
                         && step.store.accessArchive
                accessiblePrefix: step.accessiblePrefix + "_archive_export"
                onClicked: step.store.accessArchiveExport = !step.store.accessArchiveExport
            }

            LumoraRows.SettingsMultiSelection {
                id: soundRow

                objectName: "soundRow"
                width: parent.width
                title: qsTrId("permission_sound")
                isChecked: step.store.accessSound
                visible: step.store.roleHasAccessToSound
                accessiblePrefix: step.accessiblePrefix + "_sound"
                onClicked: step.store.accessSound = !step.store.accessSound
            }

            LumoraRows.SettingsMultiSelection {
                id: ptzRow

                objectName: "ptzRow"
                width: parent.width
                title: qsTrId("permission_ptz")
                isChecked: step.store.accessPtz
                visible: step.store.roleHasAccessToPtz
                accessiblePrefix: step.accessiblePrefix + "_ptz"
                onClicked: step.store.accessPtz = !step.store.accessPtz
            }
        }
    }
}
