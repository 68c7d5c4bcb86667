import QtQuick
import QtTest
import videowall as Wall
import "../bench"
import "../../Lumora/support/helpers.js" as H

// A window's notifications: a dialog per popup, a snack bar per snack bar, the blocking loader, and
// the focus given back to the window after each closes.
ViewBench {
    id: bench

    Component {
        id: storeComponent

        FakePushStore {
            windowID: "window-1"
        }
    }

    Component {
        id: pushViewComponent

        Wall.PushView {}
    }

    TestCase {
        name: "PushView"
        when: windowShown

        function make() {
            const store = createTemporaryObject(storeComponent, bench)
            const view = createTemporaryObject(pushViewComponent, window, { store: store })
            verify(view !== null)
            window.log.clear()
            return view
        }

        function all(root, name, found) {
            found = found ?? []
            if (root.Accessible && root.Accessible.name === name && root.visible)
                found.push(root)
            for (let i = 0; i < root.children.length; ++i)
                all(root.children[i], name, found)
            return found
        }

        function everywhere(name) {
            return all(bench.Window.window.contentItem, name)
        }

        // The button that carries the named element.
        function button(element) {
            let item = element
            while (item && item.status === undefined)
                item = item.parent
            return item
        }

        function test_popup_data() {
            return [
                { tag: "positive", positive: true, status: "DEFAULT" },
                { tag: "not positive", positive: false, status: "ATTENTION" },
            ]
        }

        function test_popup(data) {
            const view = make()
            view.store.showPopup("camera_access_denied", "<b>A finished</b> text.", data.positive)
            tryVerify(() => everywhere("dialog_popup_first_button_contained_area").length === 1)
            const title = everywhere("dialog_popup_title_text")[0]
            compare(title.text, "camera_access_denied")
            compare(title.textFormat, Text.PlainText)
            const description = everywhere("dialog_popup_description_text")[0]
            compare(description.text, "<b>A finished</b> text.")
            compare(description.textFormat, Text.PlainText)
            const ok = button(everywhere("dialog_popup_first_button_contained_area")[0])
            compare(ok.text, "ok")
            compare(ok.status, ui.ds4.status[data.status])
            compare(everywhere("dialog_popup_third_button_area").length, 0)
            compare(window.log.count("restoreFocusItem"), 0)
            mouseClick(ok)
            tryVerify(() => everywhere("dialog_popup_first_button_contained_area").length === 0)
            tryCompare(window.log, "calls", [{ name: "restoreFocusItem", args: [] }])
        }

        function test_each_popup_is_a_new_dialog() {
            const view = make()
            view.store.showPopup("first", "", true)
            view.store.showPopup("second", "", true)
            tryVerify(() => everywhere("dialog_popup_title_text").length === 2)
            const titles = everywhere("dialog_popup_title_text").map(text => text.text).sort()
            compare(titles, ["first", "second"])
            keyClick(Qt.Key_Escape)
            tryVerify(() => everywhere("dialog_popup_title_text").length === 1)
            mouseClick(button(everywhere("dialog_popup_first_button_contained_area")[0]))
            tryVerify(() => everywhere("dialog_popup_title_text").length === 0)
            tryVerify(() => window.log.count("restoreFocusItem") === 2)
        }

        function test_snackbars_within_five_seconds_both_appear() {
            const view = make()
            view.store.showSnackbar("ptz_preset_saved", "A finished text.", true)
            wait(200)
            view.store.showSnackbar("second", "", false)
            tryVerify(() => everywhere("snackbar_popup_title_text").length === 2)
            const titles = everywhere("snackbar_popup_title_text").map(text => text.text).sort()
            compare(titles, ["ptz_preset_saved", "second"])
            const subtitles = everywhere("snackbar_popup_subtitle_text").filter(text => text.text === "A finished text.")
            compare(subtitles.length, 1)
            compare(subtitles[0].textFormat, Text.PlainText)
            tryVerify(() => everywhere("snackbar_popup_title_text").length === 0, 7000)
            tryVerify(() => window.log.count("restoreFocusItem") === 2)
        }

        function test_blocking_loader_follows_the_store() {
            const view = make()
            const loader = view.children[0]
            verify(!loader.active)
            view.store.showBlockingPopup()
            verify(loader.isLoading)
            verify(loader.active)
            compare(loader.width, view.width)
            view.store.hideBlockingPopup()
            verify(!loader.isLoading)
            tryVerify(() => !loader.active, 2000)
        }

        function test_fills_its_window() {
            const view = make()
            compare(view.width, window.width)
            compare(view.height, window.height)
        }
    }
}
