import QtQuick
import Lumora as Lumora
import Lumora.Objects as LumoraObjects

// A search line behind a criterion drop-down: the chosen criterion gives the field its hint, and the
// end of typing is reported with the phrase.
LumoraControl {
    id: inputSearchWithCriteria

    property var contextMenuModel: []
    property string contextMenuTitle: ""
    property int currentIndex: 0
    property var currentIndexChangedCallback: function (index) {
        console.log("currentIndexChangedCallback is not set")
    }
    property int delayInterval: 300
    readonly property alias inputSearch: inputSearch
    property string searchPhrase: ""

    signal inputPhraseFinished(string searchPhrase)

    __version__: 4.19
    width: parent ? parent.width : 0
    height: 40

    Accessible.name: accessiblePrefix + "_input_search_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    Rectangle {
        anchors.fill: parent
        color: ui.ds4.bg.base
        radius: 8
    }

    DropdownSearchCriteria {
        id: searchCriteria

        x: 4
        anchors.verticalCenter: parent.verticalCenter
        accessiblePrefix: inputSearchWithCriteria.accessiblePrefix
        contextMenuTitle: inputSearchWithCriteria.contextMenuTitle
        contextMenuModel: inputSearchWithCriteria.contextMenuModel
        currentIndex: inputSearchWithCriteria.currentIndex
        isEnabled: inputSearchWithCriteria.isEnabled
        onCurrentIndexChanged: {
            inputSearchWithCriteria.currentIndex = currentIndex
            inputSearchWithCriteria.currentIndexChangedCallback(currentIndex)
        }
    }

    LumoraObjects.InputSearch {
        id: inputSearch

        anchors.left: searchCriteria.right
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        delayInterval: inputSearchWithCriteria.delayInterval
        isEnabled: inputSearchWithCriteria.isEnabled
        onInputFinished: inputSearchWithCriteria.inputPhraseFinished(atomInput.text)
    }

    Binding {
        target: inputSearch.atomInput
        property: "placeholderText"
        value: {
            const models = inputSearchWithCriteria.contextMenuModel
            const entry = models ? models[searchCriteria.currentIndex] : undefined
            return entry && entry.hint ? entry.hint : ""
        }
    }

    Binding {
        target: inputSearch.atomInput
        property: "text"
        value: inputSearchWithCriteria.searchPhrase
    }
}
