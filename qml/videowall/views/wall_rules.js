.pragma library

// The video-wall base's decisions as plain functions of what it reads of the stores and of its body,
// so that the toolbar, the body loader and the back button follow one rule each.

// The toolbar's mode map. `state` holds: mode ("wall" or "slideshow"), isWallMode, running,
// suspended, slideshowCount, tabCount, expanded, expandedCellMode, expandedCell (or null) and the
// tab store's hasUnsavedChanges, canUndo and canRedo. A missing value counts as false or empty.
function modeMap(state) {
    if (state.mode === "slideshow") {
        const view = slideshowView(state.isWallMode, state.slideshowCount)
        if (view === "Videowall")
            return {
                name: "slideshow_videowall",
                isPlaying: state.suspended !== true && state.running === true,
                expanded: state.expanded === true
            }
        return { name: "slideshow_" + view.toLowerCase() }
    }
    if (state.expandedCellMode === "export")
        return { name: "export" }
    if (state.expanded === true) {
        const cell = state.expandedCell
        return {
            name: "expanded",
            spaceLocator: cell && cell.spaceLocator !== undefined ? cell.spaceLocator : "",
            primaryEdgeID: cell && cell.primaryEdgeID !== undefined ? cell.primaryEdgeID : "",
            primaryChannelGUID: cell && cell.primaryChannelGUID !== undefined ? cell.primaryChannelGUID : ""
        }
    }
    if (!(state.tabCount > 0))
        return { name: "welcome" }
    return {
        name: "wall",
        hasUnsavedChanges: state.hasUnsavedChanges === true,
        canUndo: state.canUndo === true,
        canRedo: state.canRedo === true
    }
}

// The body the base loads: "slideshowVideowall", "slideshowGrid", "slideshowEmpty", "wallGrid" or
// "wallEmpty".
function bodyChoice(mode, isWallMode, slideshowCount, tabCount) {
    if (mode === "slideshow")
        return "slideshow" + slideshowView(isWallMode, slideshowCount)
    return tabCount > 0 ? "wallGrid" : "wallEmpty"
}

// What slideshow mode shows, for the toolbar and the body alike: "Videowall" while a slideshow
// plays on the wall, else "Grid" with slideshows to choose from or "Empty" without.
function slideshowView(isWallMode, slideshowCount) {
    if (isWallMode === true)
        return "Videowall"
    return slideshowCount > 0 ? "Grid" : "Empty"
}

// What one click of the back button undoes, innermost first: "exitExportMode", "closeExpanded",
// "closeWallMode", "closeSlideshowMode", or "" when there is nothing to leave.
function backStep(expandedCellMode, expanded, mode, isWallMode) {
    if (expandedCellMode === "export")
        return "exitExportMode"
    if (expanded === true)
        return "closeExpanded"
    if (mode === "slideshow")
        return isWallMode === true ? "closeWallMode" : "closeSlideshowMode"
    return ""
}

// The playback-speed button's text: the label, " - ", the speed as its shortest decimal and "X".
function speedButtonText(label, speed) {
    return label + " - " + String(Number(speed)) + "X"
}

// The speed an entry of the playback-speed menu stands for: 1.0 for the normal-speed entry, else
// its text less the trailing "x".
function speedOfEntry(entryText, normalSpeedText) {
    if (entryText === normalSpeedText)
        return 1.0
    return Number(entryText.slice(0, -1))
}

// The playback-speed menu's options for the offered speeds ({ playingSpeed: "2.0x" } each).
function speedOptions(availableSpeeds, currentSpeed, normalSpeedText) {
    const speeds = availableSpeeds ? availableSpeeds : []
    const options = []
    for (let i = 0; i < speeds.length; ++i) {
        const playingSpeed = String(speeds[i].playingSpeed)
        options.push({
            text: playingSpeed === "1.0x" ? normalSpeedText : playingSpeed,
            isSelected: parseFloat(playingSpeed) === currentSpeed
        })
    }
    return options
}

// The main screen's page for the window store's state: "wall", "noChannels", "noAccess",
// "noSpaces", or "loading" for Loading and any value that is none of these. `states` is the
// window-state holder (Wall.windowState).
function pageChoice(windowState, states) {
    switch (windowState) {
    case states.Wall:
        return "wall"
    case states.NoChannels:
        return "noChannels"
    case states.NoAccessToChannels:
        return "noAccess"
    case states.NoSpaces:
        return "noSpaces"
    }
    return "loading"
}

// The channel of the body's expanded cell for the camera bar, or null without a body, without an
// expanded cell, or when the cell lacks its edge or channel id.
function expandedChannel(body) {
    const cell = body ? body.expandedCell : null
    if (!cell || !cell.primaryChannelGUID || !cell.primaryEdgeID)
        return null
    return { channelGUID: cell.primaryChannelGUID, edgeID: cell.primaryEdgeID }
}
