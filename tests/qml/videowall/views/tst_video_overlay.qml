import QtQuick
import QtTest
import videowall as Wall
import "../bench"
import "../../Lumora/support/helpers.js" as H

// The status layer over a cell's video: which status shows for which inputs, in priority order.
ViewBench {
    id: bench

    Component {
        id: overlayComponent

        Wall.VideoOverlay {
            width: 320
            height: 180
            accessiblePrefix: "cell"
            activityTimestampBegin: ""
            activityTimestampEnd: ""
            activityType: "kMotion"
            hasAccessToArchive: true
            hasAccessToLive: true
            isAccessRequestButtonVisible: false
            isChannelOnline: true
            isZombieChannel: false
            isCloudArchive: false
            isEdgeOnline: true
            isEdgeSleeping: false
            isLikeFullscreen: false
            hardLimitExceeded: false
            isLoading: false
            isCodecSupported: true
            mode: "live"
            optionalCellSize: Qt.size(320, 180)
        }
    }

    SignalSpy { id: wakeUpSpy; signalName: "wakeUpButtonPressed" }
    SignalSpy { id: accessSpy; signalName: "requestAccessButtonPressed" }

    TestCase {
        name: "VideoOverlay"
        when: windowShown

        function make(properties) {
            const overlay = createTemporaryObject(overlayComponent, window, properties ?? {})
            verify(overlay !== null)
            return overlay
        }

        function parts(overlay) {
            const column = H.byName(overlay, "cell_info_container_icon")
            const find = name => H.byName(overlay, name)
            let icon = null
            let text = null
            for (let i = 0; i < column.children.length; ++i) {
                const child = column.children[i]
                if (child.iconSize !== undefined)
                    icon = child
                else if (child.aStyle !== undefined)
                    text = child
            }
            let spinner = null
            for (let i = 0; i < overlay.children.length; ++i) {
                if (overlay.children[i].sizeInPixels !== undefined)
                    spinner = overlay.children[i]
            }
            let wake = null
            let access = null
            for (let i = 0; i < column.children.length; ++i) {
                const child = column.children[i]
                if (child.accessiblePrefix === "cell_send_wake_up_button")
                    wake = child
                if (child.accessiblePrefix === "cell_send_access_request")
                    access = child
            }
            return { column: column, icon: icon, text: text, spinner: spinner, wake: wake, access: access,
                     background: overlay.children[0] }
        }

        // Inputs over the defaults above (a healthy live cell, not loading) and what shows. The
        // rows cover each status and the overlaps the priority order decides.
        function test_status_table_data() {
            const off = "VideoOff"
            return [
                { tag: "healthy live", in: {}, state: "", icon: "", text: "", spinner: false, column: false },
                { tag: "healthy live loading", in: { isLoading: true }, state: "", icon: "", text: "", spinner: true, column: false },
                { tag: "offline edge", in: { isEdgeOnline: false }, state: "offlineEdge", icon: off, text: "offline_now_preview_aos", spinner: false, column: true },
                { tag: "offline edge while loading", in: { isEdgeOnline: false, isLoading: true }, state: "offlineEdge", icon: off, text: "offline_now_preview_aos", spinner: false, column: true },
                { tag: "offline edge on the cloud archive", in: { isEdgeOnline: false, isCloudArchive: true, mode: "archive" }, state: "", icon: "", text: "", spinner: false, column: false },
                { tag: "offline edge on the device archive", in: { isEdgeOnline: false, mode: "archive" }, state: "offlineEdge", icon: off, text: "offline_now_preview_aos", spinner: false, column: true },
                { tag: "offline edge beats codec, access, sleep", in: { isEdgeOnline: false, isCodecSupported: false, hasAccessToLive: false, isEdgeSleeping: true }, state: "offlineEdge", icon: off, text: "offline_now_preview_aos", spinner: false, column: true },
                { tag: "cloud archive: codec wins over the offline edge", in: { isEdgeOnline: false, isCloudArchive: true, mode: "archive", isCodecSupported: false }, state: "unsupportedCodec", icon: "WarningFilled", text: "no_preview_mjpeg", spinner: false, column: true },
                { tag: "offline channel", in: { isChannelOnline: false }, state: "offlineChannel", icon: off, text: "offline_now_preview_aos", spinner: false, column: true },
                { tag: "zombie channel online", in: { isZombieChannel: true }, state: "offlineChannel", icon: off, text: "offline_now_preview_aos", spinner: false, column: true },
                { tag: "offline channel in archive", in: { isChannelOnline: false, mode: "archive" }, state: "", icon: "", text: "", spinner: false, column: false },
                { tag: "unsupported codec", in: { isCodecSupported: false, isLoading: true }, state: "unsupportedCodec", icon: "WarningFilled", text: "no_preview_mjpeg", spinner: false, column: true },
                { tag: "no live access", in: { hasAccessToLive: false }, state: "noLiveAccess", icon: "LockFilled", text: "camera_access_denied", spinner: false, column: true },
                { tag: "sleeping without live access", in: { hasAccessToLive: false, isEdgeSleeping: true }, state: "noLiveAccess", icon: "LockFilled", text: "camera_access_denied", spinner: false, column: true },
                { tag: "no live access in archive", in: { hasAccessToLive: false, mode: "archive" }, state: "", icon: "", text: "", spinner: false, column: false },
                { tag: "failed live stream", in: { hasLiveError: true }, state: "liveFailed", icon: off, text: "camera_error", spinner: false, column: true },
                { tag: "failed live stream while loading", in: { hasLiveError: true, isLoading: true }, state: "liveFailed", icon: off, text: "camera_error", spinner: false, column: true },
                { tag: "no live access beats a failed stream", in: { hasLiveError: true, hasAccessToLive: false }, state: "noLiveAccess", icon: "LockFilled", text: "camera_access_denied", spinner: false, column: true },
                { tag: "offline channel beats a failed stream", in: { hasLiveError: true, isChannelOnline: false }, state: "offlineChannel", icon: off, text: "offline_now_preview_aos", spinner: false, column: true },
                { tag: "failed live stream in archive", in: { hasLiveError: true, mode: "archive" }, state: "", icon: "", text: "", spinner: false, column: false },
                { tag: "failed live stream beats sleep", in: { hasLiveError: true, isEdgeSleeping: true }, state: "liveFailed", icon: off, text: "camera_error", spinner: false, column: true },
                { tag: "hard limit", in: { mode: "archive", hardLimitExceeded: true, hasAccessToArchive: false }, state: "hardLimitExceeded", icon: off, text: "playback_limit_exceeded", spinner: false, column: true },
                { tag: "hard limit in live", in: { hardLimitExceeded: true }, state: "", icon: "", text: "", spinner: false, column: false },
                { tag: "no archive access", in: { mode: "archive", hasAccessToArchive: false, isEdgeSleeping: true }, state: "noArchiveAccess", icon: "LockFilled", text: "camera_access_denied", spinner: false, column: true },
                { tag: "edge sleeping", in: { isEdgeSleeping: true, isLoading: true }, state: "edgeSleeping", icon: "", text: "stream_paused_bat_saving", spinner: false, column: true },
                { tag: "no activity", in: { mode: "archive", activityType: "NONE" }, state: "noActivity", icon: "ViewOff", text: "no_preview_available", spinner: false, column: true },
                { tag: "no activity while loading", in: { mode: "archive", activityType: "NONE", isLoading: true }, state: "noActivity", icon: "ViewOff", text: "no_preview_available", spinner: true, column: false },
                { tag: "sleeping beats no activity", in: { mode: "archive", activityType: "NONE", isEdgeSleeping: true }, state: "edgeSleeping", icon: "", text: "stream_paused_bat_saving", spinner: false, column: true },
                { tag: "offline activity", in: { mode: "archive", activityType: "kOffline", activityTimestampBegin: "10:00", activityTimestampEnd: "11:00" }, state: "offlineActivity", icon: off, text: "offline_from_until_preview_desk", spinner: false, column: true },
                { tag: "offline activity while loading", in: { mode: "archive", activityType: "kOffline", isLoading: true }, state: "offlineActivity", icon: off, text: "offline_from_until_preview_desk", spinner: true, column: false },
                { tag: "activity names are exact", in: { mode: "archive", activityType: "none" }, state: "", icon: "", text: "", spinner: false, column: false },
                { tag: "activity in live", in: { activityType: "NONE" }, state: "", icon: "", text: "", spinner: false, column: false },
            ]
        }

        function test_status_table(data) {
            const overlay = make(data.in)
            const p = parts(overlay)
            compare(overlay.state, data.state)
            const iconName = data.icon === "" ? "" : ui.icons[data.icon].M
            compare(p.icon.source.toString(), iconName)
            compare(p.text.text, data.text)
            compare(p.spinner.visible, data.spinner)
            compare(p.column.visible, data.column)
            compare(p.background.opacity, data.state === "" ? 0 : 0.4)
            compare(p.background.color, Qt.color(ui.ds4.bg.overlay))
            compare(overlay.isOverlayVisible, data.state !== "" || data.spinner)
            if (data.column) {
                compare(p.wake.visible, data.state === "edgeSleeping")
                compare(p.icon.visible, data.state !== "edgeSleeping")
            }
            compare(p.icon.color, Qt.color(data.state === "unsupportedCodec" ? ui.ds4.figure.warningContrast
                                                                            : ui.ds4.figure.base))
        }

        function test_states_undo_themselves() {
            const overlay = make({ isCodecSupported: false })
            const p = parts(overlay)
            overlay.isCodecSupported = true
            compare(overlay.state, "")
            compare(p.icon.source.toString(), "")
            compare(p.text.text, "")
            compare(p.icon.color, Qt.color(ui.ds4.figure.base))
            overlay.isLoading = true
            verify(p.spinner.visible)
            verify(overlay.isOverlayVisible)
            overlay.isEdgeOnline = false
            verify(!p.spinner.visible)
            overlay.isEdgeOnline = true
            verify(p.spinner.visible)
        }

        function test_icon_only_below_86_data() {
            return [
                { tag: "cell 80 at grid size", cell: Qt.size(320, 80), h: 80, onlyIcon: true },
                { tag: "cell 85 at grid size", cell: Qt.size(320, 85), h: 85, onlyIcon: true },
                { tag: "cell 85 within 2 px", cell: Qt.size(320, 85), h: 86.5, onlyIcon: true },
                { tag: "cell 86", cell: Qt.size(320, 86), h: 86, onlyIcon: false },
                { tag: "cell 80 expanded", cell: Qt.size(320, 80), h: 600, onlyIcon: false },
            ]
        }

        function test_icon_only_below_86(data) {
            const overlay = make({ isEdgeOnline: false, optionalCellSize: data.cell, height: data.h })
            const p = parts(overlay)
            compare(p.column.showOnlyIcon, data.onlyIcon)
            compare(p.text.visible, !data.onlyIcon)
            verify(p.icon.visible)
        }

        function test_column_width_and_spacing_data() {
            return [
                { tag: "grid size", cell: Qt.size(320, 180), w: 320, columnWidth: 320 },
                { tag: "within 2 px", cell: Qt.size(320, 180), w: 321.5, columnWidth: 320 },
                { tag: "expanded", cell: Qt.size(320, 180), w: 1000, columnWidth: 1000 },
                { tag: "low cell", cell: Qt.size(320, 30), w: 320, columnWidth: 320 },
            ]
        }

        function test_column_width_and_spacing(data) {
            const overlay = make({ isEdgeOnline: false, optionalCellSize: data.cell, width: data.w })
            const p = parts(overlay)
            compare(p.column.width, data.columnWidth)
            compare(p.text.width, data.columnWidth - 32)
            const expected = Math.max(1, Math.min(16, (data.cell.height - p.icon.height - p.text.height) * 0.5))
            compare(p.column.spacing, expected)
            verify(p.column.spacing >= 1 && p.column.spacing <= 16)
        }

        function test_access_request_button_data() {
            return [
                { tag: "expanded, possible", in: { hasAccessToLive: false, isLikeFullscreen: true, isAccessRequestButtonVisible: true }, shown: true },
                { tag: "grid cell", in: { hasAccessToLive: false, isLikeFullscreen: false, isAccessRequestButtonVisible: true }, shown: false },
                { tag: "not possible", in: { hasAccessToLive: false, isLikeFullscreen: true, isAccessRequestButtonVisible: false }, shown: false },
                { tag: "other state", in: { mode: "archive", hasAccessToArchive: false, isLikeFullscreen: true, isAccessRequestButtonVisible: true }, shown: false },
                { tag: "offline edge wins", in: { isEdgeOnline: false, hasAccessToLive: false, isLikeFullscreen: true, isAccessRequestButtonVisible: true }, shown: false },
            ]
        }

        function test_access_request_button(data) {
            const overlay = make(Object.assign({ height: 600, width: 800 }, data.in))
            const p = parts(overlay)
            compare(p.access.visible, data.shown)
            if (!data.shown)
                return
            accessSpy.target = overlay
            accessSpy.clear()
            compare(p.access.text, "send_access_request")
            mouseClick(p.access)
            compare(accessSpy.count, 1)
        }

        function test_wake_up_button_signals() {
            const overlay = make({ isEdgeSleeping: true, height: 600, width: 800 })
            const p = parts(overlay)
            compare(p.wake.icon, ui.icons.Start.M)
            wakeUpSpy.target = overlay
            wakeUpSpy.clear()
            mouseClick(p.wake)
            compare(wakeUpSpy.count, 1)
        }

        function test_accessible_names() {
            const overlay = make({ isLoading: true })
            compare(overlay.Accessible.name, "cell_area")
            compare(overlay.Accessible.role, Accessible.Grouping)
            const p = parts(overlay)
            compare(p.column.Accessible.role, Accessible.Grouping)
            compare(p.spinner.accessiblePrefix, "cell_spinner")
            compare(p.spinner.size, ui.ds4.spinnerSize.M)
            compare(p.icon.accessiblePrefix, "cell_info_container_icon")
        }
    }
}
