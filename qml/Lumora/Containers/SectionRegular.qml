import QtQuick

Section {
    sectionType: ui.ds4.section.regular
}
