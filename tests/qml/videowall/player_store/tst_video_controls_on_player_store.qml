import QtQuick
import QtTest
import Lumora as Lumora
import videowall
import PlayerStoreTest

// The controls bar on the real player store: what it shows follows the store's members, and what
// the user chooses reaches them.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 1000
    height: 600

    PlayerStoreHost { id: host }

    Component {
        id: controlsComponent

        VideoControls {
            anchors.fill: parent
            accessiblePrefix: "cell_video_controls"
            isLikeFullscreen: true
            isMuteButtonVisible: true
            optionalCellSize: Qt.size(400, 300)
        }
    }

    TestCase {
        name: "VideoControlsOnPlayerStore"
        when: windowShown

        function test_menusAndButtonsReachTheStore() {
            const player = host.player
            player.visibility = "expanded"
            player.mode = "live"
            player.hasAccessToLive = true
            player.hasAccessToSound = true
            player.isChannelOnline = true
            player.isCodecSupported = true
            player.hasSubStream = false
            player.quality = "HQ"
            player.channelName = "<b>Gate</b>"
            const controls = createTemporaryObject(controlsComponent, root, { store: player })
            verify(controls !== null)

            const quality = findChild(controls, "qualityButton")
            compare(quality.visible, false)
            player.hasSubStream = true
            verify(quality.visible)
            verify(quality.isEnabled)
            compare(quality.text, "camera_more_quality_high_short")
            waitForPolish(findChild(controls, "topRow"))
            mouseClick(quality)
            const sheet = findChild(controls, "qualitySheetAction")
            tryCompare(sheet, "opened", true)
            verify(controls.isSheetActionOpened)
            sheet.optionSelected(1)
            compare(player.quality, "LQ")
            compare(quality.text, "camera_more_quality_low_short")

            const badge = findChild(controls, "statusBadge")
            compare(badge.text, "live_view_button")
            player.isChannelOnline = false
            compare(badge.text, "offline")
            compare(quality.isEnabled, false)
            // The camera's name is shown as written, never read as markup.
            const nameBadge = findChild(controls, "cameraNameBadge")
            compare(nameBadge.text, "<b>Gate</b>")
            const nameTexts = nameBadge.children.filter(child => child.textFormat !== undefined)
            compare(nameTexts.length, 1)
            compare(nameTexts[0].text, "<b>Gate</b>")
            compare(nameTexts[0].textFormat, Text.PlainText)

            // The statistics switch of this run is off: no button, no popup.
            compare(findChild(controls, "statsButton").visible, false)
            compare(findChild(controls, "statisticsLoader").item, null)

            const mute = findChild(controls, "muteButton")
            player.isChannelOnline = true
            verify(mute.isEnabled)
            const before = player.muteAudio
            mouseClick(mute)
            compare(player.muteAudio, before, "the bar leaves sound to its creator's callback")
        }
    }
}
