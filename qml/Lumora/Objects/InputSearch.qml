import QtQuick
import QtQuick.Controls
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import Lumora.Atoms as LumoraAtoms

// A compact search line: icon, field and clear button. Each edit restarts a pause; when the pause
// runs out, inputFinished tells the user that typing has stopped.
Item {
    id: inputSearch

    property var __version__: 4.19
    property string accessiblePrefix: ""
    readonly property alias atomInput: atomInput
    property int delayInterval: 500
    property bool isEnabled: true

    signal inputFinished

    width: parent ? parent.width : 0
    height: 32

    Lumora.Icon {
        id: searchIcon

        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        source: ui.icons.Search.M
        iconSize: ui.ds4.iconSize.M
        color: ui.ds4.figure.nonessential
        isEnabled: inputSearch.isEnabled
        accessiblePrefix: inputSearch.accessiblePrefix + "_search"
    }

    LumoraAtoms.AtomInput {
        id: atomInput

        anchors.left: searchIcon.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: crossButton.visible ? 40 : 8
        anchors.verticalCenter: parent.verticalCenter
        isEnabled: inputSearch.isEnabled
        accessiblePrefix: inputSearch.accessiblePrefix + "_input_search"
        onTextEdited: inputDelay.restart()
    }

    LumoraControls.ButtonIcon {
        id: crossButton

        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        source: ui.icons.CrossCircleFilled.M
        color: ui.ds4.figure.nonessential
        isEnabled: inputSearch.isEnabled
        accessiblePrefix: inputSearch.accessiblePrefix + "_cross"
        visible: atomInput.text !== "" && atomInput.activeFocus && !atomInput.readOnly
        onClicked: {
            atomInput.clear()
            atomInput.textEdited()
        }
    }

    Timer {
        id: inputDelay

        interval: inputSearch.delayInterval
        repeat: false
        running: false
        onTriggered: inputSearch.inputFinished()
    }
}
