import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Effects
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers

// A card of selectable options that drops below the control that owns it and reports the index
// of the chosen option.
Controls.Popup {
    id: sheet

    property var accessiblePrefix: ""
    property real animationDuration: Lumora.Style.animationDurations.sheetAction
    property bool closeOnOptionSelect: true
    property var options: []
    property string title: ""

    signal optionSelected(int index)

    width: 300
    height: implicitHeight
    padding: 0
    topMargin: 24
    bottomMargin: 24
    y: parent ? parent.height : 0
    modal: true
    closePolicy: Controls.Popup.CloseOnEscape | Controls.Popup.CloseOnPressOutside
    focus: true

    Controls.Overlay.modal: Item {}

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: sheet.animationDuration }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: sheet.animationDuration }
    }

    background: Item {
        Rectangle {
            id: card

            anchors.fill: parent
            radius: ui.rounding
            color: ui.ds4.bg.base
            visible: false
        }

        MultiEffect {
            anchors.fill: card
            source: card
            shadowEnabled: true
            shadowBlur: 1.0
            shadowColor: "black"
            shadowVerticalOffset: 1
        }
    }

    contentItem: LumoraContainers.SectionRounded {
        id: section

        implicitHeight: height

        LumoraRows.TitleCenterAlign {
            title: sheet.title
            visible: sheet.title !== ""
            accessiblePrefix: sheet.accessiblePrefix + "_sheet_action"
        }

        Repeater {
            model: sheet.options

            LumoraRows.SettingsSingleSelectionSmall {
                required property var modelData
                required property int index

                readonly property bool isOption: modelData !== null && modelData !== undefined

                text: isOption && modelData.text !== undefined ? modelData.text : ""
                isEnabled: isOption && modelData.isEnabled !== false
                isSelected: isOption && modelData.isSelected === true
                status: isOption && modelData.status !== undefined ? modelData.status : ui.ds4.status.DEFAULT
                visible: isOption && modelData.isVisible !== false
                accessiblePrefix: sheet.accessiblePrefix + "_sheet_action_option_" + index

                onClicked: {
                    if (!isEnabled)
                        return
                    const chosen = index
                    // The host hears of the choice once the click has been handled.
                    Qt.callLater(() => sheet.optionSelected(chosen))
                    if (sheet.closeOnOptionSelect)
                        sheet.close()
                }
            }
        }
    }
}
