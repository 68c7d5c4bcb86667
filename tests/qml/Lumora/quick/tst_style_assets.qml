import QtQuick
import QtTest
import Lumora as Lumora

// The files behind the Style tables: every URL loads, with the canvas the design rules give.
TestCase {
    name: "StyleAssets"

    readonly property var style: Lumora.Style
    // Files that keep another canvas than their size letter's.
    readonly property var canvasExceptions: ({
        "Cross-M.svg": [24, 24],
        "LimitExceeded-M.svg": [24, 25],
        "Stat-S.svg": [12, 12],
        "TimelineCursor-M.svg": [5, 60],
        "VideoOff-S.svg": [16, 14],
        "leftArrow-S.svg": [4, 8],
        "rightArrow-S.svg": [4, 8],
        "AccessInstaller-Illustration-XL.svg": [88, 89],
        "NotFound-Illustration-XL.svg": [88, 89],
        "Slideshow-Illustration-XL.svg": [90, 88]
    })
    readonly property var letterCanvas: ({ "S": 16, "M": 24, "L": 40, "XL": 88 })

    Component {
        id: imageComponent
        Image {}
    }

    function canvasOf(url, letter) {
        const file = url.substring(url.lastIndexOf("/") + 1)
        if (file in canvasExceptions)
            return canvasExceptions[file]
        return [letterCanvas[letter], letterCanvas[letter]]
    }

    function urlRows(table, group) {
        const rows = []
        for (const name of Object.keys(table))
            for (const letter of Object.keys(table[name]))
                rows.push({ tag: `${group}.${name}.${letter}`, url: table[name][letter],
                            canvas: canvasOf(table[name][letter], letter) })
        return rows
    }

    function test_picture_data() {
        return urlRows(style.icons, "icons")
            .concat(urlRows(style.multicolorIcons, "multicolorIcons"))
            .concat(urlRows(style.illustrations, "illustrations"))
    }

    function test_picture(data) {
        const image = createTemporaryObject(imageComponent, this, { source: data.url })
        compare(image.status, Image.Ready, data.url)
        compare([image.implicitWidth, image.implicitHeight], data.canvas)
    }

    function test_picture_counts() {
        let icons = 0
        for (const name of Object.keys(style.icons))
            icons += Object.keys(style.icons[name]).length
        compare(Object.keys(style.icons).length, 116)
        compare(icons, 174)
        let multicolor = 0
        for (const name of Object.keys(style.multicolorIcons))
            multicolor += Object.keys(style.multicolorIcons[name]).length
        compare(multicolor, 7)
    }

    function test_slashless_multicolour_url_names_the_same_file() {
        const slashless = createTemporaryObject(imageComponent, this,
                                                { source: style.multicolorIcons.Check.M })
        const slashed = createTemporaryObject(imageComponent, this, {
            source: style.multicolorIcons.Check.M.replace("qrc:qt/", "qrc:/qt/") })
        compare(slashless.status, Image.Ready)
        compare(slashed.status, Image.Ready)
        compare(slashless.implicitWidth, slashed.implicitWidth)
    }

    function test_named_picture_data() {
        const rows = []
        for (const entry of Object.keys(style.controls))
            rows.push({ tag: `controls.${entry}`, url: style.controls[entry].imageSource })
        for (const entry of Object.keys(style.ds4.buttonMini))
            rows.push({ tag: `buttonMini.${entry}`, url: style.ds4.buttonMini[entry].icon })
        for (const file of ["BatteryError-S", "BellSound-S", "Leakage-S", "MotionVideo-S", "Pet-S",
                            "ScenarioVideo-S", "SwitchFilled-S", "SwitchOffFilled-S", "Tap-S",
                            "User-S", "Vehicle-S", "Video-S", "VideoA-S", "VideoOff-S", "Restore-M",
                            "Search-M", "Cross-M"])
            rows.push({ tag: file, url: `qrc:/qt/qml/Lumora/graphics/icons/${file}.svg` })
        for (const type of Object.keys(style.deviceImages))
            for (const colour of Object.keys(style.deviceImages[type]))
                rows.push({ tag: `deviceImages.${type}.${colour}`, url: style.deviceImages[type][colour] })
        rows.push({ tag: "applicationIcon", url: style.applicationIcon })
        return rows
    }

    function test_named_picture(data) {
        const image = createTemporaryObject(imageComponent, this, { source: data.url })
        compare(image.status, Image.Ready, data.url)
        verify(image.implicitWidth > 0)
    }

    function test_font_loader_data() {
        const rows = ["Black", "BlackItalic", "Bold", "BoldItalic", "Italic", "Light", "LightItalic",
                      "Medium", "MediumItalic", "Regular", "Thin", "ThinItalic"].map(
            face => ({ tag: face, loader: "roboto" + face, family: "OrvoRoboto" }))
        rows.push({ tag: "icons", loader: "segoeFluentIconsFonts", family: "OrvoSegoe Fluent Icons" })
        return rows
    }

    function test_font_loader(data) {
        compare(style[data.loader].status, FontLoader.Ready)
        compare(style[data.loader].name, data.family)
    }

    Text {
        id: weighted
        font.family: Lumora.Style.robotoRegular.name
        text: "Mosaiq"
    }

    function test_text_weights_resolve_in_one_family_data() {
        return [
            { tag: "regular", weight: Lumora.Style.kFontRegular, italic: false, style: "Regular" },
            { tag: "medium", weight: Lumora.Style.kFontMedium, italic: false, style: "Medium" },
            { tag: "bold", weight: Lumora.Style.kFontBold, italic: false, style: "Bold" },
            { tag: "light", weight: 300, italic: false, style: "Light" },
            { tag: "black", weight: 900, italic: false, style: "Black" },
            { tag: "medium italic", weight: Lumora.Style.kFontMedium, italic: true, style: "Medium Italic" }
        ]
    }

    function test_text_weights_resolve_in_one_family(data) {
        weighted.font.weight = data.weight
        weighted.font.italic = data.italic
        compare(weighted.fontInfo.family, "OrvoRoboto")
        compare(weighted.fontInfo.styleName, data.style)
    }
}
