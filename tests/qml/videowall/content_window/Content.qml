import QtQuick

// A content view as the content window creates it: the store and the window as initial properties.
Rectangle {
    required property var contentStore
    required property var window

    objectName: "content"
    color: "green"
}
