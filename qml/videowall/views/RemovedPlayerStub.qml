import QtQuick
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows

// A cell whose channel was removed.
Rectangle {
    id: stub

    color: Lumora.Style.ds4.special.black

    LumoraRows.InfoContainerIcon {
        anchors.centerIn: parent
        width: stub.width
        showOnlyIcon: false
        icon.source: Lumora.Style.icons.VideoOff.M
        textElement.text: qsTrId("deleted_camera_cell")
        textElement.color: Lumora.Style.ds4.figure.base
    }
}
