import QtQuick
import QtTest
import videowall as Wall
import "../bench"
import "../../Lumora/support/helpers.js" as H

// Texts the views take from the catalogues: placeholders are filled after translation, each once,
// and notification ids are translated while finished texts pass unchanged.
ViewBench {
    id: bench

    Component {
        id: overlayComponent

        Wall.VideoOverlay {
            width: 320
            height: 180
            accessiblePrefix: "cell"
            activityTimestampBegin: "10:00 $&"
            activityTimestampEnd: "11:30"
            activityType: "kOffline"
            hasAccessToArchive: true
            hasAccessToLive: true
            isAccessRequestButtonVisible: false
            isChannelOnline: true
            isZombieChannel: false
            isCloudArchive: false
            isEdgeOnline: true
            isEdgeSleeping: false
            isLikeFullscreen: false
            hardLimitExceeded: false
            isLoading: false
            isCodecSupported: true
            mode: "archive"
            optionalCellSize: Qt.size(320, 180)
        }
    }

    Component {
        id: limitComponent

        Wall.LoadingPlayerStub {
            width: 320
            height: 180
            optionalCellSize: Qt.size(320, 180)
            isLoading: false
            limitExceededValue: 16
        }
    }

    Component {
        id: pushViewComponent

        Wall.PushView {
            store: FakePushStore {}
        }
    }

    TestCase {
        name: "TranslatedTexts"
        when: windowShown

        function texts(root, name) {
            const found = []
            const walk = item => {
                if (item.Accessible && item.Accessible.name === name && item.visible)
                    found.push(item.text)
                for (let i = 0; i < item.children.length; ++i)
                    walk(item.children[i])
            }
            walk(root)
            return found
        }

        function test_offline_activity_fills_each_placeholder_once() {
            const overlay = createTemporaryObject(overlayComponent, window)
            compare(overlay.state, "offlineActivity")
            compare(H.byName(overlay, "cell_info_container_icon_text").text,
                    "Offline from 10:00 $& until 11:30; not {0} nor {1}")
        }

        function test_limit_text_fills_its_placeholder_once() {
            const stub = createTemporaryObject(limitComponent, window)
            let text = null
            for (let i = 0; i < stub.children.length; ++i) {
                if (stub.children[i].textElement !== undefined)
                    text = stub.children[i].textElement
            }
            compare(text.text, "Only 16 channels, not {0}")
        }

        function test_notification_ids_are_translated_finished_texts_pass() {
            const view = createTemporaryObject(pushViewComponent, window)
            view.store.showSnackbar("ptz_preset_saved", "Camera 4 is at its preset.", true)
            view.store.showPopup("ptz_preset_saved", "Camera 4 is at its preset.", false)
            const root = bench.Window.window.contentItem
            tryVerify(() => texts(root, "snackbar_popup_title_text").length === 1)
            tryVerify(() => texts(root, "dialog_popup_title_text").length === 1)
            compare(texts(root, "snackbar_popup_title_text"), ["Preset saved"])
            compare(texts(root, "snackbar_popup_subtitle_text"), ["Camera 4 is at its preset."])
            compare(texts(root, "dialog_popup_title_text"), ["Preset saved"])
            compare(texts(root, "dialog_popup_description_text"), ["Camera 4 is at its preset."])
            let ok = H.byName(root, "dialog_popup_first_button_contained_area")
            while (ok && ok.status === undefined)
                ok = ok.parent
            compare(ok.text, "Fine")
            mouseClick(ok)
            tryVerify(() => texts(root, "dialog_popup_title_text").length === 0)
        }
    }
}
