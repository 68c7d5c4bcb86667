import QtQuick
import Lumora as Lumora
import Lumora.Controls as LumoraControls

// A compact drop-down button showing the current search criterion; a click opens an action sheet
// of all criteria with the current one marked.
LumoraControls.LumoraControl {
    id: control

    property string contextMenuTitle: ""
    property var contextMenuModel: [{ text: "" }]
    property int currentIndex: 0
    // Empty while the index lies outside the model: a model may shrink under it.
    readonly property string currentText: {
        const entry = contextMenuModel && currentIndex >= 0 && currentIndex < contextMenuModel.length
            ? contextMenuModel[currentIndex] : null
        return entry && entry.text !== undefined ? entry.text : ""
    }
    readonly property real textOpacity: !buttonMouseArea.enabled ? 1
        : (buttonMouseArea.pressed ? 0.3 : (buttonMouseArea.containsMouse ? 0.6 : 1))
    property var selectSearchCriteriaCallback: function (index) {
        control.currentIndex = index
        control.markSelection(index)
    }
    // The action sheet, made once from the modals module; null while that module is absent.
    property var criteriasList: null

    // Marks the entry at index in the caller's own entry objects.
    function markSelection(index) {
        const entries = contextMenuModel
        if (!entries)
            return
        for (let i = 0; i < entries.length; ++i) {
            if (entries[i] && typeof entries[i] === "object")
                entries[i].isSelected = (i === index)
        }
    }

    function openSheet() {
        if (!criteriasList) {
            console.warn("The search-criteria sheet is not available")
            return
        }
        criteriasList.x = 0
        criteriasList.y = 40
        criteriasList.open()
    }

    __version__: 4.19
    width: 200
    height: 32

    Accessible.name: accessiblePrefix + "_search_criteria_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Button
    Accessible.checkable: visible && isEnabled
    Accessible.onPressAction: {
        if (Accessible.checkable)
            openSheet()
    }

    onContextMenuModelChanged: markSelection(currentIndex)
    onCurrentIndexChanged: markSelection(currentIndex)

    Component.onCompleted: {
        markSelection(currentIndex)
        const component = Qt.createComponent("qrc:/qt/qml/Lumora/Modals/SheetAction.qml")
        if (component.status !== Component.Ready) {
            console.warn("The search-criteria sheet is not available:", component.errorString())
            return
        }
        const sheet = component.createObject(control, { width: 360 })
        if (!sheet)
            return
        sheet.accessiblePrefix = Qt.binding(() => control.accessiblePrefix)
        sheet.title = Qt.binding(() => control.contextMenuTitle)
        sheet.options = Qt.binding(() => control.contextMenuModel)
        sheet.optionSelected.connect(index => control.selectSearchCriteriaCallback(index))
        criteriasList = sheet
    }

    Rectangle {
        id: button

        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: control.width
        height: control.height
        radius: 4
        color: ui.ds4.bg.high

        Item {
            id: labelBox

            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            height: button.height
            width: measuringText.implicitWidth

            Lumora.Text {
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(labelBox.width, 144)
                aStyle: ui.ds4.text.button.SBold
                hasElide: true
                wrapMode: Text.NoWrap
                verticalAlignment: Text.AlignVCenter
                text: control.currentText
                opacity: control.textOpacity
                accessiblePrefix: control.accessiblePrefix + "_current_value"
            }

            Lumora.Text {
                id: measuringText

                aStyle: ui.ds4.text.button.SBold
                wrapMode: Text.NoWrap
                text: control.currentText
                visible: false
            }
        }

        Lumora.Icon {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            iconSize: ui.ds4.iconSize.S
            source: control.criteriasList && control.criteriasList.visible ? ui.icons.ChevronUp.S
                                                                           : ui.icons.ChevronDown.S
            color: ui.ds4.figure.nonessential
            opacity: control.textOpacity
            accessiblePrefix: control.accessiblePrefix + "_button"
        }
    }

    Lumora.MouseArea {
        id: buttonMouseArea

        isEnabled: control.isEnabled
        onClicked: control.openSheet()
    }
}
