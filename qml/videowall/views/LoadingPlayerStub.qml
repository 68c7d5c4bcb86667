import QtQuick
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows

// A cell whose player is still loading, or whose channel is over the video wall's channel limit:
// the channel's preview under a spinner or under the limit message.
Rectangle {
    id: stub

    property size aspectRatio: Qt.size(0, 0)
    property bool isLoading: true
    property int limitExceededValue: 0
    required property size optionalCellSize
    property string previewSource: ""
    // The preview fills the stub's height or its width, leaving black bars on the other axis.
    readonly property size renderSize: {
        const fittedWidth = height * aspectRatio.width / aspectRatio.height
        if (fittedWidth <= width)
            return Qt.size(fittedWidth, height)
        return Qt.size(width, width * aspectRatio.height / aspectRatio.width)
    }

    color: ui.ds4.special.black

    Image {
        id: preview

        width: stub.renderSize.width
        height: stub.renderSize.height
        x: (stub.width - width) / 2
        y: (stub.height - height) / 2
        fillMode: Image.Stretch
        // Previews come from our own image providers or the web; never a local file.
        source: /^(https?|image|qrc):/i.test(stub.previewSource) ? stub.previewSource : ""
    }

    Lumora.Spinner {
        id: spinner

        anchors.centerIn: parent
        size: ui.ds4.spinnerSize.M
        visible: stub.isLoading
    }

    // The small-cell and nominal-width rules apply only while the stub has its grid size; an
    // enlarged stub always shows its text.
    LumoraRows.InfoContainerIcon {
        id: limitBlock

        anchors.centerIn: parent
        width: Math.abs(stub.width - stub.optionalCellSize.width) < 2 ? stub.optionalCellSize.width : stub.width
        showOnlyIcon: stub.optionalCellSize.height < 86 && Math.abs(stub.height - stub.optionalCellSize.height) < 2
        visible: !spinner.visible
        icon.source: ui.icons.LimitExceeded.M
        icon.color: ui.ds4.figure.warningContrast
        textElement.text: qsTrId("limit_videowall_channels").replace("{0}", () => stub.limitExceededValue.toString())
        textElement.color: ui.ds4.figure.base
    }
}
