import QtQuick
import QtQuick.Layouts
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Bars as LumoraBars
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Screens as LumoraScreens
import videowall as Wall

// The automation side panel of a player cell: one tile per device row of the automation store,
// each loaded from the view the row names, with the row's device store.
LumoraScreens.ScreenItemSidebar {
    id: automationControlBar

    required property var store

    signal closeRequested

    function toDs4DeviceState(deviceState) {
        switch (deviceState) {
        case Wall.DeviceState.State.Offline:
            return ui.ds4.deviceState.OFFLINE
        case Wall.DeviceState.State.Updating:
            return ui.ds4.deviceState.UPDATING
        }
        return ui.ds4.deviceState.DEFAULT
    }

    accessiblePrefix: "automation_control_bar"
    round: false
    state: store && store.isLoading ? "loading" : ""
    states: State {
        name: "loading"
        PropertyChanges { loadingContainer.visible: true }
        PropertyChanges { devicesContainer.visible: false }
    }

    header: Component {
        LumoraScreens.HeaderScreenItem {
            height: navBar.height

            LumoraBars.NavBarDesktop {
                id: navBar
                objectName: "navBar"

                width: parent ? parent.width : 0
                height: 56
                accessiblePrefix: automationControlBar.accessiblePrefix + "_nav_bar"
                title: "Automation Control"
                rightFirstIcon: Lumora.Style.icons.Cross.S
                onRightFirstIconClicked: automationControlBar.closeRequested()
            }
        }
    }

    LumoraContainers.ContainerContent {
        id: loadingContainer
        objectName: "loadingContainer"

        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: false
        containerType: ui.ds4.container.imagePreview
        accessiblePrefix: automationControlBar.accessiblePrefix + "_loading_presets"

        LumoraContainers.SectionSpace {
            LumoraAtoms.PlugSpinnerLarge {
                isEnabled: false
                accessiblePrefix: loadingContainer.accessiblePrefix + "_plug_image"
            }

            LumoraRows.HeadingCenterSmall {
                text: qsTrId("loading")
                accessiblePrefix: loadingContainer.accessiblePrefix + "_heading_center_small"
            }
        }
    }

    LumoraContainers.ContainerNoPadding {
        id: devicesContainer
        objectName: "devicesContainer"

        Layout.fillWidth: true
        Layout.fillHeight: true
        accessiblePrefix: automationControlBar.accessiblePrefix + "_devices_content"

        Flow {
            id: devicesFlow

            readonly property int paddingValue: 12

            width: devicesContainer.width
            padding: paddingValue
            spacing: paddingValue

            move: Transition {
                NumberAnimation { properties: "x,y"; duration: 200; easing.type: Easing.OutQuad }
            }

            Repeater {
                model: automationControlBar.store ? automationControlBar.store.model : null

                delegate: Loader {
                    id: deviceLoader

                    required property var model

                    function updateSource() {
                        if (!model.viewPath)
                            return
                        setSource(model.viewPath, {
                            store: model.store,
                            toDs4DeviceState: automationControlBar.toDs4DeviceState,
                            accessiblePrefix: devicesContainer.accessiblePrefix + "_" + model.id
                        })
                    }

                    Component.onCompleted: updateSource()
                    onModelChanged: updateSource()
                }
            }
        }
    }
}
