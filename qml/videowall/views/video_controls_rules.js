.pragma library

// The controls bar's decisions as plain functions of what it reads of its stores, so that which
// button shows, which one acts and what the menus offer follow one rule each.

// The bar's speed keys and the speed each writes; the last two need extended speeds where the
// archive cannot play that fast (a cloud archive or a mono channel).
const speedKeys = [
    { key: "1", speed: 0.5, extended: false },
    { key: "2", speed: 1, extended: false },
    { key: "3", speed: 1.5, extended: false },
    { key: "4", speed: 2, extended: false },
    { key: "5", speed: 4, extended: true },
    { key: "6", speed: 8, extended: true }
]

// Which part of the bar shows and which acts. `s` holds the player store's members of the same
// names, and: likeFullscreen (the cell is expanded or full screen), bigInGrid (the grid cell is at
// least 160 x 160), operatorView, isMuteButtonVisible, moreActionsShown (the overflow rule),
// archive (the archive store's members, or null without one), exportModePossible (the export
// store's, false without one) and automationStoreEnabled (the automation store's isEnabled, false
// without one). Each control is { shown, enabled }, some also `active` (highlighted).
// The archive's playback row (speed, filter, export and the activity jumps) shows in an expanded
// archive cell that has its archive store: the bar's buttons and the overflow entries alike.
function archiveRowShown(s) {
    return s.likeFullscreen === true && s.mode === "archive" && (s.archive ?? null) !== null
}

function controls(s) {
    const live = s.mode === "live"
    const archiveMode = s.mode === "archive"
    const archive = s.archive ?? null
    const hasArchive = archive !== null
    const topRow = s.likeFullscreen === true
    const bottomRowRight = live ? s.isArchiveSwitchSupported === true : s.exportMode !== true
    const simultaneousShown = s.isSimultaneousPlaybackSupported ? s.likeFullscreen || s.bigInGrid : s.likeFullscreen
    const streamEnabled = live ? s.hasAccessToLive && s.isChannelOnline && !s.isZombieChannel
                               : archiveMode && hasArchive && s.hasAccessToArchive && s.isChannelOnline
    const soundEnabled = s.hasAccessToSound && s.isChannelOnline && s.isCodecSupported
    const archiveRow = archiveRowShown(s)
    const overflowable = !s.moreActionsShown && archiveRow
    const sources = s.availableSources ?? []
    const c = (shown, enabled) => ({ shown: !!shown, enabled: !!enabled })

    return {
        bar: c(s.operatorView ? (archiveMode ? hasArchive && s.hasAccessToArchive : s.hasAccessToLive) : true, true),
        topRow: c(topRow, true),
        bottomRowRight: c(bottomRowRight, true),
        qualityButton: c(topRow && !s.exportMode && (s.quality === "AQ" || s.hasSubStream), streamEnabled),
        figuresButton: c(topRow && s.hasObjectDetection, s.isCodecSupported && streamEnabled),
        muteButton: c(topRow && s.isMuteButtonVisible, soundEnabled && (!archiveMode || hasArchive)),
        sourcesButton: c(topRow && sources.length > 1 && !s.exportMode, archiveMode ? s.hasAccessToArchive : true),
        automationControlButton: Object.assign(
            c(topRow && s.isAutomationControlEnabled && live && !s.operatorView, s.automationStoreEnabled),
            { active: !!s.automationControlMode }),
        statsButton: c(topRow && (live || !s.isCloudArchive) && s.isStatisticsEnabled && !s.operatorView, true),
        fullscreenButton: c(topRow && !s.exportMode, true),
        // PTZ mode stays switchable off when access, connection or codec support goes.
        ptzButton: Object.assign(
            c(s.likeFullscreen && s.ptzFlags > 0 && !archiveMode,
              (s.hasAccessToPtz && s.isChannelOnline && s.isCodecSupported) || s.ptzMode),
            { active: !!s.ptzMode }),
        microphoneButton: c(s.likeFullscreen && s.hasMicrophone && live, soundEnabled),
        playPauseButton: c(archiveMode && hasArchive && simultaneousShown, hasArchive && archive.canPlay),
        prevButton: c(archiveRow && !s.exportMode, hasArchive && archive.canJumpToPreviousActivityBorder),
        nextButton: c(archiveRow && !s.exportMode, hasArchive && archive.canJumpToNextActivityBorder),
        speedButton: c(overflowable, true),
        filterButton: c(overflowable, true),
        exportButton: c(overflowable && !s.exportMode, exportEnabled(s) && !archive.hardLimitExceeded),
        screenshotButton: c(!s.moreActionsShown && !s.exportMode && (s.likeFullscreen || (s.bigInGrid && live)),
                            s.isScreenshotEnabled),
        reportButton: c(s.likeFullscreen && !s.operatorView && hasArchive && !s.exportMode && s.hasObjectDetection,
                        hasArchive && archive.canReport && !archive.isLoading),
        moreActions: c(s.moreActionsShown, true),
        calendarButton: c(bottomRowRight && (s.operatorView ? archiveMode : s.likeFullscreen),
                          s.hasAccessToArchive && (!archiveMode || hasArchive)),
        changeModeButton: Object.assign(c(bottomRowRight && !s.operatorView && simultaneousShown,
                                          live ? s.hasAccessToArchive : true),
                                        { active: archiveMode }),
        infoButton: c(bottomRowRight && archiveMode && s.operatorView, true)
    }
}

// Export needs the right, a possible export and an archive that is not loading; the bar's button
// also refuses past the playback limit, the overflow entry does not look at it.
function exportEnabled(s) {
    const archive = s.archive ?? null
    return !!(s.hasAccessToExportArchive && s.exportModePossible && archive !== null && !archive.isLoading)
}

// The overflow popup's entries, in their order, each { name, shown, enabled }.
function overflowEntries(s) {
    const archiveShown = archiveRowShown(s)
    return [
        { name: "speed", shown: archiveShown, enabled: true },
        { name: "filter", shown: archiveShown, enabled: true },
        { name: "export", shown: archiveShown && !s.exportMode, enabled: exportEnabled(s) },
        { name: "screenshot", shown: !s.exportMode, enabled: !!s.isScreenshotEnabled }
    ]
}

// The overflow button shows only in the operator view, while seven button widths from the bottom
// row's start would reach the bottom-right row.
function moreActionsShown(operatorView, bottomRowX, buttonsCount, buttonWidth, bottomRowRightX) {
    return operatorView === true && bottomRowX + buttonsCount * buttonWidth >= bottomRowRightX
}

// The status badge: the first state that applies wins. Gives { state, shown } with state "offline",
// "live", "archive" or "" (hidden).
function statusBadge(s) {
    if (s.mode === "live" && !s.isChannelOnline)
        return { state: "offline", shown: true }
    if (s.mode === "live")
        return { state: "live", shown: !s.isEdgeSleeping && !!s.hasAccessToLive && !s.isZombieChannel }
    if (s.mode === "archive" && s.archive)
        return { state: "archive", shown: true }
    return { state: "", shown: false }
}

// Icon names (of the style's icon tokens) of the buttons whose icon follows a value.
function sourceIcon(sourceType) {
    return ({ cloud_archive_source: "Cloud", primary_source: "Video", nvr_source: "Hub" })[sourceType] ?? ""
}

function filterIcon(archive) {
    return archive && archive.filterMask !== 0xff ? "FilterActive" : "Filter"
}

// The quality button's text id; empty for an unknown quality.
function qualityTextId(quality) {
    return ({ AQ: "camera_more_quality_auto", HQ: "camera_more_quality_high_short",
              LQ: "camera_more_quality_low_short" })[quality] ?? ""
}

// A speed in its shortest form: 1 gives "1", 0.5 gives "0.5".
function speedNumber(speed) {
    return String(Number(speed))
}

// The quality menu: the automatic option only while it is in force, the sub-stream only when there
// is one. Each option keeps the quality it writes as `value`.
function qualityOptions(quality, hasSubStream) {
    const options = []
    if (quality === "AQ")
        options.push({ text: qsTrId("camera_more_quality_auto"), isSelected: true, value: "AQ" })
    options.push({ text: qsTrId("camera_more_quality_high"), isSelected: quality === "HQ", value: "HQ" })
    if (hasSubStream)
        options.push({ text: qsTrId("camera_more_quality_low"), isSelected: quality === "LQ", value: "LQ" })
    return options
}

// The object-detection menu; each option keeps the muteFigures value it writes as `action`.
function figuresOptions(muteFigures) {
    return [
        { text: qsTrId("on"), isSelected: !muteFigures, action: { muteFigures: false } },
        { text: qsTrId("off"), isSelected: !!muteFigures, action: { muteFigures: true } }
    ]
}

// The source menu, one option per available source in its order. Source names come from the cloud
// and are shown as they are.
function sourceOptions(sources, edgeID, sourceType) {
    return (sources ?? []).map(source => ({
        text: source.type === "cloud_archive_source" ? qsTrId("cloud_archive_feature") : String(source.name ?? ""),
        isSelected: source.edgeID === edgeID && source.type === sourceType
    }))
}

// The speed menu from the archive store's speeds; each option keeps the store's value as `value`.
// Without an archive store there is nothing to offer.
function speedOptions(archive) {
    if (!archive)
        return []
    return (archive.availablePlaybackSpeeds ?? []).map(entry => {
        const value = String(entry.playingSpeed)
        if (value === "iframesOnly")
            return { text: value, value: value, isSelected: !!archive.iFramesOnly,
                     isEnabled: !archive.isSimultaneousPlaybackActive }
        return { text: value === "1.0x" ? qsTrId("normal_speed") : value, value: value,
                 isSelected: parseFloat(value) === archive.playSpeed, isEnabled: true }
    })
}

// What choosing a speed option does: { iFramesOnly } to write the negated switch, or { playSpeed }.
function speedChoice(option, archive) {
    if (option.value === "iframesOnly")
        return { iFramesOnly: !archive.iFramesOnly }
    return { playSpeed: parseFloat(option.value) }
}

// The speed a key writes, or null when the key is refused. `s` holds mode, isMonoChannel,
// isCloudArchive, allPlaybackSpeedsEnabled and archive.
function speedForKey(key, s) {
    const entry = speedKeys.find(candidate => candidate.key === key)
    if (!entry || s.mode !== "archive" || !s.archive)
        return null
    if (entry.extended && !((!s.isMonoChannel && !s.isCloudArchive) || s.allPlaybackSpeedsEnabled))
        return null
    return entry.speed
}

// A number typed into the archive-debug panel: empty or not a number gives 0.
function bufferValue(text) {
    const value = Number(String(text).trim())
    return Number.isFinite(value) ? Math.trunc(value) : 0
}
