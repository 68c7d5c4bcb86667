import QtQuick

// Items that round their own corners set isRoundedThroughDelegate, so the section adds no mask.
Section {
    property bool isRoundedThroughDelegate: false

    sectionType: isRoundedThroughDelegate ? ui.ds4.section.regular : ui.ds4.section.rounded
}
