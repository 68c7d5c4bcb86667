import QtQuick
import QtQuick.Layouts
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Bars as LumoraBars
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import Lumora.Screens as LumoraScreens
import "ptz_bar_rules.js" as Rules
import "qrc:/qt/qml/Lumora/Controls/ptz_movement.js" as Movement

// The side panel that steers a PTZ camera and manages its presets: a navigation bar, a preset
// search, the preset list or a message in its place, and the pad in the footer. While it has the
// focus the arrow, plus and minus keys steer the camera; H sends it home. Everything it shows and
// does goes through its PTZ store.
LumoraScreens.ScreenItemSidebar {
    id: ptzBar

    required property var store
    required property var parentWindow
    // The store goes null when the cell's camera loses PTZ while the bar is still loaded.
    readonly property bool areControlsDisabled: !!store && store.isOperationInProgress
    readonly property var regex: Rules.presetNameRegex
    property bool showTips: false
    property bool deactivateZoom: false
    // Typed, so that an item deleted meanwhile reads as null.
    property Item focusBefore: null
    readonly property string barState: Rules.barState(store)

    // A dialog or sheet made on demand; on its close the window's focus item gets the focus back.
    function openPopup(url, parentItem, properties) {
        const component = Qt.createComponent(url)
        if (component.status !== Component.Ready) {
            console.warn("The popup is not available:", component.errorString())
            return null
        }
        const popup = component.createObject(parentItem, properties)
        if (!popup) {
            console.warn("Error during open popup")
            return null
        }
        popup.closed.connect(() => ptzBar.parentWindow.restoreFocusItem())
        return popup
    }

    function openCreatePresetPopup() {
        const dialog = openPopup("qrc:/qt/qml/videowall/popups/VideoWallDialog.qml", ptzBar, {
            objectName: "createPresetPopup",
            firstButtonText: qsTrId("save"),
            accessiblePrefix: accessiblePrefix + "_create_preset_popup",
            height: 250,
            isInput: true,
            label: qsTrId("name_object"),
            placeholderText: qsTrId("input_tip_ascii_symbols"),
            title: qsTrId("create_button"),
            initialInputText: Rules.suggestedName(store.createPresetName()),
            requireInitialTextChange: false,
            regex: regex
        })
        if (!dialog)
            return
        dialog.inputValueHandler = text => {
            dialog.close()
            ptzBar.store.addPreset(text)
        }
        dialog.open()
    }

    function openDeletePresetPopup(presetId, presetName) {
        const dialog = openPopup("qrc:/qt/qml/Lumora/Modals/Dialog.qml", ptzBar, {
            objectName: "deletePresetPopup",
            title: qsTrId("delete_ptz_preset"),
            subtitle: qsTrId("delete_ptz_preset_descr"),
            accessiblePrefix: accessiblePrefix + "_delete_preset_popup"
        })
        if (!dialog)
            return
        dialog.primaryButtonData = {
            text: qsTrId("delete"),
            status: ui.ds4.status.ATTENTION,
            action: () => {
                dialog.close()
                ptzBar.store.removePreset(presetId, presetName)
            }
        }
        dialog.secondaryButtonData = { text: qsTrId("cancel"), status: ui.ds4.status.DEFAULT, action: () => dialog.close() }
        dialog.open()
    }

    // The keys steer only while the bar has the focus: it takes it when it appears and gives it back
    // to the item that had it when it goes.
    function takeFocus() {
        if (!focusBefore && Window.activeFocusItem !== ptzBar)
            focusBefore = Window.activeFocusItem
        parentWindow.focusItem = ptzBar
        parentWindow.restoreFocusItem()
    }

    // A hidden bar must not stay the window's focus item: the window would give it the keys again.
    function giveFocusBack() {
        stopKeyMovement()
        const previous = focusBefore
        focusBefore = null
        if (previous && ptzBar.activeFocus)
            previous.forceActiveFocus()
        if (parentWindow && parentWindow.focusItem === ptzBar)
            parentWindow.focusItem = null
    }

    // Typing a preset name or a search must not steer the camera.
    function isTextInputFocused() {
        const item = Window.activeFocusItem
        return !!item && (item instanceof TextInput || item instanceof TextEdit)
    }

    // A hidden bar may keep the active focus when nothing had it before: it steers nothing then.
    function keyAction(event, pressed) {
        if (!visible)
            return null
        return Rules.keyAction(pressed, event.key, (event.modifiers & Qt.ShiftModifier) !== 0, store, deactivateZoom)
    }

    // A movement a key started ends with the release of any steering key, whatever Shift, the
    // camera's abilities or a running operation say by then, and on the store that started it.
    function stopKeyMovement() {
        Movement.stop(keyMovement)
        deactivateZoom = false
    }

    function handleKey(event, pressed) {
        if (event.isAutoRepeat)
            return
        if (!pressed && keyMovement.store && Rules.isSteeringKey(event.key)) {
            event.accepted = true
            stopKeyMovement()
            return
        }
        if (areControlsDisabled || !store)
            return
        const action = keyAction(event, pressed)
        if (!action)
            return
        event.accepted = true
        if (action.keyboardZoom === true)
            deactivateZoom = true
        if (pressed)
            Movement.start(keyMovement, store, target => target[action.call](...action.args))
        else
            store[action.call](...action.args)
        if (action.keyboardZoom === false)
            deactivateZoom = false
    }

    accessiblePrefix: "ptz_bar"
    round: false
    blockingLoading.isLoading: areControlsDisabled
    state: barState
    states: [
        State { name: "loadingPresets" },
        State { name: "noPresets" },
        State { name: "noPresetsFound" },
        State { name: "createFirstPreset" },
        State { name: "presetsAvailable" }
    ]

    // The window's own shortcuts (the archive's Left and Right) must not take the keys the bar steers with.
    Keys.onShortcutOverride: event => {
        if (!event.isAutoRepeat && keyAction(event, true) !== null)
            event.accepted = true
    }
    Keys.onPressed: event => handleKey(event, true)
    Keys.onReleased: event => handleKey(event, false)
    // Once the focus has gone, the key's release goes elsewhere: the movement ends now.
    onActiveFocusChanged: {
        if (!activeFocus)
            stopKeyMovement()
    }

    onShowTipsChanged: {
        if (!showTips) {
            onboardingLoader.source = ""
            return
        }
        onboardingLoader.setSource("qrc:/qt/qml/videowall/popups/ptz/PtzOnboardingPopup.qml", {
            accessiblePrefix: accessiblePrefix + "_onboarding_popup",
            destructOnClose: false,
            visible: true,
            showPanTiltTip: store.canPantilt,
            showIrisTip: store.canIris,
            showZoomTip: store.canZoom,
            showFocusTip: store.canFocus,
            showPresetsTip: store.havePresets,
            showAutoFocusTip: store.canAutoFocus
        })
    }

    Component.onCompleted: {
        if (store.hideOnboarding())
            takeFocus()
        else
            showTips = true
    }
    Component.onDestruction: giveFocusBack()
    onVisibleChanged: {
        if (!visible)
            giveFocusBack()
        else if (!showTips)
            takeFocus()
    }

    Connections {
        target: ptzBar.parentWindow.keyEvents ?? null
        ignoreUnknownSignals: true

        function onHKeyReleased() {
            if (ptzBar.visible && ptzBar.store && ptzBar.store.haveHomePosition && !ptzBar.areControlsDisabled
                    && !ptzBar.isTextInputFocused())
                ptzBar.store.goHome()
        }
    }

    header: Component {
        LumoraScreens.HeaderScreenItem {
            height: navBar.height + search.height

            LumoraBars.NavBarDesktop {
                id: navBar
                objectName: "navBar"

                width: parent ? parent.width : 0
                height: 56
                accessiblePrefix: ptzBar.accessiblePrefix + "_nav_bar"
                title: qsTrId("badge_ptz")
                rightFirstIcon: Lumora.Style.icons.Question.M
                rightSecondIcon: Lumora.Style.icons.Plus.M
                isRightSecondIconHidden: ptzBar.state === "loadingPresets" || ptzBar.state === "noPresets"

                onRightFirstIconClicked: ptzBar.showTips = true
                onRightSecondIconClicked: ptzBar.openCreatePresetPopup()
            }

            LumoraControls.InputSearch {
                id: search
                objectName: "presetSearch"

                width: parent ? parent.width : 0
                visible: ptzBar.state === "presetsAvailable" || ptzBar.state === "noPresetsFound"
                height: visible ? atomInput.height + 32 : 0
                accessiblePrefix: ptzBar.accessiblePrefix + "_input_search"
                delayInterval: 0
                outsideClickListener: ptzBar.parentWindow
                atomInput.placeholderTextValue: qsTrId("only_name_search")

                onInputFinished: ptzBar.store.filter = atomInput.text
            }
        }
    }

    footer: Component {
        LumoraScreens.FooterScreenItem {
            accessiblePrefix: ptzBar.accessiblePrefix + "_footer"
            customMargins: ({ left: 16, right: 16, top: 16, bottom: 16 })

            LumoraControls.PtzExtended {
                objectName: "ptzExtended"

                width: parent.width
                store: ptzBar.store
                canAutoFocus: !!ptzBar.store && ptzBar.store.canAutoFocus
                canIris: !!ptzBar.store && ptzBar.store.canIris
                parentWindow: ptzBar.parentWindow
            }
        }
    }

    // The movement the steering keys started; typed, so that a deleted store reads as null.
    QtObject {
        id: keyMovement

        property QtObject store: null
    }

    LumoraContainers.ContainerContent {
        id: loadingContainer
        objectName: "loadingPresets"

        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: ptzBar.state === "loadingPresets"
        containerType: ui.ds4.container.imagePreview
        accessiblePrefix: ptzBar.accessiblePrefix + "_loading_presets"

        LumoraContainers.SectionSpace {
            LumoraAtoms.PlugSpinnerLarge {
                isEnabled: false
                accessiblePrefix: loadingContainer.accessiblePrefix + "_plug_image"
            }

            LumoraRows.HeadingCenterSmall {
                text: qsTrId("loading")
                accessiblePrefix: loadingContainer.accessiblePrefix + "_heading_center_small"
            }
        }
    }

    LumoraContainers.ContainerContent {
        id: noPresetsContainer
        objectName: "noPresets"

        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: ptzBar.state === "noPresets"
        accessiblePrefix: ptzBar.accessiblePrefix + "_no_presets"

        LumoraContainers.SectionRegular {
            LumoraAtoms.PlugImageCircle {
                image: Lumora.Style.illustrations.PTZ.XL
                accessiblePrefix: noPresetsContainer.accessiblePrefix + "_plug_image_circle"
            }
        }

        LumoraContainers.SectionSpace {
            LumoraRows.HeadingCenterSmall {
                text: qsTrId("no_preset_support_title")
                accessiblePrefix: noPresetsContainer.accessiblePrefix + "_heading_center_small"
            }

            LumoraRows.BodyCenter {
                text: qsTrId("no_preset_support_descr")
                status: ui.ds4.status.SECONDARY
                accessiblePrefix: noPresetsContainer.accessiblePrefix + "_body_center"
            }
        }
    }

    NotFoundPanel {
        objectName: "noPresetsFound"

        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: ptzBar.state === "noPresetsFound"
        accessiblePrefix: ptzBar.accessiblePrefix + "_not_found_panel"
        iconSource: Lumora.Style.illustrations.NotFound.XL
        title: qsTrId("empty_search")
        description: qsTrId("no_devices_found_descr")
    }

    LumoraContainers.ContainerContent {
        id: createFirstPresetContainer
        objectName: "createFirstPreset"

        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: ptzBar.state === "createFirstPreset"
        accessiblePrefix: ptzBar.accessiblePrefix + "_create_first_preset"

        LumoraContainers.SectionRegular {
            LumoraAtoms.PlugImageCircle {
                image: Lumora.Style.illustrations.PTZ.XL
                accessiblePrefix: createFirstPresetContainer.accessiblePrefix + "_plug_image_circle"
            }
        }

        LumoraContainers.SectionSpace {
            LumoraRows.HeadingCenterSmall {
                text: qsTrId("create_preset")
                accessiblePrefix: createFirstPresetContainer.accessiblePrefix + "_heading_center_small"
            }

            LumoraRows.BodyCenter {
                text: qsTrId("create_preset_descr")
                status: ui.ds4.status.SECONDARY
                accessiblePrefix: createFirstPresetContainer.accessiblePrefix + "_body_center"
            }
        }

        LumoraContainers.SectionRegular {
            LumoraControls.ButtonOutlined {
                objectName: "createButton"

                width: parent.width
                maxWidth: parent.width
                icon: Lumora.Style.icons.Plus.S
                text: qsTrId("create_button")
                accessiblePrefix: createFirstPresetContainer.accessiblePrefix + "_create_button"

                onClicked: ptzBar.openCreatePresetPopup()
            }
        }
    }

    LumoraContainers.Container {
        id: presetsContainer
        objectName: "presetsAvailable"

        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: ptzBar.state === "presetsAvailable"
        containerType: ui.ds4.container.cards
        accessiblePrefix: ptzBar.accessiblePrefix + "_presets_container"
        list.model: ptzBar.store ? ptzBar.store.presets : null

        list.delegate: LumoraRows.ButtonRowButtonIcon {
            id: presetRow

            required property string presetId
            required property string presetName

            function openPresetMenu() {
                const sheet = ptzBar.openPopup("qrc:/qt/qml/Lumora/Modals/SheetAction.qml", presetRow, {
                    objectName: "presetMenu",
                    width: 200,
                    x: -(200 - presetRow.width),
                    y: presetRow.height + 1,
                    accessiblePrefix: presetRow.accessiblePrefix + "_action_menu",
                    options: [
                        { text: qsTrId("go_to_preset"), action: () => ptzBar.store.goToPreset(presetId, presetName) },
                        { text: qsTrId("save_preset_position"), action: () => ptzBar.store.savePreset(presetId, presetName) },
                        { text: qsTrId("delete"), status: ui.ds4.status.ATTENTION,
                          action: () => ptzBar.openDeletePresetPopup(presetId, presetName) }
                    ]
                })
                if (!sheet)
                    return
                sheet.optionSelected.connect(index => {
                    const option = sheet.options[index]
                    if (option && option.action)
                        option.action()
                })
                // Made for this one choice: it goes once it has closed.
                sheet.closed.connect(() => sheet.destroy())
                sheet.open()
            }

            objectName: "preset_" + presetId
            width: ListView.view ? ListView.view.width : 0
            accessiblePrefix: presetsContainer.accessiblePrefix + "_preset_item_" + presetId
            text: presetName
            icon: Lumora.Style.icons.MoreActions.S
            radius: Lumora.Style.rounding

            onClicked: ptzBar.store.goToPreset(presetId, presetName)
            onIconClicked: openPresetMenu()
        }
    }

    // The onboarding guide; a failed load counts as a closed guide, so the focus still comes back.
    Loader {
        id: onboardingLoader
        objectName: "onboardingLoader"

        // Out of the panel's row: the popup draws in the window's popup layer.
        visible: false

        function finish() {
            ptzBar.showTips = false
            ptzBar.parentWindow.restoreFocusItem()
        }

        onStatusChanged: {
            if (status === Loader.Error)
                Qt.callLater(finish)
        }

        Connections {
            target: onboardingLoader.item
            ignoreUnknownSignals: true

            function onClosed() {
                onboardingLoader.finish()
            }
        }
    }
}
