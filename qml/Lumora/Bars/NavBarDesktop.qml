import QtQuick
import Lumora as Lumora
import Lumora.Components as LumoraComponents
import Lumora.Controls as LumoraControls

// The 56 px title bar of popups and panels: a centred title, one icon button at the left and up
// to two at the right. It lays them out and reports clicks; what a click does is the user's.
LumoraComponents.LumoraComponent {
    id: bar

    property bool hasColor: true
    property bool isLeftIconHidden: false
    property bool isRightFirstIconHidden: false
    property bool isRightSecondIconHidden: false
    property url leftIcon: ""
    property url rightFirstIcon: ""
    property var rightFirstIconStateBehavior: ui.ds4.stateBehavior.INHERITED
    property url rightSecondIcon: ""
    property string title: ""

    // Equal margins keep the title centred on the bar whatever the buttons.
    readonly property real titleMargin: leftGroup.width === 0 && rightGroup.width === 0
                                        ? 16 : Math.max(leftGroup.width + 32, rightGroup.width + 32)

    signal leftIconClicked()
    signal rightFirstIconClicked()
    signal rightSecondIconClicked()

    __version__: 4.17
    interactive: false
    color: hasColor ? ui.ds3.bg.high : "transparent"
    height: 56
    width: parent ? parent.width : 0

    Item {
        id: band

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: 24

        Row {
            id: leftGroup

            anchors.left: parent.left
            anchors.leftMargin: 16
            height: parent.height

            LumoraControls.ButtonIcon {
                source: bar.leftIcon
                visible: bar.leftIcon.toString() !== "" && !bar.isLeftIconHidden
                accessiblePrefix: bar.accessiblePrefix + "_navbar_left"
                onClicked: bar.leftIconClicked()
            }
        }

        Lumora.Text {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: bar.titleMargin
            anchors.rightMargin: bar.titleMargin
            anchors.verticalCenter: parent.verticalCenter
            text: bar.title
            aStyle: ui.ds4.text.title.XSRegular
            horizontalAlignment: Text.AlignHCenter
            hasElide: true
            wrapMode: Text.NoWrap
            accessiblePrefix: bar.accessiblePrefix + "_navbar"
        }

        Row {
            id: rightGroup

            anchors.right: parent.right
            anchors.rightMargin: 16
            height: parent.height
            layoutDirection: Qt.RightToLeft
            spacing: 16

            LumoraControls.ButtonIcon {
                source: bar.rightFirstIcon
                visible: bar.rightFirstIcon.toString() !== "" && !bar.isRightFirstIconHidden
                stateBehavior: bar.rightFirstIconStateBehavior
                isEnabled: ui.ds4.stateBehavior.checkIsEnabled(bar.isEnabled, bar.rightFirstIconStateBehavior)
                accessiblePrefix: bar.accessiblePrefix + "_navbar_right"
                onClicked: bar.rightFirstIconClicked()
            }

            LumoraControls.ButtonIcon {
                source: bar.rightSecondIcon
                visible: bar.rightSecondIcon.toString() !== "" && !bar.isRightSecondIconHidden
                accessiblePrefix: bar.accessiblePrefix + "_navbar_right_second"
                onClicked: bar.rightSecondIconClicked()
            }
        }
    }
}
