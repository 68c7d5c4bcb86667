import QtQuick
import QtQuick.Layouts
import Lumora as Lumora
import Lumora.Bars as LumoraBars
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import Lumora.Screens as LumoraScreens

// A dialog with a title, an optional message, an optional name input and up to three buttons, each
// with a callback. The first button goes ahead only when the validator accepts the typed text; the
// handler then receives that text trimmed.
LumoraScreens.ScreenItemPopupSmall {
    id: dialog

    property alias text: messageText.text
    property bool isInput: false
    property var label: ""
    property var placeholderText: ""
    property string initialInputText: ""
    property bool requireInitialTextChange: true
    // A first character that is not white space, then at least one more, none of them a character
    // that a file or layout name cannot hold.
    property var regex: /^[^\s][^\x00\\/:*?"<>|]+$/
    property var inputValidator: function (value) { return true }
    property var inputValueHandler: function (value) {}
    property var errorMessage: ""
    property var firstButtonText: qsTrId("ok")
    property var firstButtonCallback: function () {}
    property var secondButtonText: ""
    property var secondButtonCallback: function () {}
    property var thirdButtonText: ""
    property var thirdButtonCallback: function () {}
    property bool isFirstButtonRed: false
    property bool isSecondButtonRed: false
    property bool isThirdButtonRed: false
    property bool isVertical: false
    property bool isLoading: false
    property bool autoClose: true

    readonly property bool isFirstButtonEnabled: {
        if (!isInput)
            return true
        const value = input.atomInput.text
        return value.trim() !== "" && (!requireInitialTextChange || value !== initialInputText)
    }

    function statusOf(isRed) {
        return isRed ? ui.ds4.status.ATTENTION : ui.ds4.status.DEFAULT
    }

    function firstButtonClicked() {
        const value = input.atomInput.text
        if (!dialog.inputValidator(value)) {
            input.errorText = dialog.errorMessage
            return
        }
        dialog.inputValueHandler(value.trim())
        dialog.firstButtonCallback()
        if (dialog.autoClose)
            dialog.close()
    }

    function otherButtonClicked(callback) {
        callback()
        if (dialog.autoClose)
            dialog.close()
    }

    accessiblePrefix: "dialog_popup"
    hasCrossButton: false
    width: 500
    height: headerHeight + Math.ceil(content.contentHeight) + footerHeight

    // A name is typed straight away.
    onOpened: {
        if (isInput)
            input.atomInput.forceActiveFocus()
    }

    header: Component {
        LumoraBars.NavBarDesktop {
            title: dialog.title
            rightFirstIcon: Lumora.Style.icons.Cross.M
            accessiblePrefix: dialog.accessiblePrefix + "_header"
            onRightFirstIconClicked: dialog.close()
        }
    }

    footer: Component {
        LumoraContainers.ContainerBottomBar {
            width: dialog.width
            height: contentHeight
            backgroundColor: ui.ds4.bg.high
            accessiblePrefix: dialog.accessiblePrefix + "_footer"

            LumoraContainers.SectionSpace {
                GridLayout {
                    width: parent.width
                    layoutDirection: Qt.RightToLeft
                    flow: dialog.isVertical ? GridLayout.TopToBottom : GridLayout.LeftToRight
                    columns: dialog.isVertical ? 1 : 3
                    rows: dialog.isVertical ? 3 : 1
                    columnSpacing: 16
                    rowSpacing: 8

                    LumoraControls.ButtonContained {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: height
                        text: dialog.firstButtonText
                        status: dialog.statusOf(dialog.isFirstButtonRed)
                        visible: !dialog.isLoading
                        isEnabled: dialog.isFirstButtonEnabled
                        accessiblePrefix: dialog.accessiblePrefix + "_first_button"
                        onClicked: dialog.firstButtonClicked()
                    }

                    LumoraControls.ButtonOutlined {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        text: dialog.secondButtonText
                        status: dialog.statusOf(dialog.isSecondButtonRed)
                        visible: text !== ""
                        accessiblePrefix: dialog.accessiblePrefix + "_second_button"
                        onClicked: dialog.otherButtonClicked(dialog.secondButtonCallback)
                    }

                    LumoraControls.ButtonOutlined {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        text: dialog.thirdButtonText
                        status: dialog.statusOf(dialog.isThirdButtonRed)
                        visible: text !== ""
                        accessiblePrefix: dialog.accessiblePrefix + "_third_button"
                        onClicked: dialog.otherButtonClicked(dialog.thirdButtonCallback)
                    }
                }
            }
        }
    }

    LumoraContainers.ContainerContent {
        id: content

        width: dialog.width
        height: contentHeight
        accessiblePrefix: dialog.accessiblePrefix + "_content"

        LumoraContainers.SectionRounded {
            width: parent.width
            visible: dialog.text !== ""
            height: messageText.contentHeight

            Lumora.Text {
                id: messageText

                width: parent.width
                aStyle: ui.ds4.text.body.LRegular
                color: ui.ds4.figure.secondary
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                accessiblePrefix: dialog.accessiblePrefix + "_text_label"
            }
        }

        LumoraContainers.SectionRounded {
            width: parent.width
            visible: dialog.isInput

            LumoraControls.InputSingleLine {
                id: input

                radius: ui.rounding
                regex: dialog.regex
                labelText: dialog.label
                atomInput.placeholderTextValue: dialog.placeholderText
                atomInput.maximumLength: 24
                accessiblePrefix: dialog.accessiblePrefix + "_input_field"
                Component.onCompleted: {
                    if (dialog.initialInputText !== "")
                        atomInput.text = dialog.initialInputText
                }
            }
        }
    }
}
