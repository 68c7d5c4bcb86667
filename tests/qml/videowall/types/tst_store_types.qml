import QtQuick
import QtTest
import videowall
import videowall as Wall

// The store framework's types as the application's views see them in module videowall.
TestCase {
    name: "StoreTypes"

    // A view may declare properties of the store types.
    property WindowContentStore contentStore: null
    property AbstractStore anyStore: null

    function test_reportTypes_data() {
        return [
            { tag: "Unknown", value: ReportType.Unknown, scoped: ReportType.Type.Unknown, expected: 0 },
            { tag: "Positive", value: ReportType.Positive, scoped: ReportType.Type.Positive, expected: 1 },
            { tag: "Negative", value: ReportType.Negative, scoped: ReportType.Type.Negative, expected: 2 },
            { tag: "Vehicle", value: ReportType.Vehicle, scoped: ReportType.Type.Vehicle, expected: 3 },
            { tag: "Pet", value: ReportType.Pet, scoped: ReportType.Type.Pet, expected: 4 },
            { tag: "Human", value: ReportType.Human, scoped: ReportType.Type.Human, expected: 5 },
        ]
    }

    function test_reportTypes(data) {
        compare(data.value, data.expected)
        compare(data.scoped, data.expected)
    }

    // Both element names reach the same holder.
    function test_playerStateNames() {
        compare(typeof PlayerStateClass, "object")
        compare(typeof PlayerState, "object")
        compare(String(PlayerStateClass), "videowall/PlayerStateClass")
        compare(String(PlayerState), "videowall/PlayerState")
    }

    function test_playerStates_data() {
        return [
            { tag: "kLoading", own: PlayerStateClass.PlayerState.kLoading, short: PlayerState.PlayerState.kLoading, expected: 0 },
            { tag: "kLoaded", own: PlayerStateClass.PlayerState.kLoaded, short: PlayerState.PlayerState.kLoaded, expected: 1 },
            { tag: "kLimit", own: PlayerStateClass.PlayerState.kLimit, short: PlayerState.PlayerState.kLimit, expected: 2 },
            { tag: "kRemoved", own: PlayerStateClass.PlayerState.kRemoved, short: PlayerState.PlayerState.kRemoved, expected: 3 },
        ]
    }

    function test_playerStates(data) {
        compare(data.own, data.expected)
        compare(data.short, data.expected)
    }

    // Keys reached on the holder and through the enumeration's name, qualified by the module alias.
    function test_enumExpressions_data() {
        return [
            { tag: "Wall.ReportType.Human", value: Wall.ReportType.Human, expected: 5 },
            { tag: "Wall.PlayerStateClass.PlayerState.kRemoved", value: Wall.PlayerStateClass.PlayerState.kRemoved, expected: 3 },
            // QML reads a lower-case key after a type name as a property: the player states, whose
            // keys begin with "k", are reached through the enumeration's name only.
            { tag: "Wall.PlayerState.PlayerState.kLimit", value: Wall.PlayerState.PlayerState.kLimit, expected: 2 },
            { tag: "Wall.DeviceState.State.WalkTest", value: Wall.DeviceState.State.WalkTest, expected: 10 },
            { tag: "Wall.DeviceState.State.Offline", value: Wall.DeviceState.State.Offline, expected: 1 },
            { tag: "Wall.DeviceState.Locked", value: Wall.DeviceState.Locked, expected: 9 },
        ]
    }

    function test_enumExpressions(data) {
        compare(data.value, data.expected)
    }

    function test_uncreatable_data() {
        return [
            { tag: "AbstractStore", reason: "AbstractStore is not creatable" },
            { tag: "WindowContentStore", reason: "WindowContentStore is not creatable" },
            { tag: "PlayerStateClass", reason: "Enum only, cannot create playerStateClass" },
            { tag: "PlayerState", reason: "Enum only, cannot create playerStateClass" },
            { tag: "ReportType", reason: "ReportType error" },
            { tag: "DeviceState", reason: "Enum only, cannot create DeviceState" },
            { tag: "QmlReusableWindow", reason: "QmlReusableWindow is not creatable" },
        ]
    }

    function test_uncreatable(data) {
        let message = ""
        try {
            Qt.createQmlObject("import videowall\n" + data.tag + " {}", this, data.tag)
        } catch (error) {
            message = error.qmlErrors.map(e => e.message).join("\n")
        }
        verify(message !== "", data.tag + " was created")
        verify(message.indexOf(data.reason) >= 0, message)
    }

    // Created in QML; outside the program it finds no hub and relays nothing.
    function test_pushStoreIsCreatable() {
        const store = Qt.createQmlObject("import videowall\nPushStore { windowID: \"w\" }", this, "PushStore")
        verify(store)
        compare(store.windowID, "w")
        store.destroy()
    }

    function test_storePropertiesStartEmpty() {
        compare(contentStore, null)
        compare(anyStore, null)
    }
}
