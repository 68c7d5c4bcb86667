import QtQuick

// Stands in for the controls module's criterion drop-down while that module has none: the size and
// properties the search control relies on; choose() is what picking an option in its list does.
Item {
    property string accessiblePrefix: ""
    property var contextMenuModel: [{ "text": "" }]
    property string contextMenuTitle: ""
    property int currentIndex: 0
    property bool isEnabled: true

    function choose(index) {
        currentIndex = index
    }

    width: 200
    height: 32
}
