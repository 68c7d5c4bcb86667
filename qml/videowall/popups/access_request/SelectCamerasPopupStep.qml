import QtQuick
import Lumora as Lumora
import Lumora.Bars as LumoraBars
import Lumora.Components.Devices as LumoraDevices
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import Lumora.Screens as LumoraScreens

// The cameras to ask for, by room. A transaction over the store's selection: the form snapshots it
// before opening this step, Save keeps the new one, and leaving restores the snapshot if it was not
// saved and clears the search.
LumoraScreens.ScreenItemPopupStep {
    id: step

    required property var context
    readonly property var store: context.store

    accessiblePrefix: context.accessiblePrefix + "_select_cameras"

    Component.onDestruction: {
        // The store may already be gone when the whole popup closes.
        if (store)
            store.discardRecentlySelectedCameras()
    }

    LumoraContainers.ContainerContentWithRoundedSections {
        id: container

        width: step.width
        height: step.height
        accessiblePrefix: step.accessiblePrefix

        header: Component {
            LumoraContainers.HeaderContainer {
                spacing: 0

                LumoraBars.NavBarDesktop {
                    objectName: "header"
                    title: qsTrId("amount_list_cameras")
                    leftIcon: ui.icons.Back.M
                    rightFirstIcon: ui.icons.Cross.M
                    accessiblePrefix: step.accessiblePrefix + "_header"
                    onLeftIconClicked: step.goBack()
                    onRightFirstIconClicked: step.context.popup.close()
                }

                LumoraControls.InputSearch {
                    id: search

                    objectName: "cameraSearch"
                    width: parent.width
                    height: search.atomInput.height + 32
                    atomInput.placeholderTextValue: qsTrId("search_camera_name")
                    outsideClickListener: typeof window !== "undefined" ? window : null
                    accessiblePrefix: step.accessiblePrefix + "_input_search"
                    onInputFinished: step.store.filter = search.atomInput.text
                }
            }
        }

        footer: Component {
            LumoraContainers.FooterContainer {
                LumoraControls.ButtonContained {
                    objectName: "saveButton"
                    width: parent.width
                    text: qsTrId("save")
                    isEnabled: step.store.areSelectedCamerasDifferent && step.store.selectedCamerasAmount >= 1
                    accessiblePrefix: step.accessiblePrefix + "_save"
                    onClicked: {
                        step.store.saveSelectedCameras()
                        step.goBack()
                    }
                }
            }
        }

        list.model: step.store.channels
        list.section.property: "roomName"
        list.section.criteria: ViewSection.FullString
        sectionHeader: Component {
            Column {
                id: sectionHead

                property string section: ""
                readonly property bool allSelected: step.store.fullySelectedSections.indexOf(section) !== -1

                width: container.list.width

                Item {
                    width: 1
                    height: 24
                }

                LumoraRows.TitleLeftAlignButton {
                    objectName: "roomHeader_" + sectionHead.section
                    width: parent.width
                    text: sectionHead.section
                    topLeftRadius: 8
                    topRightRadius: 8
                    buttonText: sectionHead.allSelected ? qsTrId("uncheck_all") : qsTrId("check_all")
                    accessiblePrefix: step.accessiblePrefix + "_room_" + sectionHead.section
                    onButtonClicked: step.store.sectionCamerasSelection(sectionHead.section, !sectionHead.allSelected)
                }
            }
        }
        list.delegate: LumoraContainers.SectionRoundedDelegate {
            id: row

            required property var model
            required property int index
            property var preview: null
            property string previewUrl: ""
            readonly property url deviceImage: Lumora.Style.getDeviceImage(model.edgeType ?? "", model.edgeColor ?? "")

            function applyPreview(url) {
                previewUrl = url ? String(url) : ""
            }

            width: container.list.width
            isLast: ListView.nextSection !== ListView.section || index === container.list.count - 1

            Component.onCompleted: {
                preview = step.store.subscribeToPreview(model.edgeId ?? "", model.channelGuid ?? "")
                if (preview)
                    applyPreview(preview.url())
            }
            // The preview belongs to this row: ended with it, so that its updates stop and closed
            // rows do not hold live subscriptions until the next garbage collection.
            Component.onDestruction: {
                const held = preview
                preview = null
                if (held)
                    held.destroy()
            }

            Connections {
                target: row.preview

                function onUpdated(url) {
                    row.applyPreview(url)
                }
            }

            LumoraDevices.DeviceSelectionMulti {
                objectName: "cameraRow_" + row.index
                width: parent.width
                title: row.model.channelName ?? ""
                subtitle: row.model.roomName ?? ""
                isChecked: row.model.isCameraSelected === true
                defaultImage: row.deviceImage
                image.radius: 8
                image.source: row.previewUrl !== "" && row.model.hasAccessToLive === true ? row.previewUrl
                                                                                           : row.deviceImage
                accessiblePrefix: step.accessiblePrefix + "_" + (row.model.channelName ?? "") + "_" + row.index
                onClicked: step.store.selectCamera(row.index)
            }
        }
    }
}
