import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import "../support/helpers.js" as H

// The PTZ pad: what it shows for the store's abilities, and the store calls of presses and releases.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 600
    height: 400

    // Records every call the pad makes on its store.
    QtObject {
        id: store

        property bool canPantilt: true
        property bool canZoom: true
        property bool canFocus: true
        property bool canIris: false
        property bool canAutoFocus: false
        property bool haveHomePosition: true
        property bool arePresetsLoading: false
        property var calls: []

        function record(call) {
            calls = calls.concat([call])
        }
        function pantilt(x, y) { record("pantilt(" + x + "," + y + ")") }
        function zoom(direction) { record("zoom(" + direction + ")") }
        function focus(direction) { record("focus(" + direction + ")") }
        function stop() { record("stop") }
        function goHome() { record("goHome") }
        function saveHome() { record("saveHome") }
        function triggerAutoFocus() { record("triggerAutoFocus") }
    }

    // A second camera's store, for a store that changes under a held press.
    QtObject {
        id: otherStore

        property bool canPantilt: true
        property bool canZoom: true
        property bool canFocus: true
        property bool haveHomePosition: true
        property bool arePresetsLoading: false
        property var calls: []

        function pantilt(x, y) { calls = calls.concat(["pantilt(" + x + "," + y + ")"]) }
        function stop() { calls = calls.concat(["stop"]) }
    }

    QtObject {
        id: window

        property int restores: 0

        function restoreFocusItem() { restores++ }
    }

    Component {
        id: padComponent

        LumoraControls.PtzExtended {
            width: 600
            parentWindow: window
        }
    }

    TestCase {
        name: "PtzExtended"
        when: windowShown

        function create(properties) {
            store.canPantilt = true
            store.canZoom = true
            store.canFocus = true
            store.haveHomePosition = true
            store.arePresetsLoading = false
            store.calls = []
            const pad = createTemporaryObject(padComponent, root, properties ?? { store: store })
            verify(pad !== null)
            return pad
        }

        function button(pad, suffix) {
            const b = H.byName(pad, "ptz_extended" + suffix + "_area")
            verify(b !== null, suffix)
            return b
        }

        function test_defaults_without_store() {
            const pad = create({})
            compare(pad.canPantilt, false)
            compare(pad.canZoom, false)
            compare(pad.canFocus, false)
            compare(pad.haveHome, false)
            compare(pad.canIris, false)
            compare(pad.canAutoFocus, false)
            compare(pad.accessiblePrefix, "ptz_extended")
            compare(pad.buttonSpacing, 8)
            compare(pad.Accessible.name, "ptz_extended_area")
            verify(!button(pad, "_button_0").parent.parent.visible)
            verify(!button(pad, "_zoom_in_button").visible)
        }

        function test_grid_presses_data() {
            return [
                { tag: "up-left", i: 0, call: "pantilt(-1,1)" },
                { tag: "up", i: 1, call: "pantilt(0,1)" },
                { tag: "up-right", i: 2, call: "pantilt(1,1)" },
                { tag: "left", i: 3, call: "pantilt(-1,0)" },
                { tag: "right", i: 5, call: "pantilt(1,0)" },
                { tag: "down-left", i: 6, call: "pantilt(-1,-1)" },
                { tag: "down", i: 7, call: "pantilt(0,-1)" },
                { tag: "down-right", i: 8, call: "pantilt(1,-1)" },
            ]
        }

        function test_grid_presses(data) {
            const pad = create()
            const b = button(pad, "_button_" + data.i)
            mousePress(b)
            compare(store.calls, [data.call])
            mouseRelease(b)
            compare(store.calls, [data.call, "stop"])
            mouseClick(b, b.width / 2, b.height / 2, Qt.RightButton)
            compare(store.calls, [data.call, "stop", data.call, "stop"])
        }

        function findSheet(item) {
            if (item.sheetAction !== undefined && item.sheetAction !== null)
                return item.sheetAction
            for (let i = 0; i < item.children.length; ++i) {
                const found = findSheet(item.children[i])
                if (found)
                    return found
            }
            return null
        }

        // A right press on the home button opens the sheet; its option saves the home position.
        function test_home_sheet() {
            const pad = create()
            const sheet = findSheet(pad)
            verify(sheet !== null)
            compare(sheet.accessiblePrefix, "ptz_extended_sheet_action")
            const home = button(pad, "_button_4")
            mousePress(home, home.width / 2, home.height / 2, Qt.RightButton)
            mouseRelease(home, home.width / 2, home.height / 2, Qt.RightButton)
            tryCompare(sheet, "opened", true)
            compare(store.calls, [])
            const option = H.byName(sheet.contentItem, "ptz_extended_sheet_action_sheet_action_option_0_area")
            verify(option !== null)
            // The row reports a click as its mouse area does.
            option.clicked()
            tryVerify(() => store.calls.length === 1)
            compare(store.calls, ["saveHome"])
            tryCompare(sheet, "visible", false)
        }

        function test_home_button() {
            const pad = create()
            const home = button(pad, "_button_4")
            mousePress(home)
            mouseRelease(home)
            compare(store.calls, ["goHome"])
            store.haveHomePosition = false
            verify(!home.visible)
            // The arrows keep their places around the empty centre.
            const right = button(pad, "_button_5")
            const left = button(pad, "_button_3")
            compare(right.mapToItem(left, 0, 0).x, 2 * (left.width + 8))
        }

        function test_zoom_and_focus_presses_data() {
            return [
                { tag: "zoom out", suffix: "_zoom_out_button", press: "zoom(-1)", release: ["stop"] },
                { tag: "zoom in", suffix: "_zoom_in_button", press: "zoom(1)", release: ["stop"] },
                { tag: "focus out", suffix: "_focus_out_button", press: "focus(-1)", release: ["stop"] },
                { tag: "focus in", suffix: "_focus_in_button", press: "focus(1)", release: ["stop"] },
                { tag: "autofocus", suffix: "_autofocus_button", press: "triggerAutoFocus", release: [] },
            ]
        }

        function test_zoom_and_focus_presses(data) {
            const pad = create({ store: store, canAutoFocus: true })
            const b = button(pad, data.suffix)
            verify(b.visible)
            mousePress(b)
            compare(store.calls, [data.press])
            mouseRelease(b)
            compare(store.calls, [data.press].concat(data.release))
        }

        // However a held movement ends, the store hears exactly one stop for it.
        function test_interrupted_press_stops_once_data() {
            const rows = []
            const buttons = [
                { name: "arrow", suffix: "_button_1", press: "pantilt(0,1)" },
                { name: "zoom", suffix: "_zoom_in_button", press: "zoom(1)" },
                { name: "focus", suffix: "_focus_out_button", press: "focus(-1)" }
            ]
            for (const b of buttons) {
                rows.push({ tag: b.name + ", presets loading", suffix: b.suffix, press: b.press, end: "loading" })
                rows.push({ tag: b.name + ", pad destroyed", suffix: b.suffix, press: b.press, end: "destroy" })
                rows.push({ tag: b.name + ", pad hidden by its holder", suffix: b.suffix, press: b.press, end: "hide" })
            }
            rows.push({ tag: "zoom, ability lost", suffix: "_zoom_in_button", press: "zoom(1)", end: "ability" })
            return rows
        }

        function test_interrupted_press_stops_once(data) {
            const pad = create()
            const b = button(pad, data.suffix)
            mousePress(b)
            compare(store.calls, [data.press])
            if (data.end === "loading")
                store.arePresetsLoading = true
            else if (data.end === "hide")
                pad.visible = false
            else if (data.end === "ability")
                store.canZoom = false
            else
                pad.destroy()
            tryVerify(() => store.calls.length === 2)
            compare(store.calls, [data.press, "stop"])
            if (data.end !== "destroy") {
                mouseRelease(b)
                store.arePresetsLoading = false
                pad.visible = true
                mouseRelease(b)
            }
            wait(0)
            compare(store.calls, [data.press, "stop"])
        }

        // The stop goes to the camera that was moving, not to the store that replaced it.
        function test_store_changed_mid_press() {
            const pad = create()
            otherStore.calls = []
            const b = button(pad, "_button_1")
            mousePress(b)
            pad.store = otherStore
            mouseRelease(b)
            compare(store.calls, ["pantilt(0,1)", "stop"])
            compare(otherStore.calls, [])
        }

        function test_visibility_by_ability() {
            const pad = create()
            verify(!button(pad, "_iris_in_button").visible)
            verify(!button(pad, "_autofocus_button").visible)
            pad.canIris = true
            verify(button(pad, "_iris_out_button").visible)
            store.canFocus = false
            verify(!button(pad, "_focus_in_button").visible)
            store.arePresetsLoading = true
            verify(!pad.visible)
            store.arePresetsLoading = false
            verify(pad.visible)
        }

        function test_zoom_only_stands_in_one_row() {
            const pad = create()
            store.canPantilt = false
            store.canFocus = false
            const zoomOut = button(pad, "_zoom_out_button")
            const zoomIn = button(pad, "_zoom_in_button")
            tryVerify(() => zoomOut.mapToItem(pad, 0, 0).y === zoomIn.mapToItem(pad, 0, 0).y
                      && zoomIn.mapToItem(pad, 0, 0).x > zoomOut.mapToItem(pad, 0, 0).x, 1000,
                      "out " + zoomOut.mapToItem(pad, 0, 0) + " in " + zoomIn.mapToItem(pad, 0, 0))
            const left = () => zoomOut.mapToItem(pad, 0, 0).x
            const right = () => pad.width - zoomIn.mapToItem(pad, zoomIn.width, 0).x
            tryVerify(() => Math.abs(left() - right()) <= 1, 1000, "left " + left() + " right " + right())
        }

        function test_two_columns_with_pantilt() {
            const pad = create({ store: store, canIris: true, canAutoFocus: true })
            const zoomOut = button(pad, "_zoom_out_button")
            const irisOut = button(pad, "_iris_out_button")
            tryVerify(() => irisOut.mapToItem(pad, 0, 0).y > zoomOut.mapToItem(pad, 0, 0).y)
            compare(irisOut.mapToItem(pad, 0, 0).x, zoomOut.mapToItem(pad, 0, 0).x)
        }
    }
}
