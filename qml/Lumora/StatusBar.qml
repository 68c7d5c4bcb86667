import QtQuick
import Lumora as Lumora
import Lumora.Windows as LumoraWindows

// The title strip of every design-system window: the title, the window gestures of the platform
// and an optional frame-rate overlay. It draws no background: the window's colour shows through.
Item {
    id: titleBar

    property string iconSource: ""
    property var renderType: Text.NativeRendering
    property bool showFps: false
    property string title: ""
    required property LumoraWindows.Window window
    property string accessiblePrefix: "status_bar"

    height: 32
    // Gone from the start of the transition into full screen, back from the start of the exit.
    visible: window.isEnteringFullScreen ? false
                                         : window.isExitingFullScreen || window.visibility !== Window.FullScreen

    Accessible.name: accessiblePrefix + "_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.TitleBar

    Loader {
        id: platformLoader

        anchors.fill: parent
        sourceComponent: Qt.platform.os === "windows" ? windowsStatusBar : macStatusBar
    }

    Row {
        id: titleRow

        height: titleBar.height
        spacing: 16
        anchors.left: Qt.platform.os === "windows" ? titleBar.left : undefined
        anchors.leftMargin: Qt.platform.os === "windows" ? 16 : 0
        anchors.horizontalCenter: Qt.platform.os === "windows" ? undefined : titleBar.horizontalCenter
        anchors.verticalCenter: Qt.platform.os === "windows" ? undefined : titleBar.verticalCenter

        Image {
            id: appIcon

            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            mipmap: true
            source: titleBar.iconSource
            visible: Qt.platform.os === "windows"
            Accessible.name: titleBar.accessiblePrefix + "_app_icon"
            Accessible.ignored: !visible
            Accessible.description: titleBar.iconSource
            Accessible.role: Accessible.Graphic
        }

        Lumora.Text {
            id: titleText

            anchors.verticalCenter: parent.verticalCenter
            text: titleBar.title
            accessiblePrefix: titleBar.accessiblePrefix + "_title"
        }
    }

    Row {
        id: fpsRow

        anchors.left: titleRow.right
        anchors.leftMargin: titleRow.spacing
        height: titleBar.height
        visible: titleBar.showFps

        Text {
            id: fpsText

            width: 64
            anchors.verticalCenter: parent.verticalCenter
            color: "white"
            text: "FPS: " + Math.round(frameAnimation.fps)
        }

        Text {
            id: minimumFpsText

            width: 64
            anchors.verticalCenter: parent.verticalCenter
            color: "white"
            text: "Minimum FPS: " + Math.round(frameAnimation.minimumFps)
        }
    }

    // Measures only while the overlay is shown on a visible bar; the minimum never rises by itself.
    FrameAnimation {
        id: frameAnimation

        property real fps: smoothFrameTime > 0 ? 1.0 / smoothFrameTime : 0
        property real minimumFps: 200

        running: titleBar.visible && titleBar.showFps
        onFpsChanged: {
            if (minimumFps > fps)
                minimumFps = fps
        }
    }

    Shortcut {
        sequence: "Shift+R"
        enabled: titleBar.showFps
        onActivated: frameAnimation.minimumFps = 200
    }

    Component {
        id: macStatusBar

        Item {
            Accessible.name: titleBar.accessiblePrefix + "_area"
            Accessible.ignored: !visible
            Accessible.role: Accessible.Pane

            Item {
                anchors.fill: parent

                // Moves nothing itself: once the press has moved past the drag threshold the
                // window system moves the window.
                DragHandler {
                    target: null
                    onActiveChanged: {
                        if (active)
                            titleBar.window.startSystemMove()
                    }
                }
            }

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton
                onDoubleClicked: {
                    const window = titleBar.window
                    if (window.visibility === Window.FullScreen)
                        return
                    if (window.shouldMinimizeOnDoubleClick()) {
                        window.showMinimized()
                    } else if (window.shouldMaximizeOnDoubleClick()) {
                        if (window.visibility === Window.Maximized)
                            window.showNormal()
                        else
                            window.showMaximized()
                    }
                }
            }
        }
    }

    // The window buttons for a platform that leaves them to the window. Never created here: the
    // windows of this build have their buttons drawn by the window manager.
    Component {
        id: windowsStatusBar

        Item {
            Accessible.name: titleBar.accessiblePrefix + "_area"
            Accessible.ignored: !visible
            Accessible.role: Accessible.Pane

            Row {
                anchors.right: parent.right
                height: parent.height
                spacing: 0
                LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
                LayoutMirroring.childrenInherit: true

                Lumora.TitleBarButton {
                    id: minimizeButton

                    label: "\uE921"
                    visible: !titleBar.window.isMinimizeButtonHidden
                    textRenderType: titleBar.renderType
                    accessiblePrefix: titleBar.accessiblePrefix + "_minimize_button"
                    onClicked: titleBar.window.showMinimizedWindow()
                    Component.onCompleted: titleBar.window.setTitleButton(minimizeButton, LumoraWindows.Window.MinimizeButton)
                    Component.onDestruction: titleBar.window.setTitleButton(null, LumoraWindows.Window.MinimizeButton)
                }

                Lumora.TitleBarButton {
                    id: maximizeButton

                    label: titleBar.window.visibility === Window.Maximized ? "\uE923" : "\uE922"
                    visible: !titleBar.window.isMaximizeButtonHidden
                    textRenderType: titleBar.renderType
                    accessiblePrefix: titleBar.accessiblePrefix + "_maximize_button"
                    onClicked: {
                        if (titleBar.window.visibility === Window.Maximized)
                            titleBar.window.showNormal()
                        else
                            titleBar.window.showMaximizedWindow()
                    }
                    Component.onCompleted: titleBar.window.setTitleButton(maximizeButton, LumoraWindows.Window.MaximizeButton)
                    Component.onDestruction: titleBar.window.setTitleButton(null, LumoraWindows.Window.MaximizeButton)
                }

                Lumora.TitleBarButton {
                    id: closeButton

                    label: "\uE8BB"
                    visible: !titleBar.window.isCloseButtonHidden
                    secondaryColor: Qt.rgba(1.0, 0.0, 0.0, 0.8)
                    textRenderType: titleBar.renderType
                    accessiblePrefix: titleBar.accessiblePrefix + "_close_button"
                    onClicked: titleBar.window.close()
                    Component.onCompleted: titleBar.window.setTitleButton(closeButton, LumoraWindows.Window.CloseButton)
                    Component.onDestruction: titleBar.window.setTitleButton(null, LumoraWindows.Window.CloseButton)
                }
            }
        }
    }
}
