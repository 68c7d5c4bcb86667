import QtQuick
import QtQuick.Dialogs
import videowall

// A save dialog opened on a suggested file. Qt's own dialog, shown where the platform has none, is
// made to behave as a platform's: it opens with the keyboard in its name field showing the
// suggestion, Return there saves, Escape cancels, Tab reaches every control, and the file chosen is
// the one the field names with the selected filter's extension added where the name lacks it (Qt's
// default suffix is not added to a name with a dot, nor in a folder with one), so that the dialog
// asks about the very file that will be written before it is replaced.
FileDialog {
    id: dialog

    // The file the user chose, with the selected filter's extension.
    readonly property url chosenFile: withFilterExtension(selectedFile)

    // The name field of Qt's own dialog, found when it opens; null with a platform's dialog.
    property Item nameField: null
    // Its question before it replaces a file.
    property QtObject overwriteQuestion: null

    // Opens on file, over the window of the item over.
    function openOn(file, over) {
        selectedFile = file
        parentWindow = over.Window.window
        open()
        // A new opening: what the dialog selected on its own before is no longer of interest.
        ownSelection = ""
        nameField = FileDialogNameField.of(dialog)
        if (!nameField)
            return
        FileDialogNameField.leaveTheChoice(nameField)
        overwriteQuestion = FileDialogNameField.overwriteQuestion(nameField)
        FileDialogNameField.letReturnAnswer(nameField)
        FileDialogNameField.letTabReachTheList(nameField)
        // The field still holds what the last opening left there, however that one closed.
        nameField.text = nameOf(file.toString())
        chooseShownName()
        takeTheKeyboard()
    }

    // The keyboard goes to the name field, its text selected to be typed over. Qt's dialog gives it
    // to its list, and shows in a window of its own that does not take it by itself.
    function takeTheKeyboard() {
        FileDialogNameField.giveTheKeyboard(nameField)
        nameField.forceActiveFocus()
        nameField.selectAll()
    }

    // The file the name field names, with the filter's extension; a folder it names stays a folder.
    function shownFile() {
        return withFilterExtension(FileDialogNameField.fileNamed(nameField, nameField.text))
    }

    function chooseShownName() {
        FileDialogNameField.choose(nameField, shownFile())
    }

    function saveShownName() {
        if (!visible || !nameField || nameField.text === "")
            return
        const file = shownFile()
        FileDialogNameField.choose(nameField, file)
        FileDialogNameField.accept(nameField)
        // A folder named is opened, and its Save button took the keyboard as it was pressed: the
        // keyboard is back in the field for a name there.
        if (visible && file.toString().endsWith("/"))
            takeTheKeyboard()
    }

    // What the dialog selected on its own at the last change of folder.
    property url ownSelection

    // Qt's own dialog drops the chosen file when another folder is opened (once it has listed it), while
    // its field still shows the name, and Save then saves nothing. At a change of folder it may select
    // an entry of its own (going up the folder left, or one it guesses from the folder left's path),
    // and Save opens that again; where its list is late it may select the first entry of the folder
    // left. Its own joining of folder and name makes no file in the root folder. In all these cases the
    // chosen file is the one the field names; a person's pick in the list stays chosen.
    function keepShownName() {
        if (!visible || !nameField || nameField.text === "")
            return
        const file = withoutTrailingSlash(selectedFile.toString())
        if (file === withoutTrailingSlash(shownFile().toString()))
            return
        const folder = withoutTrailingSlash(currentFolder.toString())
        if (file !== "" && file.substring(0, file.lastIndexOf("/")) === folder
                && file !== withoutTrailingSlash(ownSelection.toString())) {
            // Picked in the list: the dialog's own selection is no longer what it shows.
            ownSelection = ""
            return
        }
        chooseShownName()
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

    // The file, or a name, with the selected filter's extension where its name lacks it.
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

    // The window the dialog blocks may take the keyboard back while it shows (Qt's offscreen and
    // X11 without a window manager hand it over as windows come and go): it goes back to the
    // dialog's own window, as to a platform's modal dialog.
    Connections {
        target: dialog.parentWindow

        function onActiveChanged() {
            if (dialog.visible && dialog.parentWindow.active)
                FileDialogNameField.giveTheKeyboard(dialog.nameField)
        }
    }

    // A file not to be replaced: the keyboard is back in the name field for another name.
    Connections {
        target: dialog.overwriteQuestion

        function onRejected() {
            if (dialog.visible)
                dialog.takeTheKeyboard()
        }
    }

    Connections {
        target: dialog.nameField

        // Save takes the focus from the field, and the dialog then joins the typed name to the folder
        // as text before it handles the click: the file the field names is chosen at once.
        function onEditingFinished() {
            if (dialog.visible && dialog.nameField.text !== "")
                dialog.chooseShownName()
        }

        // Return saves what the field names, as Save does, once the dialog has joined the name to
        // its folder its own way as the editing ends.
        function onAccepted() {
            Qt.callLater(dialog.saveShownName)
        }
    }
}
