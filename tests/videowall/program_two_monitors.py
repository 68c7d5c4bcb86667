"""On a display with two monitors, the desktop application's open-monitor command for the second one
opens one window there, titled after the mode and the display's number, as the window manager and
xwininfo see it.

The X server has two screens (Xvfb cannot add RandR monitors); Qt's X11 platform shows each as a
monitor of its own.

Usage: program_two_monitors.py PROGRAM [unittest arguments]"""

import os
import queue
import re
import sys
import tempfile
import time
import unittest

PROGRAM = sys.argv.pop(1)

import desktop_peer  # noqa: E402
from process_stop import stop_process  # noqa: E402
from program_process import Program  # noqa: E402
from waiting import START_SECONDS  # noqa: E402
from window_grabs import window_tree  # noqa: E402

TITLE = re.compile(r'"(.+ - Video Wall - Display \d+)"')


def titles(screen):
    """The titles of the top-level windows of one X screen that name a display."""
    display = os.environ["DISPLAY"].split(".")[0] + "." + str(screen)
    return TITLE.findall(window_tree(display))


class TwoMonitors(unittest.TestCase):
    def test_the_second_monitors_window_says_display_2(self):
        with tempfile.TemporaryDirectory() as directory:
            desktop, server, target = desktop_peer.serve(directory)
            program = Program(PROGRAM, desktop_peer.program_env(target, directory))
            try:
                self.assertTrue(desktop.initialised.wait(START_SECONDS), program.text())
                monitors = []
                deadline = time.monotonic() + 20
                while len(monitors) < 2 and time.monotonic() < deadline:
                    monitors = list(desktop.states.get(timeout=20).monitors)
                self.assertEqual(len(monitors), 2, program.text())

                # The monitors are named after the X screens ":N.0" and ":N.1".
                second = next(m for m in monitors if m.name.endswith("1"))
                desktop.commands.put(desktop_peer.open_monitor(second.id))
                self.assertEqual(desktop.answers.get(timeout=20), [desktop_peer.EMPTY_ANSWER])
                shown = []
                deadline = time.monotonic() + 20
                while not shown and time.monotonic() < deadline:
                    shown = titles(1)
                    time.sleep(0.2)
                self.assertEqual(len(shown), 1, program.text())
                self.assertTrue(shown[0].endswith(" - Video Wall - Display 2"), shown)
                self.assertEqual(titles(0), [])
                # The report says which monitor has the window.
                opened = None
                deadline = time.monotonic() + 20
                while opened is None and time.monotonic() < deadline:
                    try:
                        report = desktop.states.get(timeout=1)
                    except queue.Empty:
                        continue
                    if any(m.is_window_opened for m in report.monitors):
                        opened = [m.id for m in report.monitors if m.is_window_opened]
                self.assertEqual(opened, [second.id], program.text())
            finally:
                server.stop(0)
                stop_process(program.process, 30)


if __name__ == "__main__":
    unittest.main()
