import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import Lumora as Lumora
import Lumora.Components as LumoraComponents
import Lumora.Containers as LumoraContainers

// Containers: margins and spacing of their kind, column and list modes, bands, the list's header,
// footer and section items, the end-of-list signal and the layout sizes.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 800
    height: 600

    Component {
        id: twoSections

        LumoraContainers.ContainerContent {
            property alias first: first
            property alias second: second

            width: 400
            height: 500

            Item { id: first; width: 10; height: 100 }
            Item { id: second; width: 10; height: 50 }
        }
    }

    Component {
        id: listContainer

        LumoraContainers.Container {
            Item { width: 10; height: 30 }

            width: 400
            height: 300
            list.delegate: Rectangle {
                required property string group
                objectName: "row"
                width: 10
                height: 40
            }
        }
    }

    Component { id: plainItem; Item { width: 10; height: 30 } }
    Component { id: inlineFooter; Item { width: 10; height: 40 } }
    Component {
        id: header

        LumoraContainers.HeaderContainer {
            Item { width: 10; height: 30 }
            Item { width: 10; height: 20 }
        }
    }
    Component { id: footer; Item { height: 56 } }
    Component {
        id: sectionHeader

        LumoraContainers.HeaderSection {
            objectName: "sectionHeader"
            Item { width: 10; height: 32 }
        }
    }

    Component {
        id: footerContainer

        LumoraContainers.FooterContainer {
            property alias button: button

            width: 300
            Item { id: button; width: 10; height: 48 }
        }
    }

    Component { id: inLayout; ColumnLayout { width: 400; height: 400 } }

    ListModel {
        id: threeRows

        ListElement { group: "a" }
        ListElement { group: "a" }
        ListElement { group: "b" }
    }

    ListModel { id: manyRows }

    SignalSpy { id: bottomSpy; signalName: "bottomReached" }

    TestCase {
        name: "Containers"
        when: windowShown

        function mapY(item, container) {
            return item.mapToItem(container, 0, 0).y
        }

        function sectionItems(list) {
            const found = []
            for (const child of list.contentItem.children) {
                if (child.objectName !== "row" && child.section !== undefined && child.visible
                        && child !== list.headerItem && child !== list.footerItem)
                    found.push(child)
            }
            return found.sort((a, b) => a.y - b.y)
        }

        function test_content_column() {
            const container = createTemporaryObject(twoSections, root)
            verify(container)
            compare(mapY(container.first, container), 24)
            compare(mapY(container.second, container), 148)
            compare(container.contentHeight, 222)
            compare(container.first.parent.width, 352)
            compare(container.first.mapToItem(container, 0, 0).x, 24)
            compare(container.accessiblePrefix, "_content")
            compare(container.Accessible.name, "_content_container")
            compare(container.Accessible.role, Accessible.Section)
        }

        function test_max_width_data() {
            return [
                { tag: "wide", width: 700, content: 500, x: 100 },
                { tag: "narrow", width: 400, content: 352, x: 24 },
            ]
        }

        function test_max_width(data) {
            const container = createTemporaryObject(twoSections, root, { width: data.width, hasMaxWidth: true })
            compare(container.maxWidth, 500)
            compare(container.first.parent.width, data.content)
            compare(container.first.mapToItem(container, 0, 0).x, data.x)
        }

        function test_kinds_data() {
            return [
                { tag: "cards", type: LumoraContainers.ContainerCards, top: 8, second: 116, height: 174 },
                { tag: "narrow", type: LumoraContainers.ContainerNarrow, top: 8, second: 132, height: 190 },
                { tag: "noPadding", type: LumoraContainers.ContainerNoPadding, top: 0, second: 100, height: 150 },
                { tag: "rounded", type: LumoraContainers.ContainerContentWithRoundedSections, top: 24, second: 125,
                  height: 199 },
                { tag: "bottomBar", type: LumoraContainers.ContainerBottomBar, top: 8, second: 132, height: 206 },
            ]
        }

        function test_kinds(data) {
            const kinds = {
                "cards": ui.ds4.container.cards, "narrow": ui.ds4.container.narrow,
                "noPadding": ui.ds4.container.noPadding,
                "rounded": ui.ds4.container.contentWithRoundedSections,
                "bottomBar": ui.ds4.container.bottomBar,
            }
            const container = createTemporaryObject(twoSections, root, { containerType: kinds[data.tag] })
            compare(mapY(container.first, container), data.top)
            compare(mapY(container.second, container), data.second)
            compare(container.contentHeight, data.height)
        }

        function test_variant_defaults() {
            const bar = Qt.createQmlObject(
                "import QtQuick; import Lumora.Containers; ContainerBottomBar { width: 300; height: 10; Item { width: 10; height: 40 } }", root)
            compare(bar.accessiblePrefix, "_bottom_bar")
            compare(bar.containerType, ui.ds4.container.bottomBar)
            tryCompare(bar, "contentHeight", 72)
            compare(bar.implicitHeight, 72)
            bar.destroy()
        }

        function test_auto_top_margin() {
            const container = createTemporaryObject(twoSections, root, {
                containerType: ui.ds4.container.imagePreview, height: 500 })
            container.second.visible = false
            tryCompare(container, "topMargin", 200)
            compare(mapY(container.first, container), 200)
        }

        function test_bands() {
            const container = createTemporaryObject(twoSections, root, { header: header, footer: footer })
            // Header 30 + 1 + 20, footer 56, the body between them.
            tryCompare(container, "contentHeight", 51 + 222 + 56)
            compare(mapY(container.first, container), 51 + 24)
            compare(container.flickable.height, 500 - 51 - 56)
        }

        function test_header_must_be_a_header_container() {
            const container = createTemporaryObject(twoSections, root, { header: plainItem })
            tryCompare(container, "contentHeight", 222)
            compare(container.header, plainItem)
            compare(mapY(container.first, container), 24)
        }

        function test_list_mode_follows_the_model() {
            const container = createTemporaryObject(listContainer, root, {
                containerType: ui.ds4.container.content })
            tryCompare(container, "contentHeight", 24 + 30 + 24)
            container.list.model = threeRows
            verify(container.list.visible)
            compare(container.list.count, 3)
            // List header 24, three rows of 40 with 24 between them, footer 24.
            compare(container.contentHeight, 24 + 3 * 40 + 2 * 24 + 24)
            container.list.model = undefined
            verify(!container.list.visible)
            compare(container.contentHeight, 24 + 30 + 24)
        }

        function test_section_headers_data() {
            return [
                { tag: "roundedSections", kind: "contentWithRoundedSections", listHeader: 24, above: 24 },
                { tag: "collapseCards", kind: "collapseCards", listHeader: 8, above: 0 },
            ]
        }

        function test_section_headers(data) {
            const container = createTemporaryObject(listContainer, root, {
                containerType: ui.ds4.container[data.kind], sectionHeader: sectionHeader })
            container.list.section.property = "group"
            container.list.model = threeRows
            tryCompare(container.list, "count", 3)
            waitForRendering(container)
            compare(container.list.headerItem.height, data.listHeader)
            const sections = sectionItems(container.list)
            compare(sections.length, 2)
            compare(sections[0].height, 32 + data.above)
            const headerItem = findChild(sections[0], "sectionHeader")
            verify(headerItem)
            compare(headerItem.section, "a")
            compare(findChild(sections[1], "sectionHeader").section, "b")
            threeRows.setProperty(0, "group", "c")
            tryCompare(findChild(sectionItems(container.list)[0], "sectionHeader"), "section", "c")
            threeRows.setProperty(0, "group", "a")
        }

        function test_inline_footer() {
            const container = createTemporaryObject(listContainer, root, {
                containerType: ui.ds4.container.content, inlineListFooter: inlineFooter })
            container.list.model = threeRows
            tryCompare(container.list, "count", 3)
            const footerItem = container.list.footerItem
            compare(footerItem.height, 88)
            const inline = footerItem.children[0].item
            compare(inline.mapToItem(footerItem, 0, 0).y, 24)
            compare(container.contentHeight, 24 + 3 * 40 + 2 * 24 + 88)
        }

        function test_inline_header_data() {
            return [
                { tag: "plain", withSection: false, height: 30 + 48 },
                { tag: "withSectionHeader", withSection: true, height: 30 + 24 },
            ]
        }

        function test_inline_header(data) {
            const container = createTemporaryObject(listContainer, root, {
                containerType: ui.ds4.container.content, inlineListHeader: plainItem,
                sectionHeader: data.withSection ? sectionHeader : null })
            container.list.model = threeRows
            tryCompare(container.list, "count", 3)
            compare(container.list.headerItem.height, data.height)
            compare(container.list.headerItem.children[0].item.mapToItem(container.list.headerItem, 0, 0).y, 24)
        }

        function test_bottom_reached_data() {
            return [
                { tag: "fits", rows: 3, emitted: 0, scrollBar: false },
                { tag: "long", rows: 30, emitted: 1, scrollBar: true },
            ]
        }

        function test_bottom_reached(data) {
            manyRows.clear()
            for (let i = 0; i < data.rows; ++i)
                manyRows.append({ group: "g" })
            const container = createTemporaryObject(listContainer, root)
            bottomSpy.clear()
            bottomSpy.target = container
            container.list.model = manyRows
            tryCompare(container.list, "count", data.rows)
            container.list.positionViewAtEnd()
            tryCompare(container.list.ScrollBar.vertical, "visible", data.scrollBar)
            tryCompare(bottomSpy, "count", data.emitted)
            // And no second report.
            wait(50)
            compare(bottomSpy.count, data.emitted)
        }

        function test_position_view_at_beginning() {
            const container = createTemporaryObject(twoSections, root, { height: 100 })
            container.flickable.contentY = 80
            container.positionViewAtBeginning()
            compare(container.flickable.contentY, 0)
        }

        function test_implicit_height_without_layout_flag() {
            const container = createTemporaryObject(twoSections, root)
            compare(container.implicitHeight, 222)
            container.visible = false
            compare(container.implicitHeight, 0)
        }

        function test_side_by_side_in_layout() {
            const layout = createTemporaryObject(inLayout, root)
            const a = twoSections.createObject(layout)
            const b = twoSections.createObject(layout)
            compare(a.Layout.preferredWidth, 1)
            tryCompare(a, "width", 400)
            tryCompare(b, "width", 400)
            verify(a.Layout.fillHeight)
        }

        function test_footer_container() {
            const band = createTemporaryObject(footerContainer, root)
            compare(band.height, 80)
            compare(band.button.mapToItem(band, 0, 0).x, 24)
            compare(band.button.mapToItem(band, 0, 0).y, 8)
            compare(band.color, ui.ds4.bg.high)
            band.hasBackground = false
            compare(band.color, ui.ds4.figure.transparent)
            band.button.visible = false
            tryCompare(band, "height", 0)
        }
    }
}
