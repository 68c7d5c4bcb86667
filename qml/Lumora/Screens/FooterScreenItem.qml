import QtQuick

// The footer of a screen item or popup; takes no room while empty.
Rectangle {
    id: footer

    property var accessiblePrefix: ""
    property var customMargins: ({ left: 24, right: 24, top: 8, bottom: 24 })
    default property alias data: column.data
    property bool hasBackground: true

    width: parent ? parent.width : 0
    height: column.height > 0 ? column.height + customMargins.bottom + customMargins.top : 0
    color: hasBackground ? ui.ds4.bg.high : ui.ds4.figure.transparent

    Accessible.name: accessiblePrefix + "_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    Column {
        id: column

        x: footer.customMargins.left
        y: footer.customMargins.top
        width: footer.width - footer.customMargins.left - footer.customMargins.right
        spacing: 1
    }
}
