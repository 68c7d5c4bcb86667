import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Objects as LumoraObjects
import Lumora.Components as LumoraComponents

// A round picture or illustration standing in for empty, failed or onboarding content, with a
// status mark or a loading disc at its lower right.
Item {
    id: plugImageCircle

    property var __version__: 4.13
    property var accessiblePrefix: ""
    readonly property bool enabled: true
    property url icon: ""
    property int illustrationKind: ui.ds4.illustrationKind.ILLUSTRATION
    property url image: ""
    property bool isEnabled: true
    property bool isLoading: false
    property int status: ui.ds4.status.DEFAULT
    readonly property url statusIcon: {
        const statuses = ui.ds4.status
        switch (status) {
        case statuses.POSITIVE:
            return ui.multicolorIcons.Ok.L
        case statuses.WARNING:
            return ui.multicolorIcons.Warning.L
        case statuses.ATTENTION:
            return ui.multicolorIcons.Error.L
        default:
            return ""
        }
    }

    width: parent ? parent.width : 0
    height: 136

    Accessible.name: accessiblePrefix + "_plug_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    Lumora.Image {
        id: circle

        anchors.centerIn: parent
        imageSize: ui.ds4.imageSize.L
        radius: Math.trunc(width / 2)
        source: plugImageCircle.image
        placeholder: plugImageCircle.icon
        // A kind outside the three drawn like an illustration.
        placeholderColor: {
            const kinds = ui.ds4.illustrationKind
            switch (plugImageCircle.illustrationKind) {
            case kinds.PLACEHOLDER:
                return ui.ds4.figure.nonessential
            case kinds.ATTENTION:
                return ui.ds4.figure.attention
            default:
                return ui.ds4.figure.base
            }
        }
        isEnabled: plugImageCircle.isEnabled
        accessiblePrefix: plugImageCircle.accessiblePrefix + "_plug"
    }

    Item {
        anchors.right: circle.right
        anchors.rightMargin: -4
        anchors.bottom: circle.bottom
        anchors.bottomMargin: -4
        width: 40
        height: 40

        Lumora.Icon {
            anchors.fill: parent
            iconSize: ui.ds4.iconSize.L
            source: plugImageCircle.statusIcon
            accessiblePrefix: plugImageCircle.accessiblePrefix + "_status"
        }

        Rectangle {
            anchors.fill: parent
            radius: 20
            color: ui.ds4.bg.high
            visible: plugImageCircle.isLoading

            Lumora.Spinner {
                anchors.centerIn: parent
                size: ui.ds4.spinnerSize.M
                accessiblePrefix: plugImageCircle.accessiblePrefix
            }
        }
    }
}
