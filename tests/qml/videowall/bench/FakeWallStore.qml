import QtQuick

// A window store as the video-wall base uses it: the tabs and the selection, the child stores and
// the tab operations, each recorded in the window store's log with the unsaved-changes calls.
FakeWindowStore {
    id: store

    property ListModel tabs: ListModel {}
    property int selectedTabIndex: 0
    readonly property var tabData: selectedTabIndex >= 0 && selectedTabIndex < tabs.count
                                   ? { id: tabs.get(selectedTabIndex).id, name: tabs.get(selectedTabIndex).name } : ({})
    property QtObject tabStore: FakeTabStore {}
    property QtObject camBarStore: FakeCamBarStore {}
    property QtObject toolbarStore: FakeToolbarStore {}
    property QtObject searchLayoutStore: null

    function setTabNames(names) {
        tabs.clear()
        for (let i = 0; i < names.length; ++i)
            tabs.append({ id: "tab-" + (i + 1), name: names[i] })
    }

    function addTab(data) { log.record("addTab", [data]) }
    function updateTab(data) { log.record("updateTab", [data]) }
    function removeTab(id) { log.record("removeTab", [id]) }
    function moveTab(sourceIndex, targetIndex) { log.record("moveTab", [sourceIndex, targetIndex]) }
    function selectNextTab(isForward) { log.record("selectNextTab", [isForward]) }
    function saveTabAs(name) { log.record("saveTabAs", [name]) }
    function openSearchLayoutPopup() { log.record("openSearchLayoutPopup") }
    function closeSearchLayoutPopup() { log.record("closeSearchLayoutPopup") }

    function tabExists(name) {
        for (let i = 0; i < tabs.count; ++i) {
            if (tabs.get(i).name === name)
                return true
        }
        return false
    }

    onSelectedTabIndexChanged: log.record("selectedTabIndex", [selectedTabIndex])
}
