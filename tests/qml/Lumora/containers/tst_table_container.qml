import QtQuick
import QtQuick.Controls
import QtTest
import Lumora as Lumora
import Lumora.Containers as LumoraContainers

// The wide table: header, rows and footer pan together; only the rows scroll, by the wheel; the
// paging signals at the ends.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 800
    height: 600

    Component {
        id: tableComponent

        LumoraContainers.ContainerTableHorizontalScroll {
            width: 800
            height: 600
            list.delegate: Rectangle { width: ListView.view.width; height: 40 }
        }
    }

    Component {
        id: header

        LumoraContainers.HeaderContainer { Item { width: 10; height: 48 } }
    }
    Component { id: plainHeader; Item { height: 48 } }
    Component { id: footer; Item { height: 56 } }

    ListModel { id: rows }

    SignalSpy { id: bottomSpy; signalName: "bottomReached" }
    SignalSpy { id: topSpy; signalName: "topReached" }

    TestCase {
        name: "ContainerTableHorizontalScroll"
        when: windowShown

        function create(count, properties) {
            rows.clear()
            for (let i = 0; i < count; ++i)
                rows.append({ n: i })
            const table = createTemporaryObject(tableComponent, root, properties ?? {})
            table.list.model = rows
            bottomSpy.clear()
            bottomSpy.target = table
            topSpy.clear()
            topSpy.target = table
            return table
        }

        function test_narrow_rows_do_not_pan_data() {
            return [{ tag: "default", realWidth: 0 }, { tag: "smaller", realWidth: 500 }]
        }

        function test_narrow_rows_do_not_pan(data) {
            const table = create(3, { realWidth: data.realWidth, accessiblePrefix: "t" })
            compare(table.list.width, 800)
            compare(table.contentItem.contentWidth, 800)
            compare(table.contentItem.ScrollBar.horizontal.visible, false)
            compare(table.Accessible.name, "t_container")
            compare(table.backgroundColor, ui.ds4.bg.base)
        }

        function test_wide_rows_pan_together() {
            const table = create(3, { realWidth: 1200, header: header, footer: footer })
            const flickable = table.contentItem
            compare(table.list.width, 1200)
            verify(flickable.ScrollBar.horizontal.visible)
            flickable.contentX = 350
            mouseWheel(table, 400, 200, -120, 0)
            compare(flickable.contentX, 400)
            mouseWheel(table, 400, 200, 500, 0)
            compare(flickable.contentX, 0)
        }

        function test_bands_and_rows() {
            const table = create(20, { header: header, footer: footer })
            tryCompare(table, "headerHeight", 48)
            compare(table.list.height, 496)
            compare(table.list.y, 49)
            tryCompare(table.list, "contentHeight", 819)
            const bar = table.list.ScrollBar.vertical
            verify(bar.visible)
            compare(bar.anchors.topMargin, 48)
            compare(bar.anchors.bottomMargin, 56)
            compare(bar.Accessible.name, "_scrollbar")
        }

        function test_plain_header_rejected() {
            const table = create(3, { header: plainHeader })
            tryCompare(table, "headerHeight", 0)
            compare(table.list.y, 1)
        }

        function test_short_rows_ignore_the_wheel() {
            const table = create(3)
            verify(!table.list.ScrollBar.vertical.visible)
            mouseWheel(table, 400, 60, 0, -120)
            compare(table.list.contentY, 0)
            compare(bottomSpy.count, 0)
            compare(topSpy.count, 0)
        }

        function test_paging_signals() {
            const table = create(30)
            tryCompare(table.list, "count", 30)
            for (let i = 0; i < 20 && !table.list.atYEnd; ++i)
                mouseWheel(table, 400, 300, 0, -240)
            verify(table.list.atYEnd)
            compare(bottomSpy.count, 1)
            // The last row stops 24 above the list's lower edge.
            const last = table.list.itemAtIndex(29)
            compare(Math.round(last.mapToItem(table.list, 0, 0).y + 40), table.list.height - 24)
            for (let i = 0; i < 20 && !table.list.atYBeginning; ++i)
                mouseWheel(table, 400, 300, 0, 240)
            verify(table.list.atYBeginning)
            compare(topSpy.count, 1)
            compare(bottomSpy.count, 1)
        }
    }
}
