import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Components.Devices as LumoraDevices
import Lumora.Components.Video as LumoraVideo
import "../support/helpers.js" as H

// The multi-selection device row, the sortable row and the slideshow card.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 600
    height: 400

    Component {
        id: selectionComponent

        LumoraDevices.DeviceSelectionMulti {
            width: 452
            accessiblePrefix: "dev"
        }
    }

    Component {
        id: sortRowComponent

        LumoraDevices.DeviceSortSmall {
            accessiblePrefix: "sort"
            title: "Lobby"
        }
    }

    Component {
        id: cardComponent

        LumoraVideo.CardSlideshow {
            accessiblePrefix: "card"
            title: "Night"
        }
    }

    TestCase {
        name: "DeviceRows"
        when: windowShown

        function find(item, name) {
            const found = H.byName(item, name)
            verify(found, name)
            return found
        }

        function test_statusStripOnlyInTheDefaultState_data() {
            const states = ui.ds4.deviceState
            return Object.keys(states).map(key => ({ tag: key, state: states[key], shown: states[key] === states.DEFAULT }))
        }

        function test_statusStripOnlyInTheDefaultState(data) {
            const item = createTemporaryObject(selectionComponent, root, { deviceState: data.state, title: "Cam" })
            compare(find(item, "dev_atom_status_icons_area").visible, data.shown)
            // No state text in any state: the only texts are the name and the second line.
            compare(find(item, "dev_name_text").text, "Cam")
        }

        function test_emptyRowIsImagePlusMargins() {
            const item = createTemporaryObject(selectionComponent, root)
            compare(item.height, 88)
            compare(find(item, "dev_name_text").visible, false)
            compare(find(item, "dev_subtitle_text").visible, false)
        }

        function test_clickEmitsAndNeverTicks() {
            const item = createTemporaryObject(selectionComponent, root, { title: "Cam" })
            const clicks = createTemporaryObject(spyComponent, root, { target: item, signalName: "clicked" })
            mouseClick(item, 100, 40)
            mouseClick(item, item.width - 28, item.height / 2)
            compare(clicks.count, 2)
            compare(item.isChecked, false)
            compare(find(item, "dev_checkbox_icon").Accessible.description, String(ui.icons.Circle.M))
            item.isChecked = true
            compare(find(item, "dev_checkbox_icon").Accessible.description, String(ui.icons.CheckCircleFilled.M))
        }

        function test_disabledRowTakesNoClicksAndDims_data() {
            const behaviour = ui.ds4.stateBehavior
            return [
                { tag: "inherited", behaviour: behaviour.INHERITED, circle: 0.3 },
                { tag: "always disabled", behaviour: behaviour.ALWAYS_DISABLED, circle: 0.3 },
                { tag: "always enabled", behaviour: behaviour.ALWAYS_ENABLED, circle: 1 }
            ]
        }

        function test_disabledRowTakesNoClicksAndDims(data) {
            const item = createTemporaryObject(selectionComponent, root, {
                title: "Cam", subtitle: "Hall", isEnabled: false, buttonIconStateBehavior: data.behaviour
            })
            const clicks = createTemporaryObject(spyComponent, root, { target: item, signalName: "clicked" })
            mouseClick(item, 100, 40)
            compare(clicks.count, 0)
            compare(find(item, "dev_name_text").opacity, 0.3)
            compare(find(item, "dev_subtitle_text").opacity, 0.3)
            compare(find(item, "dev_checkbox_icon").opacity, data.circle)
        }

        function test_warningColoursOnlyTheSubtitle() {
            const item = createTemporaryObject(selectionComponent, root, { title: "Cam", subtitle: "Hall" })
            const title = find(item, "dev_name_text").color
            item.status = ui.ds4.status.WARNING
            compare(find(item, "dev_subtitle_text").color, Qt.color(ui.ds4.figure.warningContrast))
            compare(find(item, "dev_name_text").color, title)
        }

        function test_sortRowRemovesAndHandleStartsTheDrag() {
            const item = createTemporaryObject(sortRowComponent, root)
            compare(item.width, 452)
            compare(item.height, 68)
            const removes = createTemporaryObject(spyComponent, root, { target: item, signalName: "remove" })
            mouseClick(item, 16 + 12, 34)
            compare(removes.count, 1)
            compare(item.isDragging, false)
            mousePress(item, 452 - 16 - 12, 34)
            compare(item.isDragging, true)
            compare(item.color, Qt.color(ui.ds4.special.selection))
            mouseRelease(item, 452 - 16 - 12, 34)
            compare(find(item, "sort_remove_button_icon_area").visible, true)
            find(item, "sort_burger_button_icon_area")
            compare(find(item, "sort_title_text").text, "Lobby")
        }

        function test_cardSettingsButtonShowsOnHoverAndEmitsAlone() {
            const card = createTemporaryObject(cardComponent, root)
            compare(card.width, 310)
            compare(card.height, 176)
            const clicks = createTemporaryObject(spyComponent, root, { target: card, signalName: "clicked" })
            const settings = createTemporaryObject(spyComponent, root, { target: card, signalName: "clickSettingButton" })
            const button = find(card, "card_settings_icon_area")
            compare(button.visible, false)
            mouseMove(card, 100, 100)
            tryCompare(button, "visible", true)
            mouseClick(card, card.width - 16 - 12, 16 + 12)
            compare(settings.count, 1)
            compare(clicks.count, 0)
            mouseClick(card, 100, 100)
            compare(clicks.count, 1)
            compare(settings.count, 1)
        }

        function test_cardTitleSitsAboveTheSubtitle() {
            const card = createTemporaryObject(cardComponent, root)
            const title = find(card, "card_title_text")
            // Without a subtitle the title ends 8 above the inner bottom edge, 24 above the card's.
            compare(title.mapToItem(card, 0, title.height).y, card.height - 24)
            card.subtitle = "1 layout"
            const subtitle = find(card, "card_subtitle_text")
            compare(subtitle.visible, true)
            compare(title.mapToItem(card, 0, title.height).y, subtitle.mapToItem(card, 0, 0).y - 8)
            card.title = "A very long slideshow name that goes on and on across more than two lines of the card"
            tryCompare(title, "lineCount", 2)
            verify(title.truncated)
        }
    }

    Component {
        id: spyComponent

        SignalSpy {}
    }
}
