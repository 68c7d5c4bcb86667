import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Effects
import Lumora as Lumora
import Lumora.Components as LumoraComponents
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers

// A settings row that shows the current choice under a small title and opens a drop-down list of
// the choices below itself. The owner keeps the choice: a pick calls selectCallback.
LumoraComponents.LumoraComponent {
    id: picker

    property string commentText: ""
    property int currentIndex: 0
    property var initialDelegate
    property var model: []
    property var selectCallback: function (index) {
        picker.currentIndex = index
    }
    property string title: ""
    property var value: model ? model[currentIndex] : undefined
    property var valueModifierCallback: function (element) {
        return element
    }
    readonly property string valueText: {
        const count = model ? model.length : 0
        if (count === 0 || currentIndex === -1) {
            if (initialDelegate && currentIndex === -1)
                return initialDelegate.value ? String(initialDelegate.value) : ""
            return value ? String(value) : ""
        }
        // An index outside the choices shows no value.
        if (currentIndex < 0 || currentIndex >= count)
            return ""
        const shown = valueModifierCallback(model[currentIndex])
        return shown === undefined || shown === null ? "" : String(shown)
    }

    function toggleDropDown() {
        if (comboBox.popup.opened)
            comboBox.popup.close()
        else
            comboBox.popup.open()
    }

    __version__: 4.8
    width: parent.width
    height: Math.max(texts.height + 24, 54)

    onClicked: {
        forceActiveFocus()
        toggleDropDown()
    }

    QQC.ComboBox {
        id: comboBox

        width: picker.width
        height: picker.height
        // Clicks go to the row's own area beneath.
        enabled: false
        model: picker.model

        Accessible.name: picker.accessiblePrefix + "_settings_title_secondary_picker_combobox"
        Accessible.ignored: !visible
        Accessible.role: Accessible.ComboBox
        Accessible.onPressAction: {
            if (!picker.isEnabled)
                return
            if (popup.visible)
                popup.close()
            else
                popup.open()
        }

        onActivated: index => picker.selectCallback(index)

        background: Rectangle {
            color: ui.ds4.figure.transparent
        }
        indicator: Item {}
        contentItem: Item {
            Column {
                id: texts

                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.right: pickerIcon.left
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                opacity: picker.isEnabled ? 1 : ui.disabledOpacity

                Lumora.Text {
                    width: texts.width
                    color: ui.ds4.figure.secondary
                    hasElide: true
                    wrapMode: Text.NoWrap
                    text: picker.title
                    accessiblePrefix: picker.accessiblePrefix + "_settings_title_secondary_picker_title"
                }

                Lumora.Text {
                    width: texts.width
                    aStyle: ui.ds4.text.body.LRegular
                    color: ui.ds4.figure.base
                    hasElide: true
                    wrapMode: Text.NoWrap
                    text: picker.valueText
                    visible: text !== ""
                    accessiblePrefix: picker.accessiblePrefix + "_settings_title_secondary_picker_current_value"
                }
            }

            Lumora.Icon {
                id: pickerIcon

                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                source: ui.icons.Picker.S
                color: ui.ds4.figure.nonessential
                iconSize: Lumora.Style.ds4.iconSize.S
                accessiblePrefix: picker.accessiblePrefix + "_settings_title_secondary_picker"
            }
        }

        delegate: QQC.ItemDelegate {
            id: option

            required property int index
            required property var modelData

            width: comboBox.width
            height: optionRow.height
            padding: 0
            background: null

            contentItem: LumoraRows.SettingsSingleSelectionSmall {
                id: optionRow

                text: picker.valueModifierCallback(option.modelData)
                isSelected: picker.currentIndex === option.index
                // The combo box is never enabled, and its list would inherit that: the options stay usable.
                isEnabled: true
                accessiblePrefix: picker.accessiblePrefix + "_settings_title_secondary_picker_option_" + option.index

                onClicked: option.clicked()
            }
        }

        popup: QQC.Popup {
            id: dropDown

            y: picker.height + 1
            width: comboBox.width
            height: visible ? Math.min(container.contentHeight, 300) : 0
            padding: 0

            background: Rectangle {
                width: dropDown.width
                color: ui.ds4.bg.high
                radius: ui.rounding

                Rectangle {
                    id: ground

                    anchors.fill: parent
                    color: ui.ds4.bg.base
                    radius: 12
                }

                MultiEffect {
                    anchors.fill: ground
                    source: ground
                    shadowEnabled: true
                    shadowBlur: 1.0
                    shadowColor: "black"
                    shadowVerticalOffset: 1
                }
            }

            contentItem: LumoraContainers.Container {
                id: container

                backgroundColor: ui.ds4.figure.transparent
                containerType: ui.ds4.container.dropDown
                accessiblePrefix: picker.accessiblePrefix

                ListView {
                    id: choices

                    width: container.width
                    implicitHeight: contentHeight
                    height: contentHeight
                    model: dropDown.visible ? comboBox.delegateModel : null
                    currentIndex: comboBox.highlightedIndex
                    interactive: false
                    spacing: 1
                    clip: true
                    // Round corners cut by a mask of the list's size.
                    layer.enabled: true
                    layer.effect: MultiEffect {
                        maskEnabled: true
                        maskSource: choicesMask
                    }

                    Accessible.name: picker.accessiblePrefix + "_settings_picker_popup_area"
                    Accessible.ignored: !visible
                    Accessible.role: Accessible.Section
                }

                Item {
                    width: container.width
                    height: picker.commentText !== "" ? comment.height + 16 : 0
                    visible: picker.commentText !== ""

                    LumoraRows.Comment {
                        id: comment

                        anchors.left: parent.left
                        anchors.leftMargin: 16
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        text: picker.commentText
                        accessiblePrefix: picker.accessiblePrefix + "_settings_title_secondary_picker"
                    }
                }
            }
        }
    }

    Rectangle {
        id: choicesMask

        width: choices.width
        height: choices.height
        radius: ui.rounding
        visible: false
        layer.enabled: true
    }
}
