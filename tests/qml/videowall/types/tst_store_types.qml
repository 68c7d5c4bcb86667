import QtQuick
import QtTest
import videowall
import videowall as Wall
// Lower-case element names are reached through a qualified import.
import videowall as VW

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
            { tag: "Wall.windowState.Wall", value: Wall.windowState.Wall, expected: 1 },
            { tag: "Wall.GridCellType.Removed", value: Wall.GridCellType.Removed, expected: 4 },
            { tag: "Wall.FiguresStore.Line", value: Wall.FiguresStore.Line, expected: 0 },
            { tag: "Wall.FiguresStore.Rect", value: Wall.FiguresStore.Rect, expected: 1 },
            { tag: "Wall.FiguresStore.Figure.Label", value: Wall.FiguresStore.Figure.Label, expected: 2 },
        ]
    }

    function test_enumExpressions(data) {
        compare(data.value, data.expected)
    }

    // Both element names reach the same holder.
    function test_gridCellTypeNames() {
        compare(typeof GridCellType, "object")
        compare(typeof VW.gridCellType, "object")
        compare(String(GridCellType), "videowall/GridCellType")
        compare(String(VW.gridCellType), "videowall/gridCellType")
    }

    function test_gridCellTypes_data() {
        return [
            { tag: "Empty", own: GridCellType.Type.Empty, short: VW.gridCellType.Type.Empty, unscoped: GridCellType.Empty, expected: 0 },
            { tag: "Loaded", own: GridCellType.Type.Loaded, short: VW.gridCellType.Type.Loaded, unscoped: GridCellType.Loaded, expected: 1 },
            { tag: "Loading", own: GridCellType.Type.Loading, short: VW.gridCellType.Type.Loading, unscoped: GridCellType.Loading, expected: 2 },
            { tag: "Limit", own: GridCellType.Type.Limit, short: VW.gridCellType.Type.Limit, unscoped: GridCellType.Limit, expected: 3 },
            { tag: "Removed", own: GridCellType.Type.Removed, short: VW.gridCellType.Type.Removed, unscoped: GridCellType.Removed, expected: 4 },
        ]
    }

    function test_gridCellTypes(data) {
        compare(data.own, data.expected)
        compare(data.short, data.expected)
        compare(data.unscoped, data.expected)
    }

    function test_windowStateNames() {
        compare(typeof WindowState, "object")
        compare(typeof VW.windowState, "object")
        compare(String(WindowState), "videowall/WindowState")
        compare(String(VW.windowState), "videowall/windowState")
    }

    function test_windowStates_data() {
        return [
            { tag: "Loading", own: WindowState.State.Loading, short: VW.windowState.State.Loading, unscoped: WindowState.Loading, expected: 0 },
            { tag: "Wall", own: WindowState.State.Wall, short: VW.windowState.State.Wall, unscoped: WindowState.Wall, expected: 1 },
            { tag: "NoChannels", own: WindowState.State.NoChannels, short: VW.windowState.State.NoChannels, unscoped: WindowState.NoChannels, expected: 2 },
            { tag: "NoAccessToChannels", own: WindowState.State.NoAccessToChannels, short: VW.windowState.State.NoAccessToChannels, unscoped: WindowState.NoAccessToChannels, expected: 3 },
            { tag: "NoSpaces", own: WindowState.State.NoSpaces, short: VW.windowState.State.NoSpaces, unscoped: WindowState.NoSpaces, expected: 4 },
        ]
    }

    function test_windowStates(data) {
        compare(data.own, data.expected)
        compare(data.short, data.expected)
        compare(data.unscoped, data.expected)
    }

    // A lower-case holder name is a type only behind the module's alias; alone it is a context name.
    function test_unqualifiedLowerCaseNameIsNoType() {
        const probe = Qt.createQmlObject("import QtQml\nimport videowall\n"
                                         + "QtObject { property var value: typeof windowState }", this, "probe")
        compare(probe.value, "undefined")
        probe.destroy()
    }

    // The camera-bar and device holders, through both element names where they have two.
    function test_cameraBarEnums_data() {
        return [
            { tag: "cambarState.Spaces", own: CambarStateClass.Spaces, scoped: CambarStateClass.CambarState.Spaces, short: VW.cambarState.CambarState.Spaces, expected: 0 },
            { tag: "cambarState.Channels", own: CambarStateClass.Channels, scoped: CambarStateClass.CambarState.Channels, short: VW.cambarState.CambarState.Channels, expected: 1 },
            { tag: "cambarState.Search", own: CambarStateClass.Search, scoped: CambarStateClass.CambarState.Search, short: VW.cambarState.Search, expected: 2 },
            { tag: "searchCambarState.Spaces", own: SearchCambarStateClass.Spaces, scoped: SearchCambarStateClass.SearchCambarState.Spaces, short: VW.searchCambarState.Spaces, expected: 0 },
            { tag: "searchCambarState.Channels", own: SearchCambarStateClass.Channels, scoped: SearchCambarStateClass.SearchCambarState.Channels, short: VW.searchCambarState.Channels, expected: 1 },
            { tag: "groupingMode.None", own: ChannelsGroupingModeClass.None, scoped: ChannelsGroupingModeClass.GroupingMode.None, short: VW.groupingMode.None, expected: 0 },
            { tag: "groupingMode.Nvr", own: ChannelsGroupingModeClass.Nvr, scoped: ChannelsGroupingModeClass.GroupingMode.Nvr, short: VW.groupingMode.Nvr, expected: 1 },
            { tag: "groupingMode.Groups", own: ChannelsGroupingModeClass.Groups, scoped: ChannelsGroupingModeClass.GroupingMode.Groups, short: VW.groupingMode.Groups, expected: 2 },
            { tag: "groupingMode.Rooms", own: ChannelsGroupingModeClass.Rooms, scoped: ChannelsGroupingModeClass.GroupingMode.Rooms, short: VW.groupingMode.GroupingMode.Rooms, expected: 3 },
            { tag: "DeviceState.Default", own: DeviceState.Default, scoped: DeviceState.State.Default, short: DeviceState.Default, expected: 0 },
            { tag: "DeviceState.WalkTest", own: DeviceState.WalkTest, scoped: DeviceState.State.WalkTest, short: DeviceState.WalkTest, expected: 10 },
        ]
    }

    function test_cameraBarEnums(data) {
        compare(data.own, data.expected)
        compare(data.scoped, data.expected)
        compare(data.short, data.expected)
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
            { tag: "GridCellType", reason: "GridCellType error" },
            { tag: "WindowState", reason: "windowState error" },
            { tag: "CambarStateClass", reason: "Enum only, cannot create CambarStateClass" },
            { tag: "SearchCambarStateClass", reason: "Enum only, cannot create SearchCambarStateClass" },
            { tag: "ChannelsGroupingModeClass", reason: "Enum only, cannot create ChannelsGroupingModeClass" },
            { tag: "IAlarmEventRootStore", reason: "IEventRootStore is not creatable" },
            { tag: "IAlarmEventStore", reason: "IAlarmEventStore is not creatable" },
            { tag: "IAlarmEventErrorStore", reason: "IAlarmEventErrorStore is not creatable" },
            { tag: "FiguresStore", reason: "FiguresStore is not creatable in QML" },
            // A lower-case name is no object type: QML's parser refuses it before any lookup.
            { tag: "cambarState", reason: "Expected type name" },
            { tag: "searchCambarState", reason: "Expected type name" },
            { tag: "groupingMode", reason: "Expected type name" },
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
