import QtQml

// A window's push store: the notifications addressed to the window, emitted by the test.
QtObject {
    property string windowID: ""

    signal showPopup(string title, string subtitle, bool isPositive)
    signal showSnackbar(string title, string subtitle, bool isPositive)
    signal showBlockingPopup
    signal hideBlockingPopup
}
