import QtQuick
import Lumora as Lumora
import Lumora.Components as LumoraComponents

// A space entry of the camera bar: the space's round picture, its name, a detail line and a chevron.
LumoraComponents.LumoraComponent {
    id: row

    property url image: ""
    property string subtitle: ""
    property string title: ""

    color: isSelected ? ui.ds4.bg.lowest : (isHovered ? ui.ds4.bg.high : ui.ds4.bg.highest)
    width: parent ? parent.width : 0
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
        accessiblePrefix: row.accessiblePrefix + "_space_image"
    }

    Column {
        id: column

        anchors.left: picture.right
        anchors.leftMargin: 16
        anchors.right: chevronIcon.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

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
            text: row.subtitle
            visible: row.subtitle !== ""
            isEnabled: row.isEnabled
            accessiblePrefix: row.accessiblePrefix + "_space_subtitle"
        }
    }

    Lumora.Icon {
        id: chevronIcon

        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        source: ui.icons.ChevronRight.S
        iconSize: ui.ds4.iconSize.S
        color: ui.ds4.figure.nonessential
        isEnabled: row.isEnabled
        accessiblePrefix: row.accessiblePrefix + "_action_arrow"
    }
}
