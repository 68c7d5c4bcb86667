import QtQuick
import Lumora as Lumora
import videowall

// The root of a view test: it declares what the application's shell gives every document by name
// (ui, roboto, and inside a video-wall window: window and maxPopupHeight), so that a view created
// in a test meets the same names as in the program. Views are created with `window` as parent.
Item {
    id: bench

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular
    readonly property alias window: fakeWindow
    // As the design-system window computes it: the window height made even, less 64.
    readonly property real maxPopupHeight: fakeWindow.height - (fakeWindow.height % 2) - 64

    width: 1280
    height: 800

    // The name field of Qt's own dialog that the save dialog shows, once it shows (a person sees what
    // it reads).
    function shownNameField(testCase, dialog) {
        let field = null
        testCase.tryVerify(() => (field = FileDialogNameField.of(dialog)) !== null,
                           20000, "no save dialog's name field shows")
        return field
    }

    // The shown items under root that satisfy predicate.
    function shownWhere(root, predicate, found) {
        found = found ?? []
        if (root.visible && predicate(root))
            found.push(root)
        for (let i = 0; i < root.children.length; ++i)
            shownWhere(root.children[i], predicate, found)
        return found
    }

    // The item that the controls of the save dialog with name field `field` are under.
    function saveDialogRoot(field) {
        let root = field
        while (root.parent)
            root = root.parent
        return root
    }

    // The shown buttons under root that satisfy predicate.
    function shownButtons(root, predicate) {
        return shownWhere(root, item => item.clicked !== undefined && predicate(item))
    }

    // Whether item is the save dialog's Up button, which Qt's dialog tells by its icon alone.
    function isUpButton(item) {
        return item.icon !== undefined && String(item.icon.source).indexOf("up-icon") >= 0
    }

    // Answers Yes to the overwrite question under root with the keyboard, once the keyboard is on Yes
    // (as Qt's dialog puts it when it asks).
    function answerYes(testCase, root) {
        let yes = []
        testCase.tryVerify(() => (yes = shownButtons(root, item => item.text === "Yes")).length === 1 && yes[0].activeFocus,
                           20000, "the keyboard is not on Yes")
        testCase.keyClick(Qt.Key_Space)
    }

    // Types text with the keyboard over what the item with the keyboard's focus holds, key by key.
    function typeKeys(testCase, text) {
        testCase.keySequence(StandardKey.SelectAll)
        for (let i = 0; i < text.length; ++i)
            testCase.keyClick(text[i])
    }

    // Types name into a save dialog's name field, as a person replaces its text.
    function typeFileName(field, name) {
        field.text = name
        field.textEdited()
        field.editingFinished()
    }

    FakeWindow {
        id: fakeWindow

        anchors.fill: parent
    }
}
