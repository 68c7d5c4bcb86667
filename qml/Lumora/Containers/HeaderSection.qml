import QtQuick

// The header of one group in a container's list mode; the container binds its section value.
Column {
    id: header

    default property alias data: inner.data
    property alias headerSpacing: inner.spacing
    property string section: ""
    property bool useInContainerContentWithRoundedSections: false

    width: parent ? parent.width : 0

    SectionRoundedDelegate {
        id: inner

        isFirst: header.useInContainerContentWithRoundedSections
        isLast: false
    }
}
