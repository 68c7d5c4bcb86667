import QtQuick
import Lumora.Windows as LumoraWindows

// The content windows that show a player.
LumoraWindows.LumoraWindow {
    minimumWidth: 875
    minimumHeight: 680
}
