"""The design system's fonts.

OrvoRoboto: Debian's Roboto (Apache License 2.0) under the family name the design system loads,
reduced to the Latin, Greek and Cyrillic scripts and common punctuation to keep the program small.
OrvoSegoe Fluent Icons: four title-bar glyphs (minimise, maximise, restore, close) drawn here.
"""

import os
import shutil

from fontTools import subset
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

SOURCE = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF"
LICENCE = "/usr/share/common-licenses/Apache-2.0"
STYLES = ["Thin", "ThinItalic", "Light", "LightItalic", "Regular", "Italic", "Medium", "MediumItalic",
          "Bold", "BoldItalic", "Black", "BlackItalic"]
FAMILY = "OrvoRoboto"
ICON_FAMILY = "OrvoSegoe Fluent Icons"
KEPT_CODE_POINTS = ([*range(0x20, 0x7F), *range(0xA0, 0x180), *range(0x370, 0x400),
                     *range(0x400, 0x530), *range(0x2000, 0x2070),
                     *range(0x20A0, 0x20C0), 0x2116, 0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2212,
                     0xFFFD])
FIXED_TIMESTAMP = 3_786_912_000  # 2024-01-01 in the font format's seconds since 1904
NOTICE = ("Modified from Roboto: renamed OrvoRoboto and reduced to Latin, Greek and Cyrillic. "
          "Licensed under the Apache License, Version 2.0.")


def _rename(font):
    names = font["name"]
    for record in list(names.names):
        if record.nameID == 7:
            names.removeNames(nameID=7)
            continue
        if record.nameID in (1, 3, 4, 6, 16):
            record.string = record.toUnicode().replace("Roboto", FAMILY)
    names.setName(NOTICE, 10, 3, 1, 0x409)


def _text_font(style, out_dir):
    font = TTFont(os.path.join(SOURCE, f"Roboto-{style}.ttf"), recalcTimestamp=False)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    options.hinting = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=KEPT_CODE_POINTS)
    subsetter.subset(font)
    _rename(font)
    file_name = f"{FAMILY}-{style}.ttf"
    font.save(os.path.join(out_dir, file_name))
    return file_name


def _box(pen, x0, y0, x1, y1, clockwise=True):
    points = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]
    if not clockwise:
        points.reverse()
    pen.moveTo(points[0])
    for point in points[1:]:
        pen.lineTo(point)
    pen.closePath()


def _frame(pen, x0, y0, x1, y1, stroke):
    _box(pen, x0, y0, x1, y1)
    _box(pen, x0 + stroke, y0 + stroke, x1 - stroke, y1 - stroke, clockwise=False)


def _bar(pen, start, end, stroke):
    (x0, y0), (x1, y1) = start, end
    length = ((x1 - x0) ** 2 + (y1 - y0) ** 2) ** 0.5
    nx, ny = -(y1 - y0) / length * stroke / 2, (x1 - x0) / length * stroke / 2
    pen.moveTo((round(x0 + nx), round(y0 + ny)))
    pen.lineTo((round(x1 + nx), round(y1 + ny)))
    pen.lineTo((round(x1 - nx), round(y1 - ny)))
    pen.lineTo((round(x0 - nx), round(y0 - ny)))
    pen.closePath()


def _icon_font(out_dir):
    em, stroke = 2048, 205  # one pixel of stroke at the 10-pixel size the title bar uses
    low, high = 205, 1843   # an 8-pixel square, centred on the em
    glyphs = {}

    def glyph(draw):
        pen = TTGlyphPen(None)
        draw(pen)
        return pen.glyph()

    glyphs[".notdef"] = glyph(lambda pen: _frame(pen, low, low, high, high, stroke))
    glyphs["space"] = glyph(lambda pen: None)
    glyphs["uniE921"] = glyph(lambda pen: _box(pen, low, 922, high, 922 + stroke))
    glyphs["uniE922"] = glyph(lambda pen: _frame(pen, low, low, high, high, stroke))

    def restore(pen):
        offset = 410
        _frame(pen, low, low, high - offset, high - offset, stroke)
        _box(pen, low + offset, high - stroke, high, high)
        _box(pen, high - stroke, low + offset, high, high - stroke)

    glyphs["uniE923"] = glyph(restore)

    def close(pen):
        _bar(pen, (low, low), (high, high), stroke)
        _bar(pen, (low, high), (high, low), stroke)

    glyphs["uniE8BB"] = glyph(close)

    order = [".notdef", "space", "uniE921", "uniE922", "uniE923", "uniE8BB"]
    builder = FontBuilder(em, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({0x20: "space", 0xE921: "uniE921", 0xE922: "uniE922",
                               0xE923: "uniE923", 0xE8BB: "uniE8BB"})
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics({name: (em, 0 if name == "space" else low) for name in order})
    builder.setupHorizontalHeader(ascent=1843, descent=-205)
    builder.setupNameTable({"familyName": ICON_FAMILY, "styleName": "Regular",
                            "uniqueFontIdentifier": f"{ICON_FAMILY} Regular",
                            "fullName": f"{ICON_FAMILY} Regular",
                            "psName": ICON_FAMILY.replace(" ", "") + "-Regular",
                            "version": "Version 1.000"})
    builder.setupOS2(sTypoAscender=1843, sTypoDescender=-205, usWinAscent=1843, usWinDescent=205,
                     usWeightClass=400)
    builder.setupPost()
    # A fixed date keeps the generated file identical from run to run.
    builder.font.recalcTimestamp = False
    builder.font["head"].created = builder.font["head"].modified = FIXED_TIMESTAMP
    file_name = f"{ICON_FAMILY}.ttf"
    builder.save(os.path.join(out_dir, file_name))
    return file_name


def generate(out_dir):
    """Writes the fonts and their licence into out_dir; returns the font paths for the resources."""
    os.makedirs(out_dir, exist_ok=True)
    files = [_text_font(style, out_dir) for style in STYLES]
    files.append(_icon_font(out_dir))
    shutil.copyfile(LICENCE, os.path.join(out_dir, "LICENSE-Apache-2.0.txt"))
    return [f"Fonts/{name}" for name in files]
