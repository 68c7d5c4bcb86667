import QtQuick
import QtQuick.Layouts
import Lumora as Lumora
import Lumora.Bars as LumoraBars
import Lumora.Components.Devices as LumoraDevices
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import Lumora.Screens as LumoraScreens
import videowall

// The channels of one space in sections, each with a tick and a preview, each section with a
// select-all button. Ticks change the editor's frames at once; back restores the frames of the
// moment the space was chosen.
LumoraScreens.ScreenItemPopupStep {
    id: step

    required property var context
    required property var spaceId
    required property var spaceName
    readonly property var configStore: context ? context.configStore : null
    readonly property var channels: configStore ? configStore.channelsToSelect : null
    readonly property int channelCount: channelsContainer.list.count
    readonly property string channelsFilter: configStore ? configStore.channelsFilter : ""
    readonly property bool hasChannels: channelCount > 0 || channelsFilter !== ""
    readonly property bool isSpinnerShown: configStore !== null && configStore.channelsLoaded === 0 && !hasChannels

    accessiblePrefix: "channel_select_step"

    LumoraContainers.Container {
        id: container

        width: step.width
        height: step.height
        accessiblePrefix: step.accessiblePrefix

        header: Component {
            LumoraContainers.HeaderContainer {
                LumoraBars.NavBarDesktop {
                    title: String(step.spaceName)
                    leftIcon: ui.icons.Back.M
                    rightFirstIcon: ui.icons.Cross.M
                    accessiblePrefix: step.accessiblePrefix + "_header"
                    onLeftIconClicked: {
                        if (step.configStore)
                            step.configStore.discardChannelsChanges()
                        step.goBack()
                    }
                    onRightFirstIconClicked: step.context.close()
                }

                LumoraControls.InputSearch {
                    objectName: "channelSearch"
                    width: parent.width
                    height: 56
                    visible: step.hasChannels
                    atomInput.placeholderTextValue: qsTrId("only_name_search")
                    outsideClickListener: typeof window !== "undefined" ? window : null
                    onInputFinished: {
                        if (step.configStore)
                            step.configStore.setChannelsFilter(atomInput.text)
                    }
                }
            }
        }

        footer: Component {
            LumoraContainers.FooterContainer {
                LumoraRows.Comment {
                    objectName: "channelCounter"
                    width: parent.width
                    text: qsTrId("amount_channels_selected",
                                 step.configStore ? step.configStore.activeSpaceChannelsSelected : 0)
                    accessiblePrefix: step.accessiblePrefix + "_selected_hint"
                }

                LumoraControls.ButtonContained {
                    objectName: "applyButton"
                    width: parent.width
                    text: qsTrId("apply_button")
                    accessiblePrefix: step.accessiblePrefix + "_apply"
                    onClicked: step.goBack()
                }
            }
        }

        Item {
            width: container.flickable.width
            height: container.flickable.height

            LumoraScreens.ScreenItem {
                anchors.fill: parent
                round: false
                visible: step.channelCount > 0

                LumoraContainers.Container {
                    id: channelsContainer

                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    containerType: ui.ds4.container.contentUpper
                    list.model: step.channels
                    list.spacing: 1
                    list.section.property: "groupName"
                    list.section.criteria: ViewSection.FullString
                    sectionHeader: Component {
                        Column {
                            id: sectionHead

                            property string section: ""
                            property bool isFullyChecked: step.configStore
                                                          ? step.configStore.isSectionFullyChecked(section) : false

                            width: 452

                            Connections {
                                target: step.configStore

                                function onSectionSelectionChanged(sectionName) {
                                    if (sectionName === sectionHead.section)
                                        sectionHead.isFullyChecked = step.configStore.isSectionFullyChecked(sectionName)
                                }
                            }

                            Item {
                                width: 1
                                height: 24
                            }

                            LumoraRows.TitleLeftAlignButton {
                                objectName: "sectionHeader_" + sectionHead.section
                                width: parent.width
                                text: sectionHead.section
                                topLeftRadius: 8
                                topRightRadius: 8
                                buttonText: sectionHead.isFullyChecked ? qsTrId("uncheck_all") : qsTrId("check_all")
                                accessiblePrefix: "channel_select_multi_space_section_" + sectionHead.section
                                onButtonClicked: step.configStore.toggleSectionSelection(sectionHead.section,
                                                                                        step.spaceId)
                            }
                        }
                    }
                    list.delegate: LumoraDevices.DeviceSelectionMulti {
                        id: channelRow

                        required property var model
                        required property int index
                        readonly property bool isLastOfSection: ListView.nextSection !== ListView.section
                                                                || index === channelsContainer.list.count - 1
                        property var preview: null
                        property string previewUrl: ""

                        // The live preview when there is one and the user may watch live, else the
                        // picture of the device's kind.
                        function applyPreview(url) {
                            previewUrl = url ? String(url) : ""
                        }

                        objectName: "channelRow_" + (model.channelGuid ?? "")
                        width: channelsContainer.list.width
                        title: model.title ?? ""
                        subtitle: model.roomName ?? ""
                        isChecked: model.isChecked === true
                        bottomLeftRadius: isLastOfSection ? 8 : 0
                        bottomRightRadius: isLastOfSection ? 8 : 0
                        image.source: {
                            if (!preview)
                                return ""
                            if (previewUrl !== "" && model.hasAccessToLive === true)
                                return previewUrl
                            return Lumora.Style.getDeviceImage(model.edgeType ? model.edgeType : "camera",
                                                               model.edgeColor ? model.edgeColor : "black")
                        }
                        accessiblePrefix: "channel_select_multi_space_channel_selection_multi_" + (model.title ?? "")

                        Component.onCompleted: {
                            if (!model.edgeId || !model.channelGuid || !model.spaceId || !step.configStore)
                                return
                            preview = step.configStore.subscribeToPreview(model.edgeId, model.channelGuid,
                                                                          model.spaceId)
                            if (preview)
                                applyPreview(preview.url())
                        }
                        // The preview belongs to this row: ended with it, so that its updates stop
                        // and closed rows do not hold live subscriptions until the next garbage collection.
                        Component.onDestruction: {
                            const held = preview
                            preview = null
                            if (held)
                                held.destroy()
                        }
                        onClicked: step.configStore.toggleChannelSelection(model.id, step.spaceId)

                        Connections {
                            target: channelRow.preview

                            function onUpdated(url) {
                                channelRow.applyPreview(url)
                            }
                        }
                    }
                }
            }

            Rectangle {
                objectName: "channelsSpinner"
                anchors.fill: parent
                color: Lumora.Style.ds4.bg.base
                visible: step.isSpinnerShown

                Lumora.Spinner {
                    anchors.centerIn: parent
                    size: ui.ds4.spinnerSize.L
                }
            }

            NotFoundPanel {
                objectName: "channelsNotFound"
                anchors.fill: parent
                visible: !step.isSpinnerShown && step.channelCount === 0
                title: step.channelsFilter !== "" ? qsTrId("no_results_found") : qsTrId("no_cameras_space")
                description: step.channelsFilter !== "" ? qsTrId("no_results_by_name_channel_space")
                                                        : qsTrId("no_cameras_space_for_video_wall")
                iconSource: Lumora.Style.illustrations.NotFound.XL
            }
        }
    }
}
