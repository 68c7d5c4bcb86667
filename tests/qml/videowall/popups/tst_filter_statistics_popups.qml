import QtQuick
import QtTest
import videowall
import "../bench"

// The filter popup's mask editing and rows, and the statistics popup following its inputs.
ViewBench {
    id: bench

    Component {
        id: filterComponent

        FilterPopup {
            destructOnClose: false
        }
    }

    Component {
        id: statisticsComponent

        StatisticsPopup {}
    }

    Component {
        id: statisticsStoreComponent

        QtObject {
            property var videoStatistics: []
        }
    }

    SignalSpy {
        id: applySpy

        signalName: "applyMask"
    }

    TestCase {
        name: "FilterAndStatisticsPopups"
        when: windowShown

        readonly property var rowNames: ["ring", "scenario", "human", "pet", "vehicle", "motion"]

        function openFilter(properties) {
            const popup = createTemporaryObject(filterComponent, bench.window, properties)
            verify(popup)
            applySpy.clear()
            applySpy.target = popup
            popup.open()
            tryCompare(popup, "opened", true)
            return popup
        }

        function row(popup, id) {
            const found = findChild(popup.contentItem, "filter_" + id)
            verify(found, id)
            return found
        }

        // The statistics lines in order.
        function lines(popup) {
            const found = []
            const visit = item => {
                for (const child of item.children) {
                    if (child.objectName === "statisticsLine")
                        found.push(child)
                    visit(child)
                }
            }
            visit(popup.contentItem)
            return found
        }

        function applyButton(popup) {
            return findChild(popup.footerItem, "applySelectedButton")
        }

        function test_rowsByDevice_data() {
            return [
                { tag: "other maker, no ring", orvo: false, ring: false, shown: [false, true, false, false, false, true] },
                { tag: "other maker, ring", orvo: false, ring: true, shown: [true, true, false, false, false, true] },
                { tag: "own device", orvo: true, ring: false, shown: [false, true, true, true, true, true] },
                { tag: "own doorbell", orvo: true, ring: true, shown: [true, true, true, true, true, true] }
            ]
        }

        function test_rowsByDevice(data) {
            const popup = openFilter({ orvoDevice: data.orvo, displayRing: data.ring })
            for (let i = 0; i < rowNames.length; ++i)
                compare(row(popup, rowNames[i]).visible, data.shown[i], rowNames[i])
        }

        function test_bits_data() {
            return [
                { tag: "motion", id: "motion", mask: 0x05 },
                { tag: "vehicle", id: "vehicle", mask: 0x09 },
                { tag: "pet", id: "pet", mask: 0x11 },
                { tag: "human", id: "human", mask: 0x21 },
                { tag: "scenario", id: "scenario", mask: 0x41 },
                { tag: "ring", id: "ring", mask: 0x81 }
            ]
        }

        function test_bits(data) {
            const popup = openFilter({ checkMask: 0x01, orvoDevice: true, displayRing: true })
            verify(!applyButton(popup).isEnabled)
            for (const id of rowNames)
                verify(!row(popup, id).isChecked, id)
            mouseClick(row(popup, data.id))
            compare(popup.checkMask, data.mask)
            verify(row(popup, data.id).isChecked)
            verify(applyButton(popup).isEnabled)
            mouseClick(row(popup, data.id))
            compare(popup.checkMask, 0x01)
            verify(!applyButton(popup).isEnabled)
        }

        function test_applySelected() {
            const popup = openFilter({ checkMask: 0x01 })
            mouseClick(row(popup, "motion"))
            mouseClick(applyButton(popup))
            compare(applySpy.count, 1)
            compare(applySpy.signalArguments[0][0], 0x05)
            tryCompare(popup, "opened", false)
        }

        // Bits of hidden rows stay as given.
        function test_hiddenRowsKeepTheirBits() {
            const popup = openFilter({ checkMask: 0x21, orvoDevice: false })
            verify(!row(popup, "human").visible)
            mouseClick(row(popup, "motion"))
            mouseClick(applyButton(popup))
            compare(applySpy.signalArguments[0][0], 0x25)
        }

        function test_showAllProposesEverything_data() {
            return [{ tag: "from empty", mask: 0x01 }, { tag: "from a choice", mask: 0x25 }]
        }

        function test_showAllProposesEverything(data) {
            const popup = openFilter({ checkMask: data.mask, orvoDevice: true })
            mouseClick(findChild(popup.footerItem, "showAllButton"))
            compare(applySpy.count, 1)
            compare(applySpy.signalArguments[0][0], 0xff)
        }

        function test_closingEmitsNothing_data() {
            return [{ tag: "cross" }, { tag: "escape" }]
        }

        function test_closingEmitsNothing(data) {
            const popup = openFilter({ checkMask: 0x05 })
            if (data.tag === "cross") {
                popup.headerItem.rightFirstIconClicked()
            } else {
                popup.contentItem.forceActiveFocus()
                keyClick(Qt.Key_Escape)
            }
            tryCompare(popup, "opened", false)
            compare(applySpy.count, 0)
        }

        // At the wall window's lowest heights (800, and 712 on a screen of at most 768 px) every row
        // is reached with the wheel over the content and chosen with a click; the footer never
        // covers it.
        function test_lastRowsReachedAtTheLowestWindow_data() {
            const rows = []
            for (const height of [800, 712])
                rows.push(...test_bits_data().map(bit => Object.assign({}, bit, { tag: bit.tag + ", " + height,
                                                                                 windowHeight: height })))
            return rows
        }

        function cleanup() {
            bench.height = 800
        }

        function test_lastRowsReachedAtTheLowestWindow(data) {
            bench.height = data.windowHeight
            const popup = openFilter({ checkMask: 0x01, orvoDevice: true, displayRing: true })
            const target = row(popup, data.id)
            const areaTop = popup.headerHeight
            const areaBottom = popup.height - popup.footerHeight
            const inReach = () => {
                const top = target.mapToItem(popup.contentItem, 0, 0).y
                return top >= areaTop && top + target.height <= areaBottom
            }
            for (let turn = 0; turn < 30 && !inReach(); ++turn) {
                mouseWheel(popup.contentItem, popup.width / 2, (areaTop + areaBottom) / 2, 0, -120)
                wait(0)
            }
            verify(inReach(), data.id + " stays out of reach")
            mouseClick(target)
            compare(popup.checkMask, data.mask)
        }

        function test_statisticsFollowOpenState() {
            const store = createTemporaryObject(statisticsStoreComponent, bench)
            store.videoStatistics = ["fps: 25", "<b>bitrate</b>: 1 Mbit/s"]
            const popup = createTemporaryObject(statisticsComponent, bench.window, { openState: false, store: store })
            compare(popup.width, 400)
            compare(popup.height, 150)
            verify(!popup.opened)
            popup.openState = true
            tryCompare(popup, "opened", true)
            const shown = lines(popup)
            compare(shown.length, 2)
            compare(shown[1].text, "<b>bitrate</b>: 1 Mbit/s")
            compare(shown[1].textFormat, Text.PlainText)
            compare(String(shown[0].color), "#00ff41")
            popup.openState = false
            tryCompare(popup, "opened", false)
        }

        function test_emptyStatisticsShowTheGround() {
            const store = createTemporaryObject(statisticsStoreComponent, bench)
            const popup = createTemporaryObject(statisticsComponent, bench.window, { openState: true, store: store })
            popup.open()
            tryCompare(popup, "opened", true)
            compare(lines(popup).length, 0)
        }
    }
}
