import QtQuick
import QtQuick.Layouts
import Lumora.Screens as LumoraScreens
import videowall as Wall

// The camera bar: the header, and by the camera-bar store's state the spaces list, the channel
// list of the opened space or the search. The spaces list lives as long as the bar, so its pages
// and scroll position survive a visit to a space or the search.
LumoraScreens.ScreenItemSidebar {
    id: bar

    required property var camBarStore
    required property var tabStore
    required property real tabsCount
    required property var expandedChannel
    readonly property bool disableCamBarDrag: tabsCount <= 0
    readonly property var channelsStore: camBarStore ? camBarStore.channelsStore : null
    readonly property int cambarState: camBarStore ? camBarStore.cambarState : Wall.cambarState.Spaces
    readonly property string headerState: {
        if (cambarState === Wall.cambarState.Channels && !(channelsStore && channelsStore.showingZombies))
            return "channels"
        if (cambarState === Wall.cambarState.Search)
            return "search"
        if (cambarState === Wall.cambarState.Channels)
            return "zombies"
        return "spaces"
    }
    readonly property bool channelSearchShown: !!channelsStore && (!channelsStore.channelsNotFound || channelsStore.filter !== "")
    property var headerItem: null
    readonly property alias spacesPage: spacesContainer
    readonly property alias page: pageLoader.item

    signal expandCell(var item)

    accessiblePrefix: "cameras_bar"

    header: Component {
        CamBarHeader {
            id: cambarHeader
            objectName: "cambarHeader"

            accessiblePrefix: bar.accessiblePrefix + "_header"
            store: bar.channelsStore
            title: {
                switch (bar.headerState) {
                case "channels":
                    return bar.camBarStore.activeSpaceName
                case "search":
                    return qsTrId("search_location")
                case "zombies":
                    return qsTrId("deleted_plural")
                }
                return qsTrId("spaces_feature_enable")
            }
            hasBackButton: bar.headerState !== "spaces"
            hasFilterButton: bar.headerState === "channels"
            hasSearchField: bar.headerState === "search"
                            || ((bar.headerState === "channels" || bar.headerState === "zombies") && bar.channelSearchShown)
            hasZombiesButton: bar.headerState === "channels" && !!bar.channelsStore && bar.channelsStore.zombiesAvailable
            hasSearchButton: bar.headerState === "spaces"

            Component.onCompleted: bar.headerItem = cambarHeader

            onBackIconClicked: {
                if (bar.headerState === "zombies")
                    bar.channelsStore.toggleZombies()
                else if (bar.headerState !== "spaces")
                    bar.camBarStore.openSpacesList()
            }
            onSearchIconClicked: bar.camBarStore.openSearch()
            onToggleZombiesClicked: bar.camBarStore.channelsStore.toggleZombies()
            // The page's store may change a moment after the state: what is not there takes nothing.
            onSearchInput: input => {
                if (bar.headerState === "search" && bar.camBarStore.searchCambarStore)
                    bar.camBarStore.searchCambarStore.searchPhrase = input
                else if (bar.headerState !== "spaces" && bar.channelsStore)
                    bar.channelsStore.filter = input
            }

            Connections {
                target: bar.camBarStore

                function onCambarStateChanged() {
                    cambarHeader.clearSearchInput()
                }
            }

            Connections {
                target: bar.channelsStore
                ignoreUnknownSignals: true

                function onShowingZombiesChanged() {
                    cambarHeader.clearSearchInput()
                }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: 0

        CamBarSpacesContainer {
            id: spacesContainer
            objectName: "spacesPage"

            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: bar.cambarState === Wall.cambarState.Spaces
            accessiblePrefix: bar.accessiblePrefix + "_spaces_container"
            camBarStore: bar.camBarStore
            disableCamBarDrag: bar.disableCamBarDrag
            store: bar.camBarStore.spacesStore

            onSpaceSelected: spaceId => bar.camBarStore.openSpace(spaceId)
        }

        Loader {
            id: pageLoader
            objectName: "pageLoader"

            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: bar.cambarState !== Wall.cambarState.Spaces
            sourceComponent: {
                switch (bar.cambarState) {
                case Wall.cambarState.Channels:
                    return channelsComponent
                case Wall.cambarState.Search:
                    return searchComponent
                }
                return null
            }
        }
    }

    Component {
        id: channelsComponent

        CamBarChannelsContainer {
            objectName: "channelsPage"
            accessiblePrefix: bar.accessiblePrefix + "_channels_container"
            camBarStore: bar.camBarStore
            disableCamBarDrag: bar.disableCamBarDrag
            expandedChannel: bar.expandedChannel
            spaceName: bar.camBarStore.activeSpaceName
            store: bar.camBarStore.channelsStore
            tabStore: bar.tabStore

            Component.onCompleted: {
                if (store)
                    store.channelsInGrid = Qt.binding(() => bar.tabStore ? bar.tabStore.channelsInGrid : [])
            }
            onExpandCell: item => bar.expandCell(item)
        }
    }

    Component {
        id: searchComponent

        CamBarSearchContainer {
            objectName: "searchPage"
            accessiblePrefix: bar.accessiblePrefix + "_search_container"
            camBarStore: bar.camBarStore
            disableCamBarDrag: bar.disableCamBarDrag
            expandedChannel: bar.expandedChannel
            store: bar.camBarStore.searchCambarStore

            onSpaceSelected: spaceId => bar.camBarStore.openSpace(spaceId)
        }
    }
}
