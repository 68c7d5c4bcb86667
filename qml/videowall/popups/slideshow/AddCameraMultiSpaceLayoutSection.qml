import QtQuick
import QtQuick.Layouts
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import Lumora.Screens as LumoraScreens
import videowall

// The user's layouts with a search field, each with a tick box; a tick adds or removes the layout
// as a frame of the slideshow being edited.
LumoraScreens.ScreenItem {
    id: section

    // The creation popup; the section reports nothing to it on completion or destruction.
    property var context: null
    readonly property var configStore: context ? context.configStore : null
    readonly property var layouts: configStore ? configStore.layoutsToSelect : []
    readonly property string layoutsFilter: configStore ? configStore.layoutsFilter : ""
    readonly property bool hasItems: layouts.length > 0 || layoutsFilter !== ""

    signal addTab(var data)

    round: false

    header: Component {
        LumoraScreens.HeaderScreenItem {
            height: 56

            Rectangle {
                width: parent.width
                height: 1
                color: Lumora.Style.ds4.bg.high
            }

            LumoraControls.InputSearch {
                objectName: "layoutSearch"
                width: parent.width
                height: 56
                visible: section.hasItems
                atomInput.placeholderTextValue: qsTrId("only_name_search")
                atomInput.text: section.layoutsFilter
                outsideClickListener: typeof window !== "undefined" ? window : null
                onInputFinished: {
                    if (section.configStore)
                        section.configStore.setLayoutsFilter(atomInput.text)
                }
            }
        }
    }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        LumoraContainers.Container {
            id: layoutsContainer

            anchors.fill: parent
            accessiblePrefix: "layouts_container"
            containerType: ui.ds4.container.collapseCards
            visible: list.count > 0
            list.model: section.layouts
            list.spacing: 1
            list.header: Item { height: 24; width: 1 }
            list.footer: Item { height: 24; width: 1 }
            list.delegate: Item {
                id: layoutRow

                required property var modelData
                required property int index
                property bool isTicked: modelData.isChecked === true

                width: layoutsContainer.list.width
                height: 54

                LumoraRows.SettingsMultiSelection {
                    objectName: "layoutRow_" + layoutRow.modelData.id
                    x: 16
                    width: section.width - 48
                    height: parent.height
                    icon: section.context ? section.context.iconByTemplate(layoutRow.modelData.template) : ""
                    isChecked: layoutRow.isTicked
                    title: layoutRow.modelData.title ?? ""
                    topLeftRadius: layoutRow.index === 0 ? 12 : 0
                    topRightRadius: layoutRow.index === 0 ? 12 : 0
                    bottomLeftRadius: layoutRow.index === section.layouts.length - 1 ? 12 : 0
                    bottomRightRadius: layoutRow.index === section.layouts.length - 1 ? 12 : 0
                    accessiblePrefix: "_section_" + title
                    // The row's own tick flips at once; the frames follow through the editor.
                    onClicked: {
                        layoutRow.isTicked = !layoutRow.isTicked
                        if (layoutRow.isTicked)
                            section.addTab(layoutRow.modelData)
                        else
                            section.configStore.removeTab(layoutRow.modelData.id)
                    }
                }
            }
        }

        NotFoundPanel {
            objectName: "layoutsNotFound"
            anchors.fill: parent
            title: qsTrId("no_results_found")
            description: qsTrId("no_results_by_name_channel_space")
            iconSource: Lumora.Style.illustrations.NotFound.XL
            visible: section.layouts.length === 0 && section.layoutsFilter !== ""
        }
    }
}
