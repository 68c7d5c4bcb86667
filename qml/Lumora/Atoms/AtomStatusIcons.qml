import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Objects as LumoraObjects
import Lumora.Components as LumoraComponents

// A wrapping row of small status icons, one per model entry, followed by a grey end text.
Item {
    id: atomStatusIcons

    // The icon's file name without its size suffix and extension ("Warning-M.svg" gives "warning").
    function iconName(source) {
        const path = String(source ?? "")
        const file = path.substring(path.lastIndexOf("/") + 1)
        return file.substring(0, file.length - 6).toLowerCase()
    }

    property var __version__: 4.9
    property var accessiblePrefix: ""
    readonly property alias endText: endTextItem
    property bool isEnabled: true
    property var model: []
    property string text: ""

    width: parent ? parent.width : 0
    visible: (model ? model.length > 0 : false) || text !== ""
    height: visible ? flow.height + 4 : 0

    Accessible.name: accessiblePrefix + "_atom_status_icons_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    Flow {
        id: flow

        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        spacing: 8

        Repeater {
            model: atomStatusIcons.model

            Lumora.Icon {
                required property var modelData

                iconSize: ui.ds4.iconSize.S
                source: modelData.source ?? ""
                color: modelData.color ? modelData.color : ui.ds4.figure.interactive
                isEnabled: atomStatusIcons.isEnabled
                accessiblePrefix: atomStatusIcons.accessiblePrefix + "_" + atomStatusIcons.iconName(modelData.source)
            }
        }

        Lumora.Text {
            id: endTextItem

            height: 16
            color: ui.ds4.figure.secondary
            wrapMode: Text.NoWrap
            text: atomStatusIcons.text
            accessiblePrefix: atomStatusIcons.accessiblePrefix + "_atom_status_icons_end"
        }
    }
}
