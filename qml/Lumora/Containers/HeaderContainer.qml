import QtQuick

// The one header band containers accept; its items stack with 1-pixel gaps.
Column {
    spacing: 1
    width: parent ? parent.width : 0
}
