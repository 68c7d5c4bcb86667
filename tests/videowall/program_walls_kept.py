"""Every wall open when the program ends is kept for the next start. On a display of two monitors, in
front of the demo environment, the desktop application opens a wall on each; the program then ends,
once because the desktop application's link drops and once on SIGTERM. Each time the settings
database, read back by sqlcipher, gzip and protoc, lists both walls as active with the tab they
showed, and a new start's open-all command opens a wall on each monitor again. Either way the
program ends with exit code 0, its cameras' sessions still connecting or live.

The X server has two screens (Xvfb cannot add RandR monitors); Qt's X11 platform shows each as a
monitor of its own.

Usage: program_walls_kept.py PROGRAM DEMO_SCRIPT PROTO_DIR [unittest arguments]"""

import os
import signal
import sys
import tempfile
import unittest

PROGRAM = sys.argv.pop(1)
DEMO = sys.argv.pop(1)
PROTO_DIR = sys.argv.pop(1)
sys.path.insert(0, os.path.dirname(DEMO))

import demo  # noqa: E402
from program_process import read_text  # noqa: E402
from program_test_support import (open_all_walls, open_both_walls, started_demo, stop_reporting_failure,  # noqa: E402
                                  stored_settings, stored_walls)

# How the program is made to end, by what the desktop application's side does.
ENDINGS = [
    ("the desktop application's link drops", lambda environment: environment.server.stop(0)),
    ("SIGTERM", lambda environment: environment.program.send_signal(signal.SIGTERM)),
]


class WallsKept(unittest.TestCase):
    def test_both_walls_are_kept_however_the_program_ends(self):
        for ending, end in ENDINGS:
            with self.subTest(ending), tempfile.TemporaryDirectory() as output:
                database = os.path.join(output, "cache", "videowall_settings.db3")
                environment = started_demo(PROGRAM, output)
                try:
                    open_both_walls(environment)
                    end(environment)
                    # A teardown that hung would end as the watchdog's abort (SIGABRT) instead.
                    code = environment.program.wait(60)
                finally:
                    stop_reporting_failure(environment)

                log = read_text(environment.program_log)[-6000:]
                self.assertEqual(code, 0, log)
                settings = stored_settings(database, PROTO_DIR)
                self.assertIsNotNone(settings, "the settings database cannot be read\n" + log)
                walls = stored_walls(settings)
                self.assertEqual(len(walls), 2, "%s\n%s" % (walls, log))
                self.assertEqual(set(walls.values()), {(demo.demo_tab().id, True)}, "%s\n%s" % (walls, log))

                environment = started_demo(PROGRAM, output)
                try:
                    open_all_walls(environment)
                finally:
                    stop_reporting_failure(environment)


if __name__ == "__main__":
    unittest.main()
