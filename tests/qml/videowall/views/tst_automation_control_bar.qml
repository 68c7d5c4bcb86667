import QtQuick
import QtTest
import videowall
import videowall as Wall
import "../bench"

// The automation bar over a fake store whose rows name the real valve view with fake valve stores:
// the device-state mapping, loading, tiles in the model's order, clicks and the two error modals.
ViewBench {
    id: bench

    Component {
        id: valveComponent

        QtObject {
            property string name: "Valve"
            property string roomName: "Kitchen"
            property string stateColor: "#ffffff"
            property string stateIcon: ""
            property bool isLoading: false
            property bool isEnabled: true
            property string deviceImage: ""
            property int deviceState: 0
            property bool isChecked: false
            property int toggles: 0
            property int closes: 0

            signal openBatteryErrorPopup
            signal openValveStuckErrorPopup

            function switchToggle() { toggles += 1 }
            function closeValvora() { closes += 1 }
        }
    }

    Component {
        id: storeComponent

        QtObject {
            property bool isLoading: false
            property ListModel model: ListModel { dynamicRoles: true }
        }
    }

    Component {
        id: barComponent

        AutomationControlBar {
            width: 320
            height: 600
        }
    }

    TestCase {
        name: "AutomationControlBar"
        when: windowShown

        function makeBar(valves) {
            const store = createTemporaryObject(storeComponent, bench)
            for (const [id, valve] of valves)
                store.model.append({ id: id, viewPath: "qrc:/qt/qml/videowall/views/AutomationValvoraView.qml",
                                     store: valve })
            const bar = createTemporaryObject(barComponent, bench.window, { store: store })
            verify(bar !== null)
            return bar
        }

        function valve(properties) {
            return createTemporaryObject(valveComponent, bench, properties ?? {})
        }

        function tiles(bar) {
            const flow = findChild(bar, "devicesContainer")
            const found = []
            for (let i = 0; i < 10; ++i) {
                const tile = findChild(flow, "valveTile")
                if (!tile)
                    break
                found.push(tile)
                tile.objectName = "seen"
            }
            return found
        }

        function test_deviceStateMapping_data() {
            return [
                { tag: "offline", state: Wall.DeviceState.State.Offline, token: "OFFLINE" },
                { tag: "updating", state: Wall.DeviceState.State.Updating, token: "UPDATING" },
                { tag: "default", state: Wall.DeviceState.State.Default, token: "DEFAULT" },
                { tag: "walk test", state: Wall.DeviceState.State.WalkTest, token: "DEFAULT" },
                { tag: "locked", state: Wall.DeviceState.State.Locked, token: "DEFAULT" }
            ]
        }

        function test_deviceStateMapping(data) {
            const bar = makeBar([])
            compare(bar.toDs4DeviceState(data.state), ui.ds4.deviceState[data.token])
        }

        function test_loadingShowsOnlyTheSpinner() {
            const bar = makeBar([["h1_d1_1", valve()]])
            bar.store.isLoading = true
            verify(findChild(bar, "loadingContainer").visible)
            verify(!findChild(bar, "devicesContainer").visible)
            bar.store.isLoading = false
            verify(!findChild(bar, "loadingContainer").visible)
            verify(findChild(bar, "devicesContainer").visible)
        }

        function test_tilesFollowTheRowsAndSwitch() {
            const first = valve({ name: "First" })
            const second = valve({ name: "Second", isEnabled: false })
            const bar = makeBar([["h1_d1_1", first], ["h1_d2_1", second]])
            tryVerify(() => findChild(bar, "valveTile") !== null)
            const shown = tiles(bar)
            compare(shown.length, 2)
            compare(shown[0].name, "First")
            compare(shown[1].name, "Second")
            compare(shown[0].parent.accessiblePrefix, "automation_control_bar_devices_content_h1_d1_1")
            mouseClick(shown[0])
            compare(first.toggles, 1)
            // A tile that is not enabled takes no click.
            mouseClick(shown[1])
            compare(second.toggles, 0)
        }

        function test_stuckValveModalClosesTheValveOnce() {
            const stuck = valve()
            const bar = makeBar([["h1_d1_1", stuck]])
            tryVerify(() => findChild(bar, "valveTile") !== null)
            stuck.openValveStuckErrorPopup()
            const view = findChild(bar, "valveTile").parent
            const modal = findChild(view, "valveModal")
            verify(modal !== null)
            compare(modal.sections[0].title, qsTrId("failed_operate_valve_title"))
            compare(modal.sections[0].description, qsTrId("valve_stuck_with_rights_descr_new"))
            compare(modal.buttonText, qsTrId("close_valve"))
            modal.buttonAction()
            compare(stuck.closes, 1)
        }

        function test_batteryModalHasNoButton() {
            const wrong = valve()
            const bar = makeBar([["h1_d1_1", wrong]])
            tryVerify(() => findChild(bar, "valveTile") !== null)
            wrong.openBatteryErrorPopup()
            const modal = findChild(findChild(bar, "valveTile").parent, "valveModal")
            verify(modal !== null)
            compare(modal.sections[0].title, qsTrId("batteries_error_vlv_title"))
            compare(modal.buttonText, "")
        }

        function test_titleIsFixedTextAndTheCrossAsksToClose() {
            const bar = makeBar([])
            const navBar = findChild(bar, "navBar")
            compare(navBar.title, "Automation Control")
            const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: 'closeRequested' }", bar)
            spy.target = bar
            navBar.rightFirstIconClicked()
            compare(spy.count, 1)
        }
    }
}
