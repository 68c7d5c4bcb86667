import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Effects
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers

// A bar with a rounded field reading the title and the current value; a click on the field opens a
// drop-down list of the choices, which fades in and out while the chevron turns.
Rectangle {
    id: picker

    property string accessiblePrefix: "navbar_picker"
    property int currentIndex: 0
    property bool isEnabled: true
    property var model: []
    property var selectCallback: function (index) {
        picker.currentIndex = index
    }
    property string title: ""
    property var valueModifierCallback: function (element) {
        return element
    }

    function closePicker() {
        comboBox.popup.close()
    }

    width: parent.width
    height: 48
    color: ui.ds4.bg.high

    Accessible.name: accessiblePrefix
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    Rectangle {
        id: field

        readonly property var currentValue: picker.model && picker.currentIndex >= 0
                                            && picker.currentIndex < picker.model.length
                                            ? picker.model[picker.currentIndex] : undefined

        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        width: picker.width - 32
        height: 40
        color: picker.color
        radius: 8

        Lumora.MouseArea {
            isEnabled: picker.isEnabled
            onClicked: {
                if (comboBox.popup.opened)
                    comboBox.popup.close()
                else
                    comboBox.popup.open()
            }
        }

        QQC.ComboBox {
            id: comboBox

            property string accessiblePrefix: picker.accessiblePrefix + "_combo_box"

            width: field.width
            height: field.height
            // Mouse input reaches the field's area beneath.
            enabled: false
            model: picker.model

            Accessible.name: accessiblePrefix
            Accessible.ignored: !visible
            Accessible.role: Accessible.Grouping

            background: Rectangle {
                color: ui.ds4.figure.transparent
                radius: 8
            }
            indicator: Item {}
            contentItem: Rectangle {
                id: face

                color: ui.ds4.bg.highest
                radius: 8

                Lumora.Text {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.right: chevron.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    aStyle: ui.ds4.text.body.SBold
                    color: ui.ds4.figure.secondary
                    hasElide: true
                    wrapMode: Text.NoWrap
                    isEnabled: picker.isEnabled
                    text: picker.title + (field.currentValue !== undefined ? String(field.currentValue) : "")
                    accessiblePrefix: comboBox.accessiblePrefix
                }

                Lumora.Icon {
                    id: chevron

                    anchors.right: parent.right
                    anchors.rightMargin: 13
                    anchors.verticalCenter: parent.verticalCenter
                    source: ui.icons.ChevronDown.S
                    color: ui.ds4.figure.secondary
                    iconSize: Lumora.Style.ds4.iconSize.S
                    isEnabled: picker.isEnabled
                    accessiblePrefix: comboBox.accessiblePrefix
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
                    accessiblePrefix: picker.accessiblePrefix + text

                    onClicked: {
                        picker.selectCallback(option.index)
                        picker.closePicker()
                    }
                }
            }

            popup: QQC.Popup {
                id: dropDown

                y: field.height + 1
                width: comboBox.width
                height: visible ? Math.min(container.contentHeight, 300) : 0
                // The list fills the drop-down, whose height is that of the list.
                padding: 0

                enter: Transition {
                    ParallelAnimation {
                        NumberAnimation {
                            property: "opacity"
                            from: 0.0
                            to: 1.0
                            duration: Lumora.Style.animationDurations.sheetAction
                        }
                        NumberAnimation {
                            target: chevron
                            property: "rotation"
                            to: 180
                            duration: Lumora.Style.animationDurations.sheetAction
                            easing.type: Easing.InOutQuad
                        }
                        ColorAnimation {
                            target: face
                            property: "color"
                            to: ui.ds4.bg.base
                            duration: Lumora.Style.animationDurations.sheetAction
                        }
                    }
                }
                exit: Transition {
                    ParallelAnimation {
                        NumberAnimation {
                            property: "opacity"
                            from: 1.0
                            to: 0.0
                            duration: Lumora.Style.animationDurations.sheetAction
                        }
                        NumberAnimation {
                            target: chevron
                            property: "rotation"
                            to: 0
                            duration: Lumora.Style.animationDurations.sheetAction
                            easing.type: Easing.InOutQuad
                        }
                        ColorAnimation {
                            target: face
                            property: "color"
                            to: ui.ds4.bg.highest
                            duration: Lumora.Style.animationDurations.sheetAction
                        }
                    }
                }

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
                        layer.enabled: true
                        layer.effect: MultiEffect {
                            maskEnabled: true
                            maskSource: choicesMask
                        }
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
