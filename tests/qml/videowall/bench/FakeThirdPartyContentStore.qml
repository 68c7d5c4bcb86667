import QtQml

// The video-widget content of an outside camera: its name, its error state and its player.
QtObject {
    property string cameraName: "Gate"
    property bool hasError: false
    property QtObject playerStore: null
    property url componentUrl: "qrc:/qt/qml/videowall/views/VideoWidgetThirdParty.qml"
    property string titleKey: "video_widget_title"
}
