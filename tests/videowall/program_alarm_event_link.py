"""An alarm-event link handed to a start with --url reaches the running program on a real X server and
opens an alarm-event window there (a visible X window titled "Orvo Kordel Desktop"), never the
desktop's URL opener: an xdg-open on PATH that records its calls is never called. Six events leave
five windows; a broken link beyond them adds a sixth, and the next event leaves five again.

Usage: program_alarm_event_link.py PROGRAM [unittest arguments]"""

import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

PROGRAM = sys.argv.pop(1)

import desktop_peer  # noqa: E402
from process_stop import stop_process  # noqa: E402
from program_process import read_text  # noqa: E402
from waiting import START_SECONDS, wait_until  # noqa: E402
from window_grabs import viewable_size  # noqa: E402

COMPANY = "cluster-company-7"
LINK = ("orvo://ed?sp=space-1&ve=edge-1&ch=channel-1&et=1700000000123&c=%s&tr=MotionDetected.IMPULSE"
        % COMPANY)


def alarm_window_shown():
    return viewable_size("Orvo Kordel Desktop") is not None


def shown_alarm_windows():
    """How many visible X windows carry the alarm windows' title."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Orvo Kordel Desktop$"],
                           capture_output=True, text=True)
    return len(found.stdout.split())


class AlarmEventLink(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.mkdtemp()
        # The desktop's URL opener, replaced by one that only records that it was called.
        stubs = os.path.join(self.directory, "bin")
        os.makedirs(stubs)
        self.opened = os.path.join(self.directory, "xdg-open.calls")
        opener = os.path.join(stubs, "xdg-open")
        with open(opener, "w") as f:
            f.write('#!/bin/sh\necho "$@" >> "%s"\n' % self.opened)
        os.chmod(opener, stat.S_IRWXU)
        logs = os.path.join(self.directory, "logs")

        self.desktop, self.server, target = desktop_peer.serve(self.directory)
        # The desktop application's start: a log folder and debug mode, which keeps the log in clear.
        self.env = desktop_peer.program_env(target, self.directory, VIDEOWALL_LOGS_DIR=logs, DEBUG_DESKTOP="",
                                            PATH=stubs + os.pathsep + os.environ["PATH"])
        self.assertEqual(self.env["QT_QPA_PLATFORM"], "xcb")
        self.program = subprocess.Popen([PROGRAM], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        env=self.env)
        self.log = os.path.join(logs, "videowall.log")
        self.assertTrue(self.desktop.initialised.wait(START_SECONDS), "the program never opened the link")
        # A member of a company, signed in; the cloud's address is a closed loopback port.
        self.desktop.commands.put(desktop_peer.cloud_configuration("127.0.0.1:1", "user-1",
                                                                   company=("company-1", COMPANY)))
        self.assertEqual(self.desktop.answers.get(timeout=20), [desktop_peer.EMPTY_ANSWER])
        self.assertTrue(wait_until(lambda: "Setting company ID to" in read_text(self.log), 20), read_text(self.log)[-3000:])

    def tearDown(self):
        self.server.stop(0)
        stop_process(self.program, 30, terminate=False)
        self.assertFalse(os.path.exists(self.opened), read_text(self.opened))
        shutil.rmtree(self.directory, ignore_errors=True)

    def forward(self, link):
        # The forwarding copy of the program starts as slowly as the first one may.
        start = subprocess.run([PROGRAM, "--url", link], capture_output=True, text=True, timeout=START_SECONDS,
                               env=self.env)
        self.assertEqual(start.returncode, 0, start.stdout + start.stderr)

    def test_a_forwarded_link_opens_the_event_and_never_the_url_opener(self):
        self.forward(LINK)
        self.assertTrue(wait_until(lambda: "Opened alarm-event window 0 with an event" in read_text(self.log), 20),
                        read_text(self.log)[-3000:])
        self.assertNotIn("Opened alarm-event window 0 with an error", read_text(self.log))
        self.assertTrue(wait_until(alarm_window_shown, 20), read_text(self.log)[-3000:])
        self.assertIsNone(self.program.poll())

    def test_five_event_windows_at_most_and_an_error_window_beyond_them(self):
        for index in range(6):
            self.forward(LINK)
            self.assertTrue(wait_until(lambda: "Opened alarm-event window %d with an event" % index in read_text(self.log),
                                     20), read_text(self.log)[-3000:])
        self.assertTrue(wait_until(lambda: shown_alarm_windows() == 5, 20), shown_alarm_windows())

        self.forward("orvo://ed?sp=space-1")
        self.assertTrue(wait_until(lambda: "Opened alarm-event window 6 with an error" in read_text(self.log), 20),
                        read_text(self.log)[-3000:])
        self.assertTrue(wait_until(lambda: shown_alarm_windows() == 6, 20), shown_alarm_windows())

        self.forward(LINK)
        self.assertTrue(wait_until(lambda: "Opened alarm-event window 7 with an event" in read_text(self.log), 20),
                        read_text(self.log)[-3000:])
        self.assertTrue(wait_until(lambda: shown_alarm_windows() == 5, 20), shown_alarm_windows())
        self.assertIsNone(self.program.poll())


if __name__ == "__main__":
    unittest.main()
