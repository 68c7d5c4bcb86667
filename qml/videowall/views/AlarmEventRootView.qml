import QtQuick
import Lumora as Lumora
import Lumora.Windows as LumoraWindows
import videowall

// One large window per open alarm event, showing the event or why it cannot be shown. Closing a
// window removes only its own row from the root store.
QtObject {
    id: alarmEventRootView

    readonly property var roboto: Lumora.Style.robotoRegular
    required property var rootStore
    // The IAlarmEventRootStore.
    required property var store
    readonly property var ui: Lumora.Style
    property Instantiator views: Instantiator {
        model: alarmEventRootView.store ? alarmEventRootView.store.windows : null

        delegate: LumoraWindows.WindowLarge {
            id: window

            required property bool error
            // The row's sequence number, which closes the row; "id" itself is no property name.
            readonly property string eventId: String(model.id)
            required property var model
            property alias pushView: pushView
            required property var store

            accessiblePrefix: "alarm_event_window"
            statusBarTitle: "Orvo Kordel Desktop"
            iconSource: Lumora.Style.applicationIcon
            visible: true
            bodyComponent: error ? errorViewComponent : eventViewComponent

            Component.onCompleted: {
                alarmEventRootView.rootStore.onWindowStoreCreated(window.store)
                alarmEventRootView.rootStore.onWindowCreated(window)
                requestActivate()
                showNormalWindow()
            }
            onClosing: {
                if (alarmEventRootView.store)
                    alarmEventRootView.store.closeEvent(Number(window.eventId))
            }

            Component {
                id: eventViewComponent

                AlarmEventView {
                    store: window.store
                    parentWindow: window
                }
            }

            Component {
                id: errorViewComponent

                AlarmEventErrorView {
                    store: window.store
                }
            }

            PushView {
                id: pushView

                anchors.fill: parent
                store: PushStore {
                    windowID: window.store ? window.store.windowId : ""
                }
            }
        }
    }
}
