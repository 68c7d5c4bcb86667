import QtQuick
import Lumora as Lumora
import Lumora.Controls as LumoraControls

// The video of one player store, fitted or filled, with zoom and a loading spinner. The store
// plays; this view hands it a video sink and reads its picture shape and loading state.
Item {
    id: view

    property string accessiblePrefix: ""
    required property var playerStore
    property bool zoomEnabled: true
    property bool hasTopControls: false

    Accessible.name: accessiblePrefix + "_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Pane

    VideoContainer {
        id: videoContainer

        playerStore: view.playerStore
        anchors.fill: parent
        color: Lumora.Style.ds4.special.black
        transform: Matrix4x4 {
            matrix: zoomOverlay.getMatrix()
        }

        onRenderSizeChanged: zoomOverlay.resetZoom()
    }

    LumoraControls.ZoomOverlay {
        id: zoomOverlay

        enabled: view.zoomEnabled
        previewSource: videoContainer
        rightMargin: 8
        topMargin: view.hasTopControls ? 54 : 8
    }

    Lumora.Spinner {
        id: spinner

        anchors.centerIn: parent
        size: Lumora.Style.ds4.spinnerSize.M
        visible: view.playerStore ? view.playerStore.isLoading : false
    }
}
