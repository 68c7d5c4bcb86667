import QtQuick
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Components.Rows as LumoraRows
import Lumora.Components.Video as LumoraVideo
import Lumora.Containers as LumoraContainers

// The user's slideshows as a scrolling grid of cards. It knows no store: it shows any model with
// the roles id, name and, optionally, layoutsCount and channelsCount, and reports clicks by id.
Rectangle {
    id: view

    required property var model
    required property bool isLoading
    property string accessiblePrefix: ""

    signal clicked(var index)
    signal edit(var index)

    color: Lumora.Style.ds4.bg.low

    Accessible.name: accessiblePrefix + "_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    GridView {
        id: gridView

        objectName: "gridView"
        anchors.fill: parent
        anchors.margins: 24
        cellWidth: 326
        cellHeight: 192
        clip: true
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        visible: !view.isLoading
        model: view.model

        delegate: LumoraVideo.CardSlideshow {
            id: card

            required property int index
            required property var model

            // Both counts, or nothing: a card without them shows its title alone.
            function prepareSubtitle() {
                const layouts = model.layoutsCount
                const channels = model.channelsCount
                if (!layouts || !channels)
                    return ""
                return (qsTrId("amount_layouts", layouts) + ", " + qsTrId("amount_channels", channels)).trim()
            }

            width: gridView.cellWidth - 16
            height: gridView.cellHeight - 16
            accessiblePrefix: view.accessiblePrefix + "_" + index + "_card"
            icon: Lumora.Style.icons.SlideshowSingle.M
            title: model.name ?? ""
            subtitle: prepareSubtitle()

            onClicked: view.clicked(model.id)
            onClickSettingButton: view.edit(model.id)
        }
    }

    Rectangle {
        objectName: "loadingPage"
        anchors.fill: parent
        color: Lumora.Style.ds4.bg.base
        visible: view.isLoading

        LumoraContainers.SectionSpace {
            anchors.centerIn: parent
            width: 375
            isEnabled: false

            LumoraAtoms.PlugSpinnerLarge {}

            LumoraRows.HeadingCenterSmall {
                text: qsTrId("loading")
            }
        }
    }
}
