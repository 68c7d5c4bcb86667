import QtQuick

// The frame that hosts a chain of steps: the first one in its step loader, and the navigation.
ScreenItemPopup {
    id: popup

    readonly property var child: stepLoader.item
    property var currentChild: {
        let current = stepLoader.item
        while (current && current.child)
            current = current.child
        return current
    }
    readonly property var currentStepIndex: stepLoader.item && stepLoader.item.stepCounter !== undefined
                                            ? stepLoader.item.stepCounter : 0
    property alias firstStep: stepLoader.source
    property alias firstStepComponent: stepLoader.sourceComponent

    function goBack(steps = 1) {
        if (stepLoader.item && stepLoader.item.hasChild)
            stepLoader.item.goBack(steps)
    }

    function setChild(childSource, props) {
        if (!stepLoader.item || !stepLoader.item.setChild)
            return false
        return stepLoader.item.setChild(childSource, props)
    }

    title: stepLoader.item && stepLoader.item.headerTitle !== undefined ? stepLoader.item.headerTitle : ""

    Loader {
        id: stepLoader

        readonly property real contentHeight: item ? item.height : 0

        width: popup.width
        onLoaded: {
            if (!(item instanceof ScreenItemPopupStep))
                console.error("qrc :: ERROR :: First step of ScreenItemPopupSmall must have a ScreenItemPopupStep type.")
        }
    }
}
