import QtQuick
import QtQuick.Layouts
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import Lumora.Screens as LumoraScreens
import videowall

// The user's spaces, searchable and loaded page by page; each row counts the space's channel frames,
// and a click asks to open that space's channels.
LumoraScreens.ScreenItem {
    id: section

    property var store: null
    readonly property var spacesStore: store ? store.spacesStore : null
    readonly property var spaces: spacesStore ? spacesStore.spacesModel : null
    readonly property bool isLoading: spacesStore ? spacesStore.isLoading : false
    readonly property int rowCount: spacesContainer.list.count

    signal selectSpace(var spaceId, var spaceName)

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
                objectName: "spaceSearch"
                width: parent.width
                height: 56
                atomInput.placeholderTextValue: qsTrId("only_name_search")
                atomInput.text: section.store ? section.store.spacesFilter : ""
                outsideClickListener: typeof window !== "undefined" ? window : null
                onInputFinished: {
                    if (section.store)
                        section.store.setSpacesFilter(atomInput.text)
                }
            }
        }
    }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        LumoraContainers.Container {
            id: spacesContainer

            objectName: "spacesContainer"
            anchors.fill: parent
            accessiblePrefix: "cameras_channels_container"
            containerType: ui.ds4.container.collapseCards
            visible: list.count > 0
            list.model: section.spaces
            list.spacing: 1
            list.header: Item { height: 24; width: 1 }
            list.footer: Item { height: 24; width: 1 }
            list.delegate: Item {
                id: spaceRow

                required property var model
                required property int index
                readonly property string spaceId: model.spaceId ?? ""
                property int selected: section.store ? section.store.channelsInSpace(spaceId) : 0

                width: spacesContainer.list.width
                height: 64

                Component.onCompleted: {
                    if (section.spacesStore)
                        section.spacesStore.lastCreatedItem(index)
                }

                Connections {
                    target: section.store

                    function onChannelsInSpaceChanged(changedSpaceId) {
                        if (changedSpaceId === spaceRow.spaceId)
                            spaceRow.selected = section.store.channelsInSpace(spaceRow.spaceId)
                    }
                }

                LumoraRows.CamBarSpaceItem {
                    objectName: "spaceRow_" + spaceRow.spaceId
                    x: 16
                    width: section.width - 48
                    height: parent.height
                    image: spaceRow.model.iconSource ?? ""
                    title: spaceRow.model.spaceName ?? ""
                    subtitle: spaceRow.selected === 0 ? "" : qsTrId("amount_channels_selected", spaceRow.selected)
                    topLeftRadius: spaceRow.index === 0 ? 12 : 0
                    topRightRadius: spaceRow.index === 0 ? 12 : 0
                    bottomLeftRadius: spaceRow.index === spacesContainer.list.count - 1 ? 12 : 0
                    bottomRightRadius: spaceRow.index === spacesContainer.list.count - 1 ? 12 : 0
                    accessiblePrefix: "space_bar_item_" + spaceRow.spaceId

                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton
                        hoverEnabled: true
                        onClicked: section.selectSpace(spaceRow.spaceId, parent.title)
                    }
                }
            }
        }

        // Rows dropped before the view's start leave the list's origin below its top; a row added
        // then is brought to the top of the list, once the list has laid it out.
        Connections {
            target: spacesContainer.list.model
            ignoreUnknownSignals: true

            function onRowsInserted(parent, first) {
                if (spacesContainer.list.originY > 0)
                    Qt.callLater(spacesContainer.list.positionViewAtIndex, first, ListView.Beginning)
            }
        }

        Rectangle {
            objectName: "spacesSpinner"
            anchors.fill: parent
            color: Lumora.Style.ds4.bg.base
            visible: section.rowCount === 0 && section.isLoading

            Lumora.Spinner {
                anchors.centerIn: parent
                size: ui.ds4.spinnerSize.L
            }
        }

        NotFoundPanel {
            objectName: "spacesNotFound"
            anchors.fill: parent
            title: qsTrId("no_results_found")
            description: qsTrId("no_results_by_name_channel_space")
            iconSource: Lumora.Style.illustrations.NotFound.XL
            visible: section.rowCount === 0 && section.store !== null && section.store.spacesFilter !== ""
                     && !section.isLoading
        }
    }
}
