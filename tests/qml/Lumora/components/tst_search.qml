import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Objects as LumoraObjects
import Lumora.Controls as LumoraControls
import LumoraComponentsTest

// The compact search line, the search field with its outside-click handling and the search with a
// criterion.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 500
    height: 400

    Component { id: objectComponent; LumoraObjects.InputSearch { width: 300 } }
    Component { id: controlComponent; LumoraControls.InputSearch { width: 300 } }
    Component { id: criteriaComponent; LumoraControls.InputSearchWithCriteria { width: 500 } }

    // The window's side of an outside click: a press signal and the focus hand-back.
    QtObject {
        id: listener

        property int restored: 0

        signal mousePressed

        function restoreFocusItem() {
            ++restored
        }
    }

    SignalSpy { id: finishedSpy; signalName: "inputFinished" }
    SignalSpy { id: phraseSpy; signalName: "inputPhraseFinished" }

    TestCase {
        name: "Search"
        when: windowShown

        function create(component, properties) {
            const search = createTemporaryObject(component, root, properties || {})
            verify(search !== null)
            finishedSpy.clear()
            finishedSpy.target = search
            return search
        }

        function crossOf(search) {
            const atom = search.atomInput
            const holder = atom.parent
            for (let i = 0; i < holder.children.length; ++i) {
                if (holder.children[i].isCheckbox !== undefined)
                    return holder.children[i]
            }
            return null
        }

        function test_objectDefaults() {
            const search = create(objectComponent, { accessiblePrefix: "cam" })
            compare(search.__version__, 4.19)
            compare(search.height, 32)
            compare(search.delayInterval, 500)
            compare(search.children[0].accessiblePrefix, "cam_search")
            compare(search.atomInput.accessiblePrefix, "cam_input_search")
            compare(crossOf(search).accessiblePrefix, "cam_cross")
            compare(crossOf(search).source, ui.icons.CrossCircleFilled.M)
            const unnamed = create(objectComponent)
            compare(unnamed.children[0].accessiblePrefix, "_search")
        }

        function test_objectBurstGivesOneSignal() {
            // Keys 100 ms apart, well inside the pause even when a loaded machine stretches them.
            const search = create(objectComponent, { delayInterval: 1500 })
            search.atomInput.forceActiveFocus()
            keyClick(Qt.Key_A)
            wait(100)
            keyClick(Qt.Key_B)
            wait(100)
            keyClick(Qt.Key_C)
            compare(finishedSpy.count, 0)
            finishedSpy.wait(5000)
            compare(finishedSpy.count, 1)
            compare(search.atomInput.text, "abc")
            wait(600)
            compare(finishedSpy.count, 1)
        }

        function test_objectTextFromCodeIsNoEdit() {
            const search = create(objectComponent, { delayInterval: 0 })
            search.atomInput.text = "door"
            wait(50)
            compare(finishedSpy.count, 0)
        }

        function test_objectZeroDelay() {
            const search = create(objectComponent, { delayInterval: 0 })
            search.atomInput.forceActiveFocus()
            keyClick(Qt.Key_A)
            tryCompare(finishedSpy, "count", 1)
            keyClick(Qt.Key_B)
            tryCompare(finishedSpy, "count", 2)
        }

        function test_objectClearButton() {
            const search = create(objectComponent, { delayInterval: 50 })
            const cross = crossOf(search)
            verify(!cross.visible)
            compare(search.atomInput.anchors.rightMargin, 8)
            search.atomInput.forceActiveFocus()
            keyClick(Qt.Key_A)
            verify(cross.visible)
            compare(search.atomInput.anchors.rightMargin, 40)
            finishedSpy.wait(5000)
            mouseClick(cross, 12, 12)
            compare(search.atomInput.text, "")
            finishedSpy.wait(5000)
            compare(finishedSpy.count, 2)
            search.atomInput.text = "x"
            search.atomInput.readOnly = true
            verify(!cross.visible)
        }

        function test_objectDisabled() {
            const search = create(objectComponent, { delayInterval: 100 })
            search.atomInput.forceActiveFocus()
            keyClick(Qt.Key_A)
            search.isEnabled = false
            verify(!search.atomInput.enabled)
            compare(crossOf(search).isEnabled, false)
            // The running pause still ends in the signal.
            finishedSpy.wait(5000)
            compare(finishedSpy.count, 1)
        }

        function test_controlDefaults() {
            const search = create(controlComponent, { accessiblePrefix: "bar" })
            compare(search.__version__, 4.17)
            compare(search.delayInterval, 0)
            compare(search.height, search.atomInput.height + 24)
            compare(TestAccessible.name(search), "bar_input_search_area")
            const band = search.children[1]
            const plate = search.children[2]
            verify(Qt.colorEqual(band.color, ui.ds4.bg.high))
            verify(Qt.colorEqual(plate.color, ui.ds4.bg.base))
            compare(plate.width, 300 - 32)
            compare(plate.x, 16)
            compare(plate.children[0].accessiblePrefix, "bar")
            compare(crossOf(search).accessiblePrefix, "")
            search.hasBackground = false
            verify(Qt.colorEqual(band.color, ui.ds4.figure.transparent))
            search.atomInput.forceActiveFocus()
            verify(Qt.colorEqual(plate.color, ui.ds4.bg.low))
        }

        function test_controlDoesNotFollowItsParent() {
            const holder = Qt.createQmlObject(`
                import QtQuick
                import Lumora.Controls as LumoraControls
                Item {
                    property alias search: search
                    enabled: false
                    LumoraControls.InputSearch { id: search }
                }`, root)
            compare(holder.search.isEnabled, true)
            holder.destroy()
        }

        function test_controlClearKeepsFocus() {
            const search = create(controlComponent, { delayInterval: 20 })
            search.atomInput.forceActiveFocus()
            keyClick(Qt.Key_A)
            finishedSpy.wait(5000)
            const cross = crossOf(search)
            verify(cross.visible)
            mouseClick(cross, 12, 12)
            compare(search.atomInput.text, "")
            verify(search.atomInput.activeFocus)
            finishedSpy.wait(5000)
            compare(finishedSpy.count, 2)
        }

        function test_controlCursorShapes() {
            const search = create(controlComponent)
            const area = search.children[search.children.length - 1]
            compare(area.x, search.atomInput.x + 16)
            // Without the clear button the field reaches the area's right end.
            mouseMove(area, area.width - 2, 10)
            compare(area.cursorShape, Qt.IBeamCursor)
            search.atomInput.forceActiveFocus()
            keyClick(Qt.Key_A)
            mouseMove(area, 10, 10)
            compare(area.cursorShape, Qt.IBeamCursor)
            mouseMove(area, area.width - 2, 10)
            compare(area.cursorShape, Qt.PointingHandCursor)
            mouseMove(area, search.atomInput.width + 4, 10)
            compare(area.cursorShape, Qt.ArrowCursor)
            // Presses go on to the field.
            search.atomInput.focus = false
            mouseClick(area, 10, area.height / 2)
            verify(search.atomInput.activeFocus)
            mouseMove(root, 490, 390)
        }

        function test_controlOutsideClick() {
            listener.restored = 0
            const search = create(controlComponent, { outsideClickListener: listener })
            search.atomInput.forceActiveFocus()
            mouseMove(root, 490, 390)
            listener.mousePressed()
            verify(!search.atomInput.activeFocus)
            compare(listener.restored, 1)
            listener.mousePressed()
            compare(listener.restored, 1)
            // A press inside the field's area keeps the focus.
            search.atomInput.forceActiveFocus()
            mouseMove(search, 80, search.height / 2)
            listener.mousePressed()
            verify(search.atomInput.activeFocus)
            compare(listener.restored, 1)
            mouseMove(root, 490, 390)
        }

        function test_controlWithoutListener() {
            const search = create(controlComponent)
            search.atomInput.forceActiveFocus()
            listener.mousePressed()
            verify(search.atomInput.activeFocus)
        }

        function test_criteriaHintsAndCallback() {
            let calls = []
            const search = create(criteriaComponent, {
                contextMenuModel: [{ text: "Name", hint: "Camera name" }, { text: "Room", hint: "Room name" }, { text: "Any" }],
                currentIndexChangedCallback: index => calls.push(index)
            })
            compare(search.__version__, 4.19)
            compare(search.height, 40)
            compare(search.delayInterval, 300)
            compare(search.inputSearch.delayInterval, 300)
            const dropdown = search.children[2]
            compare(dropdown.x, 4)
            compare(search.inputSearch.x, 4 + dropdown.width + 16)
            compare(search.inputSearch.width, 500 - 4 - dropdown.width - 16 - 4)
            compare(search.inputSearch.atomInput.placeholderText, "Camera name")
            dropdown.selectSearchCriteriaCallback(1)
            compare(search.currentIndex, 1)
            compare(calls, [1])
            compare(search.inputSearch.atomInput.placeholderText, "Room name")
            dropdown.selectSearchCriteriaCallback(2)
            compare(search.inputSearch.atomInput.placeholderText, "")
        }

        function test_criteriaWithoutCallback() {
            const search = create(criteriaComponent, { contextMenuModel: [{ text: "A" }, { text: "B" }] })
            search.children[2].selectSearchCriteriaCallback(1)
            compare(search.currentIndex, 1)
        }

        function test_criteriaPhrase() {
            const search = create(criteriaComponent, { delayInterval: 20, searchPhrase: "door" })
            phraseSpy.clear()
            phraseSpy.target = search
            compare(search.inputSearch.atomInput.text, "door")
            search.searchPhrase = "gate"
            compare(search.inputSearch.atomInput.text, "gate")
            wait(60)
            compare(phraseSpy.count, 0)
            search.inputSearch.atomInput.forceActiveFocus()
            search.inputSearch.atomInput.cursorPosition = 4
            keyClick(Qt.Key_S)
            phraseSpy.wait(5000)
            compare(phraseSpy.signalArguments[0][0], "gates")
        }
    }
}
