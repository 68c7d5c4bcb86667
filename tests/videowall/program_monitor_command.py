"""The desktop application's open-monitor command reaches the root store of the program's root
document: the window's store context gets its factories, one "Registered factory for store" line
each in their order, the window opens and is reported open, and the program goes on serving the
link. Of a save-and-close or discard-and-close and an open of the same monitor sent together, the
last the program receives decides: an open that comes while the wall is still closing is carried out
once it closed, and the state report shows the monitor with a new wall.

Usage: program_monitor_command.py PROGRAM [unittest arguments]"""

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
from waiting import START_SECONDS, wait_until  # noqa: E402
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


def stop(server, program):
    """Ends the desktop application; the program, which ends with it, is killed if it does not."""
    server.stop(0)
    stop_process(program.process, 30, terminate=False)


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
                stop(server, program)


Command = monitors_pb2.MonitorsServiceCommand
# The commands that close a monitor's wall, each sent together with an open of that monitor.
CLOSINGS = [("SaveAndClose", lambda monitor: monitor_command(save_and_close=Command.SaveAndClose(monitor_id=monitor))),
            ("DiscardAndClose",
             lambda monitor: monitor_command(discard_and_close=Command.DiscardAndClose(monitor_id=monitor)))]
# Each pair is sent this many times: the open comes while the wall closes, or, when it overtakes the
# close, before.
ROUNDS = 3

# The monitor commands the program received, in its order, as its link logs them.
RECEIVED_MONITOR_COMMAND = re.compile(r"VideowallRequest monitors_service_command \{\s+(\w+)")


def shows_wall(report, monitor):
    return report is not None and any(m.id == monitor and m.is_window_opened for m in report.monitors)


class OpenWhileClosing(unittest.TestCase):
    def test_the_last_of_a_close_and_an_open_sent_together_decides(self):
        with tempfile.TemporaryDirectory() as directory:
            desktop, server, target = desktop_peer.serve(directory)
            program = Program(PROGRAM, desktop_peer.program_env(target, directory))
            try:
                self.assertTrue(desktop.initialised.wait(START_SECONDS), program.text())
                self.assertTrue(wait_until(lambda: desktop.state is not None and desktop.state.monitors,
                                           START_SECONDS), program.text())
                monitor = desktop.state.monitors[0].id
                empty = desktop_peer.EMPTY_ANSWER
                for name, close in CLOSINGS:
                    for round in range(ROUNDS):
                        with self.subTest(name, round=round):
                            if not shows_wall(desktop.state, monitor):
                                desktop.commands.put(desktop_peer.open_monitor(monitor))
                                self.assertEqual(desktop.answers.get(timeout=START_SECONDS), [empty])
                                self.assertTrue(wait_until(lambda: shows_wall(desktop.state, monitor), START_SECONDS),
                                                program.text())
                            before = len(program.text())
                            desktop.commands.put(close(monitor))
                            desktop.commands.put(desktop_peer.open_monitor(monitor))
                            self.assertEqual([desktop.answers.get(timeout=START_SECONDS) for _ in range(2)],
                                             [[empty], [empty]])
                            wait_until(lambda: len(RECEIVED_MONITOR_COMMAND.findall(program.text()[before:])) >= 2,
                                       START_SECONDS)
                            received = RECEIVED_MONITOR_COMMAND.findall(program.text()[before:])
                            self.assertEqual(sorted(received), sorted(["open", close(monitor).monitors_service_command
                                                                       .WhichOneof("command")]), program.text()[before:])
                            if received[-1] == "open":
                                # The open waits for the wall to close, then a new wall's stores are made
                                # and the report shows the monitor with a wall.
                                ended = wait_until(lambda: REGISTERED.findall(program.text()[before:]) == WINDOW_ROWS
                                                   and shows_wall(desktop.state, monitor), START_SECONDS)
                            else:
                                # Overtaken, the open found the wall still there; the close came last.
                                ended = wait_until(lambda: not shows_wall(desktop.state, monitor), START_SECONDS)
                            self.assertTrue(ended, "%s, then %s\n%s" % (received, desktop.state,
                                                                         program.text()[before:]))
                self.assertIsNone(program.process.poll(), program.text())
            finally:
                stop(server, program)


if __name__ == "__main__":
    unittest.main()
