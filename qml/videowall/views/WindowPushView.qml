import QtQuick
import videowall

// The push view of a content window's view, bound to the window's id: the window's push view while it
// exists.
PushView {
    id: pushView

    required property var ownerWindow
    required property string windowID

    anchors.fill: parent
    store: PushStore {
        windowID: pushView.windowID
    }

    Component.onCompleted: {
        if (ownerWindow)
            ownerWindow.pushView = pushView
    }
    Component.onDestruction: {
        if (ownerWindow && ownerWindow.pushView === pushView)
            ownerWindow.pushView = null
    }
}
