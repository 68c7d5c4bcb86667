import QtQuick
import Lumora.Screens as LumoraScreens

LumoraScreens.ScreenItemPopupStep {
    Item {
        property real contentHeight: 300
    }
}
