import QtQuick
import Lumora.Windows as LumoraWindows

// The download manager's window: its width is fixed.
LumoraWindows.LumoraWindow {
    minimumWidth: 840
    maximumWidth: minimumWidth
    minimumHeight: 528 + titleBarHeight
}
