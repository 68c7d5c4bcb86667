import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Timeline as LumoraTimeline

// The hover card: kind by colour, geometry from the thumbnail and the time text, uncached thumbnails.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 400
    height: 300

    Component {
        id: previewComponent

        LumoraTimeline.TimelinePreview { imageSize: Qt.size(80, 80) }
    }

    TestCase {
        name: "TimelinePreview"
        when: windowShown

        function part(card, name) {
            for (let i = 0; i < card.children.length; ++i)
                if (card.children[i].objectName === name)
                    return card.children[i]
            return null
        }

        function test_kind_by_colour_data() {
            const icons = "qrc:/qt/qml/Lumora/graphics/icons/"
            return [
                { tag: "human", color: "#03a9f4", image: icons + "User-S.svg", name: "human_detector_filter" },
                { tag: "motion", color: "#5ae4aa", image: icons + "MotionVideo-S.svg", name: "motion_detector_filter" },
                { tag: "vehicle", color: "#adf75e", image: icons + "Vehicle-S.svg", name: "vehicle_detector_filter" },
                { tag: "pet", color: "#a280ff", image: icons + "Pet-S.svg", name: "animal_detector_filter" },
                { tag: "scenario", color: "#f8df52", image: icons + "ScenarioVideo-S.svg",
                  name: "scenario_detector_filter" },
                { tag: "permanent", color: "#adadad", image: icons + "Video-S.svg", name: "permanent_record_filter" },
                { tag: "ring", color: "#96ccdb", image: icons + "BellSound-S.svg", name: "doorbell_butt_press_filter" },
                { tag: "offline has no row", color: "#ff725c", image: "", name: "" },
                { tag: "upper case", color: "#03A9F4", image: "", name: "" },
                { tag: "empty", color: "", image: "", name: "" },
                { tag: "inherited key", color: "toString", image: "", name: "" },
            ]
        }

        function test_kind_by_colour(data) {
            const card = createTemporaryObject(previewComponent, root, { activityColor: data.color })
            compare(card.typeImage, data.image)
            // Without a catalog the translation lookup answers the id itself.
            compare(card.typeName, data.name)
            compare(part(card, "kindIcon").source.toString(), data.image)
            compare(part(card, "kindName").text, data.name)
        }

        function test_defaults() {
            const card = createTemporaryObject(previewComponent, root)
            compare(card.activityColor, "")
            compare(card.imgSource, "")
            compare(card.previewTime, "")
            verify(!card.onActivity)
            card.onActivity = true
            verify(card.onActivity)
            compare(card.radius, 4)
            compare(card.color, root.ui.ds4.figure.inverted)
        }

        function test_card_size_data() {
            return [
                { tag: "thumbnail wider than time", time: "", timeWidth: 0, width: 88, height: 124 },
                { tag: "long time widens", time: "", timeWidth: 100, width: 108, height: 124 },
            ]
        }

        function test_card_size(data) {
            const card = createTemporaryObject(previewComponent, root)
            const time = part(card, "time")
            // A date text of a chosen width, whatever the font's metrics.
            let text = ""
            while (time.contentWidth < data.timeWidth) {
                text += "0"
                card.previewTime = text
            }
            const expectedWidth = 8 + Math.max(80, time.contentWidth)
            compare(card.width, expectedWidth)
            if (data.timeWidth <= 80)
                compare(card.width, data.width)
            compare(card.height, data.height)
            const thumb = part(card, "thumbnail")
            compare(thumb.width, 80)
            compare(thumb.height, 80)
            // Centring snaps to whole pixels.
            fuzzyCompare(thumb.x, (card.width - 80) / 2, 0.5)
            compare(thumb.y, 22)
            compare(time.x, 4)
            compare(time.y + time.height, card.height - 4)
        }

        function test_texts_and_icon_geometry() {
            const card = createTemporaryObject(previewComponent, root, { activityColor: "#03a9f4",
                                                                         previewTime: "12.03.2026 14:00:01" })
            const icon = part(card, "kindIcon")
            compare(Qt.rect(icon.x, icon.y, icon.width, icon.height), Qt.rect(4, 4, 16, 16))
            verify(icon.antialiasing && icon.mipmap)
            compare(icon.fillMode, Image.PreserveAspectFit)
            const tint = part(card, "kindTint")
            compare(Qt.rect(tint.x, tint.y, tint.width, tint.height), Qt.rect(4, 4, 16, 16))
            compare(tint.colorization, 1.0)
            compare(tint.brightness, 1.0)
            compare(tint.colorizationColor, root.ui.ds4.figure.contrast)
            const name = part(card, "kindName")
            compare(name.x, 24)
            compare(name.x + name.width, card.width - 4)
            compare(name.y, 6)
            compare(name.height, 12)
            compare(name.elide, Text.ElideRight)
            verify(name.clip)
            for (const text of [name, part(card, "time")]) {
                compare(text.font.pixelSize, 9)
                compare(text.font.family, root.roboto.name)
                compare(text.lineHeight, 12)
                compare(text.color, root.ui.ds4.figure.contrast)
            }
            compare(part(card, "time").text, "12.03.2026 14:00:01")
        }

        function test_icon_rasterised_at_four_times_its_size() {
            const card = createTemporaryObject(previewComponent, root, { activityColor: "#03a9f4" })
            const icon = part(card, "kindIcon")
            tryCompare(icon, "status", Image.Ready)
            const first = icon.sourceSize
            verify(first.width > 0)
            card.activityColor = "#96ccdb"
            tryCompare(icon, "status", Image.Ready)
            compare(icon.source.toString(), "qrc:/qt/qml/Lumora/graphics/icons/BellSound-S.svg")
            // The icons are 16 px pictures: four times gives 64.
            compare(icon.sourceSize, Qt.size(64, 64))
            compare(first, Qt.size(64, 64))
        }

        function test_thumbnail_not_cached() {
            const card = createTemporaryObject(previewComponent, root)
            const thumb = part(card, "thumbnail")
            verify(!thumb.cache)
            compare(thumb.fillMode, Image.PreserveAspectFit)
            card.imgSource = "qrc:/qt/qml/Lumora/graphics/icons/User-S.svg"
            compare(thumb.source.toString(), card.imgSource)
        }
    }
}
