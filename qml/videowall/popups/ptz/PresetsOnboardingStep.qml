import QtQuick
import Lumora as Lumora

// The guide's page on presets: the pan-tilt page's layout with its own texts and picture.
PanTiltOnboardingStep {
    accessiblePrefix: "ptz_onboarding_presets"
    stepTitle: qsTrId("ptz_presets_title")
    illustration: Lumora.Style.illustrations.PTZPresetMoreAction.XL
    heading: qsTrId("ptz_presets_wizard")
    description: qsTrId("ptz_presets_wizard_descr")
}
