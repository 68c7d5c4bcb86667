import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import LumoraComponentsTest

// Every control of the design system, disabled while in use: clicks, keys, typing and an assistive
// press on any of its parts leave it as it was, emit none of its signals and call none of its
// callbacks.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 600
    height: 500

    Component { id: lockComponent; LumoraControls.ButtonAutomationLock { name: "Door"; room: "Hall"; icon: ""; isLoading: false } }
    Component { id: lockCloudComponent; LumoraControls.ButtonAutomationLockCloud { name: "Door"; room: "Hall"; icon: ""; isLoading: false } }
    Component { id: relayComponent; LumoraControls.ButtonAutomationRelayBistable { name: "Valve"; room: "Yard"; icon: ""; isLoading: false } }
    Component { id: containedComponent; LumoraControls.ButtonContained { text: "Go" } }
    Component { id: containedMediumComponent; LumoraControls.ButtonContainedRectMedium { text: "Go" } }
    Component { id: containedSmallComponent; LumoraControls.ButtonContainedSmall { text: "Go" } }
    Component { id: iconComponent; LumoraControls.ButtonIcon {} }
    Component { id: iconSmallComponent; LumoraControls.ButtonIconSmall {} }
    Component { id: miniComponent; LumoraControls.ButtonMini {} }
    Component { id: outlinedComponent; LumoraControls.ButtonOutlined { text: "Go" } }
    Component { id: roundComponent; LumoraControls.ButtonRound {} }
    Component { id: rowComponent; LumoraControls.ButtonRow { text: "Go" } }
    Component { id: rowLeftComponent; LumoraControls.ButtonRowLeftAlign { text: "Go" } }
    Component { id: textRectComponent; LumoraControls.ButtonTextRect { text: "Go" } }
    Component { id: dropdownComponent; LumoraControls.DropdownSearchCriteria { contextMenuModel: [{ text: "Name" }, { text: "Place" }] } }
    Component { id: foldersComponent; LumoraControls.Folders { model: ["One", "Two", "Three"] } }
    Component { id: multiLineComponent; LumoraControls.InputMultiLine { width: 300 } }
    Component { id: pickerComponent; LumoraControls.InputPicker { width: 300; model: ["00", "01", "02"] } }
    Component {
        id: pickerDoubleComponent

        LumoraControls.InputPickerDouble {
            width: 300
            leftPicker.model: ["00", "01", "02"]
            rightPicker.model: ["00", "30"]
        }
    }
    Component { id: searchComponent; LumoraControls.InputSearch { width: 300 } }
    Component { id: searchCriteriaComponent; LumoraControls.InputSearchWithCriteria { width: 400; contextMenuModel: [{ text: "Name" }, { text: "Place" }] } }
    Component { id: singleLineComponent; LumoraControls.InputSingleLine { width: 300 } }
    Component { id: selectComponent; LumoraControls.Select { isChecked: false } }
    Component { id: switchComponent; LumoraControls.Switch {} }

    TestCase {
        name: "DisabledControls"
        when: windowShown

        readonly property var signalNames: ["clicked", "pressed", "released", "rightClicked", "toggled",
            "unlatchClicked", "inputFinished", "inputPhraseFinished", "rightIconClicked"]
        readonly property var callbackNames: ["changeCurrentIndexCallback", "moveCallback",
            "selectSearchCriteriaCallback", "currentIndexChangedCallback", "onPickerActivated", "onInputTextChanged"]
        readonly property var stateNames: ["text", "checked", "isChecked", "currentIndex", "isSelected",
            "searchPhrase", "errorText", "opened"]

        function descendants(item, into) {
            into.push(item)
            if (item.popup && item.popup.contentItem)
                descendants(item.popup.contentItem, into)
            for (let i = 0; i < item.children.length; ++i)
                descendants(item.children[i], into)
            return into
        }

        // The user-visible state of the control and of all its parts, its popups included.
        function snapshot(control) {
            const parts = []
            for (const item of descendants(control, [])) {
                const values = {}
                for (const name of stateNames) {
                    const value = item[name]
                    if (value !== undefined && typeof value !== "function")
                        values[name] = String(value)
                }
                if (item.popup && item.popup.opened !== undefined)
                    values.popupOpened = item.popup.opened
                parts.push(values)
            }
            return JSON.stringify(parts)
        }

        function test_nothingReacts_data() {
            return [
                { tag: "ButtonAutomationLock", component: lockComponent },
                { tag: "ButtonAutomationLockCloud", component: lockCloudComponent },
                { tag: "ButtonAutomationRelayBistable", component: relayComponent },
                { tag: "ButtonContained", component: containedComponent },
                { tag: "ButtonContainedRectMedium", component: containedMediumComponent },
                { tag: "ButtonContainedSmall", component: containedSmallComponent },
                { tag: "ButtonIcon", component: iconComponent },
                { tag: "ButtonIconSmall", component: iconSmallComponent },
                { tag: "ButtonMini", component: miniComponent },
                { tag: "ButtonOutlined", component: outlinedComponent },
                { tag: "ButtonRound", component: roundComponent },
                { tag: "ButtonRow", component: rowComponent },
                { tag: "ButtonRowLeftAlign", component: rowLeftComponent },
                { tag: "ButtonTextRect", component: textRectComponent },
                { tag: "DropdownSearchCriteria", component: dropdownComponent },
                { tag: "Folders", component: foldersComponent },
                { tag: "InputMultiLine", component: multiLineComponent },
                { tag: "InputPicker", component: pickerComponent },
                { tag: "InputPickerDouble", component: pickerDoubleComponent },
                { tag: "InputSearch", component: searchComponent },
                { tag: "InputSearchWithCriteria", component: searchCriteriaComponent },
                { tag: "InputSingleLine", component: singleLineComponent },
                { tag: "Select", component: selectComponent },
                { tag: "Switch", component: switchComponent },
            ]
        }

        function test_nothingReacts(data) {
            const control = createTemporaryObject(data.component, root, { x: 20, y: 20, accessiblePrefix: "c" })
            verify(control !== null)
            waitForRendering(control)
            // In use when it is disabled: clicked, so that a field has the keyboard and a list is open.
            const width = Math.max(control.width, 1)
            const height = Math.max(control.height, 1)
            mouseClick(control, width / 2, height / 2)
            const reactions = []
            for (const name of signalNames) {
                if (control[name] !== undefined && typeof control[name].connect === "function")
                    control[name].connect(() => reactions.push(name))
            }
            for (const name of callbackNames) {
                if (typeof control[name] === "function")
                    control[name] = () => reactions.push(name)
            }
            control.isEnabled = false
            const before = snapshot(control)

            // The mouse across the control: clicks, a double click, the right button.
            for (const fx of [0.1, 0.3, 0.5, 0.7, 0.9]) {
                mouseClick(control, width * fx, height / 2)
                mouseClick(control, width * fx, height / 2, Qt.RightButton)
            }
            mouseDoubleClickSequence(control, width / 2, height / 2)
            // Keys and typing, where the focus was, then with the focus forced onto the control.
            for (const key of [Qt.Key_Down, Qt.Key_Down, Qt.Key_Return])
                keyClick(key)
            for (const character of "01ab")
                keyClick(character)
            control.forceActiveFocus()
            for (const key of [Qt.Key_Space, Qt.Key_Return, Qt.Key_Down, Qt.Key_Down, Qt.Key_Return, Qt.Key_Up])
                keyClick(key)
            for (const character of "01ab")
                keyClick(character)
            // An assistive client presses every part that offers the action.
            for (const item of descendants(control, []))
                TestAccessible.press(item)

            compare(reactions, [])
            compare(snapshot(control), before)
        }
    }
}
