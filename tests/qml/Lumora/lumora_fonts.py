"""The design system's font files as fontconfig reads them: family names, weights and slants."""

import os
import subprocess
import sys
import unittest

FONTS_DIR = sys.argv.pop(1)

# fontconfig's weight scale: OS/2 250 (Roboto's thin) -> 45, 300 -> 50, 400 -> 80, 500 -> 100,
# 700 -> 200, 900 -> 210; slant 0 upright, 100 italic.
TEXT_FACES = {
    "Thin": (45, 0), "ThinItalic": (45, 100), "Light": (50, 0), "LightItalic": (50, 100),
    "Regular": (80, 0), "Italic": (80, 100), "Medium": (100, 0), "MediumItalic": (100, 100),
    "Bold": (200, 0), "BoldItalic": (200, 100), "Black": (210, 0), "BlackItalic": (210, 100),
}
TITLE_BAR_GLYPHS = [0xE921, 0xE922, 0xE923, 0xE8BB]


def scan(file_name, fmt):
    return subprocess.run(["fc-scan", "--format", fmt, os.path.join(FONTS_DIR, file_name)],
                          check=True, capture_output=True, text=True).stdout


class FontFiles(unittest.TestCase):
    def test_text_faces(self):
        for style, (weight, slant) in TEXT_FACES.items():
            with self.subTest(style=style):
                families, got_weight, got_slant = scan(
                    f"OrvoRoboto-{style}.ttf", "%{family}|%{weight}|%{slant}").split("|")
                self.assertEqual(families.split(",")[0], "OrvoRoboto")
                self.assertNotIn("Roboto", families.replace("OrvoRoboto", ""))
                self.assertEqual((int(got_weight), int(got_slant)), (weight, slant))

    def test_title_bar_glyph_font(self):
        self.assertEqual(scan("OrvoSegoe Fluent Icons.ttf", "%{family}"), "OrvoSegoe Fluent Icons")
        for glyph in TITLE_BAR_GLYPHS:
            with self.subTest(glyph=hex(glyph)):
                result = subprocess.run(
                    ["fc-query", "--format", "%{charset}",
                     os.path.join(FONTS_DIR, "OrvoSegoe Fluent Icons.ttf")],
                    check=True, capture_output=True, text=True).stdout
                covered = False
                for part in result.split():
                    low, _, high = part.partition("-")
                    if int(low, 16) <= glyph <= int(high or low, 16):
                        covered = True
                self.assertTrue(covered, result)

    def test_only_the_expected_files(self):
        expected = {f"OrvoRoboto-{style}.ttf" for style in TEXT_FACES} | {"OrvoSegoe Fluent Icons.ttf"}
        self.assertEqual({f for f in os.listdir(FONTS_DIR) if f.endswith(".ttf")}, expected)


if __name__ == "__main__":
    unittest.main()
