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
import re
import signal
import sys
import tempfile
import unittest

PROGRAM = sys.argv.pop(1)
DEMO = sys.argv.pop(1)
PROTO_DIR = sys.argv.pop(1)
sys.path.insert(0, os.path.dirname(DEMO))

import demo  # noqa: E402
import desktop_peer  # noqa: E402
from program_process import read_text  # noqa: E402
from program_test_support import stop_reporting_failure, stored_settings  # noqa: E402
from waiting import wait_until  # noqa: E402
from window_grabs import window_tree  # noqa: E402

WALL = re.compile(r'"(.+ - Video Wall - Display \d+)"')

# How the program is made to end, by what the desktop application's side does.
ENDINGS = [
    ("the desktop application's link drops", lambda environment: environment.server.stop(0)),
    ("SIGTERM", lambda environment: environment.program.send_signal(signal.SIGTERM)),
]


def walls_on_screen(screen):
    """The titles of one X screen's top-level windows that are walls."""
    display = os.environ["DISPLAY"].split(".")[0] + "." + str(screen)
    return WALL.findall(window_tree(display))


def monitors_of(desktop):
    """The monitors of the program's latest state report, once it lists two; else None."""
    found = []
    wait_until(lambda: desktop.state is not None and len(desktop.state.monitors) == 2 and
               found.append(list(desktop.state.monitors)) is None, 30)
    return found[-1] if found else None


def walls_open(desktop):
    """Whether the program's latest state report has a window open on both monitors."""
    return desktop.state is not None and len(desktop.state.monitors) == 2 and \
        all(monitor.is_window_opened for monitor in desktop.state.monitors)


def stored_walls(settings):
    """{monitor: (tab, active)} of every wall the stored settings keep, whatever user they belong to."""
    return {monitor: (window.tab_id, window.is_active)
            for windows in settings.ui.multi_space_windows.values()
            for monitor, window in windows.windows_by_monitor_id.items()}


class WallsKept(unittest.TestCase):
    def start(self, output):
        environment = demo.Environment(PROGRAM, output)
        environment.start()
        self.assertTrue(environment.configure_cloud(), "the cloud configuration was not taken")
        return environment

    def test_both_walls_are_kept_however_the_program_ends(self):
        for ending, end in ENDINGS:
            with self.subTest(ending), tempfile.TemporaryDirectory() as output:
                database = os.path.join(output, "cache", "videowall_settings.db3")
                environment = self.start(output)
                try:
                    monitors = monitors_of(environment.desktop)
                    self.assertIsNotNone(monitors, "the program never reported two monitors")
                    for monitor in monitors:
                        self.assertTrue(environment.command("open the wall on " + monitor.name,
                                                            desktop_peer.open_monitor(monitor.id)))
                    self.assertTrue(wait_until(lambda: walls_open(environment.desktop), 30),
                                    "the walls did not open on both monitors")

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

                environment = self.start(output)
                try:
                    self.assertTrue(environment.command("open all walls", desktop_peer.open_monitor()))
                    self.assertTrue(wait_until(lambda: walls_open(environment.desktop), 30),
                                    "open all did not open both walls")
                    self.assertTrue(wait_until(lambda: len(walls_on_screen(0)) == 1 and
                                               len(walls_on_screen(1)) == 1, 30),
                                    (walls_on_screen(0), walls_on_screen(1)))
                finally:
                    stop_reporting_failure(environment)


if __name__ == "__main__":
    unittest.main()
