import QtQml

// The window's push view as views reach it: window.pushView.store.
QtObject {
    property QtObject store: FakePushStore {}
}
