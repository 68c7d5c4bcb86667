import QtQuick

// A layout-search store: the filter and the tabs whose names contain it, ignoring case.
QtObject {
    id: store

    property var allTabs: [{ id: "tab-1", name: "Main" }, { id: "tab-2", name: "Yard" }]
    property string filter: ""
    property ListModel tabs: ListModel {}
    readonly property CallLog log: CallLog {}

    signal tabIndexSelected(string tabId)

    function refresh() {
        tabs.clear()
        for (const tab of allTabs) {
            if (tab.name.toLowerCase().indexOf(filter.toLowerCase()) !== -1)
                tabs.append(tab)
        }
    }

    onFilterChanged: refresh()
    onAllTabsChanged: refresh()
    onTabIndexSelected: function (tabId) {
        log.record("tabIndexSelected", [tabId])
    }
    Component.onCompleted: refresh()
}
