import QtQuick
import Lumora as Lumora
import Lumora.Controls as LumoraControls

// A flat text button exactly as wide as its content, an optional small icon beside the label.
LumoraControls.LumoraControl {
    id: control

    property string text: ""
    property url icon: ""
    property bool isIconLeft: true
    property real maxWidth
    readonly property real sideMargins: 16
    readonly property color statusColor: ({
        [ui.ds4.status.DEFAULT]: ui.ds4.figure.interactive,
        [ui.ds4.status.SECONDARY]: ui.ds4.figure.base,
        [ui.ds4.status.WARNING]: ui.ds4.figure.warningContrast,
        [ui.ds4.status.ATTENTION]: ui.ds4.figure.attention,
        [ui.ds4.status.NOT_IMPORTANT]: ui.ds4.figure.secondary,
        [ui.ds4.status.SPECIAL_NIGHT_MODE]: ui.ds4.special.nightMode,
        [ui.ds4.status.SPECIAL_DISARMED]: ui.ds4.special.disarmed,
        [ui.ds4.status.SPECIAL_WHITE]: ui.ds4.special.white,
        [ui.ds4.status.SPECIAL_ARMED]: ui.ds4.special.armed
    })[status] ?? ui.ds4.figure.interactive
    property alias mouseArea: buttonMouseArea

    readonly property bool iconShown: icon.toString() !== "" && !isLoading
    readonly property real iconSpace: iconShown ? iconItem.width + 8 : 0

    signal clicked
    signal pressed
    signal entered
    signal exited

    __version__: 4.15
    height: 36
    width: iconSpace + fakeText.implicitWidth + 2 * sideMargins

    Item {
        id: buttonControl

        anchors.fill: parent
        opacity: !control.isEnabled ? ui.disabledOpacity : (buttonMouseArea.pressed ? ui.hoveredOpacity : 1.0)

        Accessible.name: control.accessiblePrefix
        Accessible.ignored: !visible
        Accessible.role: Accessible.Button
        Accessible.checkable: visible && control.isEnabled && !control.isLoading
        Accessible.onPressAction: {
            if (Accessible.checkable)
                control.clicked()
        }

        Row {
            anchors.centerIn: parent
            height: parent.height
            spacing: 8
            layoutDirection: control.isIconLeft ? Qt.LeftToRight : Qt.RightToLeft

            Lumora.Icon {
                id: iconItem

                anchors.verticalCenter: parent.verticalCenter
                iconSize: ui.ds4.iconSize.S
                source: control.icon
                color: control.statusColor
                visible: control.iconShown
                accessiblePrefix: control.accessiblePrefix + "_button"
            }

            Item {
                height: parent.height
                width: Math.min(fakeText.implicitWidth,
                                control.width - 2 * control.sideMargins - control.iconSpace)

                Lumora.Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    aStyle: ui.ds4.text.button.SBold
                    color: control.statusColor
                    hasElide: true
                    wrapMode: Text.NoWrap
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignHCenter
                    text: control.text
                    accessiblePrefix: control.accessiblePrefix + "_button"
                }

                Lumora.Text {
                    id: fakeText

                    aStyle: ui.ds4.text.button.SBold
                    wrapMode: Text.NoWrap
                    text: control.text
                    visible: false
                }
            }
        }
    }

    Lumora.MouseArea {
        id: buttonMouseArea

        acceptedButtons: Qt.LeftButton
        hoverEnabled: control.isEnabled
        isEnabled: !control.isLoading && control.isEnabled

        onClicked: control.clicked()
        onPressed: control.pressed()
        onEntered: control.entered()
        onExited: control.exited()
    }
}
