import QtQuick

// The playback position marker; its user places it.
Image {
    property string accessiblePrefix: ""

    width: 5
    height: 60
    source: ui.icons.TimelineCursor.M
    fillMode: Image.PreserveAspectFit
    antialiasing: true
    mipmap: true
    sourceSize: undefined

    Accessible.name: accessiblePrefix + "_timeline_cursor"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Graphic
}
