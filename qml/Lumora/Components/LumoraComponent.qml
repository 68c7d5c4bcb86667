import QtQuick
import Lumora as Lumora

// The base of the larger building blocks: a filled rectangle, clickable as a whole, coloured by its
// selection and hover, dimmed while pressed, enabled as its parent is.
Rectangle {
    id: lumoraComponent

    property var __version__: 4.9
    property var accessiblePrefix: ""
    property var backgroundColor: {
        if (isSelected)
            return ui.ds4.special.selection
        if (isHovered)
            return ui.ds4.bg.high
        return ui.ds4.bg.highest
    }
    // Qt's own state stays on; the design system's state is isEnabled.
    readonly property bool enabled: true
    property bool hasHover: false
    property bool interactive: true
    // Follows the parent's design-system state where it has one, else its Qt state; an item
    // without a parent is not enabled.
    property bool isEnabled: {
        const owner = parent
        if (owner && owner.isEnabled !== undefined)
            return !!owner.isEnabled
        return owner ? !!owner.enabled : false
    }
    readonly property bool isHovered: area.containsMouse && hasHover
    readonly property bool isPressed: area.pressed
    property bool isSelected: false
    property var status: ui.ds4.status.DEFAULT

    signal clicked

    color: backgroundColor
    opacity: isPressed ? 0.6 : 1.0

    Accessible.name: accessiblePrefix + "_area"
    Accessible.role: Accessible.Grouping
    Accessible.ignored: !visible
    Accessible.checkable: visible && lumoraComponent.isEnabled
    Accessible.onPressAction: {
        if (Accessible.checkable)
            lumoraComponent.clicked()
    }

    Lumora.MouseArea {
        id: area

        isEnabled: lumoraComponent.isEnabled
        visible: lumoraComponent.interactive
        onClicked: lumoraComponent.clicked()
    }
}
