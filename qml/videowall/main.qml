import QtQml

// The root document. The application's windows build their titles from titleBarName; the root store
// opens the video-wall windows' stores on the desktop application's monitor commands.
QtObject {
    required property string titleBarName
    readonly property RootStore rootStore: RootStore {}
}
