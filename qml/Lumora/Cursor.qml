import QtQuick

// The blinking caret of the design system's text inputs; its parent is the input whose cursor
// delegate it is.
Rectangle {
    id: cursor

    color: ui.colors.interactive
    width: 1.5
    height: 24
    visible: parent.cursorVisible && parent.selectionStart === parent.selectionEnd
    opacity: 1

    // A flash time of 0 means the platform does not blink; half the flash time per phase, so one
    // on-off cycle lasts the flash time.
    onVisibleChanged: {
        if (visible) {
            opacity = 1
            blinkTimer.start()
        } else {
            blinkTimer.stop()
        }
    }

    Timer {
        id: blinkTimer

        interval: Qt.styleHints.cursorFlashTime <= 1 ? 500 : Math.floor(Qt.styleHints.cursorFlashTime / 2)
        repeat: true
        running: true
        onTriggered: cursor.opacity = cursor.opacity === 0 ? 1 : 0
    }

    // The caret stays solid for a whole interval after each move.
    Connections {
        target: cursor.parent

        function onCursorPositionChanged() {
            cursor.opacity = 1
            blinkTimer.restart()
        }
    }
}
