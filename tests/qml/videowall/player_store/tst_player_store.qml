import QtQuick
import QtTest
import PlayerStoreTest

// The player store as the cell's views reach it.
TestCase {
    name: "PlayerStore"

    PlayerStoreHost { id: host }

    function test_overloadsByArgumentCount() {
        host.player.openArchive()
        host.player.openArchive(1700000000000)
        host.player.openCalendarPopup()
        host.player.openCalendarPopup(1700000000, true)
        compare(host.calls, ["openArchive()", "openArchive(1700000000000)", "openCalendarPopup()",
                             "openCalendarPopup(1700000000,true)"])
    }

    function test_readOnlyProperties_data() {
        return [
            { tag: "muteMicrophone", value: false },
            { tag: "initialZoomLevel", value: 5 },
            { tag: "aspectRatioTolerance", value: 2.0 },
            { tag: "isTimelineDebugEnabled", value: true },
            { tag: "allPlaybackSpeedsEnabled", value: true },
            { tag: "isStatisticsEnabled", value: true },
            { tag: "isAutomationControlEnabled", value: false },
        ]
    }

    function test_readOnlyProperties(data) {
        const before = host.player[data.tag]
        let failed = false
        try {
            host.player[data.tag] = data.value
        } catch (error) {
            failed = true
            verify(String(error).indexOf("read-only") >= 0, String(error))
        }
        verify(failed, data.tag + " was assigned")
        compare(host.player[data.tag], before)
    }

    function test_writablePropertiesStillWork() {
        host.player.visibility = "expanded"
        compare(host.player.visibility, "expanded")
        compare(host.player.quality, "HQ")
        host.player.setMute(false)
        compare(host.player.muteAudio, false)
        compare(host.player.sourceType, "unknown_source")
        host.player.sourceType = "nvr_source"
        compare(host.player.getSourceType(), "nvr_source")
    }

    // The child stores are reachable with their own properties; the automation store comes with init.
    function test_childStores() {
        verify(host.player.liveStore !== null)
        host.player.visibility = "windowed"
        compare(host.player.liveStore.quality, host.player.quality)
        compare(host.player.liveStore.muteMicrophone, true)
        compare(host.player.automationControlStore, null)
    }

    function test_statisticsSwitchIsCaseSensitive() {
        compare(host.player.isStatisticsEnabled, false)
        compare(host.player.initialZoomLevel, 1)
    }
}
