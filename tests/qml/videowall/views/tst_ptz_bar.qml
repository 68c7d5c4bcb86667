import QtQuick
import QtQuick.Controls
import QtTest
import videowall
import "../bench"
import "../../Lumora/support/helpers.js" as H
import "qrc:/qt/qml/videowall/views/ptz_bar_rules.js" as Rules

// The PTZ bar on a recording PTZ store: its states, the steering keys and the H key, the preset
// rows, sheets and dialogs with the focus given back after each, and the onboarding on first use.
ViewBench {
    id: bench

    Component { id: ptzStoreComponent; FakePtzStore {} }
    Component { id: spyComponent; SignalSpy {} }

    Component {
        id: barComponent

        PtzBar {
            width: 320
            height: 700
        }
    }

    // An archive player's window-wide keys in the same window as the bar.
    Component {
        id: archiveKeysComponent

        Item {
            id: archiveKeys

            property int leftCount: 0
            property int rightCount: 0

            Shortcut { sequence: "Left"; onActivated: archiveKeys.leftCount++ }
            Shortcut { sequence: "Right"; onActivated: archiveKeys.rightCount++ }
        }
    }

    Component {
        id: textFieldComponent

        TextField {
            width: 100
            height: 30
        }
    }

    TestCase {
        id: testCase

        name: "PtzBar"
        when: windowShown

        function init() {
            window.focusItem = null
            window.log.clear()
        }

        function makeStore(properties, presets) {
            const store = createTemporaryObject(ptzStoreComponent, bench, properties ?? {})
            for (const preset of presets ?? [])
                store.presets.append(preset)
            return store
        }

        function makeBar(store) {
            const bar = createTemporaryObject(barComponent, window, { store: store, parentWindow: window })
            verify(bar !== null)
            return bar
        }

        function part(bar, name) {
            return findChild(bar, name)
        }

        readonly property var twoPresets: [{ presetId: "p1", presetName: "Gate" }, { presetId: "p2", presetName: "Drive" }]

        function test_states_data() {
            return [
                { tag: "loading", store: { arePresetsLoading: true }, presets: 2, state: "loadingPresets", search: false, add: false, pad: false },
                { tag: "no presets support, a filter left over", store: { havePresets: false, filter: "ga" }, presets: 0,
                  state: "noPresets", search: false, add: false, pad: true },
                { tag: "filter matches nothing", store: { filter: "zz" }, presets: 0, state: "noPresetsFound", search: true, add: true, pad: true },
                { tag: "no preset yet", store: {}, presets: 0, state: "createFirstPreset", search: false, add: true, pad: true },
                { tag: "presets", store: { filter: "a" }, presets: 2, state: "presetsAvailable", search: true, add: true, pad: true }
            ]
        }

        function test_states(data) {
            const store = makeStore(data.store, twoPresets.slice(0, data.presets))
            compare(Rules.barState(store), data.state)
            const bar = makeBar(store)
            compare(bar.state, data.state)
            for (const name of ["loadingPresets", "noPresets", "noPresetsFound", "createFirstPreset", "presetsAvailable"])
                compare(part(bar, name).visible, name === data.state, name)
            compare(part(bar, "presetSearch").visible, data.search)
            compare(part(bar, "navBar").isRightSecondIconHidden, !data.add)
            compare(part(bar, "ptzExtended").visible, data.pad)
            verify(H.byName(bar, "ptz_bar") !== null)
        }

        function test_presetRowsAndSearch() {
            const store = makeStore({}, twoPresets)
            const bar = makeBar(store)
            const row = part(bar, "preset_p2")
            verify(row !== null)
            compare(row.text, "Drive")
            compare(row.accessiblePrefix, "ptz_bar_presets_container_preset_item_p2")
            waitForRendering(bar)
            mouseClick(row, 20, row.height / 2)
            compare(store.log.lastArgs("goToPreset"), ["p2", "Drive"])
            const search = part(bar, "presetSearch")
            search.atomInput.text = "dr"
            search.inputFinished()
            compare(store.filter, "dr")
        }

        // Columns: event, key, Shift, capabilities switched off; the call expected or none.
        function test_keys_data() {
            return [
                { tag: "press Left", key: Qt.Key_Left, call: "pantilt", args: [-1, 0] },
                { tag: "press Right", key: Qt.Key_Right, call: "pantilt", args: [1, 0] },
                { tag: "press Up", key: Qt.Key_Up, call: "pantilt", args: [0, 1] },
                { tag: "press Shift+Up", key: Qt.Key_Up, shift: true, call: "pantilt", args: [0, 1] },
                { tag: "press Down", key: Qt.Key_Down, call: "pantilt", args: [0, -1] },
                { tag: "press Shift+Left", key: Qt.Key_Left, shift: true, call: "focus", args: [-1] },
                { tag: "press Shift+Right", key: Qt.Key_Right, shift: true, call: "focus", args: [1] },
                { tag: "press Minus", key: Qt.Key_Minus, call: "zoom", args: [-1], zoomFlag: true },
                { tag: "press Plus", key: Qt.Key_Plus, call: "zoom", args: [1], zoomFlag: true },
                { tag: "press Left without pan-tilt", key: Qt.Key_Left, off: ["canPantilt"], call: "" },
                { tag: "press Shift+Right without focus", key: Qt.Key_Right, shift: true, off: ["canFocus"], call: "" },
                { tag: "press Plus without zoom", key: Qt.Key_Plus, off: ["canZoom"], call: "" },
                { tag: "release Left", release: true, key: Qt.Key_Left, call: "stop", args: [] },
                { tag: "release Down", release: true, key: Qt.Key_Down, shift: true, call: "stop", args: [] },
                { tag: "release Shift+Right", release: true, key: Qt.Key_Right, shift: true, call: "stop", args: [] },
                { tag: "release Shift+Right without focus", release: true, key: Qt.Key_Right, shift: true, off: ["canFocus"], call: "" },
                { tag: "release Minus", release: true, key: Qt.Key_Minus, call: "stop", args: [] },
                { tag: "release Equal after a keyboard zoom", release: true, key: Qt.Key_Equal, zoom: true, call: "stop", args: [], zoomFlag: false },
                { tag: "release Underscore without a keyboard zoom", release: true, key: Qt.Key_Underscore, call: "" },
                { tag: "release Up without pan-tilt", release: true, key: Qt.Key_Up, off: ["canPantilt"], call: "" }
            ]
        }

        function test_keys(data) {
            const store = makeStore()
            for (const name of data.off ?? [])
                store[name] = false
            const bar = makeBar(store)
            bar.deactivateZoom = !!data.zoom
            bar.forceActiveFocus()
            store.log.clear()
            const modifiers = data.shift ? Qt.ShiftModifier : Qt.NoModifier
            if (data.release)
                keyRelease(data.key, modifiers)
            else
                keyPress(data.key, modifiers)
            if (data.call === "") {
                compare(store.log.calls.length, 0, store.log.names())
            } else {
                compare(store.log.names(), data.call)
                compare(store.log.lastArgs(data.call), data.args)
            }
            if (data.zoomFlag !== undefined)
                compare(bar.deactivateZoom, data.zoomFlag)
            if (!data.release)
                keyRelease(data.key, modifiers)
        }

        // Plus pressed, then released after Shift as Equal: the zoom still stops once.
        function test_keyboardZoomTwin() {
            const store = makeStore()
            const bar = makeBar(store)
            bar.forceActiveFocus()
            store.log.clear()
            keyPress(Qt.Key_Plus)
            keyRelease(Qt.Key_Equal)
            compare(store.log.names(), "zoom,stop")
            compare(bar.deactivateZoom, false)
        }

        function test_ignoredKeys_data() {
            return [
                { tag: "auto-repeat", autoRepeat: true, busy: false },
                { tag: "operation in progress", autoRepeat: false, busy: true }
            ]
        }

        function test_ignoredKeys(data) {
            const store = makeStore({ isOperationInProgress: data.busy })
            const bar = makeBar(store)
            store.log.clear()
            const event = { key: Qt.Key_Left, modifiers: Qt.NoModifier, isAutoRepeat: data.autoRepeat, accepted: false }
            bar.handleKey(event, true)
            bar.handleKey(Object.assign({}, event), false)
            compare(store.log.calls.length, 0)
            compare(event.accepted, false)
            window.keyEvents.hKeyReleased()
            compare(store.log.count("goHome"), data.busy ? 0 : 1)
            compare(bar.blockingLoading.isLoading, data.busy)
        }

        function test_homeKey_data() {
            return [
                { tag: "home position", home: true, typing: false, calls: 1 },
                { tag: "no home position", home: false, typing: false, calls: 0 },
                { tag: "typing in a text field", home: true, typing: true, calls: 0 }
            ]
        }

        function test_homeKey(data) {
            const store = makeStore({ haveHomePosition: data.home })
            const bar = makeBar(store)
            if (data.typing) {
                const field = createTemporaryObject(textFieldComponent, window)
                field.forceActiveFocus()
                verify(field.activeFocus)
            }
            window.keyEvents.hKeyReleased()
            compare(store.log.count("goHome"), data.calls)
        }

        // With an archive player's Left and Right in the same window, the focused bar still gets them.
        function test_arrowsWinOverWindowShortcuts() {
            const keys = createTemporaryObject(archiveKeysComponent, window)
            const store = makeStore()
            const bar = makeBar(store)
            bar.forceActiveFocus()
            store.log.clear()
            keyClick(Qt.Key_Left)
            keyClick(Qt.Key_Right)
            compare(store.log.names(), "pantilt,stop,pantilt,stop")
            compare(keys.leftCount, 0)
            compare(keys.rightCount, 0)
            // Keys the bar does not steer with stay the window's.
            store.canPantilt = false
            keyClick(Qt.Key_Left)
            compare(keys.leftCount, 1)
        }

        // However a key's movement ends, the camera that moved hears exactly one stop, and a
        // release after that stops nothing more.
        function test_keyMovementStopsOnce_data() {
            return [
                { tag: "released while an operation runs", end: "busy" },
                { tag: "Left released with Shift on a camera without focus", end: "shift" },
                { tag: "Plus released as Equal without zoom any more", key: Qt.Key_Plus, end: "twinNoZoom" },
                { tag: "bar hidden", end: "hide" },
                { tag: "focus taken", end: "focus" },
                { tag: "bar destroyed", end: "destroy" },
                { tag: "store replaced", end: "store" }
            ]
        }

        function test_keyMovementStopsOnce(data) {
            const store = makeStore({ canFocus: false })
            const bar = makeBar(store)
            const field = createTemporaryObject(textFieldComponent, window)
            bar.forceActiveFocus()
            store.log.clear()
            const key = data.key ?? Qt.Key_Left
            keyPress(key)
            compare(store.log.calls.length, 1)
            const other = makeStore()
            let releaseKey = key
            let modifiers = Qt.NoModifier
            if (data.end === "busy") {
                store.isOperationInProgress = true
            } else if (data.end === "shift") {
                modifiers = Qt.ShiftModifier
            } else if (data.end === "twinNoZoom") {
                store.canZoom = false
                releaseKey = Qt.Key_Equal
            } else if (data.end === "hide") {
                bar.visible = false
                compare(store.log.names(), "pantilt,stop")
            } else if (data.end === "focus") {
                field.forceActiveFocus()
                compare(store.log.names(), "pantilt,stop")
            } else if (data.end === "destroy") {
                bar.destroy()
                tryVerify(() => store.log.calls.length === 2)
            } else if (data.end === "store") {
                bar.store = other
            }
            keyRelease(releaseKey, modifiers)
            compare(store.log.calls.map(call => call.name).slice(1), ["stop"])
            compare(other.log.calls.length, 0)
            if (data.end !== "destroy")
                compare(bar.deactivateZoom, false)
        }

        // A hidden bar is no longer the window's focus item, and its H key does nothing.
        function test_hiddenBarLetsTheKeysGo() {
            const keys = createTemporaryObject(archiveKeysComponent, window)
            const store = makeStore()
            const bar = makeBar(store)
            compare(window.focusItem, bar)
            bar.visible = false
            compare(window.focusItem, null)
            store.log.clear()
            keyClick(Qt.Key_Left)
            compare(keys.leftCount, 1)
            compare(store.log.calls.length, 0)
            window.keyEvents.hKeyReleased()
            compare(store.log.count("goHome"), 0)
            bar.visible = true
            compare(window.focusItem, bar)
            window.keyEvents.hKeyReleased()
            compare(store.log.count("goHome"), 1)
        }

        // The holder's store turns null while the bar is still loaded: nothing reads through it.
        function test_storeTurnsNull() {
            failOnWarning(/TypeError/)
            const store = makeStore({}, twoPresets)
            const bar = makeBar(store)
            bar.forceActiveFocus()
            bar.store = null
            compare(bar.state, "loadingPresets")
            compare(bar.areControlsDisabled, false)
            compare(part(bar, "ptzExtended").canIris, false)
            keyClick(Qt.Key_Left)
            window.keyEvents.hKeyReleased()
            bar.visible = false
            bar.visible = true
            wait(0)
        }

        function test_suggestedName_data() {
            return [
                { tag: "valid", name: "Preset 1", kept: "Preset 1" },
                { tag: "24 characters", name: "abcdefghijklmnopqrstuvwx", kept: "abcdefghijklmnopqrstuvwx" },
                { tag: "25 characters", name: "abcdefghijklmnopqrstuvwxy", kept: "" },
                { tag: "non-ASCII", name: "Tür", kept: "" },
                { tag: "empty", name: "", kept: "" }
            ]
        }

        function test_suggestedName(data) {
            compare(Rules.suggestedName(data.name), data.kept)
            const store = makeStore({ suggestedName: data.name })
            const bar = makeBar(store)
            bar.openCreatePresetPopup()
            const dialog = findChild(bar, "createPresetPopup")
            verify(dialog !== null)
            compare(dialog.initialInputText, data.kept)
            compare(dialog.requireInitialTextChange, false)
            compare(dialog.accessiblePrefix, "ptz_bar_create_preset_popup")
            dialog.close()
        }

        function test_createPreset() {
            const store = makeStore({ suggestedName: "Preset 3" }, twoPresets)
            const bar = makeBar(store)
            bar.openCreatePresetPopup()
            const dialog = findChild(bar, "createPresetPopup")
            tryCompare(dialog, "opened", true)
            window.log.clear()
            dialog.inputValueHandler("Preset 3")
            compare(store.log.lastArgs("addPreset"), ["Preset 3"])
            tryCompare(window.log, "calls", [{ name: "restoreFocusItem", args: [] }])
        }

        function test_presetMenu_data() {
            return [
                { tag: "go to", option: 0, call: "goToPreset" },
                { tag: "save position", option: 1, call: "savePreset" }
            ]
        }

        function test_presetMenu(data) {
            const store = makeStore({}, twoPresets)
            const bar = makeBar(store)
            const row = part(bar, "preset_p1")
            row.iconClicked()
            const sheet = findChild(row, "presetMenu")
            tryCompare(sheet, "opened", true)
            compare(sheet.options.map(option => option.text), ["go_to_preset", "save_preset_position", "delete"])
            compare(sheet.options[2].status, ui.ds4.status.ATTENTION)
            compare(sheet.width, 200)
            compare(sheet.y, row.height + 1)
            compare(sheet.accessiblePrefix, "ptz_bar_presets_container_preset_item_p1_action_menu")
            window.log.clear()
            sheet.optionSelected(data.option)
            compare(store.log.lastArgs(data.call), ["p1", "Gate"])
            sheet.close()
            tryCompare(window.log, "calls", [{ name: "restoreFocusItem", args: [] }])
        }

        function test_deletePreset() {
            const store = makeStore({}, twoPresets)
            const bar = makeBar(store)
            const row = part(bar, "preset_p2")
            row.iconClicked()
            const sheet = findChild(row, "presetMenu")
            sheet.optionSelected(2)
            const dialog = findChild(bar, "deletePresetPopup")
            verify(dialog !== null)
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "delete_ptz_preset")
            compare(dialog.primaryButtonData.status, ui.ds4.status.ATTENTION)
            compare(store.log.count("removePreset"), 0)
            dialog.primaryButtonData.action()
            compare(store.log.lastArgs("removePreset"), ["p2", "Drive"])
        }

        function test_cancelDeleteCallsNothing() {
            const store = makeStore({}, twoPresets)
            const bar = makeBar(store)
            bar.openDeletePresetPopup("p1", "Gate")
            const dialog = findChild(bar, "deletePresetPopup")
            tryCompare(dialog, "opened", true)
            window.log.clear()
            dialog.secondaryButtonData.action()
            tryCompare(window.log, "calls", [{ name: "restoreFocusItem", args: [] }])
            compare(store.log.count("removePreset"), 0)
        }

        // Seen before: the bar takes the focus; the first time ever: the guide, and once it closes
        // the focus goes back to the window's item. Later bars never open it by themselves.
        function test_onboarding_data() {
            return [
                { tag: "seen before", shown: true },
                { tag: "first time", shown: false }
            ]
        }

        function test_onboarding(data) {
            const store = makeStore({ onboardingShown: data.shown, canPantilt: false, havePresets: true })
            const bar = makeBar(store)
            compare(store.log.count("hideOnboarding"), 1)
            const loader = part(bar, "onboardingLoader")
            if (data.shown) {
                compare(window.focusItem, bar)
                verify(bar.activeFocus)
                compare(bar.showTips, false)
                compare(loader.item, null)
            } else {
                compare(bar.showTips, true)
                tryVerify(() => loader.item !== null && loader.item.opened)
                const popup = loader.item
                compare(popup.accessiblePrefix, "ptz_bar_onboarding_popup")
                compare(popup.destructOnClose, false)
                compare([popup.showPanTiltTip, popup.showPresetsTip, popup.showZoomTip], [false, true, true])
                window.log.clear()
                keyClick(Qt.Key_Escape)
                tryCompare(bar, "showTips", false)
                compare(window.log.count("restoreFocusItem"), 1)
                compare(loader.item, null)
            }
            const second = makeBar(store)
            compare(second.showTips, false)
            compare(window.focusItem, second)
            second.destroy()
            tryCompare(window, "focusItem", null)
        }

        // The bar takes the focus when it appears and gives it back to the item that had it when it
        // hides or goes.
        function test_focusComesBack() {
            const field = createTemporaryObject(textFieldComponent, window)
            field.forceActiveFocus()
            const bar = makeBar(makeStore())
            verify(bar.activeFocus)
            bar.visible = false
            verify(field.activeFocus)
            bar.visible = true
            verify(bar.activeFocus)
            bar.destroy()
            tryVerify(() => field.activeFocus)
        }

        function test_helpIconOpensTheGuide() {
            const bar = makeBar(makeStore())
            part(bar, "navBar").rightFirstIconClicked()
            compare(bar.showTips, true)
            const loader = part(bar, "onboardingLoader")
            tryVerify(() => loader.item !== null && loader.item.opened)
            loader.item.close()
            tryCompare(bar, "showTips", false)
        }

        function test_footerPad() {
            const store = makeStore({ canIris: true, canAutoFocus: true })
            const bar = makeBar(store)
            const pad = part(bar, "ptzExtended")
            compare(pad.store, store)
            compare(pad.canIris, true)
            compare(pad.canAutoFocus, true)
            compare(pad.parentWindow, window)
        }
    }
}
