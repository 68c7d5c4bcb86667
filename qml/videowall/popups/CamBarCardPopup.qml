import QtQuick
import QtQuick.Controls as Controls

// The hover card beside the camera bar: shown while an `owner` (the hovered row's area) is set, and
// faded by `state`. Moving the pointer onto the card itself hides it at once.
Controls.Popup {
    id: popup

    property var owner: null
    property var state: "hidden"
    default property alias cardData: content.data

    x: 7 - width
    width: 320
    height: 292
    padding: 0
    background: null
    closePolicy: Controls.Popup.NoAutoClose
    visible: owner !== null && owner !== undefined
    opacity: 0

    contentItem: Item {
        id: content

        HoverHandler {
            onHoveredChanged: {
                if (hovered)
                    popup.owner = null
            }
        }
    }

    Item {
        id: stateHolder

        state: popup.state
        states: [
            State { name: "shown"; PropertyChanges { popup.opacity: 1 } },
            State { name: "hidden"; PropertyChanges { popup.opacity: 0 } }
        ]
        transitions: Transition {
            from: "shown"
            SequentialAnimation {
                PauseAnimation { duration: 100 }
                NumberAnimation { target: popup; property: "opacity"; duration: 150 }
            }
        }
    }
}
