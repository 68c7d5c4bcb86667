"""Drawings of the design system's monochrome icons.

Every icon is drawn once on a 24 x 24 grid as SVG elements whose strokes and fills use the
placeholder colour INK; the writer scales the drawing to the canvas of each size and replaces INK
with the colour of the file.
"""

INK = "@INK@"


def line(x1, y1, x2, y2, w=2):
    return (f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{INK}" stroke-width="{w}" '
            f'stroke-linecap="round"/>')


def poly(points, w=2, closed=False, fill=False):
    pts = " ".join(f"{x},{y}" for x, y in points)
    if fill:
        return f'<polygon points="{pts}" fill="{INK}"/>'
    tag = "polygon" if closed else "polyline"
    return (f'<{tag} points="{pts}" fill="none" stroke="{INK}" stroke-width="{w}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


def circle(cx, cy, r, w=2, fill=False):
    if fill:
        return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{INK}"/>'
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="{INK}" stroke-width="{w}"/>'


def rect(x, y, w, h, rx=0, sw=2, fill=False):
    if fill:
        return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{INK}"/>'
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="none" stroke="{INK}" '
            f'stroke-width="{sw}"/>')


def path(d, w=2, fill=False):
    if fill:
        return f'<path d="{d}" fill="{INK}" fill-rule="evenodd"/>'
    return (f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{w}" stroke-linecap="round" '
            f'stroke-linejoin="round"/>')


def text_mark(ch, x=12, y=17, size=13):
    """A glyph-free mark: '!', 'i' or '?' drawn with shapes so that no font is needed."""
    if ch == "!":
        return line(x, y - 9, x, y - 3) + circle(x, y + 0.5, 1.2, fill=True)
    if ch == "i":
        return circle(x, y - 9, 1.2, fill=True) + line(x, y - 5, x, y + 1)
    return (path(f"M{x - 3} {y - 8} a3 3 0 1 1 4 2.8 q-1 0.5 -1 2.2") +
            circle(x, y + 0.5, 1.2, fill=True))


def knockout(shape, cut):
    """`shape` with the strokes and fills of `cut` cut out, leaving the ground transparent."""
    return ('<mask id="cut" maskUnits="userSpaceOnUse" x="0" y="0" width="24" height="24">'
            '<rect width="24" height="24" fill="#FFFFFF"/>' + cut.replace(INK, "#000000") +
            '</mask><g mask="url(#cut)">' + shape + '</g>')


def magnifier(extra=""):
    return circle(10.5, 10.5, 6.5) + line(15.5, 15.5, 20.5, 20.5) + extra


def camera_body():
    return rect(2.5, 6.5, 13, 11, rx=2) + poly([(15.5, 10.5), (21.5, 7), (21.5, 17), (15.5, 13.5)],
                                              closed=True)


def gear():
    teeth = "".join(line(12 + 7.5 * c, 12 + 7.5 * s, 12 + 9.5 * c, 12 + 9.5 * s, 2.6)
                    for c, s in [(1, 0), (0, 1), (-1, 0), (0, -1), (0.707, 0.707), (-0.707, 0.707),
                                 (0.707, -0.707), (-0.707, -0.707)])
    return circle(12, 12, 6) + circle(12, 12, 2.5) + teeth


def person(cx=12, top=3):
    return circle(cx, top + 4, 4) + path(f"M{cx - 7.5} {top + 18} a7.5 7 0 0 1 15 0")


def toggle(on, filled):
    knob_x = 16 if on else 8
    if filled:
        return knockout(rect(2, 7, 20, 10, rx=5, fill=True), circle(knob_x, 12, 3.2, fill=True))
    return rect(3, 7, 18, 10, rx=5) + circle(knob_x, 12, 3, fill=True)


def chevron(dx, dy):
    """A chevron pointing along (dx, dy), with dx, dy in {-1, 0, 1}."""
    if dx and dy:
        corner = (12 + 4 * dx, 12 + 4 * dy)
        return poly([(corner[0] - 8 * dx, corner[1]), corner, (corner[0], corner[1] - 8 * dy)])
    if dx:
        return poly([(12 - 3 * dx, 5), (12 + 4 * dx, 12), (12 - 3 * dx, 19)])
    return poly([(5, 12 - 3 * dy), (12, 12 + 4 * dy), (19, 12 - 3 * dy)])


def lock(open_):
    # An open shackle stops at the top of its arc instead of returning into the body.
    shackle = path("M8 11 V7.5 a4 4 0 0 1 8 0" + ("" if open_ else " V11"))
    return rect(5, 11, 14, 10, rx=2, fill=True) + shackle


def speaker(filled):
    return poly([(3, 9), (7, 9), (12, 4.5), (12, 19.5), (7, 15), (3, 15)], closed=True, fill=filled)


def mic(filled):
    return (rect(9, 3, 6, 11, rx=3, fill=filled) if filled else rect(9, 3, 6, 11, rx=3)) + \
        path("M5.5 11 a6.5 6.5 0 0 0 13 0") + line(12, 17.5, 12, 21)


def handset():
    return path("M6.5 3.5 l3 0.5 l1 4.5 l-2 1.5 a11 11 0 0 0 5.5 5.5 l1.5 -2 l4.5 1 l0.5 3 "
                "a3 3 0 0 1 -3 3 a16 16 0 0 1 -14 -14 a3 3 0 0 1 3 -3 z", fill=True)


def frame_corners():
    return (poly([(3, 8), (3, 3), (8, 3)]) + poly([(16, 3), (21, 3), (21, 8)]) +
            poly([(21, 16), (21, 21), (16, 21)]) + poly([(8, 21), (3, 21), (3, 16)]))


def iris(inward):
    blades = "".join(line(12 + 3 * c, 12 + 3 * s, 12 + 8 * c - 3 * s, 12 + 8 * s + 3 * c, 1.6)
                     for c, s in [(1, 0), (0.5, 0.866), (-0.5, 0.866), (-1, 0), (-0.5, -0.866),
                                  (0.5, -0.866)])
    arrows = (poly([(1.5, 9), (4.5, 12), (1.5, 15)], 1.6) if inward
              else poly([(4.5, 9), (1.5, 12), (4.5, 15)], 1.6))
    return circle(12, 12, 8.5) + blades + arrows


def layout_cells(columns, rows, big=None):
    """The grid a layout template makes: cells in rows, then columns; `big` is (index, span) of the
    one cell that covers span x span places, as the layout popup's template names it."""
    cw, ch = 20 / columns, 18 / rows
    taken, cells, index = set(), [], 0
    for r in range(rows):
        for c in range(columns):
            if (r, c) in taken:
                continue
            span = big[1] if big and big[0] == index else 1
            taken.update((r + i, c + j) for i in range(span) for j in range(span))
            cells.append(rect(round(2 + c * cw + 0.75, 2), round(3 + r * ch + 0.75, 2),
                              round(span * cw - 1.5, 2), round(span * ch - 1.5, 2), rx=1, fill=True))
            index += 1
    return "".join(cells)


# Each icon draws the grid of the template that names it; the custom grid's icon is a grid of
# unequal sides, like the rows and columns a user picks.
VIDEO_LAYOUTS = {
    1: layout_cells(1, 1),
    2: layout_cells(3, 3, (0, 2)),
    3: layout_cells(4, 4),
    4: layout_cells(4, 4, (5, 2)),
    5: layout_cells(2, 2),
    6: layout_cells(3, 3),
    7: layout_cells(4, 4, (0, 3)),
    8: layout_cells(5, 5),
    9: layout_cells(3, 2),
}

DRAWINGS = {
    "Archive": rect(3, 4, 18, 5, rx=1) + rect(4.5, 9, 15, 11, rx=1) + line(10, 13, 14, 13),
    "Autofocus": frame_corners() + circle(12, 12, 3),
    "Back": line(4, 12, 20, 12) + poly([(10, 6), (4, 12), (10, 18)]),
    "BatteryError": rect(2.5, 7, 17, 10, rx=2) + line(21.5, 10, 21.5, 14) + line(11, 9.5, 11, 12.5)
    + circle(11, 15, 0.9, fill=True),
    "BellSound": path("M6 17 V11 a6 6 0 0 1 12 0 V17 l1.5 1.5 H4.5 z") + line(10, 21, 14, 21)
    + path("M2.5 9 a9 9 0 0 1 2.5 -5") + path("M21.5 9 a9 9 0 0 0 -2.5 -5"),
    "Burger": line(4, 6, 20, 6) + line(4, 12, 20, 12) + line(4, 18, 20, 18),
    "Calendar": rect(3, 5, 18, 16, rx=2) + line(3, 10, 21, 10) + line(8, 3, 8, 7) + line(16, 3, 16, 7),
    "Check": poly([(4.5, 12.5), (9.5, 17.5), (19.5, 6.5)]),
    "Checkbox": rect(3.5, 3.5, 17, 17, rx=3) + poly([(7.5, 12), (10.5, 15), (16.5, 9)]),
    "CheckboxResetFilled": knockout(rect(3, 3, 18, 18, rx=3, fill=True), line(8, 12, 16, 12)),
    "CheckCircleFilled": knockout(circle(12, 12, 10, fill=True), poly([(7.5, 12), (10.5, 15), (16.5, 9)])),
    "ChevronDown": chevron(0, 1),
    "ChevronDownLeft": chevron(-1, 1),
    "ChevronDownRight": chevron(1, 1),
    "ChevronLeft": chevron(-1, 0),
    "ChevronRight": chevron(1, 0),
    "ChevronUp": chevron(0, -1),
    "ChevronUpLeft": chevron(-1, -1),
    "ChevronUpRight": chevron(1, -1),
    "Circle": circle(12, 12, 8),
    "CloseDoor": rect(6, 3, 12, 18, rx=1) + circle(15, 12, 1.2, fill=True) + line(3, 21, 21, 21),
    "Cloud": path("M7 18 a4.5 4.5 0 0 1 -0.5 -9 a6 6 0 0 1 11.5 1.5 a3.8 3.8 0 0 1 -0.5 7.5 z"),
    "Copy": rect(8, 8, 12, 13, rx=2) + path("M16 5 V4.5 a1.5 1.5 0 0 0 -1.5 -1.5 H5.5 a1.5 1.5 0 0 0 "
                                            "-1.5 1.5 V15 a1.5 1.5 0 0 0 1.5 1.5 H5"),
    "Cross": line(6, 6, 18, 18) + line(18, 6, 6, 18),
    "CrossCircleFilled": knockout(circle(12, 12, 10, fill=True),
                                  line(8.5, 8.5, 15.5, 15.5) + line(15.5, 8.5, 8.5, 15.5)),
    "Dislike": path("M7 4 H17 a2 2 0 0 1 2 1.6 l1.5 7 a2 2 0 0 1 -2 2.4 H14 l0.8 4 a1.8 1.8 0 0 1 "
                    "-3.3 1.2 L7 14 z") + rect(2.5, 4, 4.5, 10, rx=1),
    "Download": line(12, 3, 12, 15) + poly([(7, 10), (12, 15), (17, 10)]) + poly([(4, 16), (4, 20),
                                                                                   (20, 20), (20, 16)]),
    "Filter": poly([(3, 4.5), (21, 4.5), (14, 12.5), (14, 19.5), (10, 21), (10, 12.5)], closed=True),
    "FilterActive": poly([(3, 4.5), (17, 4.5), (12, 11), (12, 19), (8.5, 20.5), (8.5, 11)],
                         closed=True) + circle(19, 5, 3, fill=True),
    "Focus": frame_corners(),
    "FocusFilled": frame_corners() + circle(12, 12, 4, fill=True),
    "FullScreen": poly([(3, 9), (3, 3), (9, 3)]) + poly([(15, 3), (21, 3), (21, 9)])
    + poly([(21, 15), (21, 21), (15, 21)]) + poly([(9, 21), (3, 21), (3, 15)]),
    "Geoposition": path("M12 21.5 C7 16 4.5 12.5 4.5 9.5 a7.5 7.5 0 0 1 15 0 C19.5 12.5 17 16 12 21.5 z")
    + circle(12, 9.5, 2.5),
    "Hub": rect(4, 4, 16, 16, rx=4) + circle(12, 12, 2, fill=True),
    "Info": circle(12, 12, 9) + text_mark("i", 12, 16.5),
    "InputCross": knockout(circle(12, 12, 9, fill=True), line(9, 9, 15, 15) + line(15, 9, 9, 15)),
    "IRIS": iris(True),
    "IRISout": iris(False),
    "LayoutSettings": rect(3, 4, 8, 7, rx=1, fill=True) + rect(13, 4, 8, 7, rx=1, fill=True)
    + rect(3, 13, 8, 7, rx=1, fill=True) + circle(17, 16.5, 3.5),
    "Like": path("M17 20 H7 a2 2 0 0 1 -2 -1.6 l-1.5 -7 a2 2 0 0 1 2 -2.4 H10 l-0.8 -4 a1.8 1.8 0 0 1 "
                 "3.3 -1.2 L17 10 z") + rect(17, 10, 4.5, 10, rx=1),
    "LimitExceeded": circle(12, 12.5, 9) + line(5.6, 19, 18.4, 6),
    "Leakage": path("M12 3 C8 8.5 6 11.5 6 14.5 a6 6 0 0 0 12 0 C18 11.5 16 8.5 12 3 z")
    + line(3, 21, 21, 21),
    "LockFilled": lock(False),
    "Mic": mic(False),
    "MicOffFilled": mic(True) + line(4, 4, 20, 20),
    "MicFilled": mic(True),
    "Minus": line(5, 12, 19, 12),
    "MoreActions": circle(5, 12, 2, fill=True) + circle(12, 12, 2, fill=True)
    + circle(19, 12, 2, fill=True),
    "MotionVideo": camera_body() + path("M1 3 a4 4 0 0 1 4 -1") + path("M22 22 a4 4 0 0 1 -4 1"),
    "Next": poly([(5, 5), (15, 12), (5, 19)], closed=True, fill=True) + line(19, 5, 19, 19),
    "Object": poly([(12, 2.5), (20.5, 7), (20.5, 17), (12, 21.5), (3.5, 17), (3.5, 7)], closed=True)
    + poly([(3.5, 7), (12, 11.5), (20.5, 7)]) + line(12, 11.5, 12, 21.5),
    "ObjectDetection": frame_corners() + circle(12, 9, 2.5) + path("M7.5 17.5 a4.5 4 0 0 1 9 0"),
    "ObjectDetectiondisabled": frame_corners() + circle(12, 9, 2.5) + path("M7.5 17.5 a4.5 4 0 0 1 9 0")
    + line(4, 4, 20, 20),
    "OffFullScreen": poly([(3, 9), (9, 9), (9, 3)]) + poly([(15, 3), (15, 9), (21, 9)])
    + poly([(21, 15), (15, 15), (15, 21)]) + poly([(9, 21), (9, 15), (3, 15)]),
    "PTZ": circle(12, 12, 2.5, fill=True) + poly([(9, 5), (12, 2.5), (15, 5)], fill=True, closed=True)
    + poly([(9, 19), (12, 21.5), (15, 19)], fill=True, closed=True)
    + poly([(5, 9), (2.5, 12), (5, 15)], fill=True, closed=True)
    + poly([(19, 9), (21.5, 12), (19, 15)], fill=True, closed=True),
    "Question": circle(12, 12, 9) + text_mark("?", 12, 16.5),
    "Pause": rect(6, 4.5, 4, 15, rx=1, fill=True) + rect(14, 4.5, 4, 15, rx=1, fill=True),
    "Pet": circle(12, 15.5, 4.5, fill=True) + circle(5.5, 10, 2, fill=True)
    + circle(9, 5.5, 2, fill=True) + circle(15, 5.5, 2, fill=True) + circle(18.5, 10, 2, fill=True),
    "PhoneDownFilled": path("M2.5 14.5 v-2.5 a14 14 0 0 1 19 0 v2.5 l-4.5 1.5 l-1.5 -3 a9 9 0 0 0 -7 0 "
                            "l-1.5 3 z", fill=True),
    "PhoneFilled": handset(),
    "Photo": path("M3 8 a2 2 0 0 1 2 -2 h2.5 l1.5 -2 h6 l1.5 2 h2.5 a2 2 0 0 1 2 2 v10 a2 2 0 0 1 -2 2 "
                  "h-14 a2 2 0 0 1 -2 -2 z") + circle(12, 12.5, 4),
    "Picker": poly([(6, 9), (18, 9), (12, 16)], closed=True, fill=True),
    "PlaybackSpeed": path("M4 17 a8.5 8.5 0 1 1 16 0") + line(12, 14.5, 16.5, 9) + circle(12, 14.5, 1.5,
                                                                                         fill=True),
    "Plus": line(12, 5, 12, 19) + line(5, 12, 19, 12),
    "Prev": poly([(19, 5), (9, 12), (19, 19)], closed=True, fill=True) + line(5, 5, 5, 19),
    "ReportProblem": poly([(8, 2.5), (16, 2.5), (21.5, 8), (21.5, 16), (16, 21.5), (8, 21.5), (2.5, 16),
                           (2.5, 8)], closed=True) + text_mark("!", 12, 16.5),
    "Restore": path("M4.5 12 a7.5 7.5 0 1 0 2.2 -5.3") + poly([(4, 3.5), (4.5, 7.5), (8.5, 7)]),
    "ScenarioVideo": camera_body() + circle(9, 12, 2, fill=True),
    "Search": magnifier(),
    "ServiceSettings": gear() + line(18, 18, 22, 22),
    "Settings": gear(),
    "SidebarRight": rect(3, 4, 18, 16, rx=2) + line(15, 4, 15, 20),
    "SlideshowSingle": rect(4, 5, 16, 12, rx=1.5) + poly([(10, 8.5), (14.5, 11), (10, 13.5)],
                                                            closed=True, fill=True)
    + line(9, 20.5, 15, 20.5),
    "Start": poly([(6.5, 4), (19, 12), (6.5, 20)], closed=True, fill=True),
    "Square": rect(5, 5, 14, 14, rx=1),
    "SortDown": line(7, 4, 7, 20) + poly([(3.5, 16.5), (7, 20), (10.5, 16.5)]) + line(13, 6, 21, 6)
    + line(13, 12, 19, 12) + line(13, 18, 16, 18),
    "SortUp": line(7, 4, 7, 20) + poly([(3.5, 7.5), (7, 4), (10.5, 7.5)]) + line(13, 6, 16, 6)
    + line(13, 12, 19, 12) + line(13, 18, 21, 18),
    "Space": poly([(3, 11), (12, 3.5), (21, 11)]) + poly([(5.5, 9.5), (5.5, 20.5), (18.5, 20.5),
                                                         (18.5, 9.5)]),
    "Stat": rect(3, 13, 4, 8, rx=1, fill=True) + rect(10, 8, 4, 13, rx=1, fill=True)
    + rect(17, 3, 4, 18, rx=1, fill=True),
    "Stop": rect(5, 5, 14, 14, rx=2, fill=True),
    "SwitchFilled": toggle(True, True),
    "SwitchOffFilled": toggle(False, True),
    "SwitchOn": toggle(True, False),
    "Tap": circle(12, 8, 5) + circle(12, 8, 1.8, fill=True) + path("M12 8 V19 M9 15.5 l3 3.5 l3 -3.5"),
    "TimelineCursor": "",
    "UnlockFilled": lock(True),
    "Update": path("M19.5 12 a7.5 7.5 0 1 1 -2.2 -5.3") + poly([(20, 3.5), (19.5, 7.5), (15.5, 7)]),
    "Uptime": circle(12, 12, 9) + poly([(12, 7), (12, 12), (15.5, 14)]),
    "User": person(),
    "Vehicle": path("M3 16 V12 l2.5 -5.5 h13 L21 12 V16 z") + line(3, 12, 21, 12)
    + circle(7, 17.5, 2, fill=True) + circle(17, 17.5, 2, fill=True),
    "Video": camera_body(),
    "VideoA": camera_body() + poly([(6.5, 15), (9, 9), (11.5, 15)], 1.6) + line(7.5, 13, 10.5, 13, 1.6),
    "VideoEvents": camera_body() + circle(19.5, 4.5, 3, fill=True),
    "VideoOff": camera_body() + line(3, 3, 21, 21),
    "ViewOff": path("M2 12 s3.5 -6.5 10 -6.5 s10 6.5 10 6.5 s-3.5 6.5 -10 6.5 s-10 -6.5 -10 -6.5 z")
    + circle(12, 12, 3) + line(4, 4, 20, 20),
    "Volume": speaker(False) + path("M15.5 8.5 a5 5 0 0 1 0 7") + path("M18 6 a8.5 8.5 0 0 1 0 12"),
    "VolumeFilled": speaker(True) + path("M15.5 8.5 a5 5 0 0 1 0 7") + path("M18 6 a8.5 8.5 0 0 1 0 12"),
    "VolumeOff": speaker(False) + line(15.5, 9, 21, 15) + line(21, 9, 15.5, 15),
    "Slideshow": rect(2.5, 6, 15, 11, rx=1.5) + path("M20.5 8 V18.5 a1.5 1.5 0 0 1 -1.5 1.5 H6"),
    "Warning": poly([(12, 3), (22, 20.5), (2, 20.5)], closed=True) + text_mark("!", 12, 17),
    "WarningFilled": knockout(poly([(12, 2.5), (22.5, 21), (1.5, 21)], closed=True, fill=True),
                              line(12, 9, 12, 14) + circle(12, 17.3, 1.2, fill=True)),
    "Zoom": magnifier(line(7.5, 10.5, 13.5, 10.5) + line(10.5, 7.5, 10.5, 13.5)),
    "ZoomFilled": knockout(circle(10.5, 10.5, 7.5, fill=True),
                           line(7.5, 10.5, 13.5, 10.5) + line(10.5, 7.5, 10.5, 13.5))
    + line(15.5, 15.5, 20.5, 20.5),
    "ZoomOut": magnifier(line(7.5, 10.5, 13.5, 10.5)),
    "leftArrow": "",
    "rightArrow": "",
    "Rooms": rect(3, 3, 8, 8, rx=1) + rect(13, 3, 8, 8, rx=1) + rect(3, 13, 8, 8, rx=1)
    + rect(13, 13, 8, 8, rx=1),
}

# Pictures that tokens name outside the module's icon folder, by folder and file name.
SHARED = {
    "common_icons/plus.svg": DRAWINGS["Plus"],
    "common_icons/minus.svg": DRAWINGS["Minus"],
    "common_icons/alarm.svg": DRAWINGS["BellSound"],
    "common_icons/cross.svg": DRAWINGS["Cross"],
    "common_icons/Back-M.svg": DRAWINGS["Back"],
    "common_icons/Settings-M.svg": DRAWINGS["Settings"],
    "common_icons/Impulse-M.svg": poly([(2, 12), (7, 12), (9.5, 5), (14.5, 19), (17, 12), (22, 12)]),
    "common_icons/Copy-M.svg": DRAWINGS["Copy"],
    "common_icons/Upload-M.svg": line(12, 15, 12, 3) + poly([(7, 8), (12, 3), (17, 8)])
    + poly([(4, 16), (4, 20), (20, 20), (20, 16)]),
    "common_icons/Download-M.svg": DRAWINGS["Download"],
    "common_icons/BrightnessHigh-M.svg": circle(12, 12, 4)
    + "".join(line(12 + 7 * c, 12 + 7 * s, 12 + 9.5 * c, 12 + 9.5 * s)
              for c, s in [(1, 0), (0, 1), (-1, 0), (0, -1), (0.707, 0.707), (-0.707, 0.707),
                           (0.707, -0.707), (-0.707, -0.707)]),
    "views_icons/Info-M.svg": DRAWINGS["Info"],
    "views_icons/VolumeOff-M.svg": DRAWINGS["VolumeOff"],
    "views_icons/Warning-M.svg": DRAWINGS["Warning"],
    "views_icons/Photo-M.svg": DRAWINGS["Photo"],
    "views_icons/Start-M.svg": DRAWINGS["Start"],
    "views_icons/Stop-M.svg": DRAWINGS["Stop"],
    "notifications/Fire-M.svg": path("M12 21.5 a6.5 6.5 0 0 1 -6.5 -6.5 c0 -4 3 -6 4 -11.5 "
                                     "c2.5 2 3.5 4.5 3.5 7 c1 -0.5 2 -2 2 -3.5 c2 2 3.5 5 3.5 8 "
                                     "a6.5 6.5 0 0 1 -6.5 6.5 z"),
    "notifications/Unlock-M.svg": DRAWINGS["UnlockFilled"],
}
