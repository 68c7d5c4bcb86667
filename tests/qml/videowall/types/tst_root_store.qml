import QtQuick
import QtTest
import videowall

// The root store as the root document creates it. Outside the program it has no services, so it
// stays idle; what QML calls on it still answers.
TestCase {
    name: "RootStore"

    RootStore {
        id: rootStore
    }

    SignalSpy {
        id: highlight
        target: rootStore
        signalName: "resetHighlight"
    }

    function test_featureFlag_data() {
        return [
            { tag: "unset, one argument", name: "VIDEOWALL_ROOT_STORE_QML_TEST_UNSET", defaults: [], expected: true },
            { tag: "unset, default off", name: "VIDEOWALL_ROOT_STORE_QML_TEST_UNSET", defaults: [false], expected: false },
            { tag: "unset, default on", name: "VIDEOWALL_ROOT_STORE_QML_TEST_UNSET", defaults: [true], expected: true },
            { tag: "set to another text, default on", name: "PATH", defaults: [true], expected: false },
            { tag: "set to another text, one argument", name: "PATH", defaults: [], expected: false },
        ]
    }

    function test_featureFlag(data) {
        const value = data.defaults.length === 0 ? rootStore.featureFlag(data.name)
                                                 : rootStore.featureFlag(data.name, data.defaults[0])
        compare(value, data.expected)
    }

    // Without services a reported close finds no window and changes nothing.
    function test_anIdleStoreIgnoresClosedWindows() {
        rootStore.windowClosed(null, true)
        compare(highlight.count, 0)
    }
}
