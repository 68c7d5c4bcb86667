import QtQuick
import Lumora as Lumora

// The base of the controls: the shared design-system state, and an area under every part that keeps
// left-button presses from falling through the control to what lies beneath.
Item {
    id: lumoraControl

    property var __version__: 4.9
    property string accessiblePrefix: ""
    // Qt's own state stays on; the design system's state is isEnabled.
    readonly property bool enabled: true
    property bool hasEvents: false
    // Follows the parent's design-system state where it has one, else its Qt state; a control
    // without a parent is not enabled.
    property bool isEnabled: {
        const owner = parent
        if (owner && owner.isEnabled !== undefined)
            return !!owner.isEnabled
        return owner ? !!owner.enabled : false
    }
    property bool isLoading: false
    property var stateBehavior: ui.ds4.stateBehavior.INHERITED
    property var status: ui.ds4.status.DEFAULT

    Accessible.name: accessiblePrefix + "_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    // Left button only, no hover: hover, other buttons and the wheel pass through.
    Lumora.MouseArea {
        enabled: !lumoraControl.hasEvents
        cursorShape: Qt.ArrowCursor
        hoverEnabled: false
    }
}
