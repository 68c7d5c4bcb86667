import QtQml

// The video-widget content of one wall channel: its state, its player while loaded and the limit.
// States as numbers: 0 loading, 1 loaded, 2 over the limit, 3 removed.
QtObject {
    property int videoWidgetState: 0
    property QtObject playerStore: null
    property int limitExceededValue: 0
    readonly property string windowId: "videoWidget"
    property url componentUrl: "qrc:/qt/qml/videowall/views/VideoWidgetMultiSpace.qml"
    property string titleKey: "video_widget_title"
}
