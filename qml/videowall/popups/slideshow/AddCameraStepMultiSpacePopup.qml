import QtQuick
import Lumora as Lumora
import Lumora.Bars as LumoraBars
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import Lumora.Screens as LumoraScreens
import videowall

// The add-camera step of the slideshow editor: the user's layouts and spaces behind a tab bar, the
// frame counter and apply. Every tick changes the editor's frames at once; apply keeps them, back
// and the cross restore the frames of the step's restore point.
LumoraScreens.ScreenItemPopupStep {
    id: step

    required property var context
    property int activeTab: 0
    readonly property var configStore: context ? context.configStore : null
    readonly property int layoutsSelected: configStore ? configStore.layoutsSelected : 0
    readonly property int channelsSelected: configStore ? configStore.channelsSelected : 0

    // One frame from a picked row, with the defaults the editor expects for missing keys.
    function addTab(data) {
        configStore.addTab({
            id: data.id,
            title: data.title,
            type: data.type,
            template: data.template ? data.template : "channel",
            channelsCount: data.channelsCount ? data.channelsCount : 1,
            edgeId: data.edgeId ?? "",
            channelGuid: data.channelGuid ?? "",
            subtitle: data.subtitle ?? ""
        })
    }

    function discardAndGoBack() {
        if (configStore)
            configStore.discardTabChanges()
        goBack()
    }

    function discardAndClose() {
        if (configStore)
            configStore.discardTabChanges()
        context.close()
    }

    function openSpace(spaceId, spaceName) {
        if (configStore)
            configStore.selectSpace(spaceId)
        setChild("qrc:/qt/qml/videowall/popups/slideshow/ChannelSelectMultiSpace.qml",
                 { spaceName: spaceName, spaceId: spaceId, context: step.context })
    }

    accessiblePrefix: "add_camera_popup_step"

    LumoraContainers.Container {
        id: container

        width: step.width
        height: step.height
        accessiblePrefix: step.accessiblePrefix

        header: Component {
            LumoraContainers.HeaderContainer {
                spacing: 0

                LumoraBars.NavBarDesktop {
                    title: qsTrId("add_cameras")
                    leftIcon: ui.icons.Back.M
                    rightFirstIcon: ui.icons.Cross.M
                    accessiblePrefix: step.accessiblePrefix + "_header"
                    onLeftIconClicked: step.discardAndGoBack()
                    onRightFirstIconClicked: step.discardAndClose()
                }

                LumoraControls.Folders {
                    objectName: "tabBar"
                    visible: layoutSection.hasItems
                    model: [{ name: qsTrId("layouts_menu_title") }, { name: qsTrId("channels_menu_title") }]
                    currentIndex: step.activeTab
                    changeCurrentIndexCallback: index => {
                        if (index !== step.activeTab)
                            step.activeTab = index
                    }
                    accessiblePrefix: step.accessiblePrefix + "_folders"
                }
            }
        }

        footer: Component {
            LumoraContainers.FooterContainer {
                LumoraRows.Comment {
                    objectName: "frameCounter"
                    width: parent.width
                    text: (qsTrId("amount_layouts", step.layoutsSelected) + ", "
                           + qsTrId("amount_channels", step.channelsSelected)).trim()
                    accessiblePrefix: step.accessiblePrefix + "_selected_hint"
                }

                LumoraControls.ButtonContained {
                    objectName: "applyButton"
                    width: parent.width
                    text: qsTrId("apply_button")
                    isEnabled: step.layoutsSelected + step.channelsSelected > 0
                    accessiblePrefix: step.accessiblePrefix + "_apply"
                    onClicked: {
                        step.configStore.applyTabs()
                        step.goBack()
                    }
                }
            }
        }

        AddCameraMultiSpaceLayoutSection {
            id: layoutSection

            objectName: "layoutSection"
            width: container.flickable.width
            height: container.flickable.height
            context: step.context
            visible: step.activeTab === 0 && hasItems
            onAddTab: data => step.addTab(data)
        }

        AddCameraMultiSpaceChannelSection {
            objectName: "spaceSection"
            width: container.flickable.width
            height: container.flickable.height
            store: step.configStore
            visible: step.activeTab === 1 || !layoutSection.hasItems
            onSelectSpace: (spaceId, spaceName) => step.openSpace(spaceId, spaceName)
        }
    }
}
