import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Effects

// The frame of modal popups: dimmed, centred, rounded, a header, a content area and a footer,
// sized to its content up to the window's maxPopupHeight, and destroyed once closed.
Controls.Popup {
    id: popup

    property var accessiblePrefix: ""
    property var backspacePressedCallback
    default property alias content: contentView.data
    property var context
    readonly property int defaultPolicy: Controls.Popup.CloseOnEscape
    property bool destructOnClose: true
    property var enterOrReturnedPressedCallback
    property Component footer: null
    readonly property alias footerItem: footerLoader.item
    property bool hasCrossButton: true
    property Component header: null
    readonly property alias headerItem: headerLoader.item
    readonly property real maxStepHeight: maxPopupHeight - headerHeight - footerHeight
    property real minStepHeight: 700
    property var title: ""

    readonly property real headerHeight: headerLoader.item ? headerLoader.item.height : 0
    readonly property real footerHeight: footerLoader.item ? footerLoader.item.height : 0
    readonly property real naturalContentHeight: {
        const first = contentView.children.length > 0 ? contentView.children[0] : null
        const value = first ? first.contentHeight : 0
        return value ? value : 0
    }
    property bool isAutoHeight: true
    readonly property real frameHeight: headerHeight + contentView.height + footerHeight

    anchors.centerIn: Controls.Overlay.overlay
    closePolicy: defaultPolicy
    focus: true
    modal: true
    padding: 0
    width: 500

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 200 }
    }

    Controls.Overlay.modal: Rectangle {
        color: ui.ds4.bg.overlay

        Behavior on opacity {
            NumberAnimation { duration: 200 }
        }

        // The window can still be moved by its top edge while a popup is open.
        Item {
            width: parent.width
            height: 32

            DragHandler {
                target: null
                onActiveChanged: {
                    if (active && typeof window !== "undefined" && window && window.startSystemMove)
                        window.startSystemMove()
                }
            }
        }
    }

    Component.onCompleted: {
        // Whatever item made it, the popup belongs to its window's content item.
        const windowContent = parent ? parent.Window.contentItem : null
        if (windowContent)
            parent = windowContent
        isAutoHeight = height === 0
        if (isAutoHeight)
            height = Qt.binding(() => popup.frameHeight)
    }
    Component.onDestruction: {
        if (context)
            context.onDestruction()
    }
    onClosed: {
        if (destructOnClose)
            popup.destroy()
    }

    background: Rectangle {
        color: ui.ds4.bg.overlay
        radius: ui.rounding
    }

    contentItem: Rectangle {
        id: popupContainer

        color: ui.ds4.bg.low
        clip: true
        layer.enabled: true
        layer.effect: MultiEffect {
            maskEnabled: true
            maskSource: frameMask
        }

        Keys.onReturnPressed: event => {
            event.accepted = false
            if (popup.enterOrReturnedPressedCallback)
                popup.enterOrReturnedPressedCallback()
        }
        Keys.onEnterPressed: event => {
            event.accepted = false
            if (popup.enterOrReturnedPressedCallback)
                popup.enterOrReturnedPressedCallback()
        }
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Backspace && popup.backspacePressedCallback)
                popup.backspacePressedCallback()
            event.accepted = false
        }

        Loader {
            id: headerLoader

            z: 2
            anchors.top: parent.top
            width: parent.width
            sourceComponent: popup.header
        }

        Item {
            id: contentView

            readonly property real autoHeight: {
                const around = popup.headerHeight + popup.footerHeight
                let natural = Math.ceil(popup.naturalContentHeight)
                if (natural === 0)
                    natural = maxPopupHeight
                return Math.min(natural + (natural + around) % 2, maxPopupHeight - around)
            }

            y: popup.headerHeight
            width: parent.width
            height: popup.isAutoHeight ? autoHeight : popup.height - popup.footerHeight - popup.headerHeight
        }

        Loader {
            id: footerLoader

            z: 2
            anchors.bottom: parent.bottom
            width: parent.width
            sourceComponent: popup.footer
        }

        Rectangle {
            id: frameMask

            width: popupContainer.width
            height: popupContainer.height
            radius: ui.rounding
            visible: false
            layer.enabled: true
        }
    }
}
