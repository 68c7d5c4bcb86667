import QtQuick
import Lumora.Windows as LumoraWindows

// The doorbell-call window.
LumoraWindows.LumoraWindow {
    minimumWidth: 840
    minimumHeight: 506
}
