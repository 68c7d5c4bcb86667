import QtQuick
import Lumora as Lumora
import Lumora.Atoms as LumoraAtoms
import Lumora.Bars as LumoraBars
import Lumora.Components.Rows as LumoraRows
import Lumora.Containers as LumoraContainers
import Lumora.Controls as LumoraControls
import Lumora.Screens as LumoraScreens

// A modal information popup: an info icon, text sections and an optional action button.
LumoraScreens.ScreenItemPopupSmall {
    id: modal

    property var buttonAction: function () { modal.close() }
    property string buttonText: ""
    // Whether a key is present, not whether it holds text: an empty title still counts as titled.
    property bool hasCenterAlignment: !(sections || []).some(section => section && section.title !== undefined)
    property var sections

    accessiblePrefix: "modal_info"
    minStepHeight: 0

    header: Component {
        LumoraScreens.HeaderScreenItem {
            LumoraBars.NavBarDesktop {
                rightFirstIcon: ui.icons.Cross.M
                accessiblePrefix: modal.accessiblePrefix + "_header"
                onRightFirstIconClicked: modal.close()
            }
        }
    }

    footer: modal.buttonText !== "" ? footerComponent : null

    Component {
        id: footerComponent

        LumoraContainers.FooterContainer {
            LumoraContainers.SectionSpace {
                LumoraControls.ButtonContained {
                    width: parent.width
                    text: modal.buttonText
                    accessiblePrefix: modal.accessiblePrefix + "_button"
                    onClicked: modal.buttonAction()
                }
            }
        }
    }

    firstStepComponent: LumoraScreens.ScreenItemPopupStep {
        LumoraContainers.ContainerContent {
            anchors.fill: parent

            LumoraContainers.SectionRegular {
                LumoraAtoms.PlugIconLarge {
                    source: ui.multicolorIcons.Info.L
                    status: ui.ds4.status.TRANSPARENT
                    accessiblePrefix: modal.accessiblePrefix
                }
            }

            Repeater {
                model: modal.sections

                LumoraContainers.SectionSpace {
                    id: section

                    required property var modelData
                    required property int index

                    readonly property string titleText: modelData && modelData.title ? modelData.title : ""
                    readonly property string description: modelData && modelData.description
                                                          ? modelData.description.replace(/\n/g, "<br />") : ""

                    LumoraRows.HeadingStartSmall {
                        text: section.titleText
                        visible: text !== ""
                        accessiblePrefix: modal.accessiblePrefix + "_" + section.index + "_section_title"
                    }

                    LumoraRows.BodyStart {
                        text: section.description
                        textFormat: Text.RichText
                        status: ui.ds4.status.SECONDARY
                        visible: !modal.hasCenterAlignment && text !== ""
                        accessiblePrefix: modal.accessiblePrefix + "_" + section.index + "_section_text"
                    }

                    LumoraRows.BodyCenter {
                        text: section.description
                        textFormat: Text.RichText
                        status: ui.ds4.status.SECONDARY
                        visible: modal.hasCenterAlignment && text !== ""
                        accessiblePrefix: modal.accessiblePrefix + "_" + section.index + "_section_text"
                    }
                }
            }
        }
    }
}
