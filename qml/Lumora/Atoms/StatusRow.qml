import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Objects as LumoraObjects
import Lumora.Components as LumoraComponents

// A full-width strip with one centred line of text, coloured by its status; optionally clickable.
Rectangle {
    id: statusRow

    property var __version__: 4.9
    property var accessiblePrefix: ""
    // Kept for its users; the strip draws no icon.
    property url icon: ""
    property bool interactive: false
    property bool isEnabled: true
    property bool isIconVisible: false
    property int status: ui.ds4.status.DEFAULT
    property string text: ""

    signal clicked

    visible: text !== ""
    width: parent ? parent.width : 0
    height: textItem.height
    color: {
        const statuses = ui.ds4.status
        switch (status) {
        case statuses.ATTENTION:
            return ui.ds4.figure.attention
        case statuses.WARNING:
            return ui.ds4.figure.warningContrast
        case statuses.INFO:
            return ui.ds4.special.human
        default:
            return ui.ds4.figure.contrast
        }
    }
    opacity: isEnabled ? 1 : ui.disabledOpacity

    Accessible.name: accessiblePrefix + "_status_row_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping
    Accessible.onPressAction: {
        if (interactive && isEnabled)
            statusRow.clicked()
    }

    Item {
        anchors.fill: parent
        anchors.margins: 16

        Row {
            anchors.centerIn: parent
            spacing: 4

            Lumora.Text {
                id: textItem

                width: Math.min(measure.implicitWidth, statusRow.width - (statusRow.isIconVisible ? 4 : 0) - 32)
                color: ui.ds4.figure.inverted
                hasElide: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.NoWrap
                text: statusRow.text
                accessiblePrefix: statusRow.accessiblePrefix + "_status_row"
            }
        }
    }

    Lumora.Text {
        id: measure

        visible: false
        wrapMode: Text.NoWrap
        text: statusRow.text
    }

    Lumora.MouseArea {
        isEnabled: statusRow.interactive && statusRow.isEnabled
        onClicked: statusRow.clicked()
    }
}
