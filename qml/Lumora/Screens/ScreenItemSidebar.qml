import QtQuick
import QtQuick.Layouts

// A fixed-width panel that fills the height of its layout.
ScreenItem {
    property real sidebarWidth: 320

    Layout.minimumWidth: sidebarWidth
    Layout.maximumWidth: sidebarWidth
    Layout.preferredWidth: sidebarWidth
    Layout.fillHeight: true
}
