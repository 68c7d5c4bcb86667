"""The desktop application's open-monitor command reaches the root store of the program's root
document: the window's store context gets its factories, one "Registered factory for store" line
each in their order, the window opens and is reported open, and the program goes on serving the
link.

Usage: program_monitor_command.py PROGRAM [unittest arguments]"""

import queue
import re
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = sys.argv.pop(1)

import desktop_peer  # noqa: E402
from program_process import Program  # noqa: E402
from waiting import START_SECONDS  # noqa: E402
from orvo.desktop.videowall.v1.ipc import service_pb2  # noqa: E402
from orvo.desktop.videowall.v1.ipc import monitors_service_command_pb2 as monitors_pb2  # noqa: E402

# The interfaces a window's context registers while this program builds them, in their order.
WINDOW_ROWS = ["ICalendarStore", "IToolbarStore", "ITabStore", "SlideshowStore", "SlideshowConfigStore",
               "RequestAccessInSpaceStore", "IPlayerStore", "MultiSpaceCamBarStore", "SearchCamBarStore",
               "ChannelsCamBarStore", "ISpacesCamBarStore", "SearchLayoutStore", "PtzStore", "AutomationControlStore",
               "LiveStore", "ArchiveStore", "AiReminderStore", "ReportStore", "ExportStore",
               "ValvoraStore"]

# Services that later work builds; the window's factories look them up all the same.
NOT_YET_BUILT = set()

MISSING = re.compile(r"Service not found: desktop::videowall::(\w+)")

REGISTERED = re.compile(r"Registered factory for store desktop::videowall::(\w+)")


def monitor_command(**fields):
    return service_pb2.VideowallRequest(monitors_service_command=monitors_pb2.MonitorsServiceCommand(**fields))


class OpenMonitorCommand(unittest.TestCase):
    def test_the_window_context_is_filled_and_the_window_opens(self):
        with tempfile.TemporaryDirectory() as directory:
            desktop, server, target = desktop_peer.serve(directory)
            env = desktop_peer.program_env(target, directory)
            program = Program(PROGRAM, env)
            try:
                self.assertTrue(desktop.initialised.wait(START_SECONDS), program.text())
                # The root store's first report lists the screen, without a window.
                monitors = []
                deadline = time.monotonic() + 20
                while not monitors and time.monotonic() < deadline:
                    monitors = list(desktop.states.get(timeout=20).monitors)
                self.assertEqual(len(monitors), 1, program.text())
                self.assertFalse(monitors[0].is_window_opened)

                before = len(program.text())
                empty = desktop_peer.EMPTY_ANSWER
                desktop.commands.put(desktop_peer.open_monitor(monitors[0].id))
                self.assertEqual(desktop.answers.get(timeout=20), [empty])
                opened = False
                deadline = time.monotonic() + 20
                while not opened and time.monotonic() < deadline:
                    try:
                        report = desktop.states.get(timeout=1)
                    except queue.Empty:
                        continue
                    opened = any(m.id == monitors[0].id and m.is_window_opened for m in report.monitors)
                self.assertTrue(opened, program.text())
                window_log = program.text()[before:]
                self.assertNotIn("Failed to open a window on screen", window_log)
                self.assertEqual(REGISTERED.findall(window_log), WINDOW_ROWS, window_log)
                self.assertLessEqual(set(MISSING.findall(window_log)), NOT_YET_BUILT, window_log)

                # The program goes on: the next command is answered.
                desktop.commands.put(monitor_command(highlight=monitors_pb2.MonitorsServiceCommand.Highlight(
                    is_requested=True)))
                self.assertEqual(desktop.answers.get(timeout=20), [empty])
                self.assertIsNone(program.process.poll(), program.text())
            finally:
                server.stop(0)
                try:
                    program.process.wait(30)
                except subprocess.TimeoutExpired:
                    program.process.kill()
                    program.process.wait()


if __name__ == "__main__":
    unittest.main()
