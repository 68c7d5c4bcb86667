import QtQml

// The calls a fake receives, in order: each entry is { name, args }.
QtObject {
    property var calls: []

    function record(name, args) {
        calls = calls.concat([{ name: name, args: args === undefined ? [] : args }])
    }

    function clear() {
        calls = []
    }

    // How many calls of that name arrived.
    function count(name) {
        return calls.filter(call => call.name === name).length
    }

    // The names in order, e.g. "discardChanges,saveChanges".
    function names() {
        return calls.map(call => call.name).join(",")
    }

    // The arguments of the last call of that name, or undefined.
    function lastArgs(name) {
        const matching = calls.filter(call => call.name === name)
        return matching.length > 0 ? matching[matching.length - 1].args : undefined
    }
}
