import QtQuick
import QtQuick.Controls as Controls
import Lumora as Lumora

// A scroll view over one column of content with the design system's vertical bar, shown only while
// the content is taller than the view. The wheel moves the content by its angle delta in pixels,
// without kinetic scrolling.
Controls.ScrollView {
    id: view

    property var accessiblePrefix: ""
    property alias contentEnabled: content.enabled
    default property alias data: content.data
    property Flickable flickableArea: flickable
    property bool isTopMargin: true
    readonly property var scrollBar: Lumora.ScrollBar {}
    property bool scrollBarHasPadding: true
    property bool scrollBarVisibility: true

    Controls.ScrollBar.horizontal.policy: Controls.ScrollBar.AlwaysOff
    Controls.ScrollBar.vertical.policy: Controls.ScrollBar.AlwaysOff
    clip: true
    contentHeight: content.height
    objectName: "scrollView"
    padding: 0

    Accessible.name: accessiblePrefix + "_scroll_view"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    // The padding and the prefix are copied once: later changes do not reach the bar.
    Component.onCompleted: {
        scrollBar.hasPadding = scrollBarHasPadding
        scrollBar.accessiblePrefix = accessiblePrefix
        Controls.ScrollBar.vertical = scrollBar
        scrollBar.parent = view
        scrollBar.visible = Qt.binding(() => content.height + 2 * view.padding > view.height && view.enabled
                                       && view.scrollBarVisibility)
    }

    contentItem: Flickable {
        id: flickable

        anchors.fill: parent
        anchors.leftMargin: view.leftPadding
        anchors.rightMargin: view.rightPadding
        anchors.bottomMargin: view.bottomPadding
        anchors.topMargin: view.isTopMargin ? view.topPadding : 0
        boundsBehavior: Flickable.StopAtBounds

        MouseArea {
            id: wheelArea

            readonly property real velocity: 1

            width: flickable.width
            height: flickable.contentHeight
            acceptedButtons: Qt.NoButton
            enabled: view.scrollBar.visible
            onWheel: wheel => {
                const movement = -wheel.angleDelta.y / velocity
                view.scrollBar.active = true
                if (flickable.contentY + movement + flickable.height > flickable.contentHeight)
                    flickable.contentY = flickable.contentHeight - flickable.height
                else if (flickable.contentY + movement < 0)
                    flickable.contentY = 0
                else
                    flickable.contentY += movement
                view.scrollBar.active = false
            }
        }

        Column {
            id: content

            width: view.width - view.leftPadding - view.rightPadding
        }
    }
}
