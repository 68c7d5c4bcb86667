import QtQuick
import QtTest
import Lumora as Lumora
import "style_tokens.js" as Fixture

// Every token path of the Style singleton against the transcribed table, in both directions.
TestCase {
    name: "StyleTokens"

    readonly property var style: Lumora.Style
    // Members whose fixture entry is not a plain token value.
    readonly property var specialMembers: ["fontSources", "regexes"]

    function isMap(value) {
        return value !== null && typeof value === "object" && !(value instanceof RegExp)
    }

    function leaves(value, prefix, out) {
        if (isMap(value)) {
            for (const key of Object.keys(value))
                leaves(value[key], prefix + "." + key, out)
        } else if (typeof value !== "function") {
            out[prefix] = value
        }
        return out
    }

    function read(path) {
        let value = style
        for (const key of path.split(".")) {
            if (!isMap(value) && typeof value !== "object")
                return undefined
            value = value[key]
        }
        return value
    }

    function test_token_data() {
        const rows = []
        for (const member of Object.keys(Fixture.tokens)) {
            if (specialMembers.includes(member))
                continue
            const expected = leaves(Fixture.tokens[member], member, {})
            for (const path of Object.keys(expected))
                rows.push({ tag: path, path: path, expected: expected[path] })
        }
        return rows
    }

    function test_token(data) {
        const actual = read(data.path)
        compare(typeof actual, typeof data.expected, data.path)
        verify(actual === data.expected, `${data.path}: ${actual} !== ${data.expected}`)
    }

    function test_no_unlisted_token_data() {
        return Object.keys(Fixture.tokens).filter(member => !specialMembers.includes(member)
                                                  && isMap(Fixture.tokens[member]))
            .map(member => ({ tag: member, member: member }))
    }

    function test_no_unlisted_token(data) {
        const expected = leaves(Fixture.tokens[data.member], data.member, {})
        const actual = leaves(style[data.member], data.member, {})
        for (const path of Object.keys(actual))
            verify(path in expected, `unlisted token ${path}`)
        compare(Object.keys(actual).length, Object.keys(expected).length)
    }

    function test_font_source_data() {
        return Object.keys(Fixture.tokens.fontSources).map(
            name => ({ tag: name, name: name, source: Fixture.tokens.fontSources[name] }))
    }

    function test_font_source(data) {
        compare(String(style[data.name].source), data.source)
    }

    function test_regex_pattern() {
        verify(style.regexes.ip instanceof RegExp)
        compare(style.regexes.ip.source, Fixture.tokens.regexes.ip)
        compare(style.regexes.ip.flags, "")
        compare(Object.keys(style.regexes).length, 1)
    }

    function test_ip_regex_data() {
        return [
            { tag: "zeros", text: "0.0.0.0", matches: true },
            { tag: "private", text: "192.168.1.10", matches: true },
            { tag: "broadcast", text: "255.255.255.255", matches: true },
            { tag: "part above 255", text: "256.1.1.1", matches: false },
            { tag: "leading zero", text: "01.2.3.4", matches: false },
            { tag: "three parts", text: "1.2.3", matches: false },
            { tag: "five parts", text: "1.2.3.4.5", matches: false },
            { tag: "surrounding text", text: "ip 1.2.3.4", matches: false }
        ]
    }

    function test_ip_regex(data) {
        compare(style.regexes.ip.test(data.text), data.matches)
    }

    function test_ds3_and_ds4_are_one_object() {
        verify(style.ds4 === style.ds3)
        verify(style.ds4.figure === style.ds3.figure)
        compare(style.ds3.stateBehavior.ALWAYS_ENABLED, 2)
        compare(style.ds3.figure.base, "#dbdbdb")
        verify(style.ds4.spaceState !== style.ds4.objectState)
        compare(JSON.stringify(style.ds4.spaceState), JSON.stringify(style.ds4.objectState))
    }

    function test_absent_members_read_undefined() {
        compare(style.icons.Archive.S, undefined)
        compare(style.icons.CheckboxResetFilled.M, undefined)
        compare(style.icons.LeftArrow, undefined)
        compare(style.icons.IrisOut, undefined)
        compare(style.icons.ObjectDetectionDisabled, undefined)
        compare(style.icons.VideoLayout10, undefined)
        compare(style.icons.VideoLayout, undefined)
        compare(style.multicolorIcons.Checkbox, undefined)
        compare(style.ds4.text.body.MRegular.uppercase, undefined)
        compare(style.ds4.section.master.isRound, undefined)
        compare(style.ds4.status.NOT_A_CODE, undefined)
    }

    function test_check_is_enabled_data() {
        return [
            { tag: "inherited enabled", parent: true, behavior: 0, expected: true },
            { tag: "inherited disabled", parent: false, behavior: 0, expected: false },
            { tag: "inherited undefined", parent: undefined, behavior: 0, expected: undefined },
            { tag: "inherited number kept", parent: 7, behavior: 0, expected: 7 },
            { tag: "always disabled", parent: true, behavior: 1, expected: false },
            { tag: "always enabled", parent: false, behavior: 2, expected: true },
            { tag: "unknown number", parent: false, behavior: 3, expected: true },
            { tag: "no behaviour", parent: false, behavior: undefined, expected: true },
            { tag: "null behaviour", parent: false, behavior: null, expected: true },
            { tag: "digit as text", parent: true, behavior: "1", expected: true },
            { tag: "zero as text", parent: false, behavior: "0", expected: true }
        ]
    }

    function test_check_is_enabled(data) {
        const result = style.ds4.stateBehavior.checkIsEnabled(data.parent, data.behavior)
        verify(result === data.expected, `${result} !== ${data.expected}`)
    }

    function test_colour_tokens_parse() {
        const probe = Qt.createQmlObject("import QtQuick; Rectangle {}", this)
        probe.color = style.colors.transparent
        compare(probe.color.a, 0)
        probe.color = style.backgrounds.accent
        verify(Qt.colorEqual(probe.color, style.colors.light1))
        probe.color = style.ds4.bg.overlay
        compare(Math.round(probe.color.a * 255), 179)
        probe.destroy()
    }

    function test_size_tokens_parse() {
        const probe = Qt.createQmlObject("import QtQuick; Image { sourceSize: Lumora.Style.ds4.imageSize.MEDIA }"
                                         .replace("import QtQuick;", "import QtQuick; import Lumora as Lumora;"), this)
        compare(probe.sourceSize.width, 88)
        compare(probe.sourceSize.height, 64)
        probe.destroy()
    }
}
