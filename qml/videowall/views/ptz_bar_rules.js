.pragma library

// The PTZ bar's decisions as plain functions: which content it shows, what a key does and which
// suggested preset name it keeps.

// A preset name: 1 to 24 printable ASCII characters, space to tilde.
const presetNameRegex = /^[\x20-\x7E]{1,24}$/

// The bar's state from its store; the first that applies wins.
function barState(store) {
    if (!store || store.arePresetsLoading)
        return "loadingPresets"
    if (!store.havePresets)
        return "noPresets"
    const count = store.presets ? store.presets.count : 0
    if (count > 0)
        return "presetsAvailable"
    return store.filter !== "" ? "noPresetsFound" : "createFirstPreset"
}

// The name the create dialog starts with: the store's suggestion only when it is a valid name.
function suggestedName(name) {
    return presetNameRegex.test(name) ? name : ""
}

// What a key event does. `pressed` tells a press from a release, `caps` holds canPantilt, canFocus
// and canZoom, `keyboardZoom` whether a keyboard zoom may end on the twin of its key. Gives null,
// or { call, args } with the store operation to call, and optionally keyboardZoom, the flag's
// value after the call. Keys are Qt key codes.
const Left = 0x01000012, Up = 0x01000013, Right = 0x01000014, Down = 0x01000015
const Plus = 0x2b, Minus = 0x2d, Equal = 0x3d, Underscore = 0x5f

// Whether the key steers: its release ends a movement a key started, whatever else holds then.
function isSteeringKey(key) {
    return [Left, Up, Right, Down, Plus, Minus, Equal, Underscore].includes(key)
}

function keyAction(pressed, key, shift, caps, keyboardZoom) {
    if (!caps)
        return null
    const horizontal = key === Left ? -1 : key === Right ? 1 : 0
    const vertical = key === Up ? 1 : key === Down ? -1 : 0
    if (pressed) {
        if (horizontal !== 0 && !shift && caps.canPantilt)
            return { call: "pantilt", args: [horizontal, 0] }
        if (horizontal !== 0 && shift && caps.canFocus)
            return { call: "focus", args: [horizontal] }
        if (vertical !== 0 && caps.canPantilt)
            return { call: "pantilt", args: [0, vertical] }
        if ((key === Minus || key === Plus) && caps.canZoom)
            return { call: "zoom", args: [key === Plus ? 1 : -1], keyboardZoom: true }
        return null
    }
    if (horizontal !== 0 && (shift ? caps.canFocus : caps.canPantilt))
        return { call: "stop", args: [] }
    if (vertical !== 0 && caps.canPantilt)
        return { call: "stop", args: [] }
    if ((key === Minus || key === Plus) && caps.canZoom)
        return { call: "stop", args: [] }
    if ((key === Underscore || key === Equal) && caps.canZoom && keyboardZoom)
        return { call: "stop", args: [], keyboardZoom: false }
    return null
}
