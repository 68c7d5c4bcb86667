import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Controls as LumoraControls
import Lumora.Components as LumoraComponents

// One device in a list where several are ticked: picture, name, second line, status strip and a
// check circle. It keeps no selection: the owner binds isChecked and answers clicked.
LumoraComponents.LumoraComponent {
    id: row

    property int buttonIconStateBehavior: ui.ds4.stateBehavior.INHERITED
    property url defaultImage: ""
    property string description: ""
    property int deviceState: ui.ds4.deviceState.DEFAULT
    readonly property alias image: imageItem
    property bool isChecked: false
    property var statusIcons: []
    property string subtitle: ""
    property string title: ""

    __version__: 4.18
    width: parent ? parent.width : 0
    height: Math.max(textBlock.height, imageItem.height) + 24
    color: isHovered ? ui.ds4.bg.high : ui.ds4.bg.highest

    Lumora.Image {
        id: imageItem

        x: 16
        y: 12
        imageSize: ui.ds4.imageSize.SM
        defaultSource: row.defaultImage
        isEnabled: row.isEnabled
        accessiblePrefix: row.accessiblePrefix
    }

    Column {
        id: textBlock

        anchors.left: imageItem.right
        anchors.leftMargin: 16
        anchors.right: checkCircle.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Column {
            width: parent.width

            Lumora.Text {
                objectName: "titleText"
                width: parent.width
                visible: row.title !== ""
                text: row.title
                hasElide: true
                maximumLineCount: 1
                isEnabled: row.isEnabled
                accessiblePrefix: row.accessiblePrefix + "_name"
            }

            Lumora.Text {
                objectName: "subtitleText"
                width: parent.width
                visible: row.subtitle !== ""
                text: row.subtitle
                aStyle: ui.ds4.text.body.SRegular
                color: row.status === ui.ds4.status.WARNING ? ui.ds4.figure.warningContrast : ui.ds4.figure.secondary
                isEnabled: row.isEnabled
                accessiblePrefix: row.accessiblePrefix + "_subtitle"
            }
        }

        Column {
            width: parent.width

            LumoraAtoms.AtomStatusIcons {
                id: statusStrip

                objectName: "statusStrip"
                width: parent.width
                // Only a device in its ordinary state shows its status icons.
                visible: row.deviceState === ui.ds4.deviceState.DEFAULT
                model: row.statusIcons
                isEnabled: row.isEnabled
                opacity: row.isEnabled ? 1 : ui.disabledOpacity
                accessiblePrefix: row.accessiblePrefix
            }
        }
    }

    Lumora.Icon {
        id: checkCircle

        objectName: "checkCircle"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        iconSize: ui.ds4.iconSize.M
        source: row.isChecked ? ui.icons.CheckCircleFilled.M : ui.icons.Circle.M
        color: row.isChecked ? ui.ds4.figure.interactive : ui.ds4.figure.nonessential
        isEnabled: ui.ds4.stateBehavior.checkIsEnabled(row.isEnabled, row.buttonIconStateBehavior)
        accessiblePrefix: row.accessiblePrefix + "_checkbox"
    }
}
