import QtQuick
import Lumora.Components.Rows as LumoraRows

// A grid cell without a channel.
Rectangle {
    id: stub

    property string accessiblePrefix: ""
    property size optionalCellSize

    color: ui.ds4.bg.low

    Accessible.name: accessiblePrefix + "_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    LumoraRows.InfoContainerIcon {
        anchors.centerIn: parent
        width: stub.optionalCellSize.width
        showOnlyIcon: stub.optionalCellSize.height < 86
        accessiblePrefix: stub.accessiblePrefix + "_info_container_icon"
        icon.source: ui.icons.VideoOff.M
        icon.color: ui.ds4.figure.disabled
        textElement.text: qsTrId("empty_video_wall_cell")
        textElement.color: ui.ds4.figure.disabled
    }
}
