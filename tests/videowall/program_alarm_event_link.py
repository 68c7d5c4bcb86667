"""An alarm-event link handed to a start with --url reaches the running program on a real X server and
opens an alarm-event window there (a visible X window titled "Orvo Kordel Desktop"), never the
desktop's URL opener: an xdg-open on PATH that records
its calls is never called.

Usage: program_alarm_event_link.py PROGRAM [unittest arguments]"""

import os
import stat
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = sys.argv.pop(1)

import desktop_peer  # noqa: E402
from orvo.desktop.videowall.v1.ipc import cloud_service_command_pb2 as cloud_pb2  # noqa: E402
from orvo.desktop.videowall.v1.ipc import service_pb2  # noqa: E402
from orvo.desktop.videowall.v1.types import session_context_pb2  # noqa: E402

COMPANY = "cluster-company-7"
LINK = ("orvo://ed?sp=space-1&ve=edge-1&ch=channel-1&et=1700000000123&c=%s&tr=MotionDetected.IMPULSE"
        % COMPANY)


def company_session():
    """A member of a company, signed in; the cloud's address is a closed loopback port."""
    context = session_context_pb2.SessionContext(
        user_id="user-1",
        company_context=session_context_pb2.SessionContext.CompanyContext(company_id="company-1",
                                                                          cluster_company_id=COMPANY))
    return service_pb2.VideowallRequest(cloud_service_command=cloud_pb2.CloudServiceCommand(
        set_configuration=cloud_pb2.CloudServiceCommand.SetConfiguration(cloud_hostname="127.0.0.1:1",
                                                                         use_ssl=False, session_context=context)))


def wait_for(predicate, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.05)
    return predicate()


def alarm_window_shown():
    info = subprocess.run(["xwininfo", "-name", "Orvo Kordel Desktop"], capture_output=True, text=True)
    return info.returncode == 0 and "Map State: IsViewable" in info.stdout


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


class AlarmEventLink(unittest.TestCase):
    def test_a_forwarded_link_opens_the_event_and_never_the_url_opener(self):
        with tempfile.TemporaryDirectory() as directory:
            # The desktop's URL opener, replaced by one that only records that it was called.
            stubs = os.path.join(directory, "bin")
            os.makedirs(stubs)
            opened = os.path.join(directory, "xdg-open.calls")
            opener = os.path.join(stubs, "xdg-open")
            with open(opener, "w") as f:
                f.write('#!/bin/sh\necho "$@" >> "%s"\n' % opened)
            os.chmod(opener, stat.S_IRWXU)
            logs = os.path.join(directory, "logs")

            desktop, server, target = desktop_peer.serve(directory)
            # The desktop application's start: a log folder and debug mode, which keeps the log in clear.
            env = desktop_peer.program_env(target, directory, VIDEOWALL_LOGS_DIR=logs, DEBUG_DESKTOP="",
                                           PATH=stubs + os.pathsep + os.environ["PATH"])
            self.assertEqual(env["QT_QPA_PLATFORM"], "xcb")
            program = subprocess.Popen([PROGRAM], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
            log = os.path.join(logs, "videowall.log")
            try:
                self.assertTrue(desktop.initialised.wait(20), "the program never opened the link")
                desktop.commands.put(company_session())
                self.assertEqual(desktop.answers.get(timeout=20), [desktop_peer.EMPTY_ANSWER])
                self.assertTrue(wait_for(lambda: "Setting company ID to" in read(log), 20), read(log)[-3000:])

                start = subprocess.run([PROGRAM, "--url", LINK], capture_output=True, text=True, timeout=30, env=env)
                self.assertEqual(start.returncode, 0, start.stdout + start.stderr)

                self.assertTrue(wait_for(lambda: "Opened alarm-event window 0 with an event" in read(log), 20),
                                read(log)[-3000:])
                self.assertNotIn("Opened alarm-event window 0 with an error", read(log))
                self.assertTrue(wait_for(alarm_window_shown, 20), read(log)[-3000:])
                self.assertIsNone(program.poll())
            finally:
                server.stop(0)
                try:
                    program.wait(30)
                except subprocess.TimeoutExpired:
                    program.kill()
                    program.wait()
            self.assertFalse(os.path.exists(opened), read(opened))


if __name__ == "__main__":
    unittest.main()
