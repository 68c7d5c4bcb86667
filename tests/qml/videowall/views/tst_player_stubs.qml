import QtQuick
import QtTest
import videowall as Wall
import "../bench"
import "../../Lumora/support/helpers.js" as H

// What a cell shows without a live player: no channel, loading or over the limit, removed.
ViewBench {
    id: bench

    Component {
        id: noChannelComponent

        Wall.NoChannelView {
            accessiblePrefix: "grid_no_channel_assigned_0"
        }
    }

    Component {
        id: loadingComponent

        Wall.LoadingPlayerStub {}
    }

    Component {
        id: removedComponent

        Wall.RemovedPlayerStub {}
    }

    TestCase {
        name: "PlayerStubs"
        when: windowShown

        function block(stub) {
            for (let i = 0; i < stub.children.length; ++i) {
                if (stub.children[i].textElement !== undefined)
                    return stub.children[i]
            }
            return null
        }

        function childWith(stub, property) {
            for (let i = 0; i < stub.children.length; ++i) {
                if (stub.children[i][property] !== undefined)
                    return stub.children[i]
            }
            return null
        }

        function test_no_channel_data() {
            return [
                { tag: "80 high", cell: Qt.size(200, 80), onlyIcon: true },
                { tag: "85 high", cell: Qt.size(200, 85), onlyIcon: true },
                { tag: "86 high", cell: Qt.size(200, 86), onlyIcon: false },
            ]
        }

        function test_no_channel(data) {
            const stub = createTemporaryObject(noChannelComponent, window, {
                optionalCellSize: data.cell, width: data.cell.width, height: data.cell.height })
            const info = block(stub)
            compare(stub.color, Qt.color(ui.ds4.bg.low))
            compare(info.icon.source.toString(), ui.icons.VideoOff.M)
            compare(info.icon.color, Qt.color(ui.ds4.figure.disabled))
            compare(info.textElement.text, "empty_video_wall_cell")
            compare(info.textElement.color, Qt.color(ui.ds4.figure.disabled))
            compare(info.textElement.visible, !data.onlyIcon)
            compare(info.width, data.cell.width)
            compare(stub.Accessible.name, "grid_no_channel_assigned_0_area")
            compare(stub.Accessible.role, Accessible.Grouping)
            compare(info.accessiblePrefix, "grid_no_channel_assigned_0_info_container_icon")
        }

        // The limit block shows whenever the spinner does not; its small-cell rule holds only at
        // the grid size (within 2 px).
        function test_loading_stub_data() {
            return [
                { tag: "loading", loading: true, cell: Qt.size(200, 120), size: Qt.size(200, 120), spinner: true, text: false },
                { tag: "limit", loading: false, cell: Qt.size(200, 120), size: Qt.size(200, 120), spinner: false, text: true, width: 200 },
                { tag: "limit 80 high", loading: false, cell: Qt.size(200, 80), size: Qt.size(200, 80), spinner: false, text: false, width: 200 },
                { tag: "limit 80 high, 1.5 px taller", loading: false, cell: Qt.size(200, 80), size: Qt.size(201.5, 81.5), spinner: false, text: false, width: 200 },
                { tag: "limit 80 high, enlarged by 3 px", loading: false, cell: Qt.size(200, 80), size: Qt.size(200, 83), spinner: false, text: true, width: 200 },
                { tag: "limit 80 high, expanded", loading: false, cell: Qt.size(200, 80), size: Qt.size(800, 600), spinner: false, text: true, width: 800 },
                { tag: "limit 86 high", loading: false, cell: Qt.size(200, 86), size: Qt.size(200, 86), spinner: false, text: true, width: 200 },
            ]
        }

        function test_loading_stub(data) {
            const stub = createTemporaryObject(loadingComponent, window, {
                optionalCellSize: data.cell, width: data.size.width, height: data.size.height,
                isLoading: data.loading, limitExceededValue: 16 })
            const spinner = childWith(stub, "sizeInPixels")
            const info = block(stub)
            compare(stub.color, Qt.color(ui.ds4.special.black))
            compare(spinner.visible, data.spinner)
            compare(spinner.size, ui.ds4.spinnerSize.M)
            compare(info.visible, !data.spinner)
            if (data.spinner)
                return
            compare(info.textElement.visible, data.text)
            compare(info.width, data.width)
            compare(info.icon.source.toString(), ui.icons.LimitExceeded.M)
            compare(info.icon.color, Qt.color(ui.ds4.figure.warningContrast))
            // Without a catalogue the id comes back: it holds no placeholder to fill.
            compare(info.textElement.text, "limit_videowall_channels")
            compare(info.textElement.color, Qt.color(ui.ds4.figure.base))
        }

        // The preview keeps its shape and is centred: bars on the other axis.
        function test_preview_placement_data() {
            return [
                { tag: "16:9 in a square", size: Qt.size(400, 400), ar: Qt.size(16, 9), x: 0, y: 87.5, w: 400, h: 225 },
                { tag: "16:9 in a wide stub", size: Qt.size(1000, 200), ar: Qt.size(16, 9), x: (1000 - 3200 / 9) / 2, y: 0, w: 3200 / 9, h: 200 },
                { tag: "same shape", size: Qt.size(320, 180), ar: Qt.size(1920, 1080), x: 0, y: 0, w: 320, h: 180 },
            ]
        }

        function test_preview_placement(data) {
            const stub = createTemporaryObject(loadingComponent, window, {
                optionalCellSize: data.size, width: data.size.width, height: data.size.height,
                aspectRatio: data.ar, previewSource: ui.icons.VideoOff.M })
            const image = childWith(stub, "fillMode")
            fuzzyCompare(stub.renderSize.width, data.w, 1e-6)
            fuzzyCompare(stub.renderSize.height, data.h, 1e-6)
            fuzzyCompare(image.width, data.w, 1e-6)
            fuzzyCompare(image.height, data.h, 1e-6)
            fuzzyCompare(image.x, data.x, 1e-6)
            fuzzyCompare(image.y, data.y, 1e-6)
            compare(image.fillMode, Image.Stretch)
            compare(image.source.toString(), ui.icons.VideoOff.M)
        }

        function test_preview_source_schemes_data() {
            return [
                { tag: "own resource", source: "qrc:/qt/qml/Lumora/graphics/icons/VideoOff-M.svg", shown: true },
                { tag: "https", source: "https://example.com/p.jpg", shown: true },
                { tag: "http", source: "http://example.com/p.jpg", shown: true },
                { tag: "local file", source: "file:///etc/passwd", shown: false },
                { tag: "no scheme", source: "/etc/passwd", shown: false },
                { tag: "empty", source: "", shown: false },
            ]
        }

        function test_preview_source_schemes(data) {
            const stub = createTemporaryObject(loadingComponent, window, {
                optionalCellSize: Qt.size(320, 180), width: 320, height: 180, aspectRatio: Qt.size(16, 9),
                previewSource: data.source })
            compare(childWith(stub, "fillMode").source.toString(), data.shown ? data.source : "")
        }

        function test_removed_stub_always_shows_text_data() {
            return [
                { tag: "small", size: Qt.size(120, 40) },
                { tag: "cell", size: Qt.size(320, 180) },
                { tag: "large", size: Qt.size(1600, 900) },
            ]
        }

        function test_removed_stub_always_shows_text(data) {
            const stub = createTemporaryObject(removedComponent, window, { width: data.size.width, height: data.size.height })
            const info = block(stub)
            compare(stub.color, Qt.color(ui.ds4.special.black))
            verify(info.textElement.visible)
            compare(info.textElement.text, "deleted_camera_cell")
            compare(info.textElement.color, Qt.color(ui.ds4.figure.base))
            compare(info.icon.source.toString(), ui.icons.VideoOff.M)
            compare(info.width, data.size.width)
        }
    }
}
