import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import Lumora.Atoms as LumoraAtoms

// A three-state check box cell. A click checks an unchecked or indeterminate box and unchecks a
// checked one; only the user sets the indeterminate state.
Item {
    id: tableItemCheckbox

    enum State {
        Unchecked,
        Checked,
        Indeterminate
    }

    property string accessiblePrefix: ""
    readonly property bool isChecked: state === TableItemCheckbox.State.Checked
    property int state: TableItemCheckbox.State.Unchecked

    signal clicked(bool isChecked)

    function toggle() {
        state = isChecked ? TableItemCheckbox.State.Unchecked : TableItemCheckbox.State.Checked
        clicked(isChecked)
    }

    width: 32
    height: 28

    Accessible.name: accessiblePrefix + "_table_item"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping
    Accessible.checkable: visible && icon.isEnabled
    Accessible.onPressAction: {
        if (Accessible.checkable)
            tableItemCheckbox.toggle()
    }

    Lumora.Icon {
        id: icon

        anchors.centerIn: parent
        iconSize: ui.ds4.iconSize.S
        source: {
            switch (tableItemCheckbox.state) {
            case TableItemCheckbox.State.Checked:
                return ui.icons.Checkbox.S
            case TableItemCheckbox.State.Indeterminate:
                return ui.icons.CheckboxResetFilled.S
            default:
                return ui.icons.Square.S
            }
        }
        color: tableItemCheckbox.state === TableItemCheckbox.State.Unchecked ? ui.ds4.figure.base
                                                                             : ui.ds4.figure.interactive
        opacity: area.pressed ? ui.hoveredOpacity : 1
        accessiblePrefix: tableItemCheckbox.accessiblePrefix + "_checkbox"
    }

    Lumora.MouseArea {
        id: area

        hoverEnabled: false
        isEnabled: icon.isEnabled
        onClicked: tableItemCheckbox.toggle()
    }
}
