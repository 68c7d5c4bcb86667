import QtQuick

// The header of a screen item or popup: its items stacked, with a gap of `spacing` under them
// through which the item's background shows as a dividing line.
Item {
    id: header

    default property alias data: column.data
    property int spacing: 1

    width: parent ? parent.width : 0
    height: column.height > 0 ? column.height + spacing : 0

    Column {
        id: column

        width: header.width
        spacing: header.spacing
    }
}
