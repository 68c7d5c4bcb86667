import QtQuick
import QtTest
import AutomationTest
import videowall
import "../bench"

// The automation bar on the real automation and valve stores: a click on the valve's tile reaches
// the hub through the fake cloud, as protoc reads the command.
ViewBench {
    id: bench

    Component {
        id: barComponent

        AutomationControlBar {
            width: 320
            height: 600
        }
    }

    TestCase {
        name: "AutomationHub"
        when: windowShown

        function test_aTileClickSwitchesTheValveThroughTheHub() {
            const store = AutomationBench.openedPanel()
            const bar = createTemporaryObject(barComponent, bench.window, { store: store })
            tryVerify(() => findChild(bar, "valveTile") !== null, 5000)
            const tile = findChild(bar, "valveTile")
            compare(tile.parent.accessiblePrefix, "automation_control_bar_devices_content_h1_D1_1")
            compare(tile.name, "Main valve")
            compare(tile.room, "Kitchen")
            verify(tile.isControlEnabled)
            mouseClick(tile)
            // Hub h1, device D1, the valve switched on (it was off).
            tryVerify(() => AutomationBench.hubCommands().length === 1, 10000)
            compare(AutomationBench.hubCommands()[0],
                    "hub_id: \"h1\"\ndevice_command {\n  device_id: \"D1\"\n  type: SWITCH_ON\n  device_type: VALVORA\n}\n")
        }
    }
}
