import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Effects
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import Lumora.Screens as LumoraScreens

// The drop-down list of the user's layouts with a search field; a picked row selects that layout
// through the search store. The caller places it under its button.
LumoraScreens.ScreenItemPopupSmall {
    id: popup

    required property var store
    readonly property real maxPopupSize: 500
    readonly property bool isEmptySearch: store.tabs.count === 0 && store.filter !== ""

    accessiblePrefix: "search_layout_popup"
    anchors.centerIn: undefined
    closePolicy: Controls.Popup.CloseOnEscape | Controls.Popup.CloseOnPressOutside
    minStepHeight: 0
    width: 320

    Controls.Overlay.modal: Item {}

    background: Item {
        Rectangle {
            id: card

            anchors.fill: parent
            radius: ui.rounding
            color: ui.ds4.bg.base
            visible: false
        }

        MultiEffect {
            anchors.fill: card
            source: card
            shadowEnabled: true
            shadowBlur: 1.0
            shadowColor: "black"
            shadowVerticalOffset: 1
        }
    }

    Component.onCompleted: open()

    firstStepComponent: LumoraScreens.ScreenItemPopupStep {
        contentHeight: listPart.height + footerStrip.height

        LumoraContainers.Container {
            id: listPart

            width: parent.width
            height: Math.min(contentHeight, popup.maxPopupSize)
            containerType: ui.ds4.container.dropDown
            accessiblePrefix: popup.accessiblePrefix
            header: Component {
                LumoraContainers.HeaderContainer {
                    LumoraControls.InputSearch {
                        id: searchInput

                        objectName: "searchInput"
                        width: parent.width
                        height: 56
                        atomInput.placeholderTextValue: qsTrId("layout_name_search")
                        outsideClickListener: typeof window !== "undefined" ? window : null
                        accessiblePrefix: popup.accessiblePrefix
                        onInputFinished: popup.store.filter = atomInput.text
                        // Typing goes to the search as soon as the list shows.
                        Component.onCompleted: {
                            if (popup.opened)
                                atomInput.forceActiveFocus()
                        }

                        Connections {
                            target: popup

                            function onOpened() {
                                searchInput.atomInput.forceActiveFocus()
                            }
                        }
                    }
                }
            }
            list.model: popup.store.tabs
            list.delegate: LumoraRows.SettingsSingleSelectionSmall {
                required property var model
                readonly property string tabId: String(model.id)

                width: listPart.list.width
                text: String(model.name)
                accessiblePrefix: popup.accessiblePrefix + "_" + tabId
                onClicked: popup.store.tabIndexSelected(tabId)
            }
        }

        Rectangle {
            id: footerStrip

            objectName: "emptySearchStrip"
            anchors.top: listPart.bottom
            width: parent.width
            height: popup.isEmptySearch ? 40 : 24
            color: ui.ds4.bg.base

            LumoraRows.BodyCenter {
                anchors.centerIn: parent
                width: parent.width
                text: qsTrId("empty_search")
                visible: popup.isEmptySearch
                accessiblePrefix: popup.accessiblePrefix + "_empty_search"
            }
        }
    }
}
