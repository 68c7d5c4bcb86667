import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Components.Rows as LumoraRows
import "../support/helpers.js" as H

// The picker rows' drop-down lists draw their choices into a real window: each choice's text has
// glyphs where the list lays it out.
Rectangle {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 500
    height: 500
    color: Lumora.Style.ds4.bg.base

    Component { id: rowPicker; LumoraRows.SettingsTitleSecondaryPicker {} }
    Component { id: barPicker; LumoraRows.SettingsNavBarPicker {} }

    Item {
        id: host

        width: 300
        height: 500
    }

    TestCase {
        name: "PickerListsDrawn"
        when: windowShown

        function boxOf(picker) {
            for (let i = 0; i < picker.children.length; ++i) {
                const c = picker.children[i]
                if (c.popup !== undefined)
                    return c
                for (let j = 0; j < c.children.length; ++j) {
                    if (c.children[j].popup !== undefined)
                        return c.children[j]
                }
            }
            return null
        }

        // How many pixels of the grabbed window inside the item's box stand out from the row's ground
        // (read in the row's margin left of the item): the glyphs' pixels.
        function inkOf(image, item) {
            const corner = item.mapToItem(root, 0, 0)
            const ground = image.pixel(Math.floor(corner.x) - 8, Math.floor(corner.y + item.height / 2))
            let ink = 0
            for (let x = Math.ceil(corner.x); x < Math.floor(corner.x + item.width); ++x) {
                for (let y = Math.ceil(corner.y); y < Math.floor(corner.y + item.height); ++y) {
                    const pixel = image.pixel(x, y)
                    if (Math.max(Math.abs(pixel.r - ground.r), Math.abs(pixel.g - ground.g),
                                 Math.abs(pixel.b - ground.b)) > 0.25)
                        ++ink
                }
            }
            return ink
        }

        function test_choices_are_drawn_data() {
            const choices = ["Slow", "Normal", "Fast"]
            return [
                { tag: "title and value row", component: rowPicker, choices: choices,
                  properties: { title: "Speed", model: choices, currentIndex: 1, accessiblePrefix: "r" },
                  textName: index => `r_settings_title_secondary_picker_option_${index}_settings_single_selection_option_text` },
                { tag: "navigation bar", component: barPicker, choices: choices,
                  properties: { title: "By: ", model: choices, currentIndex: 0 },
                  textName: index => `navbar_picker${choices[index]}_settings_single_selection_option_text` },
            ]
        }

        function test_choices_are_drawn(data) {
            const picker = createTemporaryObject(data.component, host, data.properties)
            verify(picker !== null)
            waitForItemPolished(picker)
            const popup = boxOf(picker).popup
            mouseClick(picker, 100, 20)
            tryCompare(popup, "opened", true)
            for (let index = 0; index < data.choices.length; ++index) {
                const text = H.byName(popup.contentItem, data.textName(index))
                verify(text !== null, data.textName(index))
                compare(text.text, data.choices[index])
                // Drawn once the list's layer and its mask have been rendered.
                tryVerify(() => inkOf(grabImage(root), text) >= 20, 5000,
                          `${data.choices[index]}: ${inkOf(grabImage(root), text)} pixels of glyphs`)
            }
        }
    }
}
