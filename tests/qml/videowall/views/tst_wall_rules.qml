import QtQuick
import QtTest
import "qrc:/qt/qml/videowall/views/wall_rules.js" as Rules

// The video-wall base's rules as tables: the toolbar's mode map, the body and the back button's step.
TestCase {
    name: "WallRules"

    readonly property var cell: ({ spaceLocator: "space-1", primaryEdgeID: "edge-1", primaryChannelGUID: "channel-1" })

    // Columns: mode, wall mode, slideshow count, expanded, expanded-cell mode, tab count.
    function test_modeMap_data() {
        const unsaved = { hasUnsavedChanges: true, canUndo: true, canRedo: false }
        return [
            { tag: "slideshow on the wall, running", state: { mode: "slideshow", isWallMode: true, running: true,
              suspended: false, slideshowCount: 2, tabCount: 3 },
              map: { name: "slideshow_videowall", isPlaying: true, expanded: false } },
            { tag: "slideshow on the wall, suspended, expanded", state: { mode: "slideshow", isWallMode: true,
              running: true, suspended: true, expanded: true, expandedCellMode: "export", tabCount: 3 },
              map: { name: "slideshow_videowall", isPlaying: false, expanded: true } },
            { tag: "slideshow on the wall, stopped", state: { mode: "slideshow", isWallMode: true, running: false },
              map: { name: "slideshow_videowall", isPlaying: false, expanded: false } },
            { tag: "slideshow list", state: { mode: "slideshow", slideshowCount: 1, tabCount: 0 },
              map: { name: "slideshow_grid" } },
            { tag: "no slideshows", state: { mode: "slideshow", slideshowCount: 0, tabCount: 2, expanded: true },
              map: { name: "slideshow_empty" } },
            { tag: "export before expanded", state: { mode: "wall", expanded: true, expandedCellMode: "export",
              expandedCell: cell, tabCount: 2 }, map: { name: "export" } },
            { tag: "expanded", state: { mode: "wall", expanded: true, expandedCellMode: "live", expandedCell: cell,
              tabCount: 2 },
              map: { name: "expanded", spaceLocator: "space-1", primaryEdgeID: "edge-1", primaryChannelGUID: "channel-1" } },
            { tag: "expanded preview without tabs", state: { mode: "wall", expanded: true, expandedCell: cell,
              tabCount: 0 },
              map: { name: "expanded", spaceLocator: "space-1", primaryEdgeID: "edge-1", primaryChannelGUID: "channel-1" } },
            { tag: "no tabs", state: { mode: "wall", tabCount: 0 }, map: { name: "welcome" } },
            { tag: "no body, no tabs", state: { mode: "wall", tabCount: -1 }, map: { name: "welcome" } },
            { tag: "wall", state: Object.assign({ mode: "wall", tabCount: 1, expanded: false }, unsaved),
              map: { name: "wall", hasUnsavedChanges: true, canUndo: true, canRedo: false } },
            { tag: "wall, tab store flags missing", state: { mode: "wall", tabCount: 4 },
              map: { name: "wall", hasUnsavedChanges: false, canUndo: false, canRedo: false } }
        ]
    }

    function test_modeMap(data) {
        compare(Rules.modeMap(data.state), data.map)
    }

    // Columns: mode, wall mode, slideshow count, tab count.
    function test_bodyChoice_data() {
        return [
            { tag: "slideshow on the wall", mode: "slideshow", isWallMode: true, slideshows: 0, tabs: 0,
              body: "slideshowVideowall" },
            { tag: "slideshow list", mode: "slideshow", isWallMode: false, slideshows: 3, tabs: 0, body: "slideshowGrid" },
            { tag: "no slideshows", mode: "slideshow", isWallMode: false, slideshows: 0, tabs: 5, body: "slideshowEmpty" },
            { tag: "wall with tabs", mode: "wall", isWallMode: false, slideshows: 3, tabs: 1, body: "wallGrid" },
            { tag: "wall mode flag outside slideshow", mode: "wall", isWallMode: true, slideshows: 3, tabs: 2,
              body: "wallGrid" },
            { tag: "wall without tabs", mode: "wall", isWallMode: false, slideshows: 0, tabs: 0, body: "wallEmpty" }
        ]
    }

    function test_bodyChoice(data) {
        compare(Rules.bodyChoice(data.mode, data.isWallMode, data.slideshows, data.tabs), data.body)
    }

    // The back button's sequence from export down to plain wall mode, one step per click.
    function test_backStep_data() {
        return [
            { tag: "export", cellMode: "export", expanded: true, mode: "slideshow", isWallMode: true,
              step: "exitExportMode" },
            { tag: "expanded", cellMode: "live", expanded: true, mode: "slideshow", isWallMode: true,
              step: "closeExpanded" },
            { tag: "slideshow on the wall", cellMode: "", expanded: false, mode: "slideshow", isWallMode: true,
              step: "closeWallMode" },
            { tag: "slideshow mode", cellMode: "", expanded: false, mode: "slideshow", isWallMode: false,
              step: "closeSlideshowMode" },
            { tag: "plain wall", cellMode: "", expanded: false, mode: "wall", isWallMode: false, step: "" }
        ]
    }

    function test_backStep(data) {
        compare(Rules.backStep(data.cellMode, data.expanded, data.mode, data.isWallMode), data.step)
    }
}
