"""The program stays with a desktop application whose gRPC server replaces its connection, and ends
only when the desktop application is gone. Each suite is one desktop application:

- ReplacedConnection: a server that ends each connection after 5 s (grpc.max_connection_age_ms, its
  calls cut 1 s later): 20 s on the program still runs and answers a command.
- IdleDefaultServer: a server with grpcio's default options, whose ping policy ends a connection
  that pings too often: after 120 s of an idle link the program still runs and answers a command.
- DesktopKilled: a desktop application in a process of its own, killed: the program ends with 0
  within 5 s.

Usage: program_link_renewal.py PROGRAM SUITE"""

import os
import queue
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

PROGRAM = sys.argv.pop(1)

import desktop_peer  # noqa: E402
from orvo.desktop.videowall.v1.ipc import service_pb2  # noqa: E402
from orvo.desktop.videowall.v1.ipc import user_settings_service_command_pb2 as user_settings_pb2  # noqa: E402
from program_process import Program  # noqa: E402
from waiting import START_SECONDS, wait_until  # noqa: E402

SET_LOCALE = service_pb2.VideowallRequest(user_settings_service_command=user_settings_pb2.UserSettingsServiceCommand(
    set_user_settings=user_settings_pb2.UserSettingsServiceCommand.SetUserSettings(locale="en_US")))
# A command on a call the server cuts as it replaces the connection is sent again, this many times.
COMMAND_TRIES = 5


class LinkRenewal(unittest.TestCase):
    server_options = desktop_peer.SERVER_OPTIONS
    # How long the program must outlive the desktop application's changes of connection.
    held_seconds = 0

    def test_the_program_stays_and_answers(self):
        with tempfile.TemporaryDirectory() as directory:
            desktop, server, target = desktop_peer.serve(directory, options=self.server_options)
            program = Program(PROGRAM, desktop_peer.program_env(target, directory))
            try:
                self.assertTrue(desktop.initialised.wait(START_SECONDS), program.text())
                started = time.monotonic()
                try:
                    code = program.process.wait(self.held_seconds)
                except subprocess.TimeoutExpired:
                    code = None
                self.assertIsNone(code, "the program ended with %s after %.1f s\n%s"
                                  % (code, time.monotonic() - started, program.text()))
                answers = None
                for _ in range(COMMAND_TRIES):
                    desktop.commands.put(SET_LOCALE)
                    try:
                        answers = desktop.answers.get(timeout=30)
                    except queue.Empty:
                        answers = None
                        break
                    if answers:
                        break
                self.assertEqual(answers, [desktop_peer.EMPTY_ANSWER], program.text())
                self.assertIsNone(program.process.poll(), program.text())
                self.assertGreater(time.monotonic() - started, self.held_seconds)
            finally:
                server.stop(0)
                if program.process.poll() is None:
                    program.process.kill()
                program.process.wait()


class ReplacedConnection(LinkRenewal):
    server_options = [("grpc.max_connection_age_ms", 5000), ("grpc.max_connection_age_grace_ms", 1000)]
    held_seconds = 20


class IdleDefaultServer(LinkRenewal):
    server_options = []
    held_seconds = 120


class DesktopKilled(unittest.TestCase):
    def test_the_program_ends_with_0_within_5_s(self):
        with tempfile.TemporaryDirectory() as directory:
            peer = subprocess.Popen([sys.executable, desktop_peer.__file__, directory], stdout=subprocess.PIPE,
                                    text=True)
            said = queue.Queue()
            threading.Thread(target=lambda: [said.put(line.strip()) for line in peer.stdout], daemon=True).start()
            target = "unix:" + os.path.join(directory, "videowall.sock")
            program = None
            try:
                # Started before the desktop application listens, the program would find no one to hold it.
                self.assertEqual(said.get(timeout=START_SECONDS), "serving")
                program = Program(PROGRAM, desktop_peer.program_env(target, directory))
                self.assertTrue(wait_until(lambda: not said.empty() or program.process.poll() is not None,
                                           START_SECONDS), program.text())
                self.assertFalse(said.empty(), program.text())
                self.assertEqual(said.get(), "initialised", program.text())
                # Held by the desktop application: its start-up quit is refused.
                self.assertTrue(program.wait_for("Ignore Qt's quit event", START_SECONDS), program.text())
                peer.send_signal(signal.SIGKILL)
                peer.wait()
                killed = time.monotonic()
                code = program.process.wait(30)
                self.assertLess(time.monotonic() - killed, 5, program.text())
                self.assertEqual(code, 0, program.text())
            finally:
                if peer.poll() is None:
                    peer.kill()
                    peer.wait()
                if program is not None and program.process.poll() is None:
                    program.process.kill()
                    program.process.wait()


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
