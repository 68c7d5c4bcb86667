import QtQuick
import QtTest
import videowall as Wall
import "../bench"
import "../../Lumora/support/helpers.js" as H
import "qrc:/qt/qml/videowall/views/dialogs.js" as Dialogs

// The microphone permission dialog as the player view opens it through dialogs.js.
ViewBench {
    id: bench

    Component {
        id: storeComponent

        QtObject {
            property int requests: 0
            property bool muteMicrophone: true

            function requestMicroPermission() {
                ++requests
            }
        }
    }

    TestCase {
        name: "MicrophoneDialog"
        when: windowShown

        function find(name) {
            return H.byName(bench.Window.window.contentItem, name)
        }

        function button(name) {
            let item = find(name)
            while (item && item.status === undefined)
                item = item.parent
            return item
        }

        function open() {
            const store = createTemporaryObject(storeComponent, bench)
            Dialogs.openRequestMicrophonePermissionsDialog(window, store)
            tryVerify(() => find("dialog_popup_title_text") !== null)
            return store
        }

        function test_texts_and_names() {
            open()
            compare(find("dialog_popup_title_text").text, "allow_app_michtophone_access")
            compare(find("dialog_popup_description_text").text, "allow_app_michtophone_access_desktop")
            compare(button("dialog_popup_first_button_contained_area").text, "give_location_access_button")
            compare(button("dialog_popup_third_button_area").text, "cancel")
            verify(!find("dialog_popup_second_button_area").visible)
            keyClick(Qt.Key_Escape)
            tryVerify(() => find("dialog_popup_title_text") === null)
        }

        function test_primary_requests_once_and_closes() {
            const store = open()
            mouseClick(button("dialog_popup_first_button_contained_area"))
            compare(store.requests, 1)
            tryVerify(() => find("dialog_popup_title_text") === null)
            compare(store.requests, 1)
            verify(store.muteMicrophone)
        }

        function test_secondary_and_escape_ask_nothing_data() {
            return [
                { tag: "secondary", close: () => mouseClick(button("dialog_popup_third_button_area")) },
                { tag: "escape", close: () => keyClick(Qt.Key_Escape) },
            ]
        }

        function test_secondary_and_escape_ask_nothing(data) {
            const store = open()
            data.close()
            tryVerify(() => find("dialog_popup_title_text") === null)
            compare(store.requests, 0)
        }

        function test_each_request_makes_a_new_dialog() {
            const store = open()
            keyClick(Qt.Key_Escape)
            tryVerify(() => find("dialog_popup_title_text") === null)
            Dialogs.openRequestMicrophonePermissionsDialog(window, store)
            tryVerify(() => find("dialog_popup_title_text") !== null)
            mouseClick(button("dialog_popup_first_button_contained_area"))
            compare(store.requests, 1)
        }
    }
}
