import QtQuick
import Lumora as Lumora
import Lumora.Windows as LumoraWindows

// The window of one doorbell call, made by the call flow with the call's content store. Every close
// ends the call; a close after the call has ended changes nothing more.
LumoraWindows.WindowMediumCall {
    id: windowRootElement

    readonly property var roboto: Lumora.Style.robotoRegular
    readonly property var ui: Lumora.Style
    required property var windowRootStore

    accessiblePrefix: "doorbell_call"
    hasFocus: active
    isMaximizeButtonHidden: false
    statusBarTitle: qsTrId("speaker_incoming_call")
    iconSource: Lumora.Style.applicationIcon
    bodyComponent: bodyScreenComponent

    Component.onCompleted: {
        showNormalWindow()
        requestActivate()
        raise()
    }
    onClosing: windowRootStore.hangUp()

    Component {
        id: bodyScreenComponent

        DoorbellCallScreen {
            id: bodyScreen

            accessiblePrefix: windowRootElement.accessiblePrefix
            contentStore: windowRootElement.windowRootStore
            window: windowRootElement
        }
    }
}
