import QtQuick
import QtTest
import videowall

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

    function test_windowStates_data() {
        return [
            { tag: "Loading", value: WindowState.Loading, scoped: WindowState.State.Loading, expected: 0 },
            { tag: "Wall", value: WindowState.Wall, scoped: WindowState.State.Wall, expected: 1 },
            { tag: "NoChannels", value: WindowState.NoChannels, scoped: WindowState.State.NoChannels, expected: 2 },
            { tag: "NoAccessToChannels", value: WindowState.NoAccessToChannels,
              scoped: WindowState.State.NoAccessToChannels, expected: 3 },
            { tag: "NoSpaces", value: WindowState.NoSpaces, scoped: WindowState.State.NoSpaces, expected: 4 },
        ]
    }

    function test_windowStates(data) {
        compare(data.value, data.expected)
        compare(data.scoped, data.expected)
    }

    function test_uncreatable_data() {
        return [
            { tag: "AbstractStore", reason: "AbstractStore is not creatable" },
            { tag: "WindowContentStore", reason: "WindowContentStore is not creatable" },
            // Namespaces of enumerations: QML gives its own reason.
            { tag: "PlayerStateClass", reason: "" },
            { tag: "PlayerState", reason: "" },
            { tag: "ReportType", reason: "" },
            { tag: "WindowState", reason: "" },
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

    function test_storePropertiesStartEmpty() {
        compare(contentStore, null)
        compare(anyStore, null)
    }
}
