import QtQuick
import QtTest
import Lumora as Lumora
import Lumora.Windows as LumoraWindows

// The title strip: visibility through full screen, the title row, the drag and double-click
// surface, the frame-rate overlay; and the title-bar button.
Item {
    id: root

    readonly property var ui: Lumora.Style
    readonly property var roboto: Lumora.Style.robotoRegular

    width: 600
    height: 200

    // A window whose title-bar preference and system move the test decides and counts.
    Component {
        id: windowComponent

        LumoraWindows.Window {
            id: testWindow

            property bool prefersMinimize: false
            property bool prefersMaximize: false
            property int minimizeAsked: 0
            property int maximizeAsked: 0
            property int systemMoves: 0
            property alias bar: bar

            function shouldMinimizeOnDoubleClick() {
                ++minimizeAsked
                return prefersMinimize
            }

            function shouldMaximizeOnDoubleClick() {
                ++maximizeAsked
                return prefersMaximize
            }

            function startSystemMove() {
                ++systemMoves
                return true
            }

            width: 400
            height: 300

            Lumora.StatusBar {
                id: bar

                width: 400
                window: testWindow
                title: "Video wall"
            }
        }
    }

    Component {
        id: plainWindowComponent

        LumoraWindows.Window {
            width: 100
            height: 100
        }
    }

    // A bar in the test's own window, so that the test's keys reach its shortcut.
    Component {
        id: localBarComponent

        Lumora.StatusBar {
            width: 400
        }
    }

    Component {
        id: buttonComponent

        Lumora.TitleBarButton {}
    }

    SignalSpy {
        id: clickedSpy

        signalName: "clicked"
    }

    TestCase {
        name: "StatusBar"
        when: windowShown

        function showWindow() {
            const window = createTemporaryObject(windowComponent, root)
            window.show()
            waitForRendering(window.contentItem)
            return window
        }

        function parts(bar) {
            const loader = bar.children[0]
            const titleRow = bar.children[1]
            const fpsRow = bar.children[2]
            let frameAnimation = null
            for (let i = 0; i < bar.data.length; ++i) {
                if (bar.data[i] instanceof FrameAnimation)
                    frameAnimation = bar.data[i]
            }
            return { loader: loader, titleRow: titleRow, fpsRow: fpsRow, frameAnimation: frameAnimation }
        }

        function test_defaults() {
            const window = showWindow()
            const bar = window.bar
            compare(bar.height, 32)
            compare(bar.iconSource, "")
            compare(bar.renderType, Text.NativeRendering)
            compare(bar.showFps, false)
            compare(bar.accessiblePrefix, "status_bar")
            compare(bar.Accessible.name, "status_bar_area")
            compare(bar.Accessible.role, Accessible.TitleBar)
            verify(bar.visible)
        }

        function test_surface_variant_on_this_platform() {
            const window = showWindow()
            const p = parts(window.bar)
            const surface = p.loader.item
            verify(surface !== null)
            compare(surface.Accessible.name, "status_bar_area")
            compare(surface.Accessible.role, Accessible.Pane)
            compare(surface.width, 400)
            compare(surface.height, 32)
            // The title is centred, without the application icon.
            const icon = p.titleRow.children[0]
            const title = p.titleRow.children[1]
            compare(icon.visible, false)
            compare(title.text, "Video wall")
            compare(title.Accessible.name, "status_bar_title_text")
            fuzzyCompare(p.titleRow.x, (400 - p.titleRow.width) / 2, 0.5)
            compare(p.titleRow.height, 32)
        }

        function test_visibility_data() {
            return [
                { tag: "windowed", entering: false, exiting: false, fullScreen: false, visible: true },
                { tag: "entering", entering: true, exiting: false, fullScreen: false, visible: false },
                { tag: "full screen", entering: false, exiting: false, fullScreen: true, visible: false },
                { tag: "exiting from full screen", entering: false, exiting: true, fullScreen: true, visible: true },
                { tag: "entering wins", entering: true, exiting: true, fullScreen: false, visible: false },
            ]
        }

        function test_visibility(data) {
            const window = showWindow()
            if (data.fullScreen) {
                window.showFullScreen()
                tryCompare(window, "visibility", Window.FullScreen)
            }
            window.isEnteringFullScreen = data.entering
            window.isExitingFullScreen = data.exiting
            compare(window.bar.visible, data.visible)
            window.isEnteringFullScreen = false
            window.isExitingFullScreen = false
            window.showNormal()
            tryCompare(window.bar, "visible", true)
        }

        function test_double_click_data() {
            return [
                { tag: "normal, maximise", start: "normal", minimize: false, maximize: true, expected: Window.Maximized, maximizeAsked: 1 },
                { tag: "normal, minimise", start: "normal", minimize: true, maximize: true, expected: Window.Minimized, maximizeAsked: 0 },
                { tag: "normal, neither", start: "normal", minimize: false, maximize: false, expected: Window.Windowed, maximizeAsked: 1 },
                { tag: "maximised, maximise restores", start: "maximized", minimize: false, maximize: true, expected: Window.Windowed, maximizeAsked: 1 },
                { tag: "maximised, minimise", start: "maximized", minimize: true, maximize: false, expected: Window.Minimized, maximizeAsked: 0 },
                { tag: "maximised, neither", start: "maximized", minimize: false, maximize: false, expected: Window.Maximized, maximizeAsked: 1 },
            ]
        }

        function test_double_click(data) {
            const window = showWindow()
            if (data.start === "maximized") {
                window.showMaximized()
                tryCompare(window, "visibility", Window.Maximized)
            }
            window.prefersMinimize = data.minimize
            window.prefersMaximize = data.maximize
            mouseDoubleClickSequence(window.bar, 20, 16)
            compare(window.minimizeAsked, 1)
            compare(window.maximizeAsked, data.maximizeAsked)
            tryCompare(window, "visibility", data.expected)
        }

        function test_double_click_in_full_screen_does_nothing() {
            const window = showWindow()
            window.showFullScreen()
            tryCompare(window, "visibility", Window.FullScreen)
            // The bar is hidden in full screen; shown while leaving, a double-click still does nothing.
            window.isExitingFullScreen = true
            window.prefersMaximize = true
            window.prefersMinimize = true
            mouseDoubleClickSequence(window.bar, 20, 16)
            compare(window.minimizeAsked, 0)
            compare(window.maximizeAsked, 0)
            compare(window.visibility, Window.FullScreen)
        }

        function test_real_window_preference_does_nothing_here() {
            const window = createTemporaryObject(plainWindowComponent, root)
            verify(!window.shouldMinimizeOnDoubleClick())
            verify(!window.shouldMaximizeOnDoubleClick())
        }

        function test_drag_starts_one_system_move() {
            const window = showWindow()
            mousePress(window.bar, 100, 16)
            for (let x = 105; x <= 160; x += 5)
                mouseMove(window.bar, x, 16)
            mouseRelease(window.bar, 160, 16)
            compare(window.systemMoves, 1)
            mouseClick(window.bar, 100, 16)
            compare(window.systemMoves, 1, "a click moves nothing")
        }

        function test_fps_overlay_hidden_and_idle_by_default() {
            const window = showWindow()
            const p = parts(window.bar)
            compare(p.fpsRow.visible, false)
            compare(p.frameAnimation.running, false)
        }

        function test_fps_overlay() {
            const window = createTemporaryObject(plainWindowComponent, root)
            const bar = createTemporaryObject(localBarComponent, root, { window: window, showFps: true })
            const p = parts(bar)
            verify(p.fpsRow.visible)
            compare(p.fpsRow.x, p.titleRow.x + p.titleRow.width + 16)
            const fpsText = p.fpsRow.children[0]
            const minimumText = p.fpsRow.children[1]
            compare(fpsText.width, 64)
            compare(fpsText.color, Qt.color("white"))
            verify(p.frameAnimation.running)
            verify(/^FPS: \d+$/.test(fpsText.text), fpsText.text)
            // Frames come: the minimum falls from 200 to the measured rate and Shift+R raises it.
            tryVerify(() => p.frameAnimation.fps > 0, 3000)
            tryVerify(() => p.frameAnimation.minimumFps < 200 || p.frameAnimation.fps >= 200, 3000)
            compare(minimumText.text, "Minimum FPS: " + Math.round(p.frameAnimation.minimumFps))
            p.frameAnimation.minimumFps = 12.5
            compare(minimumText.text, "Minimum FPS: 13")
            // The shortcut belongs to the bar's window, which must be the active one.
            root.Window.window.requestActivate()
            tryVerify(() => root.Window.window.active)
            keyClick(Qt.Key_R, Qt.ShiftModifier)
            verify(p.frameAnimation.minimumFps > 12.5)
            // Stopped with the overlay; the minimum keeps its value.
            p.frameAnimation.minimumFps = 30
            bar.showFps = false
            compare(p.frameAnimation.running, false)
            compare(p.frameAnimation.minimumFps, 30)
            keyClick(Qt.Key_R, Qt.ShiftModifier)
            compare(p.frameAnimation.minimumFps, 30, "Shift+R does nothing without the overlay")
            bar.destroy()
        }

        function test_fps_before_the_first_frame() {
            const window = createTemporaryObject(plainWindowComponent, root)
            const bar = createTemporaryObject(localBarComponent, root, { window: window, showFps: true, visible: false })
            const p = parts(bar)
            compare(p.frameAnimation.running, false)
            compare(p.fpsRow.children[0].text, "FPS: 0")
            compare(p.fpsRow.children[1].text, "Minimum FPS: 200")
        }
    }

    TestCase {
        name: "TitleBarButton"
        when: windowShown

        function test_defaults() {
            const button = createTemporaryObject(buttonComponent, root)
            compare(button.width, 46)
            compare(button.height, 32)
            compare(button.label, "")
            compare(button.mainColor, Qt.rgba(0, 0, 0, 1))
            compare(button.secondaryColor, Qt.rgba(1, 1, 1, 0.1))
            compare(button.textRenderType, Text.QtRendering)
            compare(button.color, button.mainColor)
            compare(button.opacity, 1)
            const glyph = button.children[0]
            compare(glyph.color, Qt.color("white"))
            compare(glyph.font.family, Lumora.Style.segoeFluentIconsFonts.name)
            compare(glyph.font.pixelSize, 10)
            compare(glyph.renderTypeQuality, Text.VeryHighRenderTypeQuality)
        }

        function test_glyph_and_accessible_name() {
            const button = createTemporaryObject(buttonComponent, root,
                                                 { label: "\uE921", accessiblePrefix: "status_bar_minimize_button",
                                                   textRenderType: Text.NativeRendering })
            const glyph = button.children[0]
            compare(glyph.text, "\uE921")
            compare(glyph.renderType, Text.NativeRendering)
            compare(glyph.Accessible.name, "status_bar_minimize_button_icon")
        }

        function test_hover_press_and_click() {
            const button = createTemporaryObject(buttonComponent, root, { x: 200, y: 100 })
            clickedSpy.clear()
            clickedSpy.target = button
            mouseMove(button, 10, 10)
            tryCompare(button, "color", button.secondaryColor)
            mousePress(button, 10, 10)
            compare(button.opacity, 0.9)
            mouseRelease(button, 10, 10)
            compare(button.opacity, 1)
            compare(clickedSpy.count, 1)
            // A press released outside emits nothing.
            mousePress(button, 10, 10)
            mouseMove(button, 100, 10)
            compare(button.opacity, 1)
            mouseRelease(button, 100, 10)
            compare(clickedSpy.count, 1)
            tryCompare(button, "color", button.mainColor)
        }
    }
}
