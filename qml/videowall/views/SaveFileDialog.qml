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

    // Opens on file, over the window of the item over.
    function openOn(file, over) {
        selectedFile = file
        parentWindow = over.Window.window
        open()
        const field = FileDialogNameField.of(parentWindow, file)
        if (field) {
            const text = file.toString()
            field.text = decodeURIComponent(text.substring(text.lastIndexOf("/") + 1))
        }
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
}
