.pragma library

// The size a video takes in a view of width x height: stretched over the whole view when the
// picture's shape is within `tolerance` percent of the view's (0 never stretches), otherwise the
// largest size of the picture's shape that fits, leaving bars on one axis.
function renderSize(width, height, aspectRatio, tolerance) {
    const aw = aspectRatio.width
    const ah = aspectRatio.height
    if (tolerance !== 0 && width !== 0 && height !== 0) {
        const difference = Math.abs((aw / ah) / (width / height) - 1) * 100
        if (difference < tolerance)
            return Qt.size(width, height)
    }
    const fittedWidth = height * aw / ah
    if (fittedWidth <= width)
        return Qt.size(fittedWidth, height)
    return Qt.size(width, width * ah / aw)
}
