import QtQuick

// The design system's ruler tick stands here until its timeline module exists: only the two
// properties the view sets.
Item {
    property string text
    property string accessiblePrefix
    width: 1
    height: 8
}
