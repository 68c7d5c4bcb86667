import QtQuick
import QtQuick.Layouts
import Lumora as Lumora

// A rounded button 56 pixels high whose face and content colours come from its status; it reports
// the pointer entering and leaving.
LumoraControl {
    id: buttonContainedSmall

    property url icon: ""
    readonly property bool isHovered: mouseArea.containsMouse
    readonly property bool isPressed: mouseArea.pressed
    property string text: ""

    signal clicked(var event)
    signal entered
    signal exited
    signal pressed(var event)
    signal released

    // A status outside the table takes the DEFAULT colours. ACTIVE is not a member of the status
    // table, so its row applies to an undefined status.
    function getButtonColor() {
        const statuses = ui.ds4.status
        if (status === statuses.SECONDARY)
            return ui.ds4.special.black
        if (status === statuses.ATTENTION)
            return ui.ds4.figure.attention
        if (status === statuses.TRANSLUCENT)
            return ui.ds4.bg.overlay
        if (status === statuses.ACTIVE)
            return ui.ds4.figure.interactive
        return isHovered ? ui.ds4.bg.lowest : ui.ds4.bg.highest
    }

    function getTextColor() {
        const statuses = ui.ds4.status
        if (status === statuses.SECONDARY || status === statuses.TRANSLUCENT)
            return ui.ds4.special.white
        if (status === statuses.ATTENTION || status === statuses.ACTIVE)
            return ui.ds4.figure.inverted
        return ui.ds4.figure.contrast
    }

    __version__: 4.17
    width: layout.width
    height: layout.height

    Rectangle {
        anchors.fill: parent
        color: buttonContainedSmall.getButtonColor()
        radius: 16
        Accessible.name: buttonContainedSmall.accessiblePrefix + "_button_contained_small_area"
        Accessible.ignored: !visible
        Accessible.role: Accessible.Button
        Accessible.checkable: visible && buttonContainedSmall.isEnabled
        Accessible.onPressAction: {
            if (Accessible.checkable)
                buttonContainedSmall.clicked(true)
        }

        RowLayout {
            id: layout

            readonly property int sideMargin: 16

            height: 56
            spacing: 8
            opacity: {
                if (!buttonContainedSmall.isEnabled)
                    return ui.disabledOpacity
                return buttonContainedSmall.isHovered ? ui.hoveredOpacity : 1.0
            }

            Item {
                id: bIcon

                visible: buttonContainedSmall.icon.toString() !== ""
                Layout.fillHeight: true
                Layout.fillWidth: true
                Layout.leftMargin: visible ? layout.sideMargin : 0
                Layout.minimumWidth: visible ? 56 - 2 * layout.sideMargin : 0
                Layout.rightMargin: bText.visible ? 0 : layout.sideMargin

                Lumora.Icon {
                    anchors.centerIn: parent
                    iconSize: ui.ds4.iconSize.M
                    color: buttonContainedSmall.getTextColor()
                    source: buttonContainedSmall.icon
                    accessiblePrefix: buttonContainedSmall.accessiblePrefix + "_button_contained_small"
                }
            }

            Lumora.Text {
                id: bText

                visible: buttonContainedSmall.text !== ""
                Layout.fillHeight: true
                Layout.fillWidth: true
                Layout.leftMargin: bIcon.visible ? 0 : layout.sideMargin
                Layout.minimumWidth: visible ? 24 : 0
                Layout.rightMargin: visible ? layout.sideMargin : 0
                aStyle: ui.ds4.text.button.SBold
                color: buttonContainedSmall.getTextColor()
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.NoWrap
                text: buttonContainedSmall.text
                accessiblePrefix: buttonContainedSmall.accessiblePrefix + "_button_contained_small"
            }
        }
    }

    Lumora.MouseArea {
        id: mouseArea

        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: buttonContainedSmall.isEnabled
        isEnabled: buttonContainedSmall.isEnabled
        onClicked: mouse => buttonContainedSmall.clicked(mouse)
        onPressed: mouse => buttonContainedSmall.pressed(mouse)
        onReleased: buttonContainedSmall.released()
        onEntered: buttonContainedSmall.entered()
        onExited: buttonContainedSmall.exited()
    }
}
