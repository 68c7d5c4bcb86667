// The corner mask of the camera bar's cards: paints the card's colour over the four corners of an
// image's rectangle, so that the image shows with rounded corners. Every paint starts from a cleared
// canvas in the normal composite mode: a repaint at an unchanged size would otherwise keep the last
// paint's pixels and its "source-out" mode, and the corners would go wrong.
function paint(canvas, image, color, radius) {
    const ctx = canvas.getContext("2d")
    ctx.reset()
    ctx.clearRect(0, 0, canvas.width, canvas.height)
    ctx.globalCompositeOperation = "source-over"
    ctx.fillStyle = color
    ctx.fillRect(image.x, image.y, image.width, image.height)
    ctx.globalCompositeOperation = "source-out"
    ctx.beginPath()
    ctx.roundedRect(image.x, image.y, image.width, image.height, radius, radius)
    ctx.fill()
    ctx.globalCompositeOperation = "source-over"
}
