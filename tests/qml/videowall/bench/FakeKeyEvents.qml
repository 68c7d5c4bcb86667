import QtQml

// The window's named key signals; a test emits them as the window would on a key.
QtObject {
    signal periodKeyPressed
    signal commaKeyPressed
    signal ctrlCommaKeysSequence
    signal pKeyPressed
    signal hKeyReleased
    signal fKeyReleased
    signal mKeyReleased
}
