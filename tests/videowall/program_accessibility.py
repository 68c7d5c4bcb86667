"""The wall's accessible names as an assistive tool reads them over AT-SPI: on a wall without tabs the
base, the toolbar and its new-layout button are there, the back button is not.

Runs in a D-Bus session of its own (the accessibility bus is started on demand) on a real X server,
with Qt's accessibility always on, in front of the demo environment with no layouts.

Usage: program_accessibility.py PROGRAM DEMO_SCRIPT [unittest arguments]"""

import os
import sys
import tempfile
import time
import unittest

PROGRAM = sys.argv.pop(1)
DEMO = sys.argv.pop(1)
sys.path.insert(0, os.path.dirname(DEMO))

import demo  # noqa: E402
from program_test_support import accessible_nodes, stop_reporting_failure  # noqa: E402

PRESENT = ["videowall_base", "videowall_toolbar_area", "videowall_toolbar_new_layout_button_button_area"]
ABSENT = ["videowall_toolbar_back_button_button_area"]


def accessible_names(pid):
    """The names of the accessible objects of the application with that process id."""
    return {name for _node, name in accessible_nodes(pid)}


class Accessibility(unittest.TestCase):
    def test_a_wall_without_tabs_names_its_base_and_toolbar(self):
        with tempfile.TemporaryDirectory() as output:
            os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            environment = demo.Environment(PROGRAM, output)
            try:
                environment.start()
                environment.desktop.tabs = []
                self.assertTrue(environment.configure_cloud())
                self.assertTrue(environment.open_wall())
                names = set()
                deadline = time.monotonic() + 40
                while not set(PRESENT) <= names and time.monotonic() < deadline:
                    time.sleep(0.5)
                    names = accessible_names(environment.program.pid)
                for name in PRESENT:
                    self.assertIn(name, names)
                for name in ABSENT:
                    self.assertNotIn(name, names)
                self.assertIsNone(environment.program.poll())
            finally:
                stop_reporting_failure(environment)


if __name__ == "__main__":
    unittest.main()
