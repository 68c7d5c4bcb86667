import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Components as LumoraComponents
import Lumora.Containers as LumoraContainers

// Sections: spacing by kind, header and footer items, the enabled state handed to rows, the
// rounded kinds' masks and the horizontal row.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 600
    height: 600

    Component {
        id: threeRows

        LumoraContainers.Section {
            property alias middle: middle
            property alias last: last

            width: 400
            Item { width: 10; height: 48 }
            Item { id: middle; width: 10; height: 48 }
            LumoraComponents.LumoraComponent { id: last; width: 10; height: 48 }
        }
    }

    Component {
        id: horizontal

        LumoraContainers.SectionHorizontal {
            property alias first: first

            width: 400
            Item { id: first; width: 56; height: 56 }
            Item { width: 56; height: 56 }
            Item { width: 56; height: 56 }
        }
    }

    Component { id: band; Item { width: 10; height: 20 } }
    Component { id: rounded; LumoraContainers.SectionRounded { width: 300; Item { width: 10; height: 48 } } }
    Component { id: delegate; LumoraContainers.SectionRoundedDelegate { Item { width: 10; height: 48 } } }
    Component {
        id: headerSection

        LumoraContainers.HeaderSection {
            width: 300
            Item { width: 10; height: 32 }
        }
    }

    TestCase {
        name: "Sections"
        when: windowShown

        function test_heights_data() {
            return [
                { tag: "master", kind: "master", all: 160, hidden: 104 },
                { tag: "space", kind: "space", all: 160, hidden: 104 },
                { tag: "regular", kind: "regular", all: 146, hidden: 97 },
                { tag: "wideSpace", kind: "wideSpace", all: 192, hidden: 120 },
            ]
        }

        function test_heights(data) {
            const section = createTemporaryObject(threeRows, root, { sectionType: ui.ds4.section[data.kind] })
            tryCompare(section, "height", data.all)
            section.middle.visible = false
            tryCompare(section, "height", data.hidden)
        }

        function test_variants_data() {
            return [
                { tag: "Section", source: "Section", kind: "master" },
                { tag: "SectionSpace", source: "SectionSpace", kind: "space" },
                { tag: "SectionRegular", source: "SectionRegular", kind: "regular" },
                { tag: "SectionRounded", source: "SectionRounded", kind: "rounded" },
                { tag: "SectionRoundedThroughDelegate", source: "SectionRounded { isRoundedThroughDelegate: true }",
                  kind: "regular" },
            ]
        }

        function test_variants(data) {
            const source = data.source.indexOf("{") < 0 ? data.source + " {}" : data.source
            const section = Qt.createQmlObject("import Lumora.Containers; " + source, root)
            compare(section.sectionType, ui.ds4.section[data.kind])
            section.destroy()
        }

        function test_empty_header_and_footer() {
            const section = createTemporaryObject(threeRows, root)
            verify(section.headerItem !== null)
            verify(section.footerItem !== null)
            compare(section.headerItem.height, 0)
            compare(section.footerItem.height, 0)
            const row = createTemporaryObject(horizontal, root)
            compare(row.headerItem, null)
            compare(row.footerItem, null)
        }

        function test_header_and_footer() {
            const section = createTemporaryObject(threeRows, root, {
                header: band, footer: band, sectionType: ui.ds4.section.regular })
            tryCompare(section, "height", 20 + 146 + 20)
            compare(section.middle.mapToItem(section, 0, 0).y, 20 + 49)
            compare(section.footerItem.mapToItem(section, 0, 0).y, 20 + 146)
            compare(section.headerItem.width, 400)
        }

        function test_enabled_state_reaches_rows() {
            const section = createTemporaryObject(threeRows, root)
            verify(section.last.isEnabled)
            section.isEnabled = false
            verify(!section.last.isEnabled)
            verify(section.visible)
            section.isEnabled = true
            verify(section.last.isEnabled)
        }

        function test_rounded_mask() {
            const section = createTemporaryObject(rounded, root)
            const column = section.children[1]
            verify(column.layer.enabled)
            section.isRoundedThroughDelegate = true
            verify(!column.layer.enabled)
            compare(section.sectionType.spacing, 1)
        }

        function test_rounded_delegate_data() {
            return [
                { tag: "single", isFirst: true, isLast: true, layer: true },
                { tag: "first", isFirst: true, isLast: false, layer: true },
                { tag: "last", isFirst: false, isLast: true, layer: true },
                { tag: "middle", isFirst: false, isLast: false, layer: false },
            ]
        }

        function test_rounded_delegate(data) {
            const host = createTemporaryObject(Qt.createComponent("QtQuick", "Item"), root, { width: 300 })
            const row = createTemporaryObject(delegate, host, { isFirst: data.isFirst, isLast: data.isLast })
            compare(row.width, 300)
            compare(row.layer.enabled, data.layer)
            tryCompare(row, "height", 48)
        }

        function test_rounded_delegate_without_parent() {
            const row = delegate.createObject(null)
            compare(row.width, 0)
            row.destroy()
        }

        function test_horizontal_row() {
            const row = createTemporaryObject(horizontal, root)
            compare(row.sectionType, ui.ds4.section.horizontal)
            tryCompare(row.first.parent, "width", 248)
            compare(row.first.mapToItem(row, 0, 0).x, (400 - 248) / 2)
            compare(row.height, 56)
            row.isEnabled = false
            compare(row.first.parent.isEnabled, false)
        }

        function test_header_section() {
            const header = createTemporaryObject(headerSection, root)
            const inner = header.children[0]
            compare(inner.isFirst, false)
            compare(inner.isLast, false)
            header.useInContainerContentWithRoundedSections = true
            compare(inner.isFirst, true)
            compare(inner.isLast, false)
            header.headerSpacing = 4
            compare(inner.spacing, 4)
            compare(header.section, "")
            tryCompare(header, "height", 32)
        }
    }
}
