import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Objects as LumoraObjects
import Lumora.Components as LumoraComponents

// A strip as wide as its parent with a large icon in its centre.
Item {
    id: plugIconLarge

    property var __version__: 4.16
    property var accessiblePrefix: ""
    property url source: ""
    property var status: ui.ds4.status.DEFAULT

    width: parent ? parent.width : 0
    height: 48

    Accessible.name: accessiblePrefix + "_plug_icon_large_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    LumoraObjects.IconLarge {
        anchors.centerIn: parent
        source: plugIconLarge.source
        status: plugIconLarge.status
        accessiblePrefix: plugIconLarge.accessiblePrefix
    }
}
