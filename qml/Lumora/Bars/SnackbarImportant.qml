import QtQuick

// The card in the opposite colour scheme; only an attention status colours its title.
Snackbar {
    color: ui.ds4.figure.contrast
    backgroundColor: ui.ds4.figure.base
    crossIconColor: ui.ds4.figure.inverted
    placeholderColor: ui.ds4.figure.secondary
    subtitleColor: ui.ds4.figure.inverted
    titleColor: status === ui.ds4.status.ATTENTION ? ui.ds4.figure.attention : ui.ds4.figure.contrast
}
