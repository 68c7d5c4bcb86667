import QtQuick
import QtQuick.Controls as Controls
import Lumora as Lumora

// The vertical scroll bar: a thin round handle without a track that widens under the pointer,
// darkens while pressed, shows when the content moves or the pointer comes over it and fades out a
// second later. scrollTo() scrolls to a content position with an animation.
Controls.ScrollBar {
    id: scrollBar

    property var accessiblePrefix: ""
    property bool hasPadding: parent ? parent.objectName === "scrollView" : false
    property var isVisible: true
    property alias scrollAnimation: positionAnimation

    // y is a content position of the parent; it ends up 20 below the top of the scrolled area, as
    // far as the content allows. The start waits for a later turn of the event loop, so two calls
    // in one turn scroll once, to the later target.
    function scrollTo(y) {
        // Without content there is no position to go to (and no division by its height).
        if (!parent || !(parent.contentHeight > 0))
            return
        const target = Math.min(Math.max((y - 20) / parent.contentHeight, 0), 1 - size)
        positionAnimation.to = target
        scrollTimer.start()
    }

    minimumSize: 0.1
    padding: 0
    anchors.top: parent ? parent.top : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.right: parent ? parent.right : undefined
    // The look is this bar's own: none of the style's fading of the handle.
    states: []
    transitions: []

    Accessible.name: accessiblePrefix + "_scrollbar"
    Accessible.role: Accessible.ScrollBar
    Accessible.ignored: !visible

    Behavior on opacity {
        NumberAnimation {
            duration: 200
            easing.type: Easing.Linear
        }
    }

    Component.onCompleted: {
        if (!isVisible)
            opacity = 0
    }
    onPositionChanged: {
        if (!isVisible)
            return
        opacity = 1
        opacityTimer.restart()
    }

    background: Rectangle {
        color: "transparent"
    }

    contentItem: Item {
        implicitHeight: 100
        implicitWidth: scrollBar.hasPadding ? indicator.width + 8 : 4

        Rectangle {
            id: indicator

            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            anchors.margins: scrollBar.hasPadding ? 8 : 0
            width: area.containsMouse ? 8 : 4
            radius: width / 2
            color: scrollBar.pressed ? ui.ds4.figure.nonessential : ui.ds4.figure.secondary
            Accessible.name: scrollBar.accessiblePrefix + "_scroll_indicator"
            Accessible.role: Accessible.Slider
            Accessible.ignored: !scrollBar.visible

            Behavior on width {
                NumberAnimation {
                    duration: 100
                    easing.type: Easing.Linear
                }
            }
        }
    }

    // Only tells whether the pointer is over the bar: every press goes on to the bar beneath.
    Lumora.MouseArea {
        id: area

        hoverEnabled: true
        cursorShape: Qt.ArrowCursor
        onPressed: mouse => mouse.accepted = false
        onContainsMouseChanged: {
            if (!scrollBar.isVisible)
                return
            if (containsMouse)
                scrollBar.opacity = 1
            else
                opacityTimer.restart()
        }
    }

    NumberAnimation {
        id: positionAnimation

        target: scrollBar
        property: "position"
        duration: 400
        easing.type: Easing.Linear
    }

    Timer {
        id: scrollTimer

        interval: 1
        repeat: false
        onTriggered: positionAnimation.start()
    }

    // The pointer resting over the bar keeps it shown.
    Timer {
        id: opacityTimer

        interval: 1000
        repeat: false
        onTriggered: {
            if (area.containsMouse)
                restart()
            else
                scrollBar.opacity = 0
        }
    }
}
