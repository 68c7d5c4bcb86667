import QtQuick
import QtQuick.Dialogs
import videowall

// A save dialog opened on a suggested file. Qt's own dialog, shown where the platform has none, puts
// only an existing file's name in its name field: the suggestion's name is written there once the
// dialog shows. The chosen file ends with the selected filter's extension, added where its name lacks
// it (Qt's default suffix is not added to a name with a dot, nor in a folder with one).
FileDialog {
    id: dialog

    // The file the user chose, with the selected filter's extension.
    readonly property url chosenFile: withFilterExtension(selectedFile)

    // The name field of Qt's own dialog, found when it opens; null with a platform's dialog.
    property Item nameField: null

    // Opens on file, over the window of the item over.
    function openOn(file, over) {
        selectedFile = file
        parentWindow = over.Window.window
        open()
        // A new opening: what the dialog selected on its own before is no longer of interest.
        ownSelection = ""
        nameField = FileDialogNameField.of(parentWindow, file)
        if (nameField)
            nameField.text = nameOf(file.toString())
    }

    // What the dialog selected on its own at the last change of folder.
    property url ownSelection

    // Qt's own dialog drops the chosen file when another folder is opened (once it has listed it), while
    // its field still shows the name, and Save then saves nothing. At a change of folder it may select
    // an entry of its own (going up the folder left, or one it guesses from the folder left's path),
    // and Save opens that again; where its list is late it may select the first entry of the folder
    // left. Its own joining of folder and name makes no file in the root folder. In all these cases the
    // chosen file is the shown name in the folder shown; a person's pick in the list stays chosen.
    function keepShownName() {
        if (!visible || !nameField || nameField.text === "")
            return
        const file = withoutTrailingSlash(selectedFile.toString())
        const folder = withoutTrailingSlash(currentFolder.toString())
        if (file !== "" && file.substring(0, file.lastIndexOf("/")) === folder) {
            if (nameOf(file) === nameField.text)
                return
            if (file !== withoutTrailingSlash(ownSelection.toString())) {
                // Picked in the list: the dialog's own selection is no longer what it shows.
                ownSelection = ""
                return
            }
        }
        FileDialogNameField.chooseShownName(nameField)
    }

    function nameOf(file) {
        const encoded = file.substring(file.lastIndexOf("/") + 1)
        try {
            return decodeURIComponent(encoded)
        } catch (error) {
            return encoded
        }
    }

    function withoutTrailingSlash(text) {
        return text.endsWith("/") ? text.substring(0, text.length - 1) : text
    }

    function withFilterExtension(file) {
        const text = file.toString()
        const name = text.substring(text.lastIndexOf("/") + 1).toLowerCase()
        const extensions = selectedNameFilter.extensions
        if (name === "" || extensions.length === 0 || extensions.some(extension => name.endsWith("." + extension.toLowerCase())))
            return file
        return text + "." + extensions[0]
    }

    fileMode: FileDialog.SaveFile
    onSelectedFileChanged: Qt.callLater(keepShownName)
    // The dialog selects its own entry for the new folder before it tells the change of folder.
    onCurrentFolderChanged: {
        ownSelection = selectedFile
        Qt.callLater(keepShownName)
    }

    // Save takes the focus from the field, and the dialog then joins the typed name to the folder (in
    // the root folder into no file) before it handles the click: the name typed is chosen at once.
    Connections {
        target: dialog.nameField

        function onEditingFinished() {
            if (dialog.visible && dialog.nameField.text !== "")
                FileDialogNameField.chooseShownName(dialog.nameField)
        }
    }
}
