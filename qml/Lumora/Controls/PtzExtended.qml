import QtQuick
import QtQuick.Layouts
import Lumora as Lumora
import Lumora.Controls as LumoraControls
import "ptz_movement.js" as Movement

// The camera's pan-tilt-zoom pad. A press starts a continuous movement through the PTZ store and
// the release stops it; a right press on the home button offers to save the current position.
Item {
    id: pad

    property var store
    required property var parentWindow
    property bool canPantilt: store ? store.canPantilt : false
    property bool canZoom: store ? store.canZoom : false
    property bool canFocus: store ? store.canFocus : false
    property bool haveHome: store ? store.haveHomePosition : false
    property bool canIris: false
    property bool canAutoFocus: false
    property var accessiblePrefix: "ptz_extended"
    readonly property real buttonSpacing: 8

    // A started movement is stopped exactly once, also when the pad hides or goes away mid-press.
    function startMovement(start) {
        Movement.start(movement, store, start)
    }
    function stopMovement() {
        Movement.stop(movement)
    }

    height: gridsRow.height
    visible: !(store && store.arePresetsLoading)
    onVisibleChanged: {
        if (!visible)
            stopMovement()
    }
    Component.onDestruction: stopMovement()

    Accessible.name: accessiblePrefix + "_area"
    Accessible.ignored: !visible
    Accessible.role: Accessible.Grouping

    QtObject {
        id: movement

        // The store the running movement was started on; typed, so that a deleted store reads as null.
        property QtObject store: null
    }

    RowLayout {
        id: gridsRow

        anchors.centerIn: parent
        spacing: 24

        Grid {
            id: grid

            property var sheetAction: null

            columns: 3
            spacing: pad.buttonSpacing
            visible: pad.canPantilt

            // The sheet comes from the modals module at run time, made once with the grid.
            Component.onCompleted: {
                const component = Qt.createComponent("qrc:/qt/qml/Lumora/Modals/SheetAction.qml")
                if (component.status !== Component.Ready) {
                    console.warn("The home-position sheet is not available:", component.errorString())
                    return
                }
                const sheet = component.createObject(grid, {
                    width: 200,
                    accessiblePrefix: pad.accessiblePrefix + "_sheet_action",
                    options: [{ text: qsTrId("save_preset_position") }]
                })
                if (!sheet) {
                    console.warn("The home-position sheet could not be made")
                    return
                }
                sheet.optionSelected.connect(() => {
                    if (pad.store)
                        pad.store.saveHome()
                })
                sheet.closed.connect(() => pad.parentWindow.restoreFocusItem())
                sheetAction = sheet
            }
            Component.onDestruction: {
                if (sheetAction)
                    sheetAction.destroy()
            }

            Repeater {
                model: 9

                Item {
                    id: cell

                    required property int index

                    width: cellButton.width
                    height: cellButton.height

                    LumoraControls.ButtonContainedRectMedium {
                        id: cellButton

                        readonly property int row: (cell.index % 3) - 1
                        readonly property int col: 1 - Math.floor(cell.index / 3)
                        readonly property bool homeButton: row === 0 && col === 0

                        icon: [ui.icons.ChevronUpLeft.M, ui.icons.ChevronUp.M, ui.icons.ChevronUpRight.M,
                               ui.icons.ChevronLeft.M, ui.icons.Object.M, ui.icons.ChevronRight.M,
                               ui.icons.ChevronDownLeft.M, ui.icons.ChevronDown.M,
                               ui.icons.ChevronDownRight.M][cell.index]
                        acceptedMouseButtons: Qt.LeftButton | Qt.RightButton
                        accessiblePrefix: pad.accessiblePrefix + "_button_" + cell.index
                        visible: !homeButton || (pad.store ? pad.store.haveHomePosition : false)

                        onPressed: event => {
                            if (!pad.store)
                                return
                            if (!homeButton) {
                                pad.startMovement(store => store.pantilt(row, col))
                            } else if (event.button === Qt.LeftButton) {
                                pad.store.goHome()
                            } else if (grid.sheetAction) {
                                const p = cellButton.mapToItem(grid, 0, 0)
                                grid.sheetAction.x = p.x + cellButton.width + grid.spacing
                                grid.sheetAction.y = p.y - 1
                                grid.sheetAction.open()
                            }
                        }
                        onReleased: {
                            if (!homeButton)
                                pad.stopMovement()
                        }
                    }
                }
            }
        }

        GridLayout {
            id: zoomAndFocus

            columns: pad.canPantilt ? 2 : -1
            columnSpacing: pad.buttonSpacing
            rowSpacing: pad.buttonSpacing
            visible: pad.canZoom || pad.canIris || pad.canFocus || pad.canAutoFocus

            LumoraControls.ButtonContainedRectMedium {
                icon: ui.icons.ZoomOut.M
                accessiblePrefix: pad.accessiblePrefix + "_zoom_out_button"
                visible: pad.canZoom
                onPressed: pad.startMovement(store => store.zoom(-1))
                onReleased: pad.stopMovement()
            }

            LumoraControls.ButtonContainedRectMedium {
                icon: ui.icons.Zoom.M
                accessiblePrefix: pad.accessiblePrefix + "_zoom_in_button"
                visible: pad.canZoom
                onPressed: pad.startMovement(store => store.zoom(1))
                onReleased: pad.stopMovement()
            }

            // The store offers no iris operation: these buttons carry no action.
            LumoraControls.ButtonContainedRectMedium {
                icon: ui.icons.IRISout.M
                accessiblePrefix: pad.accessiblePrefix + "_iris_out_button"
                visible: pad.canIris
            }

            LumoraControls.ButtonContainedRectMedium {
                icon: ui.icons.IRIS.M
                accessiblePrefix: pad.accessiblePrefix + "_iris_in_button"
                visible: pad.canIris
            }

            LumoraControls.ButtonContainedRectMedium {
                icon: ui.icons.Focus.M
                accessiblePrefix: pad.accessiblePrefix + "_focus_out_button"
                visible: pad.canFocus
                onPressed: pad.startMovement(store => store.focus(-1))
                onReleased: pad.stopMovement()
            }

            LumoraControls.ButtonContainedRectMedium {
                icon: ui.icons.FocusFilled.M
                accessiblePrefix: pad.accessiblePrefix + "_focus_in_button"
                visible: pad.canFocus
                onPressed: pad.startMovement(store => store.focus(1))
                onReleased: pad.stopMovement()
            }

            LumoraControls.ButtonContainedRectMedium {
                Layout.columnSpan: 2
                Layout.alignment: Qt.AlignHCenter
                icon: ui.icons.Autofocus.M
                accessiblePrefix: pad.accessiblePrefix + "_autofocus_button"
                visible: pad.canAutoFocus
                onPressed: pad.store && pad.store.triggerAutoFocus()
            }
        }
    }
}
