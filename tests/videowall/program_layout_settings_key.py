"""Control+Comma typed on the real program's wall window opens the layout settings of the wall's
layout, whichever key is let go first: xdotool's "key ctrl+comma" releases Control before the comma.
The popup is seen where an assistive tool sees it, over AT-SPI, in a D-Bus session of its own, in
front of the demo environment with its one layout.

Usage: program_layout_settings_key.py PROGRAM DEMO_SCRIPT [unittest arguments]"""

import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = sys.argv.pop(1)
DEMO = sys.argv.pop(1)
sys.path.insert(0, os.path.dirname(DEMO))

import demo  # noqa: E402
from program_test_support import accessible_nodes, stop_reporting_failure  # noqa: E402
from waiting import wait_until  # noqa: E402
from window_grabs import find_window, window_tree  # noqa: E402

WALL_TITLE = re.compile(r"[^\"]* - Video Wall[^\"]*")


def names(pid):
    return {name for _node, name in accessible_nodes(pid)}


def settings_shown(pid):
    return any(name.startswith("create_layout_popup") for name in names(pid))


class LayoutSettingsKey(unittest.TestCase):
    def test_ctrl_comma_opens_the_layout_settings(self):
        with tempfile.TemporaryDirectory() as output:
            os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            environment = demo.Environment(PROGRAM, output)
            try:
                environment.start()
                self.assertTrue(environment.configure_cloud())
                self.assertTrue(environment.open_wall())
                pid = environment.program.pid
                self.assertTrue(wait_until(lambda: "videowall_base" in names(pid), 40), "no wall")
                window = find_window(WALL_TITLE, 30)
                self.assertIsNotNone(window, window_tree())
                self.assertFalse(settings_shown(pid))
                subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=30)
                # A key typed before the server's focus settles can be lost: it is typed again each
                # few seconds until the popup shows.
                opened = False
                deadline = time.monotonic() + 40
                while not opened and time.monotonic() < deadline:
                    subprocess.run(["xdotool", "key", "ctrl+comma"], check=True, timeout=30)
                    opened = wait_until(lambda: settings_shown(pid), 4)
                self.assertTrue(opened, "Control+Comma did not open the layout settings")
                self.assertIsNone(environment.program.poll())
            finally:
                stop_reporting_failure(environment)


if __name__ == "__main__":
    unittest.main()
