import QtQuick
import QtTest
import "qrc:/qt/qml/videowall/views/video_controls_rules.js" as Rules

// The controls bar's rules as tables: which control shows and acts, the status badge, the overflow
// rule and entries, the menus' options and the speed keys.
TestCase {
    name: "VideoControlsRules"

    // An expanded live cell on which everything is allowed.
    readonly property var base: ({
        likeFullscreen: true, bigInGrid: true, operatorView: false, isMuteButtonVisible: true, moreActionsShown: false,
        mode: "live", quality: "HQ", hasSubStream: true, exportMode: false,
        hasAccessToLive: true, hasAccessToArchive: true, hasAccessToSound: true, hasAccessToPtz: true,
        hasAccessToExportArchive: true, isChannelOnline: true, isZombieChannel: false, isEdgeSleeping: false,
        isCodecSupported: true, hasObjectDetection: true, hasMicrophone: true, availableSources: [{}, {}],
        isAutomationControlEnabled: true, automationControlMode: false, automationStoreEnabled: true,
        isStatisticsEnabled: true, isCloudArchive: false, ptzMode: false, ptzFlags: 1,
        isSimultaneousPlaybackSupported: true, isArchiveSwitchSupported: true, isScreenshotEnabled: true,
        exportModePossible: true, archive: null
    })
    readonly property var archive: ({
        canPlay: true, canJumpToPreviousActivityBorder: true, canJumpToNextActivityBorder: true, isLoading: false,
        hardLimitExceeded: false, canReport: true, filterMask: 0xff
    })

    function withArchive(overrides) {
        return Object.assign({ mode: "archive", archive: archive }, overrides)
    }

    function archiveWith(overrides) {
        return Object.assign({}, archive, overrides)
    }

    // Codes: "SE" shown and enabled, "S-" shown and disabled, "-E" hidden but enabled, "--" neither.
    function test_controls_data() {
        return [
            { tag: "live expanded", state: {}, expect: {
                bar: "SE", topRow: "SE", bottomRowRight: "SE",
                qualityButton: "SE", figuresButton: "SE", muteButton: "SE", sourcesButton: "SE",
                automationControlButton: "SE", statsButton: "SE", fullscreenButton: "SE", ptzButton: "SE",
                microphoneButton: "SE", playPauseButton: "--", prevButton: "--", nextButton: "--", speedButton: "-E",
                filterButton: "-E", exportButton: "--", screenshotButton: "SE", reportButton: "--", moreActions: "-E",
                calendarButton: "SE", changeModeButton: "SE", infoButton: "-E" } },
            { tag: "archive expanded", state: withArchive({}), expect: {
                qualityButton: "SE", figuresButton: "SE", muteButton: "SE", sourcesButton: "SE",
                automationControlButton: "-E", statsButton: "SE", fullscreenButton: "SE", ptzButton: "-E",
                microphoneButton: "-E", playPauseButton: "SE", prevButton: "SE", nextButton: "SE", speedButton: "SE",
                filterButton: "SE", exportButton: "SE", screenshotButton: "SE", reportButton: "SE",
                calendarButton: "SE", changeModeButton: "SE", infoButton: "-E" } },
            { tag: "archive mode without archive store", state: { mode: "archive" }, expect: {
                qualityButton: "S-", figuresButton: "S-", muteButton: "S-", sourcesButton: "SE", playPauseButton: "--",
                prevButton: "--", nextButton: "--", speedButton: "-E", filterButton: "-E", exportButton: "--",
                reportButton: "--", calendarButton: "S-", changeModeButton: "SE" } },
            { tag: "grid 160x160 live", state: { likeFullscreen: false }, expect: {
                topRow: "-E", bottomRowRight: "SE", qualityButton: "-E", figuresButton: "-E", muteButton: "-E",
                sourcesButton: "-E", automationControlButton: "-E", statsButton: "-E", fullscreenButton: "-E",
                ptzButton: "-E", microphoneButton: "-E", screenshotButton: "SE", changeModeButton: "SE",
                calendarButton: "-E", infoButton: "-E" } },
            { tag: "grid 160x160 archive", state: withArchive({ likeFullscreen: false }), expect: {
                playPauseButton: "SE", screenshotButton: "-E", changeModeButton: "SE", speedButton: "-E",
                filterButton: "-E", exportButton: "-E", prevButton: "-E", nextButton: "-E", reportButton: "-E",
                calendarButton: "-E" } },
            { tag: "grid below 160 live", state: { likeFullscreen: false, bigInGrid: false }, expect: {
                screenshotButton: "-E", changeModeButton: "-E" } },
            { tag: "grid below 160 archive", state: withArchive({ likeFullscreen: false, bigInGrid: false }), expect: {
                playPauseButton: "-E", screenshotButton: "-E", changeModeButton: "-E" } },
            { tag: "grid archive without simultaneous playback",
              state: withArchive({ likeFullscreen: false, isSimultaneousPlaybackSupported: false }), expect: {
                playPauseButton: "-E", changeModeButton: "-E" } },
            { tag: "expanded without simultaneous playback", state: withArchive({ isSimultaneousPlaybackSupported: false }),
              expect: { playPauseButton: "SE", changeModeButton: "SE" } },
            { tag: "export mode archive", state: withArchive({ exportMode: true }), expect: {
                qualityButton: "-E", sourcesButton: "-E", fullscreenButton: "-E", prevButton: "-E", nextButton: "-E",
                exportButton: "-E", screenshotButton: "-E", reportButton: "-E", speedButton: "SE", filterButton: "SE",
                playPauseButton: "SE", bottomRowRight: "-E", calendarButton: "-E", changeModeButton: "-E" } },
            { tag: "export mode live", state: { exportMode: true }, expect: {
                bottomRowRight: "SE", calendarButton: "SE", changeModeButton: "SE", screenshotButton: "-E" } },
            { tag: "live without archive switch", state: { isArchiveSwitchSupported: false }, expect: {
                bottomRowRight: "-E", calendarButton: "-E", changeModeButton: "-E" } },
            { tag: "live without archive access", state: { hasAccessToArchive: false }, expect: {
                calendarButton: "S-", changeModeButton: "S-" } },
            { tag: "automatic quality without sub-stream", state: { quality: "AQ", hasSubStream: false },
              expect: { qualityButton: "SE" } },
            { tag: "main stream without sub-stream", state: { quality: "HQ", hasSubStream: false },
              expect: { qualityButton: "-E" } },
            { tag: "zombie channel", state: { isZombieChannel: true }, expect: {
                qualityButton: "S-", figuresButton: "S-", muteButton: "SE" } },
            { tag: "no live access", state: { hasAccessToLive: false }, expect: {
                qualityButton: "S-", figuresButton: "S-", bar: "SE" } },
            { tag: "unsupported codec", state: { isCodecSupported: false }, expect: {
                qualityButton: "SE", figuresButton: "S-", muteButton: "S-", microphoneButton: "S-", ptzButton: "S-" } },
            { tag: "PTZ mode on, channel offline", state: { ptzMode: true, isChannelOnline: false }, expect: {
                ptzButton: "SE", microphoneButton: "S-", muteButton: "S-", qualityButton: "S-" } },
            { tag: "no PTZ access", state: { hasAccessToPtz: false }, expect: { ptzButton: "S-" } },
            { tag: "no PTZ", state: { ptzFlags: 0 }, expect: { ptzButton: "-E" } },
            { tag: "no sound access", state: { hasAccessToSound: false }, expect: {
                muteButton: "S-", microphoneButton: "S-" } },
            { tag: "no microphone", state: { hasMicrophone: false }, expect: { microphoneButton: "-E" } },
            { tag: "sound button not offered", state: { isMuteButtonVisible: false }, expect: { muteButton: "-E" } },
            { tag: "single source", state: { availableSources: [{}] }, expect: { sourcesButton: "-E" } },
            { tag: "archive without archive access", state: withArchive({ hasAccessToArchive: false }), expect: {
                bar: "SE", qualityButton: "S-", sourcesButton: "S-", calendarButton: "S-", changeModeButton: "SE" } },
            { tag: "archive channel offline", state: withArchive({ isChannelOnline: false }), expect: {
                qualityButton: "S-", muteButton: "S-" } },
            { tag: "cloud archive", state: withArchive({ isCloudArchive: true }), expect: { statsButton: "-E" } },
            { tag: "live on a cloud-archive channel", state: { isCloudArchive: true }, expect: { statsButton: "SE" } },
            { tag: "statistics off", state: { isStatisticsEnabled: false }, expect: { statsButton: "-E" } },
            { tag: "automation off", state: { isAutomationControlEnabled: false }, expect: { automationControlButton: "-E" } },
            { tag: "automation store disabled", state: { automationStoreEnabled: false },
              expect: { automationControlButton: "S-" } },
            { tag: "export impossible", state: withArchive({ exportModePossible: false }), expect: { exportButton: "S-" } },
            { tag: "no export right", state: withArchive({ hasAccessToExportArchive: false }), expect: { exportButton: "S-" } },
            { tag: "archive loading", state: withArchive({ archive: archiveWith({ isLoading: true }) }), expect: {
                exportButton: "S-", reportButton: "S-" } },
            { tag: "playback limit exceeded", state: withArchive({ archive: archiveWith({ hardLimitExceeded: true }) }),
              expect: { exportButton: "S-", reportButton: "SE" } },
            { tag: "archive cannot play or jump or report", state: withArchive({ archive: archiveWith({
                canPlay: false, canJumpToPreviousActivityBorder: false, canJumpToNextActivityBorder: false,
                canReport: false }) }), expect: {
                playPauseButton: "S-", prevButton: "S-", nextButton: "S-", reportButton: "S-" } },
            { tag: "screenshot disabled", state: { isScreenshotEnabled: false }, expect: { screenshotButton: "S-" } },
            { tag: "archive without object detection", state: withArchive({ hasObjectDetection: false }), expect: {
                figuresButton: "-E", reportButton: "-E" } },
            { tag: "operator view archive", state: withArchive({ operatorView: true }), expect: {
                bar: "SE", automationControlButton: "-E", statsButton: "-E", reportButton: "-E", changeModeButton: "-E",
                calendarButton: "SE", infoButton: "SE" } },
            { tag: "operator view archive in a small player", state: withArchive({ operatorView: true, likeFullscreen: false }),
              expect: { calendarButton: "SE", infoButton: "SE", changeModeButton: "-E", playPauseButton: "SE" } },
            { tag: "operator view live", state: { operatorView: true }, expect: {
                bar: "SE", automationControlButton: "-E", statsButton: "-E", calendarButton: "-E", infoButton: "-E",
                changeModeButton: "-E" } },
            { tag: "operator view live without live access", state: { operatorView: true, hasAccessToLive: false },
              expect: { bar: "-E" } },
            { tag: "operator view archive without archive access",
              state: withArchive({ operatorView: true, hasAccessToArchive: false }), expect: { bar: "-E" } },
            { tag: "operator view archive without archive store", state: { operatorView: true, mode: "archive" },
              expect: { bar: "-E" } },
            { tag: "overflow shown", state: withArchive({ operatorView: true, moreActionsShown: true }), expect: {
                speedButton: "-E", filterButton: "-E", exportButton: "-E", screenshotButton: "-E", moreActions: "SE",
                prevButton: "SE", playPauseButton: "SE" } }
        ]
    }

    function code(rule) {
        return (rule.shown ? "S" : "-") + (rule.enabled ? "E" : "-")
    }

    function test_controls(data) {
        const table = Rules.controls(Object.assign({}, base, data.state))
        for (const name in data.expect)
            compare(code(table[name]), data.expect[name], name)
    }

    function test_highlights_data() {
        return [
            { tag: "plain live", state: {}, ptz: false, automation: false, changeMode: false },
            { tag: "PTZ mode", state: { ptzMode: true }, ptz: true, automation: false, changeMode: false },
            { tag: "automation mode", state: { automationControlMode: true }, ptz: false, automation: true, changeMode: false },
            { tag: "archive", state: withArchive({}), ptz: false, automation: false, changeMode: true }
        ]
    }

    function test_highlights(data) {
        const table = Rules.controls(Object.assign({}, base, data.state))
        compare(table.ptzButton.active, data.ptz)
        compare(table.automationControlButton.active, data.automation)
        compare(table.changeModeButton.active, data.changeMode)
    }

    function test_statusBadge_data() {
        return [
            { tag: "offline wins over live", state: { isChannelOnline: false, isEdgeSleeping: true }, badge: "offline", shown: true },
            { tag: "live", state: {}, badge: "live", shown: true },
            { tag: "live, edge sleeping", state: { isEdgeSleeping: true }, badge: "live", shown: false },
            { tag: "live, no access", state: { hasAccessToLive: false }, badge: "live", shown: false },
            { tag: "live, zombie", state: { isZombieChannel: true }, badge: "live", shown: false },
            { tag: "archive", state: withArchive({ isChannelOnline: false }), badge: "archive", shown: true },
            { tag: "archive without archive store", state: { mode: "archive" }, badge: "", shown: false },
            { tag: "no mode", state: { mode: "" }, badge: "", shown: false }
        ]
    }

    function test_statusBadge(data) {
        compare(Rules.statusBadge(Object.assign({}, base, data.state)), { state: data.badge, shown: data.shown })
    }

    // Seven 40-wide buttons from x 8 reach 288.
    function test_moreActionsShown_data() {
        return [
            { tag: "operator view, row reached", operatorView: true, rightX: 288, shown: true },
            { tag: "operator view, row just clear", operatorView: true, rightX: 289, shown: false },
            { tag: "not operator view", operatorView: false, rightX: 100, shown: false }
        ]
    }

    function test_moreActionsShown(data) {
        compare(Rules.moreActionsShown(data.operatorView, 8, 7, 40, data.rightX), data.shown)
    }

    function test_overflowEntries_data() {
        return [
            { tag: "expanded archive", state: withArchive({}), codes: ["SE", "SE", "SE", "SE"] },
            { tag: "no export right", state: withArchive({ hasAccessToExportArchive: false }), codes: ["SE", "SE", "S-", "SE"] },
            { tag: "export impossible", state: withArchive({ exportModePossible: false }), codes: ["SE", "SE", "S-", "SE"] },
            { tag: "archive loading", state: withArchive({ archive: archiveWith({ isLoading: true }) }),
              codes: ["SE", "SE", "S-", "SE"] },
            { tag: "small player", state: withArchive({ likeFullscreen: false }), codes: ["-E", "-E", "-E", "SE"] },
            // The same rule as the bar's archive row: without an archive store there is nothing to steer.
            { tag: "no archive store", state: withArchive({ archive: null }), codes: ["-E", "-E", "--", "SE"] },
            { tag: "export mode", state: withArchive({ exportMode: true }), codes: ["SE", "SE", "-E", "-E"] },
            { tag: "live", state: { isScreenshotEnabled: false }, codes: ["-E", "-E", "--", "S-"] }
        ]
    }

    function test_overflowEntries(data) {
        const entries = Rules.overflowEntries(Object.assign({}, base, data.state))
        compare(entries.map(entry => entry.name), ["speed", "filter", "export", "screenshot"])
        compare(entries.map(code), data.codes)
    }

    function test_buttonFaces() {
        compare(Rules.sourceIcon("cloud_archive_source"), "Cloud")
        compare(Rules.sourceIcon("primary_source"), "Video")
        compare(Rules.sourceIcon("nvr_source"), "Hub")
        compare(Rules.sourceIcon("unknown_source"), "")
        compare(Rules.filterIcon(null), "Filter")
        compare(Rules.filterIcon({ filterMask: 0xff }), "Filter")
        compare(Rules.filterIcon({ filterMask: 0x05 }), "FilterActive")
        compare(Rules.qualityTextId("AQ"), "camera_more_quality_auto")
        compare(Rules.qualityTextId("HQ"), "camera_more_quality_high_short")
        compare(Rules.qualityTextId("LQ"), "camera_more_quality_low_short")
        compare(Rules.qualityTextId("XQ"), "")
        compare(Rules.speedNumber(1), "1")
        compare(Rules.speedNumber(0.5), "0.5")
        compare(Rules.speedNumber(1.5), "1.5")
        compare(Rules.speedNumber(2.0), "2")
    }

    function test_qualityOptions_data() {
        return [
            { tag: "AQ with sub-stream", quality: "AQ", sub: true, options: [
                { text: "camera_more_quality_auto", isSelected: true, value: "AQ" },
                { text: "camera_more_quality_high", isSelected: false, value: "HQ" },
                { text: "camera_more_quality_low", isSelected: false, value: "LQ" }] },
            { tag: "AQ without sub-stream", quality: "AQ", sub: false, options: [
                { text: "camera_more_quality_auto", isSelected: true, value: "AQ" },
                { text: "camera_more_quality_high", isSelected: false, value: "HQ" }] },
            { tag: "HQ with sub-stream", quality: "HQ", sub: true, options: [
                { text: "camera_more_quality_high", isSelected: true, value: "HQ" },
                { text: "camera_more_quality_low", isSelected: false, value: "LQ" }] },
            { tag: "LQ with sub-stream", quality: "LQ", sub: true, options: [
                { text: "camera_more_quality_high", isSelected: false, value: "HQ" },
                { text: "camera_more_quality_low", isSelected: true, value: "LQ" }] },
            { tag: "HQ without sub-stream", quality: "HQ", sub: false, options: [
                { text: "camera_more_quality_high", isSelected: true, value: "HQ" }] }
        ]
    }

    function test_qualityOptions(data) {
        compare(Rules.qualityOptions(data.quality, data.sub), data.options)
    }

    function test_figuresOptions() {
        for (const mute of [false, true]) {
            const options = Rules.figuresOptions(mute)
            compare(options.map(option => option.text), ["on", "off"])
            compare(options.map(option => option.isSelected), [!mute, mute])
            compare(options.map(option => option.action.muteFigures), [false, true])
        }
    }

    function test_sourceOptions() {
        const sources = [
            { type: "primary_source", name: "Front door", edgeID: "edge-1" },
            { type: "cloud_archive_source", name: "<b>Cloud</b>", edgeID: "edge-1" },
            { type: "nvr_source", name: "Recorder", edgeID: "nvr-7" }
        ]
        compare(Rules.sourceOptions(sources, "edge-1", "cloud_archive_source"), [
            { text: "Front door", isSelected: false },
            { text: "cloud_archive_feature", isSelected: true },
            { text: "Recorder", isSelected: false }
        ])
        compare(Rules.sourceOptions(sources, "nvr-7", "nvr_source").map(option => option.isSelected), [false, false, true])
        compare(Rules.sourceOptions(sources, "nvr-7", "primary_source").map(option => option.isSelected), [false, false, false])
    }

    function speedArchive(overrides) {
        return Object.assign({
            availablePlaybackSpeeds: [{ playingSpeed: "iframesOnly" }, { playingSpeed: "0.5x" },
                                      { playingSpeed: "1.0x" }, { playingSpeed: "2.0x" }],
            playSpeed: 1, iFramesOnly: true, isSimultaneousPlaybackActive: false
        }, overrides)
    }

    function test_speedOptions_data() {
        return [
            { tag: "normal speed, key frames only", archive: speedArchive({}),
              texts: ["iframesOnly", "0.5x", "normal_speed", "2.0x"], selected: [true, false, true, false],
              enabled: [true, true, true, true] },
            { tag: "simultaneous playback", archive: speedArchive({ isSimultaneousPlaybackActive: true, iFramesOnly: false,
                                                                   playSpeed: 0.5 }),
              texts: ["iframesOnly", "0.5x", "normal_speed", "2.0x"], selected: [false, true, false, false],
              enabled: [false, true, true, true] },
            { tag: "without extended speeds", archive: speedArchive({ availablePlaybackSpeeds: [{ playingSpeed: "1.0x" },
                                                                                               { playingSpeed: "1.5x" }],
                                                                     playSpeed: 1.5 }),
              texts: ["normal_speed", "1.5x"], selected: [false, true], enabled: [true, true] },
            { tag: "no archive store", archive: null, texts: [], selected: [], enabled: [] }
        ]
    }

    function test_speedOptions(data) {
        const options = Rules.speedOptions(data.archive)
        compare(options.map(option => option.text), data.texts)
        compare(options.map(option => option.isSelected), data.selected)
        compare(options.map(option => option.isEnabled), data.enabled)
    }

    function test_speedChoice() {
        const archive = speedArchive({})
        const options = Rules.speedOptions(archive)
        compare(Rules.speedChoice(options[0], archive), { iFramesOnly: false })
        compare(Rules.speedChoice(options[1], archive), { playSpeed: 0.5 })
        compare(Rules.speedChoice(options[2], archive), { playSpeed: 1 })
        compare(Rules.speedChoice(options[3], archive), { playSpeed: 2 })
    }

    // Columns: key, cloud archive, mono channel, extended speeds; the speed written or null.
    function test_speedForKey_data() {
        const rows = []
        const speeds = { "1": 0.5, "2": 1, "3": 1.5, "4": 2, "5": 4, "6": 8 }
        const cases = [
            { tag: "device archive", cloud: false, mono: false, all: false, extended: true },
            { tag: "cloud archive", cloud: true, mono: false, all: false, extended: false },
            { tag: "mono channel", cloud: false, mono: true, all: false, extended: false },
            { tag: "cloud archive, extended speeds", cloud: true, mono: true, all: true, extended: true }
        ]
        for (const c of cases) {
            for (const key in speeds) {
                const refused = (key === "5" || key === "6") && !c.extended
                rows.push({ tag: c.tag + " " + key, key: key, cloud: c.cloud, mono: c.mono, all: c.all,
                            speed: refused ? null : speeds[key] })
            }
        }
        rows.push({ tag: "live mode", key: "2", mode: "live", speed: null })
        rows.push({ tag: "no archive store", key: "2", archive: null, speed: null })
        rows.push({ tag: "key 7", key: "7", speed: null })
        return rows
    }

    function test_speedForKey(data) {
        const state = { mode: data.mode ?? "archive", isCloudArchive: !!data.cloud, isMonoChannel: !!data.mono,
                        allPlaybackSpeedsEnabled: !!data.all, archive: data.archive === null ? null : {} }
        compare(Rules.speedForKey(data.key, state), data.speed)
    }

    function test_bufferValue() {
        compare(Rules.bufferValue(""), 0)
        compare(Rules.bufferValue("abc"), 0)
        compare(Rules.bufferValue("1500"), 1500)
        compare(Rules.bufferValue(" 20 "), 20)
        compare(Rules.bufferValue("12abc"), 0)
    }
}
