import QtQuick
import QtTest
import Lumora as Lumora
import "../support/helpers.js" as H

// The snack-bar popup as the application makes it: from its resource address, opened at once; it
// slides into the lower right corner and removes itself after 5000 ms or on its cross.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular
    readonly property real maxPopupHeight: 736

    width: 800
    height: 600

    MouseArea {
        id: under

        property int clicks: 0

        anchors.fill: parent
        onClicked: clicks++
    }

    Item {
        id: corner

        x: 10
        y: 20
        width: 100
        height: 50
    }

    TestCase {
        name: "SnackBarPopup"
        when: windowShown

        function make(properties, parentItem) {
            const component = Qt.createComponent("qrc:/qt/qml/Lumora/Modals/SnackBarPopup.qml")
            compare(component.status, Component.Ready, component.errorString())
            const popup = component.createObject(parentItem ?? root, properties ?? {})
            verify(popup)
            return popup
        }

        function test_slides_into_the_corner_and_goes_after_five_seconds() {
            const popup = make({ title: "Saved", subtitle: "Preset 1", status: ui.ds4.status.ATTENTION })
            let destroyed = false
            popup.Component.destruction.connect(() => destroyed = true)
            const created = Date.now()
            popup.open()
            tryCompare(popup, "opened", true)
            verify(popup.height > 0)
            compare(popup.width, 340)
            compare(popup.x, 800 - 340 - 24)
            tryCompare(popup, "y", 600 - popup.height - 24)
            verify(!popup.modal)
            const title = H.byName(popup.contentItem, "snackbar_popup_title_text")
            compare(title.text, "Saved")
            compare(title.color, Qt.color(ui.ds4.figure.attention))
            compare(H.byName(popup.contentItem, "snackbar_popup_subtitle_text").text, "Preset 1")
            // The window stays usable and a click elsewhere does not close the card.
            mouseClick(root, 100, 100)
            compare(under.clicks, 1)
            verify(popup.opened)
            tryVerify(() => destroyed, 7000)
            verify(Date.now() - created >= 5000)
        }

        // The card waits below the window's bottom edge and rises from there, never from above.
        // A popup reports its position from the moment it shows: the first is the window's bottom.
        function test_starts_below_the_window() {
            const popup = make({ title: "Rising" })
            const seen = []
            popup.yChanged.connect(() => seen.push(popup.y))
            popup.open()
            tryCompare(popup, "opened", true)
            const end = 600 - popup.height - 24
            tryCompare(popup, "y", end)
            compare(seen[0], 600)
            for (let i = 1; i < seen.length; ++i)
                verify(seen[i] <= seen[i - 1] && seen[i] >= end, JSON.stringify(seen))
            popup.close()
        }

        // Made by a small item inside the window, the card still takes the window's corner.
        function test_corner_of_the_window_from_an_inner_item() {
            const popup = make({ title: "Inner" }, corner)
            popup.open()
            tryCompare(popup, "opened", true)
            verify(popup.parent === root.Window.contentItem)
            compare(popup.x, 800 - 340 - 24)
            tryCompare(popup, "y", 600 - popup.height - 24)
            popup.dismiss()
            tryVerify(() => !popup.visible, 1000)
        }

        function test_cross_dismisses() {
            const popup = make({ title: "One" })
            let destroyed = false
            popup.Component.destruction.connect(() => destroyed = true)
            popup.open()
            tryCompare(popup, "opened", true)
            const cross = H.byName(popup.contentItem, "snackbar_popup_close_area")
            verify(cross !== null)
            mouseClick(cross)
            tryCompare(popup, "y", 600)
            tryVerify(() => destroyed, 1000)
        }

        function test_escape_does_not_close() {
            const popup = make({ title: "One" })
            popup.open()
            tryCompare(popup, "opened", true)
            keyClick(Qt.Key_Escape)
            verify(popup.opened)
            popup.close()
        }
    }
}
