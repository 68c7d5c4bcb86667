.pragma library

// What a text does with an activated link, for the program's text and the desktop application's
// plug-in alike. Links beginning with "#" are the holder's own. Others go to the desktop only when
// they are web or mail addresses: a link in a text never opens a local file or starts a program.
function open(link) {
    if (link.startsWith("#"))
        return
    if (/^(https?:\/\/|mailto:)/i.test(link))
        Qt.openUrlExternally(link)
    else
        console.warn("A link that is not a web or mail address was not opened")
}
