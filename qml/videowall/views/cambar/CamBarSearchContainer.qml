import QtQuick
import QtQuick.Layouts
import Lumora as Lumora
import Lumora.Screens as LumoraScreens
import videowall as Wall

// The search page of the camera bar: the spaces found, a spinner while the typed phrase has not
// reached the results yet, or the not-found panel.
LumoraScreens.ScreenItem {
    id: page

    required property var camBarStore
    required property bool disableCamBarDrag
    // Accepted for the creator's sake; the page does not use it.
    required property var expandedChannel
    required property var store
    property string searchPhrase: ""
    readonly property alias content: containerLoader.item

    signal spaceSelected(var spaceId, var spaceName)

    accessiblePrefix: "cambar_search_container"
    round: false

    onSearchPhraseChanged: {
        if (store)
            store.searchPhrase = searchPhrase
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: 0

        Loader {
            id: containerLoader
            objectName: "searchContent"

            readonly property bool isSpacesTab: !!page.store && page.store.searchCambarState === Wall.searchCambarState.Spaces

            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: {
                if (isSpacesTab && page.store.spacesStore && page.store.spacesStore.size > 0)
                    return resultsComponent
                if (page.store && isSpacesTab && page.store.spacesStore
                        && (page.store.spacesStore.isLoading || page.store.searchPhrase !== page.store.spacesStore.searchPhrase))
                    return loadingComponent
                return notFoundComponent
            }
        }
    }

    Component {
        id: resultsComponent

        CamBarSpacesContainer {
            objectName: "searchResults"
            accessiblePrefix: page.accessiblePrefix + "_search_spaces_container"
            camBarStore: page.camBarStore
            disableCamBarDrag: page.disableCamBarDrag
            store: page.store.spacesStore

            onSpaceSelected: spaceId => page.spaceSelected(spaceId, undefined)
        }
    }

    Component {
        id: notFoundComponent

        Wall.NotFoundPanel {
            objectName: "searchNotFound"

            readonly property var texts: {
                if (!page.store)
                    return { title: "", description: "", icon: "" }
                if (page.store.searchPhrase !== "")
                    return { title: qsTrId("no_results_found"), description: qsTrId("no_space_camera_found_videowall"),
                             icon: Lumora.Style.illustrations.ChannelNotFound.XL }
                if (page.store.searchCambarState === Wall.searchCambarState.Spaces)
                    return { title: qsTrId("search_for_spaces"), description: qsTrId("search_for_spaces_descr"),
                             icon: Lumora.Style.illustrations.Search.XL }
                return { title: qsTrId("search_for_cameras"), description: qsTrId("search_for_cameras_descr"),
                         icon: Lumora.Style.illustrations.Search.XL }
            }

            accessiblePrefix: page.accessiblePrefix + "_not_found_panel"
            visible: !!page.store
            title: texts.title
            description: texts.description
            iconSource: texts.icon
        }
    }

    Component {
        id: loadingComponent

        Rectangle {
            objectName: "searchLoading"
            color: ui.ds4.bg.base

            Lumora.Spinner {
                anchors.centerIn: parent
                size: ui.ds4.spinnerSize.L
            }
        }
    }
}
