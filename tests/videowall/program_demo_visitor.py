"""The demo as a visitor tries it, on a real X server in front of the demo environment with its English
catalog: the toolbar reads the catalog's words, not text ids; the camera bar lists the demo space's
four cameras; one dragged with the pointer onto the layout's empty cell plays there; the RTSP
widget opens beside the wall, not over it; and the program's log repeats no critical line.

The toolbar's texts and the camera bar's rows are read as an assistive tool reads them, over AT-SPI,
in a D-Bus session of its own; the catalog's texts come from its source (keys-en.ts), the log's
lines from the program's encrypted log file, read with the test's own key.

Usage: program_demo_visitor.py PROGRAM DEMO_SCRIPT CATALOG_DIR [unittest arguments]"""

import collections
import os
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

PROGRAM = sys.argv.pop(1)
DEMO = sys.argv.pop(1)
CATALOGS = sys.argv.pop(1)
sys.path.insert(0, os.path.dirname(DEMO))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "logger"))

from cryptography.hazmat.primitives import serialization  # noqa: E402
from cryptography.hazmat.primitives.asymmetric import rsa  # noqa: E402

import demo  # noqa: E402
import demo_cloud  # noqa: E402
import log_reader  # noqa: E402
import webrtc_camera  # noqa: E402
from orvo.desktop.videowall.v1.types import tab_pb2  # noqa: E402
from program_test_support import (WALL_TITLE, accessible_nodes, centre, click, find_accessible, locate,  # noqa: E402
                                  stop_reporting_failure, subscribed_channels)
from waiting import wait_until  # noqa: E402
from window_grabs import find_window, grab, share_of_colour, window_geometry  # noqa: E402

TOOLBAR = "videowall_toolbar"
NEW_LAYOUT_TEXT = "videowall_toolbar_new_layout_button_button_text"
CAMERA_ROW = "cameras_bar_channels_container_%s_%s"
SPACE_ROW = "space_bar_item_%s_area" % demo_cloud.SPACE_ID
EMPTY_CELL = "_no_channel_assigned_3_area"
# The camera that is not in the layout: the bar lets only those be dragged.
DRAGGED = demo_cloud.CAMERAS[3]
# The window a critical line may repeat in: a failing stream that is retried each second repeats
# about ten times in it.
QUIET_SECONDS = 10


def catalog():
    """The texts of the demo's catalog source, by id (a plural text by its first form)."""
    source = Path(DEMO).with_name("keys-en.ts")
    texts = {}
    for message in ElementTree.parse(source).getroot().iter("message"):
        translation = message.find("translation")
        form = translation.find("numerusform")
        texts[message.get("id")] = (form if form is not None else translation).text
    return texts


def layout_with_an_empty_cell():
    """The demo space's first three cameras in a 2x2 layout whose last cell is empty."""
    tab = tab_pb2.Tab(id="visitor-tab", name="Visitor", template_name="template_2", rows=2, columns=2)
    for index, (edge, channel, _name) in enumerate(demo_cloud.CAMERAS[:3]):
        tab.cells.add(id="visitor-cell-%d" % index, row_span=1, column_span=1, space_id=demo_cloud.SPACE_ID,
                      video_edge_id=edge, channel_guid=channel)
    tab.cells.add(id="visitor-cell-3", row_span=1, column_span=1)
    return tab


def critical_messages(lines):
    """The message of each critical line, without its time stamp."""
    return [match.group(1).strip() for match in (re.match(r"\[[^]]*\]\[critical\](.*)", line) for line in lines)
            if match]


def drag(start, end):
    """Presses the left button at start, moves in small steps to end and releases it there, as a hand
    does: the bar starts a drag once the pointer has moved a few pixels with the button held."""
    subprocess.run(["xdotool", "mousemove", "--sync", str(start[0]), str(start[1]), "mousedown", "1"], check=True)
    steps = 20
    for step in range(1, steps + 1):
        x = start[0] + (end[0] - start[0]) * step // steps
        y = start[1] + (end[1] - start[1]) * step // steps
        subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)], check=True)
    subprocess.run(["xdotool", "mouseup", "1"], check=True)


def overlap(first, second):
    """The area two (x, y, width, height) rectangles share."""
    width = min(first[0] + first[2], second[0] + second[2]) - max(first[0], second[0])
    height = min(first[1] + first[3], second[1] + second[3]) - max(first[1], second[1])
    return max(0, width) * max(0, height)


class DemoVisitor(unittest.TestCase):
    def test_words_cameras_a_dragged_camera_and_a_quiet_log(self):
        key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
        os.environ["VIDEOWALL_LOGS_PUBKEY"] = key.public_key().public_bytes(
            serialization.Encoding.PEM, serialization.PublicFormat.SubjectPublicKeyInfo).decode()
        os.environ.pop("DEBUG_DESKTOP", None)
        os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        texts = catalog()
        with tempfile.TemporaryDirectory() as output:
            environment = demo.Environment(PROGRAM, output, catalogs=CATALOGS)
            log = Path(output) / "logs" / "videowall_r.log"
            try:
                environment.start()
                environment.desktop.tabs = [layout_with_an_empty_cell()]
                self.assertTrue(environment.configure_cloud())
                self.assertTrue(environment.open_wall())
                pid = environment.program.pid

                # The toolbar's words: each text an assistive tool reads there is one of the catalog.
                def toolbar_texts():
                    return {name: node.description for node, name in accessible_nodes(pid)
                            if name.startswith(TOOLBAR) and name.endswith("_text") and node.description}

                self.assertTrue(wait_until(lambda: NEW_LAYOUT_TEXT in toolbar_texts(), 40), "no toolbar texts")
                shown = toolbar_texts()
                self.assertEqual(shown[NEW_LAYOUT_TEXT], texts["create_layout_button"])
                for name, text in shown.items():
                    self.assertIn(text, texts.values(), name)

                # The camera bar: with the space opened, its four cameras by name.
                def camera_names():
                    names = {name: node.description for node, name in accessible_nodes(pid)}
                    return [names.get((CAMERA_ROW % (edge, channel)) + "_title_text")
                            for edge, channel, _name in demo_cloud.CAMERAS]

                self.assertTrue(wait_until(lambda: any(camera_names()) or find_accessible(pid, SPACE_ROW), 40),
                                "no camera bar")
                if not any(camera_names()):
                    self.assertTrue(click(pid, SPACE_ROW), "no row of the demo space")
                expected = [name for _edge, _channel, name in demo_cloud.CAMERAS]
                self.assertTrue(wait_until(lambda: camera_names() == expected, 40), camera_names())

                # The camera not in the layout, dragged onto the empty cell, plays there.
                wall = find_window(WALL_TITLE, 30)
                self.assertIsNotNone(wall, "no video-wall window")
                edge, channel, _name = DRAGGED
                background = webrtc_camera.background_of(channel)
                picture = os.path.join(output, "wall.png")

                def shows_dragged_camera():
                    grab(wall, picture)
                    return share_of_colour(picture, background) > 0.03

                self.assertFalse(shows_dragged_camera(), "the camera is on the wall before the drag")
                cells = []

                def empty_cell_shown():
                    cells[:] = [centre(node) for node, name in accessible_nodes(pid) if name.endswith(EMPTY_CELL)]
                    return bool(cells) and cells[0] is not None

                self.assertTrue(wait_until(empty_cell_shown, 30), "no empty cell")
                cell = cells[0]
                row = locate(pid, (CAMERA_ROW % (edge, channel)) + "_area", 10)
                self.assertIsNotNone(row, "no row of the camera in the bar")
                drag(row, cell)
                self.assertTrue(wait_until(lambda: (demo_cloud.SPACE_ID, edge, channel)
                                           in subscribed_channels(os.path.join(output, "cloud.log")), 30),
                                "the wall never asked for the dragged camera")
                self.assertTrue(wait_until(shows_dragged_camera, 40), "the dragged camera does not play")

                # The RTSP widget opens beside the wall.
                self.assertTrue(environment.open_rtsp_widget())
                widget = environment.place_widget_beside_wall()
                self.assertIsNotNone(widget, "no widget window")
                self.assertTrue(wait_until(lambda: overlap(window_geometry(widget), window_geometry(wall)) == 0, 20),
                                "the widget %s covers the wall %s" % (window_geometry(widget), window_geometry(wall)))

                # No critical line more than once in QUIET_SECONDS. The span itself is what is measured:
                # the wait ends early only should the program end.
                lines = log_reader.growing_hybrid_file_lines
                before = len(lines(key, log))
                self.assertGreater(before, 0, "the program's log file is not read")
                wait_until(lambda: environment.program.poll() is not None, QUIET_SECONDS)
                repeated = collections.Counter(critical_messages(lines(key, log)[before:]))
                self.assertEqual([message for message, count in repeated.items() if count > 1], [])
                self.assertIsNone(environment.program.poll())
            finally:
                stop_reporting_failure(environment)


if __name__ == "__main__":
    unittest.main()
