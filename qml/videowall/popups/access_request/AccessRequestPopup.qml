import QtQuick
import QtQuick.Controls
import Lumora.Screens as LumoraScreens

// Asks the space's privacy manager for access. The store gathers the space's data, holds every
// choice and sends; the popup only picks the step to show and edits the store's choices.
LumoraScreens.ScreenItemPopupSmall {
    id: accessRequestPopup

    required property var store

    accessiblePrefix: "access_rights_popup"
    closePolicy: Popup.CloseOnEscape
    // The store sets the role flags before it clears isLoading, so loading gives way once.
    firstStepComponent: {
        if (store.isLoading)
            return loadingStep
        if (store.roleHasSpacePermanentAccess && store.isPrivacyManagerAbsent && store.roleHasAccessToLive)
            return noPrivacyManagerStep
        return formStep
    }

    Component {
        id: loadingStep

        AccessLoadingPopupStep {
            popup: accessRequestPopup
        }
    }

    Component {
        id: noPrivacyManagerStep

        NoPrivacyManagerPopupStep {
            popup: accessRequestPopup
        }
    }

    Component {
        id: formStep

        AccessPopupStep {
            popup: accessRequestPopup
            store: accessRequestPopup.store
        }
    }
}
