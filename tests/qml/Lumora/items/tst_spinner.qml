import QtQuick
import QtTest
import Lumora as Lumora

// The loading spinner: sizes, turning while visible, the finish; and the corners mask's settings.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 300
    height: 300

    Component {
        id: spinnerComponent

        Lumora.Spinner {}
    }

    Component {
        id: hiddenHolderComponent

        Item {
            property alias spinner: spinner

            visible: false

            Lumora.Spinner {
                id: spinner
            }
        }
    }

    Component {
        id: maskComponent

        Item {
            property alias mask: mask

            width: 200
            height: 100

            Lumora.CornersMask {
                id: mask
            }
        }
    }

    TestCase {
        name: "Spinner"
        when: windowShown

        function create(properties) {
            const spinner = createTemporaryObject(spinnerComponent, root, properties || {})
            verify(spinner !== null)
            return spinner
        }

        function parts(spinner) {
            const ring = spinner.children[0]
            let timer = null
            for (let i = 0; i < ring.data.length; ++i) {
                if (ring.data[i] instanceof Timer)
                    timer = ring.data[i]
            }
            return { ring: ring, canvas: ring.children[0], timer: timer, circle: spinner.children[1],
                     check: spinner.children[2] }
        }

        function test_sizes_data() {
            return [
                { tag: "default", size: undefined, edge: 40, border: 4 },
                { tag: "S", size: ui.ds4.spinnerSize.S, edge: 16, border: 2 },
                { tag: "M", size: ui.ds4.spinnerSize.M, edge: 24, border: 2 },
                { tag: "L", size: ui.ds4.spinnerSize.L, edge: 40, border: 4 },
                { tag: "XL", size: ui.ds4.spinnerSize.XL, edge: 80, border: 4 },
            ]
        }

        function test_sizes(data) {
            const spinner = create(data.size === undefined ? {} : { size: data.size })
            compare(spinner.sizeInPixels, data.edge)
            compare(spinner.width, data.edge)
            compare(spinner.height, data.edge)
            compare(spinner.borderWidth, data.border)
            compare(parts(spinner).ring.lineWidth, data.border)
        }

        function test_unknown_size_gives_no_edge() {
            ignoreWarning(/.*Spinner.qml.*Unable to assign \[undefined\].*/)
            const spinner = create({ size: "30x30" })
            compare(spinner.sizeInPixels, 0)
            compare(spinner.width, 0)
            compare(spinner.borderWidth, 2)
        }

        function test_parts_at_rest() {
            const spinner = create({ accessiblePrefix: "loading" })
            const p = parts(spinner)
            compare(spinner.Accessible.name, "loading_spinner")
            compare(spinner.Accessible.role, Accessible.Graphic)
            compare(p.ring.arcBegin, 0)
            compare(p.ring.arcEnd, 270)
            compare(p.circle.border.width, 0)
            compare(p.circle.color, Qt.color("#00000000"))
            compare(p.circle.border.color, Qt.color(ui.ds4.figure.interactive))
            compare(p.circle.radius, 40)
            compare(p.check.scale, 0)
            compare(p.check.width, 16)
            compare(p.check.source, ui.icons.Check.S)
            verify(p.check.Accessible.ignored)
            compare(p.timer.running, false)
            compare(p.timer.interval, 25)
        }

        function test_turns_while_visible() {
            const spinner = create()
            const ring = parts(spinner).ring
            tryVerify(() => ring.rotation > 30, 2000)
            spinner.visible = false
            const stopped = ring.rotation
            wait(100)
            compare(ring.rotation, stopped)
            spinner.visible = true
            verify(ring.rotation < stopped || ring.rotation < 30, "starts again from 0")
        }

        function test_hidden_ancestor_stops_it() {
            const holder = createTemporaryObject(hiddenHolderComponent, root)
            const ring = parts(holder.spinner).ring
            wait(100)
            compare(ring.rotation, 0)
            holder.visible = true
            tryVerify(() => ring.rotation > 0, 2000)
        }

        function test_finalize() {
            const spinner = create({ size: ui.ds4.spinnerSize.XL })
            const p = parts(spinner)
            spinner.finalize()
            verify(p.timer.running)
            spinner.finalize()
            verify(p.timer.running, "a second call changes nothing")
            tryCompare(p.ring, "arcEnd", 360, 2000)
            compare(p.timer.running, false)
            const rotation = p.ring.rotation
            wait(50)
            compare(p.ring.rotation, rotation, "the ring stands still")
            tryCompare(p.circle.border, "width", 40, 2000)
            tryCompare(p.check, "scale", 1, 2000)
            compare(p.check.width, 16, "the check mark keeps its size at every spinner size")
            // Done: a further call is ignored.
            spinner.finalize()
            compare(p.timer.running, false)
            compare(p.ring.arcEnd, 360)
        }

        function test_finish_steps_nine_degrees() {
            const spinner = create()
            const p = parts(spinner)
            const seen = []
            const record = () => seen.push(p.ring.arcEnd)
            p.ring.arcEndChanged.connect(record)
            spinner.finalize()
            tryCompare(p.ring, "arcEnd", 360, 2000)
            p.ring.arcEndChanged.disconnect(record)
            compare(seen, [279, 288, 297, 306, 315, 324, 333, 342, 351, 360])
        }

        function test_finish_runs_while_hidden() {
            const spinner = create({ visible: false })
            const p = parts(spinner)
            spinner.finalize()
            tryCompare(p.check, "scale", 1, 2000)
            compare(p.circle.border.width, 20)
        }
    }

    TestCase {
        name: "CornersMask"
        when: windowShown

        function test_settings_data() {
            return [
                { tag: "default", radius: undefined, expected: 12 },
                { tag: "zero", radius: 0, expected: 0 },
                { tag: "twenty", radius: 20, expected: 20 },
            ]
        }

        function test_settings(data) {
            const holder = createTemporaryObject(maskComponent, root)
            const mask = holder.mask
            if (data.radius !== undefined)
                mask.maskRadius = data.radius
            compare(mask.maskRadius, data.expected)
            compare(mask.width, 200)
            compare(mask.height, 100)
            verify(mask.clip)
            const frame = mask.children[0]
            compare(frame.x, -data.expected)
            compare(frame.y, -data.expected)
            compare(frame.width, 200 + 2 * data.expected)
            compare(frame.height, 100 + 2 * data.expected)
            compare(frame.radius, 2 * data.expected)
            compare(frame.border.width, data.expected)
            compare(frame.border.color, Qt.color(ui.ds3.bg.lowest))
            compare(frame.color, Qt.color("#00000000"))
            holder.width = 300
            compare(mask.width, 300)
        }
    }
}
