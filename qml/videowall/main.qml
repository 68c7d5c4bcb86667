import QtQml

// The root document. The application's windows build their titles from titleBarName.
QtObject {
    required property string titleBarName
}
