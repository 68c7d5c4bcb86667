"""Walls open when the program is killed are kept for the next start. On a display of two monitors, in
front of the demo environment, the desktop application opens a wall on each; once the settings
database, read back by sqlcipher, gzip and protoc, lists both walls as active with the tab they show
(the periodic save's work, 30 s apart), the program is ended without a chance to save: SIGKILL, or the
desktop application's crash command, which aborts it as the watchdog does. The database still lists
both walls, and a new start's open-all command opens a wall on each monitor again.

The X server has two screens (Xvfb cannot add RandR monitors); Qt's X11 platform shows each as a
monitor of its own.

Usage: program_walls_kept_killed.py PROGRAM DEMO_SCRIPT PROTO_DIR [unittest arguments]"""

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
from orvo.desktop.videowall.v1.ipc import service_pb2  # noqa: E402
from orvo.desktop.videowall.v1.ipc import simulate_crash_command_pb2 as crash_pb2  # noqa: E402
from program_process import read_text  # noqa: E402
from program_test_support import (ended, open_all_walls, open_both_walls, started_demo,  # noqa: E402
                                  stop_reporting_failure, stored_settings, stored_walls, stored_when)


def crash_command(environment):
    # The program aborts before it answers: the command is only handed over.
    environment.desktop.commands.put(service_pb2.VideowallRequest(
        simulate_crash_command=crash_pb2.SimulateCrashCommand(crash_type=crash_pb2.SimulateCrashCommand.CRASH)))


# How the program is killed, and the exit code that ending gives (a signal's, negated).
ENDINGS = [
    ("SIGKILL", lambda environment: environment.program.kill(), -signal.SIGKILL),
    ("the desktop application's crash command", crash_command, -signal.SIGABRT),
]

# Both walls active with the demo tab they show.
BOTH_WALLS = {(demo.demo_tab().id, True)}


def both_walls_kept(settings):
    walls = stored_walls(settings)
    return len(walls) == 2 and set(walls.values()) == BOTH_WALLS


class WallsKeptWhenKilled(unittest.TestCase):
    def test_walls_stored_while_open_outlive_a_killed_program(self):
        for ending, end, exit_code in ENDINGS:
            with self.subTest(ending), tempfile.TemporaryDirectory() as output:
                database = os.path.join(output, "cache", "videowall_settings.db3")
                environment = started_demo(PROGRAM, output)
                try:
                    open_both_walls(environment)
                    # Two save periods and some: the walls must be stored without the program's end.
                    stored_when(database, PROTO_DIR, both_walls_kept, "the open walls were never stored", 90)
                    end(environment)
                    code = ended(environment.program, 60)
                finally:
                    stop_reporting_failure(environment)

                log = read_text(environment.program_log)[-6000:]
                self.assertEqual(code, exit_code, log)
                settings = stored_settings(database, PROTO_DIR)
                self.assertIsNotNone(settings, "the settings database cannot be read\n" + log)
                self.assertTrue(both_walls_kept(settings), "%s\n%s" % (stored_walls(settings), log))

                environment = started_demo(PROGRAM, output)
                try:
                    open_all_walls(environment)
                finally:
                    stop_reporting_failure(environment)


if __name__ == "__main__":
    unittest.main()
