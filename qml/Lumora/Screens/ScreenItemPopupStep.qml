import QtQuick
import QtQuick.Layouts
import Lumora.Modals as LumoraModals

// One page of a popup. A next page slides in from the right into the child slot; going back
// slides it out again and destroys it at the end of the slide.
Item {
    id: step

    property var accessiblePrefix: child ? child.accessiblePrefix : ""
    readonly property alias blockingLoading: loading
    readonly property var child: childLoader.item
    property real contentHeight: {
        const first = mainView.children.length > 0 ? mainView.children[0] : null
        const value = first ? first.contentHeight : 0
        return value ? value : maxStepHeight
    }
    default property alias data: mainView.data
    readonly property bool hasChild: child !== null && child.x === 0
    readonly property string headerTitle: child && child.headerTitle !== undefined ? child.headerTitle : title
    readonly property int stepCounter: hasChild && child.stepCounter !== undefined ? child.stepCounter + 1 : 0
    property string title: ""

    function goBack(steps = 1) {
        if (hasChild && !mainAnimation.running && !childAnimation.running) {
            child.goBack(steps)
            return
        }
        if (parent && parent.goBackFromChild)
            parent.goBackFromChild(steps)
    }

    function setChild(childSource, props) {
        if (mainAnimation.running || childAnimation.running)
            return false
        return setChildWithForce(childSource, props)
    }

    function setChildWithForce(childSource, props) {
        mainAnimation.stop()
        childAnimation.stop()
        const source = childSource ? childSource.toString() : ""
        if (source !== "" && child)
            return child.setChild(childSource, props)
        if (source !== "") {
            if (props)
                childLoader.setSource(childSource, props)
            else
                childLoader.source = childSource
        }
        const forwards = source !== ""
        const duration = childAnimation.additionalStepsForGoBack > 0 ? 0 : 200
        mainAnimation.from = forwards ? 0 : -mainView.width
        mainAnimation.to = forwards ? -mainView.width : 0
        mainAnimation.duration = duration
        childAnimation.from = forwards ? childLoader.width : 0
        childAnimation.to = forwards ? 0 : childLoader.width
        childAnimation.duration = duration
        childAnimation.isForwards = forwards
        mainAnimation.start()
        if (childLoader.item)
            childAnimation.start()
        return true
    }

    function setChildWithContext(context) {
        return setChild(context.qml, { context: context })
    }

    clip: true
    width: parent ? parent.width : 0
    height: implicitHeight
    implicitHeight: childLoader.item ? childLoader.height
                                     : Math.min(maxStepHeight, Math.max(minStepHeight, contentHeight))
    Layout.fillWidth: true
    Layout.fillHeight: true

    Item {
        id: mainView

        width: step.width
        height: step.height
    }

    // Beside the own view rather than in it, so the first child there stays the step's content.
    LumoraModals.BlockingLoading {
        id: loading

        anchors.fill: mainView
        accessiblePrefix: step.accessiblePrefix
    }

    Loader {
        id: childLoader

        // Asked by the child to go back by steps.
        function goBackFromChild(steps) {
            childAnimation.additionalStepsForGoBack = steps - 1
            step.setChildWithForce("", undefined)
        }

        width: step.width
        height: item ? item.height : 0
        onLoaded: {
            if (!(item instanceof ScreenItemPopupStep)) {
                console.error("qrc :: ERROR :: Child of ScreenItemPopupStep must have a ScreenItemPopupStep type.")
                return
            }
            item.x = childLoader.width
            item.forceActiveFocus()
        }
    }

    NumberAnimation {
        id: mainAnimation

        target: mainView
        property: "x"
        easing.type: Easing.Linear
    }

    NumberAnimation {
        id: childAnimation

        property int additionalStepsForGoBack: 0
        property bool isForwards: true

        target: childLoader.item
        property: "x"
        easing.type: Easing.Linear
        onFinished: {
            if (isForwards)
                return
            childLoader.source = ""
            childLoader.sourceComponent = undefined
            if (additionalStepsForGoBack > 0) {
                const remaining = additionalStepsForGoBack
                additionalStepsForGoBack = 0
                if (step.parent && step.parent.goBackFromChild)
                    step.parent.goBackFromChild(remaining)
            }
        }
    }
}
