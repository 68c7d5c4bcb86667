import QtQuick
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Components as LumoraComponents

// A space card: the space's round picture, its name, its hub id and a malfunction badge.
LumoraComponents.LumoraComponent {
    id: row

    property string badge: ""
    property string hubId: ""
    property url image: ""
    property string title: ""
    // The card's state line: shown while the item state is set, the text given here.
    property string stateText: ""

    __version__: 4.17
    color: isSelected ? ui.ds4.bg.lowest : (isHovered ? ui.ds4.bg.high : ui.ds4.bg.highest)
    width: parent.width
    height: 72
    radius: ui.rounding

    Lumora.Image {
        id: picture

        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        imageSize: ui.ds4.imageSize.S
        radius: 20
        placeholder: ui.icons.Space.M
        source: row.image
        isEnabled: row.isEnabled
        accessiblePrefix: row.accessiblePrefix + "_space"
    }

    LumoraAtoms.BadgeMalfunction {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.topMargin: 12
        text: row.badge
        isEnabled: row.isEnabled
        accessiblePrefix: row.accessiblePrefix + "_space"
    }

    Column {
        id: column

        anchors.left: picture.right
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter

        Lumora.Text {
            width: column.width
            aStyle: Lumora.Style.ds4.text.body.MBold
            hasElide: true
            wrapMode: Text.NoWrap
            text: row.title
            isEnabled: row.isEnabled
            accessiblePrefix: row.accessiblePrefix + "_space_title"
        }

        Lumora.Text {
            width: column.width
            aStyle: Lumora.Style.ds4.text.body.SRegular
            color: ui.ds4.figure.secondary
            hasElide: true
            wrapMode: Text.NoWrap
            text: qsTrId("hub_id_value") + " " + row.hubId
            visible: row.hubId !== ""
            isEnabled: row.isEnabled
            accessiblePrefix: row.accessiblePrefix + "_space_hub_id"
        }

        Item {
            id: divider

            width: column.width
            height: row.state !== "" ? 4 : 0
        }

        Lumora.Text {
            id: stateLine

            width: column.width
            aStyle: Lumora.Style.ds4.text.body.SRegular
            color: ui.ds4.figure.attention
            text: row.stateText
            visible: row.state !== ""
            isEnabled: row.isEnabled
            accessiblePrefix: row.accessiblePrefix + "_space_hub_state"
        }
    }
}
