import QtQuick
import QtTest
import videowall
import "../bench"
import "../../Lumora/support/helpers.js" as H

// The layout search: typing filters through the store, a row picks its layout, and the
// "empty_search" strip shows only for a filter that matches nothing.
ViewBench {
    id: bench

    Component {
        id: storeComponent

        FakeSearchLayoutStore {}
    }

    Component {
        id: popupComponent

        SearchLayoutPopup {}
    }

    TestCase {
        name: "SearchLayoutPopup"
        when: windowShown

        function make(store) {
            const popup = createTemporaryObject(popupComponent, window, { store: store })
            tryCompare(popup, "opened", true)
            return popup
        }

        function test_emptyStrip_data() {
            return [
                { tag: "no filter", tabs: 2, filter: "", empty: false },
                { tag: "no filter, no layouts", tabs: 0, filter: "", empty: false },
                { tag: "matching filter", tabs: 2, filter: "ya", empty: false },
                { tag: "filter matching nothing", tabs: 2, filter: "zz", empty: true }
            ]
        }

        function test_emptyStrip(data) {
            const store = createTemporaryObject(storeComponent, bench)
            if (data.tabs === 0)
                store.allTabs = []
            const popup = make(store)
            store.filter = data.filter
            compare(popup.isEmptySearch, data.empty)
            const strip = findChild(popup.contentItem, "emptySearchStrip")
            compare(strip.height, data.empty ? 40 : 24)
            compare(H.byName(popup.contentItem, "search_layout_popup_empty_search_area") !== null
                    && strip.children[0].visible, data.empty)
        }

        function test_typingFiltersAndARowPicks() {
            const store = createTemporaryObject(storeComponent, bench)
            const popup = make(store)
            const input = findChild(popup.contentItem, "searchInput")
            // Typing goes to the search as soon as the list shows.
            tryVerify(() => input.atomInput.activeFocus, 5000)
            keyClick(Qt.Key_Y)
            tryCompare(store, "filter", "y")
            compare(store.tabs.count, 1)
            tryVerify(() => H.byName(popup.contentItem, "search_layout_popup_tab-2_area") !== null)
            mouseClick(H.byName(popup.contentItem, "search_layout_popup_tab-2_area"))
            compare(store.log.names(), "tabIndexSelected")
            compare(store.log.lastArgs("tabIndexSelected"), ["tab-2"])
            verify(popup.visible)
        }
    }
}
