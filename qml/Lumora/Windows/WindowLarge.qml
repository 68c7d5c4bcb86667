import QtQuick
import Lumora.Windows as LumoraWindows

// The video-wall window of each monitor and the alarm windows.
LumoraWindows.LumoraWindow {
    id: window

    minimumWidth: 1352
    minimumHeight: (Screen.desktopAvailableHeight > 768 ? 768 : 680) + titleBarHeight
}
