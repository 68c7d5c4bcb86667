import QtQuick
import Lumora.Atoms as LumoraAtoms

// The network connection as a one-line strip: shown while not connected, and folded away about
// 1.5 s after the connection comes back.
LumoraAtoms.StatusRow {
    id: footer

    required property string nwStatus

    clip: true

    status: nwStatus === "connected" || nwStatus === "connecting" ? ui.ds4.status.DEFAULT : ui.ds4.status.ATTENTION
    text: {
        if (nwStatus === "connected")
            return qsTrId("connected")
        if (nwStatus === "connecting")
            return qsTrId("connecting")
        return qsTrId("connection_offline")
    }
    visible: height > 0
    state: nwStatus === "connected" ? "hidden" : "shown"
    states: [
        State {
            name: "hidden"

            PropertyChanges {
                footer.height: 0
            }
        },
        State {
            name: "shown"

            PropertyChanges {
                footer.height: 24
            }
        }
    ]
    transitions: [
        Transition {
            to: "shown"

            NumberAnimation {
                property: "height"
                duration: 300
            }
        },
        Transition {
            from: "shown"
            to: "hidden"

            SequentialAnimation {
                PauseAnimation {
                    duration: 1500
                }

                NumberAnimation {
                    property: "height"
                }
            }
        }
    ]

    Behavior on color {
        enabled: footer.visible

        ColorAnimation {
            duration: 500
        }
    }
}
