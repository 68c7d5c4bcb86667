import QtQuick

// Tells whether watched values differ from a reference taken at completion or on
// changeInitialValues(); values compare by their JSON text.
Item {
    id: checker

    readonly property bool hasChanges: JSON.stringify(listeningValues) !== JSON.stringify(initialValues)
    property var initialValues: []
    property var listeningValues: []

    signal changeInitialValues()

    visible: false

    onChangeInitialValues: initialValues = JSON.parse(JSON.stringify(listeningValues))
    Component.onCompleted: changeInitialValues()
}
