"""The design system's picture files against the tables that name them and the drawing rules:
exactly the named files exist, each on its canvas and in its colours."""

import os
import re
import sys
import unittest
import xml.etree.ElementTree as ElementTree

LUMORA_DIR = sys.argv.pop(1)
GRAPHICS = os.path.join(LUMORA_DIR, "graphics")
SVG = "{http://www.w3.org/2000/svg}"

# Files with another canvas or colour than the rule: white on the canvas of their size letter.
EXCEPTIONS = {
    "BellSound-S.svg": ((16, 16, "0 0 16 16"), {"#000000"}),
    "ChevronLeft-S.svg": ((16, 16, "0 0 16 16"), {"#303030"}),
    "Cross-M.svg": ((24, 24, "0 0 20 20"), {"#FFFFFF"}),
    "LimitExceeded-M.svg": ((24, 25, "0 0 24 25"), {"#FFFFFF"}),
    "Minus-M.svg": ((24, 24, "0 0 24 24"), {"#FFFFFF", "#000000"}),
    "MoreActions-M.svg": ((24, 24, "0 0 24 24"), {"#DBDBDB"}),
    "MoreActions-S.svg": ((16, 16, "0 0 16 16"), {"#DBDBDB"}),
    "MotionVideo-S.svg": ((16, 16, "0 0 16 16"), {"#000000"}),
    "Pet-S.svg": ((16, 16, "0 0 16 16"), {"#303030"}),
    "PlaybackSpeed-M.svg": ((24, 24, "0 0 24 24"), {"#303030"}),
    "Restore-M.svg": ((24, 24, "0 0 24 24"), {"#303030"}),
    "Rooms-S.svg": ((16, 16, "0 0 16 16"), {"#DBDBDB"}),
    "ScenarioVideo-S.svg": ((16, 16, "0 0 16 16"), {"#000000"}),
    "Stat-S.svg": ((12, 12, "0 0 12 12"), {"#FFFFFF"}),
    "TimelineCursor-M.svg": ((5, 60, "0 0 5 60"), {"#000000", "#FFFFFF"}),
    "User-S.svg": ((16, 16, "0 0 16 16"), {"#000000"}),
    "Vehicle-S.svg": ((16, 16, "0 0 16 16"), {"#000000"}),
    "VideoA-S.svg": ((16, 16, "0 0 16 16"), {"#000000"}),
    "VideoOff-S.svg": ((16, 14, "0 0 16 14"), {"#000000"}),
    "leftArrow-S.svg": ((4, 8, "0 0 4 8"), {"#5E5E5E"}),
    "rightArrow-S.svg": ((4, 8, "0 0 4 8"), {"#5E5E5E"}),
}
MULTICOLOR = {
    "Info-Multicolor-L.svg": (40, "#DBDBDB"), "Check-Multicolor-S.svg": (16, "#5AE4AF"),
    "Check-Multicolor-M.svg": (24, "#5AE4AF"), "Ok-Multicolor-L.svg": (40, "#ADF75E"),
    "Error-Multicolor-L.svg": (40, "#FF725C"), "Warning-Multicolor-L.svg": (40, "#F8DF52"),
    "Minus-Multicolor-M.svg": (24, "#FF725C"),
}
ILLUSTRATION_CANVAS = {"AccessInstaller": (88, 89), "NotFound": (88, 89), "Slideshow": (90, 88)}


def named_files(folder):
    """The file names under graphics/<folder>/ that Style.qml names, in either URL form."""
    with open(os.path.join(LUMORA_DIR, "Style.qml"), encoding="utf-8") as style:
        text = style.read()
    return set(re.findall(r'"qrc:/?qt/qml/Lumora/graphics/' + folder + r'/([^"/]+)"', text))


def drawing(file_name, folder):
    root = ElementTree.parse(os.path.join(GRAPHICS, folder, file_name)).getroot()
    canvas = (int(root.get("width")), int(root.get("height")), root.get("viewBox"))
    colours = set()

    def visit(element):
        if element.tag == SVG + "mask":
            return  # a mask only cuts shapes out; it paints nothing
        for attribute in ("fill", "stroke"):
            value = element.get(attribute)
            if value and value != "none":
                colours.add(value.upper())
        for child in element:
            visit(child)

    visit(root)
    return canvas, colours


# The layout popup's grid templates and the icon each names: columns, rows, and the one cell that
# spans more than one (its index in the grid's order and its span), if any.
LAYOUT_ICONS = {
    "VideoLayout-1.svg": (1, 1, None),
    "VideoLayout-5.svg": (2, 2, None),
    "VideoLayout-6.svg": (3, 3, None),
    "VideoLayout-3.svg": (4, 4, None),
    "VideoLayout-4.svg": (4, 4, (5, 2)),
    "VideoLayout-2.svg": (3, 3, (0, 2)),
    "VideoLayout-7.svg": (4, 4, (0, 3)),
    "VideoLayout-8.svg": (5, 5, None),
}


def cell_rects(file_name):
    root = ElementTree.parse(os.path.join(GRAPHICS, "icons", file_name)).getroot()
    return [tuple(float(rect.get(key)) for key in ("x", "y", "width", "height"))
            for rect in root.iter(SVG + "rect")]


class PictureFiles(unittest.TestCase):
    def test_exactly_the_named_files(self):
        for folder in ("icons", "multicolor_icons", "illustrations"):
            with self.subTest(folder=folder):
                self.assertEqual(set(os.listdir(os.path.join(GRAPHICS, folder))), named_files(folder))
        self.assertEqual(len(named_files("icons")), 174)
        self.assertEqual(len(named_files("multicolor_icons")), 7)
        self.assertEqual(len(named_files("illustrations")), 14)

    def test_icon_canvas_and_colour(self):
        for file_name in sorted(named_files("icons")):
            with self.subTest(file=file_name):
                if file_name in EXCEPTIONS:
                    expected = EXCEPTIONS[file_name]
                else:
                    side = 16 if file_name.endswith("-S.svg") else 24
                    expected = ((side, side, f"0 0 {side} {side}"), {"#FFFFFF"})
                self.assertEqual(drawing(file_name, "icons"), expected)

    def test_layout_icons_draw_their_grids(self):
        for file_name, (columns, rows, big) in LAYOUT_ICONS.items():
            with self.subTest(file=file_name):
                rects = cell_rects(file_name)
                span = big[1] if big else 1
                self.assertEqual(len(rects), columns * rows - span * span + 1)
                # Cells start on the grid's lines: one distinct start per column and per row.
                self.assertEqual(len({round(x, 1) for x, _, _, _ in rects}), columns)
                self.assertEqual(len({round(y, 1) for _, y, _, _ in rects}), rows)
                smallest = min(width for _, _, width, _ in rects)
                large = [rect for rect in rects if rect[2] > 1.5 * smallest]
                self.assertEqual(len(large), 1 if big else 0)
                if big:
                    index, span = big
                    x, y, width, height = large[0]
                    # A column's pitch is the distance between two neighbouring starts; a cell is
                    # one pitch less the gap between cells.
                    starts = sorted({round(x, 2) for x, _, _, _ in rects})
                    pitch = starts[1] - starts[0]
                    self.assertAlmostEqual((width + pitch - smallest) / pitch, span, delta=0.05)
                    # In the grid's order (rows, then columns) the large cell comes at its index.
                    ordered = sorted(rects, key=lambda r: (round(r[1], 1), round(r[0], 1)))
                    self.assertEqual(ordered.index(large[0]), index)

    def test_multicolour_discs(self):
        for file_name, (side, disc) in MULTICOLOR.items():
            with self.subTest(file=file_name):
                canvas, colours = drawing(file_name, "multicolor_icons")
                self.assertEqual(canvas, (side, side, f"0 0 {side} {side}"))
                self.assertEqual(colours, {disc, "#000000"})

    def test_illustrations_in_one_colour(self):
        for file_name in sorted(named_files("illustrations")):
            name = file_name[: -len("-Illustration-XL.svg")]
            width, height = ILLUSTRATION_CANVAS.get(name, (88, 88))
            with self.subTest(file=file_name):
                self.assertEqual(drawing(file_name, "illustrations"),
                                 ((width, height, f"0 0 {width} {height}"), {"#FFFFFF"}))


if __name__ == "__main__":
    unittest.main()
