"""Multicolour icons, illustrations, device pictures and the application icon."""

import os

from icons import circle, line, path, poly, rect

# --- Multicolour icons: a disc over the whole canvas with a black mark. ---


def _disc(canvas, colour, mark):
    r = canvas / 2
    return (canvas, f'<circle cx="{r:g}" cy="{r:g}" r="{r:g}" fill="{colour}"/>'
                    f'<g transform="scale({canvas / 24:g})" fill="none" stroke="#000000" '
                    f'stroke-width="2" stroke-linecap="round" stroke-linejoin="round">{mark}</g>')


_CHECK = '<polyline points="7,12.5 10.5,16 17,8.5"/>'
_CROSS = '<path d="M8.5 8.5 L15.5 15.5 M15.5 8.5 L8.5 15.5"/>'
_EXCLAMATION = '<path d="M12 6.5 V13.5"/><circle cx="12" cy="17" r="1.2" fill="#000000" stroke="none"/>'
_LETTER_I = '<circle cx="12" cy="7" r="1.2" fill="#000000" stroke="none"/><path d="M12 10.5 V17.5"/>'

MULTICOLOR_ICONS = {
    "Info-Multicolor-L.svg": _disc(40, "#DBDBDB", _LETTER_I),
    "Check-Multicolor-S.svg": _disc(16, "#5AE4AF", _CHECK),
    "Check-Multicolor-M.svg": _disc(24, "#5AE4AF", _CHECK),
    "Ok-Multicolor-L.svg": _disc(40, "#ADF75E", _CHECK),
    "Error-Multicolor-L.svg": _disc(40, "#FF725C", _CROSS),
    "Warning-Multicolor-L.svg": _disc(40, "#F8DF52", _EXCLAMATION),
    "Minus-Multicolor-M.svg": _disc(24, "#FF725C", '<path d="M7 12 H17"/>'),
}

# --- Illustrations: one colour, strokes 3 wide, on an 88 x 88 canvas as a rule. ---

W = 3


def _monitor(extra=""):
    return rect(10, 16, 68, 44, rx=5, sw=W) + line(34, 72, 54, 72, W) + line(44, 60, 44, 72, W) + extra


def _camera(x=14, y=30):
    return (rect(x, y, 44, 26, rx=6, sw=W) + poly([(x + 44, y + 9), (x + 62, y), (x + 62, y + 26),
                                                    (x + 44, y + 17)], W, closed=True)
            + circle(x + 14, y + 13, 6, W))


def _arrows(cx, cy, reach):
    return (poly([(cx - 6, cy - reach + 6), (cx, cy - reach), (cx + 6, cy - reach + 6)], W)
            + poly([(cx - 6, cy + reach - 6), (cx, cy + reach), (cx + 6, cy + reach - 6)], W)
            + poly([(cx - reach + 6, cy - 6), (cx - reach, cy), (cx - reach + 6, cy + 6)], W)
            + poly([(cx + reach - 6, cy - 6), (cx + reach, cy), (cx + reach - 6, cy + 6)], W))


def _magnifier(extra=""):
    return circle(38, 38, 22, W) + line(54, 54, 76, 76, W + 2) + extra


ILLUSTRATIONS = {
    "Slideshow": (90, 88, rect(8, 22, 62, 44, rx=5, sw=W) + path("M78 30 V70 a4 4 0 0 1 -4 4 H18", W)
                  + poly([(32, 34), (50, 44), (32, 54)], closed=True, fill=True)),
    "Search": (88, 88, _magnifier()),
    "Layout": (88, 88, rect(10, 10, 30, 30, rx=4, sw=W) + rect(48, 10, 30, 30, rx=4, sw=W)
               + rect(10, 48, 30, 30, rx=4, sw=W) + rect(48, 48, 30, 30, rx=4, sw=W)),
    "Camera": (88, 88, _camera() + line(30, 56, 30, 72, W) + line(18, 72, 42, 72, W)),
    "ChannelNotFound": (88, 88, _monitor(line(32, 26, 56, 50, W) + line(56, 26, 32, 50, W))),
    "PTZ": (88, 88, path("M24 50 a20 20 0 0 1 40 0 Z", W) + circle(44, 42, 5, fill=True)
            + line(20, 50, 68, 50, W) + _arrows(44, 44, 40)),
    "PTZControl": (88, 88, circle(44, 44, 32, W) + circle(44, 44, 10, fill=True) + _arrows(44, 44, 24)),
    "PTZPresetMoreAction": (88, 88, _monitor(circle(30, 38, 3.5, fill=True) + circle(44, 38, 3.5, fill=True)
                                             + circle(58, 38, 3.5, fill=True))),
    "PTZPresets": (88, 88, path("M28 12 H60 V76 L44 64 L28 76 Z", W) + line(36, 28, 52, 28, W)
                   + line(36, 40, 52, 40, W)),
    "NotFound": (88, 89, _magnifier(line(30, 30, 46, 46, W) + line(46, 30, 30, 46, W))),
    "AccessInstaller": (88, 89, circle(36, 26, 12, W) + path("M12 76 a24 24 0 0 1 44 -12", W)
                        + rect(54, 58, 24, 20, rx=3, fill=True) + path("M59 58 V52 a7 7 0 0 1 14 0 V58", W)),
    "Protection": (88, 88, path("M44 8 L74 20 V42 C74 62 60 74 44 80 C28 74 14 62 14 42 V20 Z", W)
                   + poly([(30, 44), (40, 54), (59, 34)], W)),
    "Error": (88, 88, circle(44, 44, 34, W) + line(32, 32, 56, 56, W) + line(56, 32, 32, 56, W)),
    "Warning": (88, 88, poly([(44, 10), (80, 74), (8, 74)], W, closed=True) + line(44, 32, 44, 52, W)
                + circle(44, 62, 3, fill=True)),
}

# --- Device pictures and the application icon, painted with Qt. ---

BODY_COLOURS = {
    "White": ("#f2f2f2", "#c4c4c4"),
    "Grey": ("#a3a3a3", "#7d7d7d"),
    "Black": ("#2c2c2c", "#121212"),
    "Graphite": ("#4b4f55", "#32353a"),
}

DEVICE_PICTURES = [
    ("Doorbell", "doorbell", 0, ["White", "Grey", "Black", "Graphite"]),
    ("BatteryModel28", "battery", 0, ["White"]),
    ("BulletModel3", "bullet", 0, ["Black", "White"]),
    ("BulletModel20", "bullet", 1, ["Black", "White"]),
    ("BulletModel21", "bullet", 2, ["Black", "White"]),
    ("BulletModel22", "bullet", 3, ["Black", "White"]),
    ("TurretModel2", "turret", 0, ["Black", "White"]),
    ("TurretModel17", "turret", 1, ["Black", "White"]),
    ("TurretModel18", "turret", 2, ["Black", "White"]),
    ("TurretModel19", "turret", 3, ["Black", "White"]),
    ("DomeModel4", "dome", 0, ["Black", "White"]),
    ("DomeModel23", "dome", 1, ["Black", "White"]),
    ("DomeModel24", "dome", 2, ["Black", "White"]),
    ("DomeModel25", "dome", 3, ["Black", "White"]),
    ("IndoorModel6", "indoor", 0, ["Black", "White"]),
    ("Camera", "camera", 0, ["White"]),
    ("Valvora", "valve", 0, ["Black", "White"]),
]


def _qt():
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
    from PySide6 import QtCore, QtGui
    if QtGui.QGuiApplication.instance() is None:
        _qt.app = QtGui.QGuiApplication([])
    return QtCore, QtGui


def _png(image):
    QtCore, _ = _qt()
    data = QtCore.QByteArray()
    buffer = QtCore.QBuffer(data)
    buffer.open(QtCore.QIODevice.OpenModeFlag.WriteOnly)
    image.save(buffer, "PNG")
    return bytes(data.data())


def _paint_device(kind, variant, colour):
    QtCore, QtGui = _qt()
    size = 160
    image = QtGui.QImage(size, size, QtGui.QImage.Format.Format_ARGB32)
    image.fill(QtCore.Qt.GlobalColor.transparent)
    painter = QtGui.QPainter(image)
    painter.setRenderHint(QtGui.QPainter.RenderHint.Antialiasing)
    body, edge = (QtGui.QColor(c) for c in BODY_COLOURS[colour])
    painter.setPen(QtGui.QPen(edge, 3))
    painter.setBrush(body)
    lens = QtGui.QColor("#0d0d0f")
    glint = QtGui.QColor("#4f6f8f")
    R = QtCore.QRectF

    def lens_at(cx, cy, r):
        painter.save()
        painter.setPen(QtGui.QPen(edge, 2))
        painter.setBrush(lens)
        painter.drawEllipse(QtCore.QPointF(cx, cy), r, r)
        painter.setPen(QtCore.Qt.PenStyle.NoPen)
        painter.setBrush(glint)
        painter.drawEllipse(QtCore.QPointF(cx - r / 3, cy - r / 3), r / 4, r / 4)
        painter.restore()

    if kind == "doorbell":
        painter.drawRoundedRect(R(56, 14, 48, 132), 24, 24)
        lens_at(80, 44, 12)
        painter.setBrush(QtCore.Qt.BrushStyle.NoBrush)
        painter.drawEllipse(QtCore.QPointF(80, 112), 12, 12)
    elif kind == "battery":
        painter.drawRoundedRect(R(34, 30, 92, 100), 22, 22)
        lens_at(80, 70, 18)
        painter.drawRoundedRect(R(66, 106, 28, 10), 4, 4)
    elif kind == "bullet":
        length = 86 + 8 * variant
        painter.drawRect(R(70, 92, 12, 36))
        painter.drawRoundedRect(R(50, 124, 52, 14), 6, 6)
        painter.drawRoundedRect(R(24, 58, length, 38), 18, 18)
        painter.drawRoundedRect(R(20, 50, length + 8, 14), 7, 7)
        lens_at(38, 77, 12 + variant)
    elif kind == "turret":
        painter.drawEllipse(R(30, 108, 100, 30))
        painter.drawRect(R(48, 84, 64, 40))
        painter.drawEllipse(QtCore.QPointF(80, 74), 36 + 2 * variant, 36 + 2 * variant)
        lens_at(80, 74, 16 + variant)
    elif kind == "dome":
        painter.drawRoundedRect(R(22, 96, 116, 22), 8, 8)
        path = QtGui.QPainterPath()
        path.moveTo(34 - 2 * variant, 96)
        path.arcTo(R(34 - 2 * variant, 40 - 2 * variant, 92 + 4 * variant, 112 + 4 * variant), 180, -180)
        path.closeSubpath()
        painter.setBrush(QtGui.QColor(body).darker(115))
        painter.drawPath(path)
        lens_at(80, 76, 14)
    elif kind == "indoor":
        painter.drawRoundedRect(R(62, 108, 36, 20), 6, 6)
        painter.drawRoundedRect(R(40, 32, 80, 80), 20, 20)
        lens_at(80, 68, 18)
    elif kind == "valve":
        # A pipe through the valve's body, the motor housing on top and its lever.
        painter.drawRoundedRect(R(14, 96, 132, 26), 6, 6)
        painter.drawRoundedRect(R(54, 84, 52, 50), 10, 10)
        painter.drawRoundedRect(R(46, 26, 68, 58), 14, 14)
        painter.drawRoundedRect(R(70, 14, 20, 14), 4, 4)
        painter.drawRoundedRect(R(86, 16, 56, 10), 5, 5)
        painter.save()
        painter.setPen(QtCore.Qt.PenStyle.NoPen)
        painter.setBrush(glint)
        painter.drawEllipse(QtCore.QPointF(80, 56), 6, 6)
        painter.restore()
    else:
        painter.drawRoundedRect(R(20, 50, 88, 60), 12, 12)
        lens_at(64, 80, 18)
        path = QtGui.QPainterPath()
        path.moveTo(108, 68)
        path.lineTo(140, 52)
        path.lineTo(140, 108)
        path.lineTo(108, 92)
        path.closeSubpath()
        painter.drawPath(path)
    painter.end()
    return image


def device_pictures():
    """(file name, PNG data) of every device picture."""
    result = []
    for name, kind, variant, colours in DEVICE_PICTURES:
        for colour in colours:
            result.append((f"{name}-{colour}.png", _png(_paint_device(kind, variant, colour))))
    return result


def application_icon():
    """(size, PNG data, BGRA rows top-down) of the application icon at each size of its ICO file."""
    QtCore, QtGui = _qt()
    result = []
    for size in (256, 128, 64, 48, 32, 16):
        image = QtGui.QImage(size, size, QtGui.QImage.Format.Format_ARGB32)
        image.fill(QtCore.Qt.GlobalColor.transparent)
        painter = QtGui.QPainter(image)
        painter.setRenderHint(QtGui.QPainter.RenderHint.Antialiasing)
        painter.scale(size / 256, size / 256)
        painter.setPen(QtCore.Qt.PenStyle.NoPen)
        painter.setBrush(QtGui.QColor("#242424"))
        painter.drawRoundedRect(QtCore.QRectF(8, 8, 240, 240), 48, 48)
        tiles = [(40, 40, "#5ae4af"), (136, 40, "#dbdbdb"), (40, 136, "#dbdbdb"), (136, 136, "#dbdbdb")]
        for x, y, colour in tiles:
            painter.setBrush(QtGui.QColor(colour))
            painter.drawRoundedRect(QtCore.QRectF(x, y, 80, 80), 14, 14)
        painter.end()
        bgra = bytes(image.constBits())[: size * size * 4]
        result.append((size, _png(image), bgra))
    return result
