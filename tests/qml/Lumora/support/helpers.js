// The item below root (root included) whose accessible name is name, or null.
function byName(root, name) {
    if (root.Accessible && root.Accessible.name === name)
        return root
    for (let i = 0; i < root.children.length; ++i) {
        const found = byName(root.children[i], name)
        if (found)
            return found
    }
    return null
}

// A point of item in the coordinates of other.
function leftIn(item, other) {
    return item.mapToItem(other, 0, 0).x
}

function rightIn(item, other) {
    return item.mapToItem(other, item.width, 0).x
}

// The item of the popup that holds item: its ancestor right under the window's overlay. A popup
// takes clicks once its opening transition has brought this item's opacity to 1.
function popupItemOf(item, overlay) {
    let popupItem = item
    while (popupItem.parent && popupItem.parent !== overlay)
        popupItem = popupItem.parent
    return popupItem
}
