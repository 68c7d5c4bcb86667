import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import Lumora.Atoms as LumoraAtoms

// A table cell that shows its value as a filled badge, in the attention colours unless told otherwise.
Item {
    id: tableItemLabel

    property var __version__: 4.24
    property string accessiblePrefix: ""
    property bool isEnabled: true
    property var status: ui.ds4.status.ATTENTION
    property var text: ""

    height: 28

    Accessible.name: accessiblePrefix + "_label_item"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    LumoraAtoms.BadgeLabelContained {
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        text: tableItemLabel.text
        status: tableItemLabel.status
        isEnabled: tableItemLabel.isEnabled
        accessiblePrefix: tableItemLabel.accessiblePrefix + "_value"
    }
}
