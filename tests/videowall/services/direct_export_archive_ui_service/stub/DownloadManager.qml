import QtQuick

// Stands in for the download-manager window: counts how often it is raised.
Window {
    required property var store
    property int raised: 0

    visible: false

    Connections {
        target: store
        function onShowDownloadManager() { raised++ }
    }
}
