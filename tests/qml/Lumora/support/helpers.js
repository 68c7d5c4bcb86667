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
