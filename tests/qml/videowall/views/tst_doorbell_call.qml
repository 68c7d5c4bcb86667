import QtQuick
import QtTest
import Lumora as Lumora
import videowall as Wall
import "../bench"
import "../../Lumora/support/helpers.js" as H

// The doorbell call's two windows over a fake content store: the ringing notification and the call
// window with its two phases, their buttons, the microphone permission path and closing.
ViewBench {
    id: bench

    Component {
        id: contentStoreComponent

        QtObject {
            property var playerStore: null
            property bool isCallAccepted: false
            property string callDuration: ""
            property string deviceName: "Front door"
            readonly property CallLog log: CallLog {}

            function acceptCall() { log.record("acceptCall") }
            function rejectCall() { log.record("rejectCall") }
            function expandCallWindow() { log.record("expandCallWindow") }
            function hangUp() { log.record("hangUp") }
        }
    }

    Component {
        id: playerStoreComponent

        QtObject {
            property size aspectRatio: Qt.size(16, 9)
            property real aspectRatioTolerance: 0
            property var videoSink: null
            property bool isLoading: false
            property bool muteAudio: false
            property bool muteMicrophone: true
            property bool hasAudio: true
            property bool hasMicrophone: true
            property bool hasAccessToSound: true
            property bool isChannelOnline: true
            property bool isCodecSupported: true
            readonly property CallLog log: CallLog {}

            signal openRequestMicrophonePermissions

            function toggleMicro() { log.record("toggleMicro") }
            function requestMicroPermission() { log.record("requestMicroPermission") }
        }
    }

    Component {
        id: notificationComponent

        Wall.DoorbellCallNotification {}
    }

    Component {
        id: callWindowComponent

        Wall.DoorbellCallWindow {}
    }

    TestCase {
        id: testCase

        name: "DoorbellCall"
        when: windowShown

        function find(window, name) {
            return H.byName(window.contentItem, name)
        }

        // The round button of a call button, or of a header button, by its accessible prefix.
        function round(window, prefix) {
            return find(window, prefix + "_round_area") || find(window, prefix + "_area")
        }

        // Stores outlive the windows that show them, as in the program: they go with the test case.
        function store(properties) {
            return contentStoreComponent.createObject(testCase, properties || {})
        }

        function playerStore(properties) {
            return playerStoreComponent.createObject(testCase, properties || {})
        }

        function notification(contentStore) {
            const window = createTemporaryObject(notificationComponent, testCase, { windowRootStore: contentStore })
            verify(window)
            tryVerify(() => window.visible && window.contentItem.width === 500)
            return window
        }

        function callWindow(contentStore) {
            const window = createTemporaryObject(callWindowComponent, testCase, { windowRootStore: contentStore })
            verify(window)
            tryVerify(() => window.visible && find(window, "doorbell_call_content_overlay_footer") !== null)
            return window
        }

        function test_notification_is_a_fixed_frameless_window_on_top() {
            const window = notification(store())
            compare(window.width, 500)
            compare(window.height, 376)
            compare(window.minimumWidth, 500)
            compare(window.maximumWidth, 500)
            compare(window.minimumHeight, 376)
            compare(window.maximumHeight, 376)
            verify(window.flags & Qt.WindowStaysOnTopHint)
            verify(window.flags & Qt.FramelessWindowHint)
            // 24 inside the top right corner of a screen that moved nothing.
            compare(window.x, window.screen.width - 500 - 24)
            compare(window.y, 24)
            verify(find(window, "doorbell_call_notification_area") !== null)
        }

        function test_notification_clicks_data() {
            return [
                { tag: "decline", target: "doorbell_call_notification_header_reject_area", call: "rejectCall" },
                { tag: "accept", target: "doorbell_call_notification_header_accept_area", call: "acceptCall" },
                { tag: "title", target: "doorbell_call_notification_header_title_text", call: "expandCallWindow" },
                { tag: "video", target: "doorbell_call_notification_video_player_area", call: "expandCallWindow",
                  withPlayer: true },
                { tag: "loading stub", target: "", call: "expandCallWindow" },
            ]
        }

        function test_notification_clicks(data) {
            const contentStore = store()
            if (data.withPlayer)
                contentStore.playerStore = playerStore()
            const window = notification(contentStore)
            if (data.target === "") {
                mouseClick(window.contentItem, 250, 300)
            } else {
                const target = find(window, data.target)
                verify(target, data.target)
                mouseClick(target)
            }
            compare(contentStore.log.names(), data.call)
        }

        function test_notification_elides_a_long_device_name() {
            const window = notification(store({ deviceName: "A doorbell whose name goes on and on well past the room of the header" }))
            const title = find(window, "doorbell_call_notification_header_title_text")
            verify(title.truncated)
            compare(title.textFormat, Text.PlainText)
        }

        function test_call_window_size_and_title() {
            const window = callWindow(store())
            compare(window.width, 840)
            compare(window.height, 506)
            compare(window.title, "speaker_incoming_call")
        }

        function test_phases_data() {
            return [
                { tag: "ringing", accepted: false, duration: "", shown: ["decline", "accept"],
                  hidden: ["speaker", "mute", "end_call"], headerHeight: 36 },
                { tag: "answered", accepted: true, duration: "00:00", shown: ["speaker", "mute", "end_call"],
                  hidden: ["decline", "accept"], headerHeight: 60 },
                { tag: "answered an hour", accepted: true, duration: "60:00", shown: ["speaker", "mute", "end_call"],
                  hidden: ["decline", "accept"], headerHeight: 60 },
            ]
        }

        function test_phases(data) {
            const window = callWindow(store({ isCallAccepted: data.accepted, callDuration: data.duration }))
            const footer = "doorbell_call_content_overlay_footer_"
            for (const name of data.shown)
                verify(find(window, footer + name + "_button_area").visible, name)
            for (const name of data.hidden)
                verify(!find(window, footer + name + "_button_area").visible, name)
            const time = find(window, "doorbell_call_content_overlay_header_time_badge_area")
            compare(time.visible, data.duration !== "")
            if (data.duration !== "")
                compare(find(window, "doorbell_call_content_overlay_header_time_badge_text").text, data.duration)
            compare(find(window, "doorbell_call_content_overlay_header_device_name_badge_text").text, "Front door")
            compare(find(window, "doorbell_call_content_overlay_header_area").parent.height, data.headerHeight)
            compare(find(window, "doorbell_call_content_overlay_footer").height, 136)
        }

        function test_call_buttons_data() {
            return [
                { tag: "decline", accepted: false, button: "decline", call: "rejectCall" },
                { tag: "accept", accepted: false, button: "accept", call: "acceptCall" },
                { tag: "end call", accepted: true, button: "end_call", call: "hangUp" },
            ]
        }

        function test_call_buttons(data) {
            const contentStore = store({ isCallAccepted: data.accepted })
            const window = callWindow(contentStore)
            const button = round(window, "doorbell_call_content_overlay_footer_" + data.button + "_button")
            compare(button.width, 64)
            compare(button.parent.parent.height, 88)
            mouseClick(button)
            compare(contentStore.log.names(), data.call)
        }

        function test_sound_buttons_data() {
            return [
                { tag: "no player store", player: null, speaker: false, mute: false },
                { tag: "all there", player: {}, speaker: true, mute: true },
                { tag: "no audio", player: { hasAudio: false }, speaker: false, mute: true },
                { tag: "no microphone", player: { hasMicrophone: false }, speaker: true, mute: false },
                { tag: "no sound rights", player: { hasAccessToSound: false }, speaker: false, mute: false },
                { tag: "offline", player: { isChannelOnline: false }, speaker: false, mute: false },
                { tag: "codec", player: { isCodecSupported: false }, speaker: false, mute: false },
            ]
        }

        function test_sound_buttons(data) {
            const contentStore = store({ isCallAccepted: true })
            const player = data.player ? playerStore(data.player) : null
            contentStore.playerStore = player
            const window = callWindow(contentStore)
            const speaker = round(window, "doorbell_call_content_overlay_footer_speaker_button")
            const mute = round(window, "doorbell_call_content_overlay_footer_mute_button")
            compare(speaker.isEnabled, data.speaker)
            compare(mute.isEnabled, data.mute)
            const ds = Lumora.Style.ds4.status
            // Sound on: a white speaker; microphone muted: a white microphone; disabled: the muted look.
            compare(speaker.status, data.speaker ? ds.SPECIAL_WHITE : ds.SECONDARY)
            compare(mute.status, ds.SPECIAL_WHITE)
            mouseClick(speaker)
            mouseClick(mute)
            if (!player)
                return
            compare(player.muteAudio, data.speaker)
            compare(player.log.count("toggleMicro"), data.mute ? 1 : 0)
            if (data.speaker)
                compare(speaker.status, ds.SECONDARY)
        }

        function test_unmuted_microphone_is_secondary() {
            const contentStore = store({ isCallAccepted: true })
            contentStore.playerStore = playerStore({ muteMicrophone: false })
            const window = callWindow(contentStore)
            compare(round(window, "doorbell_call_content_overlay_footer_mute_button").status,
                    Lumora.Style.ds4.status.SECONDARY)
        }

        function test_video_or_loading_stub() {
            const contentStore = store()
            const window = callWindow(contentStore)
            verify(find(window, "doorbell_call_content_video_player_area") === null)
            contentStore.playerStore = playerStore()
            tryVerify(() => find(window, "doorbell_call_content_video_player_area") !== null)
            verify(contentStore.playerStore.videoSink !== null)
            contentStore.playerStore = null
            tryVerify(() => find(window, "doorbell_call_content_video_player_area") === null)
        }

        function test_closing_hangs_up_once_without_declining() {
            const contentStore = store()
            const window = callWindow(contentStore)
            window.close()
            compare(contentStore.log.names(), "hangUp")
        }

        function test_microphone_permission_request_opens_the_dialog() {
            const contentStore = store({ isCallAccepted: true })
            const player = playerStore()
            contentStore.playerStore = player
            const window = callWindow(contentStore)
            player.openRequestMicrophonePermissions()
            tryVerify(() => find(window, "dialog_popup_first_button_contained_area") !== null)
            let button = find(window, "dialog_popup_first_button_contained_area")
            while (button && button.status === undefined)
                button = button.parent
            mouseClick(button)
            compare(player.log.names(), "requestMicroPermission")
            tryVerify(() => find(window, "dialog_popup_title_text") === null)
        }
    }
}
