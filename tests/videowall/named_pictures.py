"""Every picture the program's stores and views name by a whole resource path ("qrc:/..." in C++ or
QML) is in the resources the build gives the program and its QML modules."""

import os
import re
import sys
import unittest
import xml.etree.ElementTree as ElementTree

SOURCE_ROOT = sys.argv.pop(1)
BUILD_TREE = sys.argv.pop(1)
# Where the program's code names pictures, and where the build writes the resource lists of the
# program's own targets and modules (the tests' lists are left out).
NAMING_FOLDERS = ("source/videowall", "qml/videowall", "qml/Lumora")
RESOURCE_FOLDERS = ("source", "qml")
# A whole path: no QString::arg place holder in it.
PICTURE = re.compile(r'"qrc:(/[^"\s%]+\.(?:png|svg|jpg|jpeg|gif|ico|webp))"', re.IGNORECASE)


def named_pictures():
    """{resource path: [file:line, ...]} of every whole picture path in the program's sources."""
    named = {}
    for folder in NAMING_FOLDERS:
        for directory, _, files in os.walk(os.path.join(SOURCE_ROOT, folder)):
            for file_name in files:
                if not file_name.endswith((".cpp", ".h", ".qml", ".js")):
                    continue
                path = os.path.join(directory, file_name)
                with open(path, encoding="utf-8") as source:
                    for number, line in enumerate(source, 1):
                        for match in PICTURE.finditer(line):
                            where = f"{os.path.relpath(path, SOURCE_ROOT)}:{number}"
                            named.setdefault(match.group(1), []).append(where)
    return named


def program_resources():
    """Every resource path of the resource lists the build made for the program's targets."""
    paths = set()
    for folder in RESOURCE_FOLDERS:
        for directory, _, files in os.walk(os.path.join(BUILD_TREE, folder)):
            for file_name in files:
                if not file_name.endswith(".qrc"):
                    continue
                root = ElementTree.parse(os.path.join(directory, file_name)).getroot()
                for resource in root.iter("qresource"):
                    prefix = resource.get("prefix", "/").rstrip("/")
                    for entry in resource.iter("file"):
                        paths.add(prefix + "/" + (entry.get("alias") or entry.text).lstrip("/"))
    return paths


class NamedPictures(unittest.TestCase):
    def test_every_named_picture_is_a_resource(self):
        named = named_pictures()
        resources = program_resources()
        # The scan itself must see the program's pictures: device pictures and design-system icons.
        self.assertIn("/device_images/Doorbell-White.png", resources)
        self.assertGreater(len(named), 100)
        missing = {path: places for path, places in sorted(named.items()) if path not in resources}
        self.assertEqual(missing, {})


if __name__ == "__main__":
    unittest.main()
