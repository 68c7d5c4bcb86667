import QtQuick

// A PTZ store as the PTZ bar and its pad use it: capabilities, the preset list and its flags, and
// every operation recorded. `hideOnboarding()` answers whether the onboarding was shown before and
// from then on answers true, as the persisted flag does.
QtObject {
    property bool canPantilt: true
    property bool canZoom: true
    property bool canFocus: true
    property bool canIris: false
    property bool canAutoFocus: false
    property bool havePresets: true
    property bool haveHomePosition: true
    property bool arePresetsLoading: false
    property bool isOperationInProgress: false
    property string filter: ""
    property bool onboardingShown: true
    property string suggestedName: "Preset 1"
    property ListModel presets: ListModel {}
    readonly property CallLog log: CallLog {}

    function pantilt(speedX, speedY) { log.record("pantilt", [speedX, speedY]) }
    function focus(speed) { log.record("focus", [speed]) }
    function zoom(speed) { log.record("zoom", [speed]) }
    function stop() { log.record("stop") }
    function triggerAutoFocus() { log.record("triggerAutoFocus") }
    function goHome() { log.record("goHome") }
    function saveHome() { log.record("saveHome") }
    function goToPreset(presetId, presetName) { log.record("goToPreset", [presetId, presetName]) }
    function savePreset(presetId, presetName) { log.record("savePreset", [presetId, presetName]) }
    function removePreset(presetId, presetName) { log.record("removePreset", [presetId, presetName]) }
    function addPreset(presetName) { log.record("addPreset", [presetName]) }
    function createPresetName() { return suggestedName }
    function hideOnboarding() {
        log.record("hideOnboarding")
        const shown = onboardingShown
        onboardingShown = true
        return shown
    }
}
