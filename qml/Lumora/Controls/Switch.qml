import QtQuick
import QtQuick.Controls as QQC
import Lumora as Lumora
import Lumora.Controls as LumoraControls

// The on/off switch. A click only emits toggled: the owner holds checked.
LumoraControls.LumoraControl {
    id: control

    property alias checked: innerSwitch.checked
    readonly property color backgroundColor: {
        if (!checked)
            return ui.ds4.special.hole
        return status === ui.ds4.status.ATTENTION ? ui.ds4.figure.attention : ui.ds4.bg.low
    }
    readonly property color knobColor: checked && status !== ui.ds4.status.ATTENTION
                                       ? ui.ds4.figure.interactive : ui.ds4.special.knob

    signal toggled

    __version__: 4.10
    implicitWidth: innerSwitch.indicator.implicitWidth
    implicitHeight: innerSwitch.indicator.implicitHeight
    width: implicitWidth
    height: implicitHeight

    Lumora.Spinner {
        anchors.centerIn: parent
        size: ui.ds4.spinnerSize.M
        visible: control.isLoading
        accessiblePrefix: control.accessiblePrefix
    }

    QQC.Switch {
        id: innerSwitch

        anchors.fill: parent
        enabled: false
        hoverEnabled: false
        padding: 0
        layer.enabled: true
        opacity: control.isEnabled ? 1 : ui.disabledOpacity
        visible: !control.isLoading

        Accessible.name: control.accessiblePrefix + "_switch"
        Accessible.role: Accessible.CheckBox
        Accessible.ignored: !visible
        Accessible.checkable: visible && control.isEnabled
        Accessible.onToggleAction: {
            if (Accessible.checkable)
                control.toggled()
        }

        indicator: Rectangle {
            implicitWidth: 51
            implicitHeight: 30
            radius: 15
            color: control.backgroundColor

            Rectangle {
                id: knob

                width: 26
                height: 26
                radius: 13
                anchors.verticalCenter: parent.verticalCenter
                x: control.checked ? parent.width - 26 - 2 : 2
                color: control.knobColor

                Behavior on color {
                    ColorAnimation { duration: 100 }
                }
                Behavior on x {
                    NumberAnimation { duration: 100 }
                }
            }
        }
        contentItem: Item {}
        background: Item {}
    }

    Lumora.MouseArea {
        hoverEnabled: false
        isEnabled: !control.isLoading && control.isEnabled

        onClicked: control.toggled()
        // The second click of a double click toggles nothing.
        onDoubleClicked: {}
    }
}
