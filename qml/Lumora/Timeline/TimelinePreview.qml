import QtQuick
import QtQuick.Effects

// The card over the archive timeline while the pointer rests on an activity bar: kind, thumbnail, time.
// Its user decides when it shows, where, and what.
Rectangle {
    id: card

    // The bar colours of the TimelineView, exactly as it paints them.
    readonly property var _kinds: ({
        "#03a9f4": { "icon": "User-S.svg", "name": "human_detector_filter" },
        "#5ae4aa": { "icon": "MotionVideo-S.svg", "name": "motion_detector_filter" },
        "#adf75e": { "icon": "Vehicle-S.svg", "name": "vehicle_detector_filter" },
        "#a280ff": { "icon": "Pet-S.svg", "name": "animal_detector_filter" },
        "#f8df52": { "icon": "ScenarioVideo-S.svg", "name": "scenario_detector_filter" },
        "#adadad": { "icon": "Video-S.svg", "name": "permanent_record_filter" },
        "#96ccdb": { "icon": "BellSound-S.svg", "name": "doorbell_butt_press_filter" }
    })
    readonly property var _kind: Object.prototype.hasOwnProperty.call(_kinds, activityColor)
                                 ? _kinds[activityColor] : null

    property string activityColor: ""
    property size aspectRatio
    property size imageSize
    property string imgSource: ""
    property bool onActivity: false
    property string previewTime: ""
    readonly property var typeImage: _kind ? "qrc:/qt/qml/Lumora/graphics/icons/" + _kind.icon : ""
    readonly property var typeName: _kind ? qsTrId(_kind.name) : ""

    width: 8 + Math.max(imageSize.width, timeText.contentWidth)
    height: 44 + imageSize.height
    color: ui.ds4.figure.inverted
    radius: 4

    Image {
        id: kindIcon

        objectName: "kindIcon"
        x: 4
        y: 4
        width: 16
        height: 16
        source: card.typeImage
        fillMode: Image.PreserveAspectFit
        antialiasing: true
        mipmap: true
        property bool _rescale: false

        // Rasterise the vector icon at four times its natural size before it is scaled down: the natural
        // size is known once the picture has loaded at its own size.
        onSourceChanged: {
            _rescale = true
            sourceSize = undefined
        }
        onStatusChanged: {
            if (status === Image.Ready && _rescale) {
                _rescale = false
                sourceSize = Qt.size(implicitWidth * 4, implicitHeight * 4)
            }
        }
    }

    MultiEffect {
        objectName: "kindTint"
        x: kindIcon.x
        y: kindIcon.y
        width: kindIcon.width
        height: kindIcon.height
        source: kindIcon
        colorization: 1.0
        colorizationColor: ui.ds4.figure.contrast
        brightness: 1.0
        antialiasing: true
    }

    Text {
        objectName: "kindName"
        x: 24
        width: card.width - 4 - x
        y: 6
        height: 12
        text: card.typeName
        font.family: roboto.name
        font.pixelSize: 9
        lineHeightMode: Text.FixedHeight
        lineHeight: 12
        color: ui.ds4.figure.contrast
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        clip: true
    }

    Image {
        objectName: "thumbnail"
        width: card.imageSize.width
        height: card.imageSize.height
        anchors.centerIn: parent
        source: card.imgSource
        fillMode: Image.PreserveAspectFit
        // Every new URL is fetched again: the same URL may stand for a newer picture.
        cache: false
    }

    Text {
        id: timeText

        objectName: "time"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 4
        text: card.previewTime
        font.family: roboto.name
        font.pixelSize: 9
        lineHeightMode: Text.FixedHeight
        lineHeight: 12
        color: ui.ds4.figure.contrast
    }
}
