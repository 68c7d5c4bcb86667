import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import LumoraComponentsTest

// The lock, cloud lock and relay tiles: enabling, loading, frame, badge states, clicks and unlatch.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 300

    Component {
        id: lockComponent

        LumoraControls.ButtonAutomationLock {
            name: "Front door"
            room: "Hall"
            icon: ""
            isLoading: false
            stateIconSource: ui.icons.Check.S
        }
    }

    Component {
        id: cloudComponent

        LumoraControls.ButtonAutomationLockCloud {
            name: "Front door"
            room: "Hall"
            icon: ""
            isLoading: false
            stateIconSource: ui.icons.Check.S
        }
    }

    Component {
        id: relayComponent

        LumoraControls.ButtonAutomationRelayBistable {
            name: "Water valve"
            room: "Kitchen"
            icon: ""
            isLoading: false
            stateIconSource: ui.icons.Check.S
        }
    }

    // A parent whose design-system state is off.
    Component {
        id: disabledParentComponent

        LumoraControls.LumoraControl {
            property alias tile: tile

            width: 400
            height: 300
            isEnabled: false

            LumoraControls.ButtonAutomationRelayBistable {
                id: tile

                name: "Valve"
                room: "Kitchen"
                icon: ""
                isLoading: false
            }
        }
    }

    SignalSpy { id: clickSpy; signalName: "clicked" }
    SignalSpy { id: unlatchSpy; signalName: "unlatchClicked" }

    TestCase {
        name: "AutomationTiles"
        when: windowShown

        function tiles() {
            return [
                { tag: "lock", component: lockComponent, width: 142 },
                { tag: "cloud lock", component: cloudComponent, width: 296 },
                { tag: "relay", component: relayComponent, width: 142 }
            ]
        }

        function create(component, properties) {
            const tile = createTemporaryObject(component, root, properties || {})
            verify(tile !== null)
            clickSpy.clear()
            clickSpy.target = tile
            unlatchSpy.clear()
            unlatchSpy.target = tile.unlatchClicked !== undefined ? tile : null
            return tile
        }

        function parts(tile) {
            const content = tile.children[1]
            const n = tile.children.length
            return { area: tile.children[0], content: content, image: content.children[0], stateIcon: content.children[1],
                     spinner: tile.children[n - 2], badge: tile.children[n - 1] }
        }

        function test_geometry_data() {
            return tiles()
        }

        function test_geometry(data) {
            const tile = create(data.component, { accessiblePrefix: "dev" })
            compare(tile.__version__, 4.9)
            compare(tile.width, data.width)
            compare(tile.height, 128)
            compare(tile.radius, 16)
            verify(Qt.colorEqual(tile.color, ui.ds4.bg.high))
            const p = parts(tile)
            compare(p.image.x, 12)
            compare(p.image.y, 8)
            compare(p.image.width, 40)
            compare(p.stateIcon.x, data.width - 32)
            compare(p.stateIcon.y, 16)
            compare(p.spinner.x, data.width - 32)
            compare(p.spinner.width, 16)
            compare(p.image.accessiblePrefix, "dev_image")
            compare(p.stateIcon.accessiblePrefix, "dev_state_icon")
            compare(p.spinner.accessiblePrefix, "dev_spinner")
            compare(p.badge.accessiblePrefix, "dev_device_state_badge")
            compare(TestAccessible.name(tile), "dev_area")
            // The background keeps its colour when hovered or selected.
            tile.isSelected = true
            mouseMove(tile, 30, 30)
            verify(Qt.colorEqual(tile.color, ui.ds4.bg.high))
            mouseMove(root, 390, 290)
        }

        function test_flags_data() {
            const rows = []
            for (const t of tiles()) {
                rows.push({ tag: t.tag + " enabled", component: t.component, props: {}, clicks: 1, opacity: 1.0, spinner: false, frame: 0 })
                rows.push({ tag: t.tag + " checked", component: t.component, props: { isChecked: true }, clicks: 1, opacity: 1.0, spinner: false, frame: 2 })
                rows.push({ tag: t.tag + " checked and loading", component: t.component, props: { isChecked: true, isLoading: true }, clicks: 0, opacity: 0.3, spinner: true, frame: 0 })
                rows.push({ tag: t.tag + " control disabled", component: t.component, props: { isControlEnabled: false }, clicks: 0, opacity: 0.3, spinner: false, frame: 0 })
                rows.push({ tag: t.tag + " offline", component: t.component, props: { isChecked: true, deviceState: ui.ds4.deviceState.OFFLINE }, clicks: 1, opacity: 1.0, spinner: false, frame: 2 })
            }
            return rows
        }

        function test_flags(data) {
            const tile = create(data.component, data.props)
            const p = parts(tile)
            compare(tile.isEnabled, data.clicks === 1)
            compare(p.content.opacity, data.opacity)
            compare(p.content.border.width, data.frame)
            verify(Qt.colorEqual(p.content.border.color, ui.ds4.figure.interactive))
            compare(p.spinner.visible, data.spinner)
            compare(p.stateIcon.visible, !data.spinner)
            compare(p.badge.opacity, 1)
            compare(p.spinner.opacity, 1)
            mousePress(tile, 30, 30)
            compare(tile.opacity, data.clicks ? 0.6 : 1.0)
            mouseRelease(tile, 30, 30)
            compare(tile.opacity, 1.0)
            compare(clickSpy.count, data.clicks)
            compare(p.area.cursorShape, data.clicks ? Qt.PointingHandCursor : Qt.ArrowCursor)
            // The accessibility press acts exactly where a click does.
            verify(TestAccessible.press(tile))
            compare(clickSpy.count, 2 * data.clicks)
            // Nothing in the tile changes its own state.
            compare(tile.isChecked, data.props.isChecked === true)
        }

        function test_lockBadge_data() {
            const ds = ui.ds4.deviceState
            const s = ui.ds4.status
            const rows = []
            for (const t of [{ tag: "lock", component: lockComponent }, { tag: "cloud lock", component: cloudComponent }]) {
                rows.push({ tag: t.tag + " updating", component: t.component, state: ds.UPDATING, checked: false, text: "firmware_update_progress_info", status: s.WARNING })
                rows.push({ tag: t.tag + " offline", component: t.component, state: ds.OFFLINE, checked: true, text: "offline", status: s.ATTENTION })
                rows.push({ tag: t.tag + " locked", component: t.component, state: ds.DEFAULT, checked: true, text: "state_locked", status: s.DEFAULT })
                rows.push({ tag: t.tag + " open", component: t.component, state: ds.DEFAULT, checked: false, text: "state_open", status: s.DEFAULT })
                rows.push({ tag: t.tag + " LOCKED state", component: t.component, state: ds.LOCKED, checked: false, text: "state_open", status: s.DEFAULT })
            }
            return rows
        }

        function test_lockBadge(data) {
            const tile = create(data.component, { deviceState: data.state, isChecked: data.checked })
            const badge = parts(tile).badge
            compare(badge.text, data.text)
            compare(badge.status, data.status)
            verify(badge.visible)
            compare(badge.x, 12)
            compare(badge.y, 64)
        }

        function test_lockBadgeFollowsAtOnce() {
            const tile = create(lockComponent, { deviceState: ui.ds4.deviceState.UPDATING })
            const badge = parts(tile).badge
            compare(badge.text, "firmware_update_progress_info")
            tile.deviceState = ui.ds4.deviceState.DEFAULT
            compare(badge.text, "state_open")
        }

        function test_relayBadge_data() {
            const ds = ui.ds4.deviceState
            const s = ui.ds4.status
            return [
                { tag: "default", state: ds.DEFAULT, text: "", status: s.SECONDARY },
                { tag: "updating", state: ds.UPDATING, text: "firmware_update_progress_info", status: s.WARNING },
                { tag: "offline", state: ds.OFFLINE, text: "offline", status: s.ATTENTION },
                { tag: "locked", state: ds.LOCKED, text: "", status: s.DEFAULT }
            ]
        }

        function test_relayBadge(data) {
            const tile = create(relayComponent, { deviceState: data.state })
            const badge = parts(tile).badge
            compare(badge.text, data.text)
            compare(badge.status, data.status)
            compare(badge.visible, data.text !== "")
        }

        function test_relayTimer() {
            const tile = create(relayComponent, { accessiblePrefix: "valve" })
            const timer = parts(tile).content.children[2]
            verify(!timer.visible)
            tile.isTimerVisible = true
            tile.shutoffTimerText = "12:30"
            verify(timer.visible)
            compare(timer.x + timer.width, 142 - 32 - 4)
            compare(timer.y + timer.height / 2, 16 + 8)
            compare(timer.accessiblePrefix, "valve_shutoff_timer_text")
            const right = timer.x + timer.width
            tile.shutoffTimerText = "1 h 12 min 30 s"
            compare(timer.x + timer.width, right)
            tile.isLoading = true
            verify(!timer.visible)
            tile.isLoading = false
            tile.isControlEnabled = false
            verify(timer.visible)
        }

        function test_relayIgnoresDisabledParent() {
            const holder = createTemporaryObject(disabledParentComponent, root)
            clickSpy.clear()
            clickSpy.target = holder.tile
            compare(holder.tile.isEnabled, true)
            mouseClick(holder.tile, 30, 30)
            compare(clickSpy.count, 1)
        }

        function test_cloudUnlatch() {
            const tile = create(cloudComponent, { accessiblePrefix: "lock" })
            const content = parts(tile).content
            const button = content.children[content.children.length - 1]
            compare(button.accessiblePrefix, "lock_open_button")
            compare(button.text, "unlatch_door")
            compare(button.rightIcon, ui.icons.CloseDoor.S)
            compare(button.status, ui.ds4.status.SECONDARY)
            compare(button.x + button.width, 296 - 12)
            compare(button.y + button.height, 128 - 12)
            const column = content.children[2]
            compare(column.x, 12)
            compare(column.x + column.width, button.x - 8)
            mouseClick(button, 10, 10)
            compare(unlatchSpy.count, 1)
            compare(clickSpy.count, 0)
            mouseClick(tile, 30, 30)
            compare(clickSpy.count, 1)
            tile.isControlEnabled = false
            mouseClick(button, 10, 10)
            compare(unlatchSpy.count, 1)
            compare(clickSpy.count, 1)
        }

        function test_cloudLongerLabelNarrowsTheColumn() {
            const tile = create(cloudComponent)
            const content = parts(tile).content
            const button = content.children[content.children.length - 1]
            const column = content.children[2]
            const width = column.width
            const buttonWidth = button.width
            button.text = "Unlatch the door now"
            compare(column.width, width - (button.width - buttonWidth))
        }

        // Name, room, picture and loading flag must be given at creation.
        function test_requiredProperties() {
            let failed = null
            try {
                failed = Qt.createQmlObject(`
                    import Lumora.Controls as LumoraControls
                    LumoraControls.ButtonAutomationLock { name: "n"; room: "r"; icon: "" }`, root)
            } catch (error) {
                failed = null
            }
            compare(failed, null)
        }
    }
}
