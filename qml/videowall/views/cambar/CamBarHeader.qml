import QtQuick
import Lumora as Lumora
import Lumora.Bars as LumoraBars
import Lumora.Components.Rows as LumoraRows
import Lumora.Controls as LumoraControls
import Lumora.Modals as LumoraModals
import Lumora.Screens as LumoraScreens
import videowall as Wall

// The camera bar's header: the navigation bar with back, search, deleted-cameras and grouping
// icons, the grouping menu, the search field and the old-style grouping picker. It reports clicks
// and typing; its user decides what they do.
LumoraScreens.HeaderScreenItem {
    id: header

    property string accessiblePrefix: ""
    property bool hasBackButton: false
    property bool hasFilterButton: false
    property bool hasOldStyleGrouping: false
    property bool hasSearchButton: false
    property bool hasSearchField: false
    property bool hasZombiesButton: false
    property string placeholderText: qsTrId("access_code_main_search")
    property var store: null
    required property var title
    readonly property var groupingModes: store ? store.availableGroupingModes : []
    readonly property var groupingTexts: groupingModes.map(mode => groupingText(mode))

    signal backIconClicked
    signal searchIconClicked
    signal toggleZombiesClicked
    signal searchInput(string input)

    function groupingText(mode) {
        switch (mode) {
        case Wall.groupingMode.Rooms:
            return qsTrId("sorting_by_room")
        case Wall.groupingMode.Nvr:
            return qsTrId("sorting_by_NVR")
        case Wall.groupingMode.Groups:
            return qsTrId("sorting_by_group")
        }
        console.error("Unknown grouping mode: " + mode)
        return ""
    }

    function clearSearchInput() {
        cameraSearch.atomInput.text = ""
        searchInput(cameraSearch.atomInput.text)
    }

    function pickerIndex() {
        return store ? groupingModes.indexOf(store.groupingMode) : -1
    }

    spacing: 0
    width: parent ? parent.width : 0

    Accessible.name: accessiblePrefix
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    LumoraBars.NavBarDesktop {
        id: navBar
        objectName: "navBar"

        width: header.width
        height: 56
        accessiblePrefix: header.accessiblePrefix
        title: header.title
        leftIcon: header.hasBackButton ? Lumora.Style.icons.Back.M : ""
        rightFirstIcon: header.hasSearchButton ? Lumora.Style.icons.Search.M
                                               : header.hasZombiesButton ? Lumora.Style.icons.Archive.M : ""
        rightSecondIcon: header.hasFilterButton ? Lumora.Style.icons.ServiceSettings.M : ""

        onLeftIconClicked: header.backIconClicked()
        onRightFirstIconClicked: {
            if (header.hasSearchButton)
                header.searchIconClicked()
            else if (header.hasZombiesButton)
                header.toggleZombiesClicked()
        }
        onRightSecondIconClicked: filterDropdown.open()

        LumoraModals.SheetAction {
            id: filterDropdown
            objectName: "groupingMenu"

            accessiblePrefix: header.accessiblePrefix + "_sections_sheet_action"
            title: qsTrId("sorting_by")
            width: 300
            x: (header.width - width) / 2
            y: navBar.height - 8
            options: header.groupingModes.map((mode, i) => ({
                text: header.groupingTexts[i],
                isSelected: header.store !== null && mode === header.store.groupingMode,
                value: mode
            }))

            onOptionSelected: index => {
                if (header.store)
                    header.store.groupingMode = options[index].value
            }
        }
    }

    LumoraControls.InputSearch {
        id: cameraSearch
        objectName: "searchField"

        width: header.width
        height: atomInput.height + 32
        visible: header.hasSearchField
        accessiblePrefix: header.accessiblePrefix + "_search"
        delayInterval: 0
        outsideClickListener: window
        atomInput.placeholderTextValue: header.placeholderText

        onInputFinished: header.searchInput(atomInput.text)
    }

    LumoraRows.SettingsNavBarPicker {
        id: picker
        objectName: "groupingPicker"

        width: header.width
        visible: header.hasOldStyleGrouping
        title: qsTrId("sorting_by") + " "
        model: header.groupingTexts
        isEnabled: model.length > 1

        Component.onCompleted: {
            if (header.store)
                currentIndex = header.pickerIndex()
        }
        onCurrentIndexChanged: {
            if (currentIndex >= 0 && model.length > 0 && header.store)
                header.store.groupingMode = header.groupingModes[currentIndex]
        }

        Connections {
            target: header.store
            ignoreUnknownSignals: true

            function onGroupingModeChanged() {
                picker.currentIndex = header.pickerIndex()
            }
        }
    }
}
