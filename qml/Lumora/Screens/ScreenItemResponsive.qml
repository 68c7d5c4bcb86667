import QtQuick
import QtQuick.Layouts

// Takes the free width and the height of its layout.
ScreenItem {
    Layout.fillWidth: true
    Layout.fillHeight: true
}
