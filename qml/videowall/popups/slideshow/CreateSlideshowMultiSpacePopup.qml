import QtQuick
import Lumora as Lumora
import Lumora.Bars as LumoraBars
import Lumora.Components.Devices as LumoraDevices
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import Lumora.Screens as LumoraScreens
import "qrc:/qt/qml/videowall/views/dialogs.js" as Dialogs

// Creates a slideshow or edits the store's current one: its name, its ordered frames and, when
// editing, its deletion. The frames live in the store's editor; the popup keeps no copy of them.
LumoraScreens.ScreenItemPopupSmall {
    id: popup

    property bool editSlideshow: false
    readonly property var iconMap: ({
        "template_1": Lumora.Style.icons.VideoLayout1.M,
        "template_2": Lumora.Style.icons.VideoLayout5.M,
        "template_3": Lumora.Style.icons.VideoLayout6.M,
        "template_4": Lumora.Style.icons.VideoLayout3.M,
        "template_5": Lumora.Style.icons.VideoLayout4.M,
        "template_6": Lumora.Style.icons.VideoLayout2.M,
        "template_7": Lumora.Style.icons.VideoLayout7.M,
        "template_8": Lumora.Style.icons.VideoLayout8.M,
        "template_custom": Lumora.Style.icons.VideoLayout9.M,
        "channel": Lumora.Style.icons.Video.M,
        "removed": Lumora.Style.icons.VideoOff.M
    })
    property int slideshowCount: store && store.slideshows ? store.slideshows.count : 0
    property var slideshowId
    property var store: null
    // The store's editor, read again whenever the current slideshow changes: the store then hands
    // out a new one. Read on these signals rather than bound, as the store announces an editor it
    // makes from inside the read.
    property var configStore: null
    readonly property var frames: configStore ? configStore.slideshowData : null
    readonly property string initialName: editSlideshow ? (store ? store.name : "")
                                                         : qsTrId("slideshow_title") + " " + (slideshowCount + 1)
    property bool completed: false
    // The editor's answer whether the frames differ from the loaded ones. Its QML name is taken by
    // its method of the same name, so the value is asked for on the editor's change signal.
    property bool tabsHasChanges: false

    function iconByTemplate(template) {
        const icon = iconMap[template]
        return icon !== undefined ? icon : Lumora.Style.icons.VideoLayout9.M
    }

    function selectCurrent() {
        if (store && slideshowId !== undefined)
            store.selectSlideshow(slideshowId)
    }

    function readEditor() {
        configStore = store ? store.configStore : null
        readChanges()
    }

    function readChanges() {
        tabsHasChanges = configStore ? configStore.tabsHasChanges() : false
    }

    accessiblePrefix: "create_slideshow_popup"
    minStepHeight: maxStepHeight

    Component.onCompleted: {
        if (store && store.running)
            store.suspend()
        selectCurrent()
        readEditor()
        completed = true
        // The step is made once the slideshow to edit is current, so its name field starts from it.
        firstStepComponent = stepComponent
    }
    Component.onDestruction: {
        // The store may already be gone when the window goes first.
        if (!store || typeof store.resetSlideshow !== "function")
            return
        if (store.suspended)
            store.start()
        store.resetSlideshow()
    }
    onSlideshowIdChanged: {
        if (completed)
            selectCurrent()
    }

    Connections {
        target: popup.store

        function onIsSlideshowModeChanged() {
            popup.close()
        }

        function onCurrentSlideshowChanged() {
            if (popup.completed)
                popup.readEditor()
        }

        function onConfigStoreChanged() {
            if (popup.completed)
                popup.readEditor()
        }
    }

    Connections {
        target: popup.configStore

        function onTabsHasChangesChanged() {
            popup.readChanges()
        }
    }

    Component {
        id: stepComponent

        LumoraScreens.ScreenItemPopupStep {
            id: step

            readonly property bool isNameOk: nameInput.atomInput.text.trim() !== ""
            readonly property bool hasFrames: popup.frames !== null && popup.frames !== undefined
                                              && popup.frames.count > 0
            readonly property bool isButtonEnabled: {
                if (!isNameOk || !popup.configStore || !hasFrames)
                    return false
                if (!popup.editSlideshow)
                    return true
                return nameInput.atomInput.text !== popup.store.name || popup.tabsHasChanges
            }

            // Saving nothing (no frames) gives no id: then nothing opens and the popup stays.
            function save() {
                const id = popup.configStore.saveSlideshow({ name: nameInput.atomInput.text })
                if (!id)
                    return
                popup.store.openSlideshow(id)
                popup.close()
            }

            function addCameras() {
                popup.configStore.applyTabs()
                popup.setChild("qrc:/qt/qml/videowall/popups/slideshow/AddCameraStepMultiSpacePopup.qml",
                               { context: popup })
            }

            function confirmDelete() {
                const dialog = Dialogs.createDialog(content, {
                    title: qsTrId("delete_loop_template_title"),
                    subtitle: qsTrId("delete_loop_template_descr")
                })
                if (!dialog)
                    return
                dialog.primaryButtonData = {
                    text: qsTrId("delete"),
                    status: ui.ds4.status.ATTENTION,
                    action: () => {
                        popup.store.deleteSlideshow(popup.store.id)
                        dialog.close()
                        popup.close()
                    }
                }
                dialog.secondaryButtonData = { text: qsTrId("cancel"), action: () => dialog.close() }
                dialog.open()
            }

            LumoraContainers.ContainerContent {
                id: content

                width: step.width
                height: step.height
                accessiblePrefix: popup.accessiblePrefix

                header: Component {
                    LumoraContainers.HeaderContainer {
                        LumoraBars.NavBarDesktop {
                            title: popup.editSlideshow ? qsTrId("edit") : qsTrId("create_loop_template")
                            rightFirstIcon: Lumora.Style.icons.Cross.M
                            accessiblePrefix: popup.accessiblePrefix + "_header"
                            onRightFirstIconClicked: popup.close()
                        }
                    }
                }

                footer: Component {
                    LumoraContainers.FooterContainer {
                        LumoraControls.ButtonContained {
                            objectName: "saveButton"
                            // 16 from the popup's sides, inside a footer column set 24 in.
                            x: -8
                            width: parent.width + 16
                            text: popup.editSlideshow ? qsTrId("save") : qsTrId("create_button")
                            isEnabled: step.isButtonEnabled
                            accessiblePrefix: popup.accessiblePrefix
                            onClicked: step.save()
                        }
                    }
                }

                LumoraContainers.SectionRounded {
                    width: parent.width

                    LumoraControls.InputSingleLine {
                        id: nameInput

                        objectName: "nameInput"
                        radius: ui.rounding
                        labelText: qsTrId("name_object")
                        atomInput.isRequired: true
                        atomInput.placeholderTextValue: qsTrId("slideshow_template_name_hint")
                        accessiblePrefix: popup.accessiblePrefix + "_slideshow_name"
                        // Taken once: later changes of the store's name or count leave it alone. The
                        // limit is for names the user types; a longer stored name shows whole.
                        Component.onCompleted: {
                            atomInput.maximumLength = Math.max(48, popup.initialName.length)
                            atomInput.text = popup.initialName
                        }
                    }
                }

                LumoraContainers.SectionRounded {
                    id: framesSection

                    width: parent.width
                    isRoundedThroughDelegate: true
                    header: Component {
                        LumoraRows.TitleLeftAlign {
                            title: qsTrId("frames_for_loop")
                            accessiblePrefix: popup.accessiblePrefix + "_frames"
                        }
                    }

                    LumoraContainers.SectionRounded {
                        width: parent.width

                        LumoraControls.ButtonRowLeftAlign {
                            objectName: "addCamerasButton"
                            width: parent.width
                            text: qsTrId("add_cameras")
                            roundTopCorners: true
                            roundBottomCorners: !sortList.visible
                            accessiblePrefix: popup.accessiblePrefix + "_add_cameras"
                            onClicked: step.addCameras()
                        }

                        LumoraDevices.SettingsSortSmall {
                            id: sortList

                            objectName: "frameList"
                            width: parent.width
                            visible: popup.frames !== null && popup.frames !== undefined && popup.frames.count > 0
                            model: popup.frames
                            flickable: content.flickable
                            positionY: framesSection.y + (framesSection.headerItem ? framesSection.headerItem.height : 0)
                                       + content.topMargin + y
                            delegateComponent: frameRow
                            accessiblePrefix: popup.accessiblePrefix + "_settings_sort"
                            // The order counts as a change: the editor recounts on this signal.
                            onMoveTo: (from, to) => popup.configStore.slideshowDataChanged()
                        }
                    }
                }

                LumoraContainers.SectionRounded {
                    width: parent.width
                    visible: popup.editSlideshow

                    LumoraControls.ButtonRow {
                        objectName: "deleteButton"
                        width: parent.width
                        status: ui.ds4.status.ATTENTION
                        text: qsTrId("delete_loop_template")
                        accessiblePrefix: popup.accessiblePrefix + "_delete_template"
                        onClicked: step.confirmDelete()
                    }
                }
            }

            Component {
                id: frameRow

                LumoraDevices.DeviceSortSmall {
                    id: frameItem

                    property var model
                    property bool isLast: false

                    // A role of the row; the row may already be gone while the list takes it down.
                    function role(name, fallback) {
                        const value = frameItem.model ? frameItem.model[name] : undefined
                        return value === undefined || value === null ? fallback : value
                    }

                    width: sortList.width
                    title: role("title", "")
                    icon: popup.iconByTemplate(role("template", ""))
                    subtitle: role("type", "") === "channel" ? role("spaceName", "")
                                                             : qsTrId("amount_channels", role("channelsCount", 0))
                    bottomLeftRadius: isLast ? ui.rounding : 0
                    bottomRightRadius: isLast ? ui.rounding : 0
                    accessiblePrefix: popup.accessiblePrefix + "_device_sort_small_" + title
                    onRemove: popup.configStore.removeTab(role("id", ""))
                }
            }
        }
    }
}
