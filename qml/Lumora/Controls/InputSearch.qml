import QtQuick
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms

// The search field with its band and rounded plate: icon, field and clear button. It reports the end
// of typing after a pause and gives its focus up when the window reports a press elsewhere.
LumoraControl {
    id: inputSearch

    readonly property alias atomInput: atomInput
    property int delayInterval: 0
    property bool hasBackground: true
    // Its own state: it does not follow the parent.
    property bool isEnabled: true
    // An object with the signal mousePressed() and the function restoreFocusItem(): the window.
    property var outsideClickListener

    signal inputFinished

    __version__: 4.17
    width: parent ? parent.width : 0
    height: atomInput.height + 24

    Accessible.name: accessiblePrefix + "_input_search_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    Rectangle {
        anchors.fill: parent
        color: inputSearch.hasBackground ? ui.ds4.bg.high : ui.ds4.figure.transparent
    }

    Rectangle {
        id: plate

        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 32
        height: atomInput.height + 16
        radius: 8
        color: atomInput.activeFocus ? ui.ds4.bg.low : ui.ds4.bg.base

        Lumora.Icon {
            id: searchIcon

            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            source: ui.icons.Search.M
            iconSize: ui.ds4.iconSize.M
            color: ui.ds4.figure.nonessential
            isEnabled: inputSearch.isEnabled
            accessiblePrefix: inputSearch.accessiblePrefix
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

        ButtonIcon {
            id: crossButton

            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            source: ui.icons.InputCross.M
            color: ui.ds4.figure.nonessential
            isEnabled: inputSearch.isEnabled
            visible: atomInput.text !== "" && atomInput.activeFocus && !atomInput.readOnly
            onClicked: {
                atomInput.clear()
                atomInput.textEdited()
                atomInput.forceActiveFocus()
            }
        }
    }

    Timer {
        id: inputDelay

        interval: inputSearch.delayInterval
        repeat: false
        running: false
        onTriggered: inputSearch.inputFinished()
    }

    // Only shapes the pointer: every press goes on to the field and the clear button beneath.
    MouseArea {
        id: inputArea

        readonly property int spacing: 8
        readonly property int margin: 2 * spacing
        readonly property bool underInput: mouseX < atomInput.width
        readonly property bool underButton: mouseX > atomInput.width + spacing

        anchors.fill: parent
        anchors.leftMargin: atomInput.x + margin
        anchors.rightMargin: spacing + margin
        hoverEnabled: true
        cursorShape: underInput ? Qt.IBeamCursor : underButton ? Qt.PointingHandCursor : Qt.ArrowCursor
        onPressed: mouse => mouse.accepted = false
    }

    Connections {
        target: inputSearch.outsideClickListener ?? null
        ignoreUnknownSignals: true

        function onMousePressed() {
            if (!atomInput.activeFocus || inputArea.containsMouse)
                return
            atomInput.focus = false
            inputSearch.outsideClickListener.restoreFocusItem()
        }
    }
}
