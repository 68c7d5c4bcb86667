import QtQuick
import Lumora as Lumora
import Lumora.Objects as LumoraObjects

// Covers its parent with a dim layer and a spinner while something loads, swallowing the mouse.
// Once shown it stays at least minTime ms, so short loads do not flicker.
Loader {
    id: loading

    property var __version__: 4.16
    property var accessiblePrefix: ""
    property bool hasBackgroundRadius: false
    property bool isLoading: false
    property int minTime: 500
    property var onCompletedCallback
    property bool startOnCompleted: false
    property var startSignals: []
    property var stopSignals: []
    property alias timer: minTimeTimer

    property bool isDestroying: false

    function startit() {
        if (!isDestroying)
            isLoading = true
    }

    function stopit() {
        if (!isDestroying)
            isLoading = false
    }

    anchors.fill: parent
    z: 1000
    active: false

    onIsLoadingChanged: {
        if (isLoading) {
            if (minTime !== 0 && !minTimeTimer.running)
                minTimeTimer.start()
            active = true
        } else if (!minTimeTimer.running) {
            active = false
        }
    }

    Component.onCompleted: {
        if (isLoading && minTime !== 0 && !minTimeTimer.running)
            minTimeTimer.start()
        if (startOnCompleted && onCompletedCallback === undefined) {
            console.error("BlockingLoading: startOnCompleted is true but onCompletedCallback is not set. Ignoring startOnCompleted.")
            startOnCompleted = false
        }
        startOnCompleted = startOnCompleted
        for (const signal of startSignals)
            signal.connect(startit)
        for (const signal of stopSignals)
            signal.connect(stopit)
        if (startOnCompleted)
            startit()
        if (onCompletedCallback !== undefined)
            onCompletedCallback()
    }
    Component.onDestruction: isDestroying = true

    // With startOnCompleted and a callback the minimum time counts from creation.
    Timer {
        id: minTimeTimer

        interval: loading.minTime
        repeat: false
        running: loading.startOnCompleted && loading.onCompletedCallback !== undefined && loading.minTime !== 0
        onTriggered: {
            if (!loading.isLoading)
                loading.active = false
        }
    }

    sourceComponent: Item {
        Rectangle {
            anchors.fill: parent
            color: ui.ds4.bg.overlay
            radius: loading.hasBackgroundRadius ? 8 : 0
        }

        Rectangle {
            anchors.centerIn: parent
            width: 64
            height: 64
            radius: 8
            color: ui.ds4.bg.base

            Accessible.name: loading.accessiblePrefix + "_loading_area"
            Accessible.role: Accessible.Graphic
            Accessible.ignored: !visible

            LumoraObjects.SpinnerMedium {
                anchors.centerIn: parent
                accessiblePrefix: loading.accessiblePrefix + "_loading"
            }
        }

        Lumora.MouseArea {
            anchors.fill: parent
            cursorShape: Qt.ArrowCursor
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: wheel => wheel.accepted = true
        }
    }
}
