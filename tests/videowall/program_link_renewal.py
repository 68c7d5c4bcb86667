"""The program stays with a desktop application whose gRPC server replaces its connection, and ends
only when the desktop application is gone. Each suite is one desktop application:

- ReplacedConnection: a server that ends each connection after 5 s (grpc.max_connection_age_ms, its
  calls cut 1 s later): 20 s on the program still runs and answers a command.
- IdleDefaultServer: a server with grpcio's default options, whose ping policy ends a connection
  that pings too often: after 120 s of an idle link the program still runs and answers a command.
- DesktopKilled: a desktop application in a process of its own, killed: the program ends with 0
  within 5 s.
- DesktopReturns: a desktop application that stops its server and serves again on the same socket
  within the 2 s the program waits for a lost link keeps the program, and learns of it by the
  handshake and a state report; one back only after 2.5 s finds it ended with 0.
- ForeignListener: once the desktop application ended, a process of another user (nobody) listens
  at the link's address, on loopback TCP and on a Unix socket in a shared folder: it receives no
  handshake, no state report and its command is not taken, and the program ends with 0, its log
  saying why.
- ForeignBystander: a process of another user listening on the IPv6 wildcard of the desktop
  application's loopback TCP port, IPv6 only, takes none of the link's IPv4 connections: the program
  keeps its link to the desktop application, which gets the handshake, a state report and an answer.

Usage: program_link_renewal.py PROGRAM SUITE"""

import os
import pwd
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


# Seconds from the desktop application's end until it serves again, and whether the program is still
# there for it: the program waits 2 s for a lost link.
RETURNS = [(0.3, True), (1.0, True), (1.5, True), (1.9, True), (2.5, False)]
LINK_RETURN_SECONDS = 2.0


class DesktopReturns(unittest.TestCase):
    def test_a_desktop_back_within_2_s_keeps_the_program(self):
        with tempfile.TemporaryDirectory() as directory:
            desktop, server, target = desktop_peer.serve(directory)
            program = Program(PROGRAM, desktop_peer.program_env(target, directory))
            try:
                self.assertTrue(desktop.initialised.wait(START_SECONDS), program.text())
                # Past the start-up quit, which the desktop application's link refuses.
                self.assertTrue(program.wait_for("Ignore Qt's quit event", START_SECONDS), program.text())
                for gap, kept in RETURNS:
                    server.stop(0).wait()
                    ended = time.monotonic()
                    time.sleep(max(0.0, ended + gap - time.monotonic()))
                    desktop, server, target = desktop_peer.serve(directory)
                    back = time.monotonic() - ended
                    if not kept:
                        self.assertEqual(program.process.wait(30), 0, program.text())
                        break
                    # Back later than the program waits, the return proves nothing about the program.
                    self.assertLess(back, LINK_RETURN_SECONDS, "served again only after %.2f s" % back)
                    found = wait_until(lambda: desktop.initialised.is_set() and desktop.state_reported.is_set()
                                       or program.process.poll() is not None, START_SECONDS)
                    self.assertTrue(found and program.process.poll() is None,
                                    "a desktop back after %.2f s (%.1f s asked): ended %s, init %s, state %s\n%s"
                                    % (back, gap, program.process.poll(), desktop.initialised.is_set(),
                                       desktop.state_reported.is_set(), program.text()))
            finally:
                server.stop(0)
                if program.process.poll() is None:
                    program.process.kill()
                program.process.wait()


# The link's address of each kind, for a folder every user may write to.
FOREIGN_ADDRESSES = [("loopback TCP", lambda shared: "127.0.0.1:0"),
                     ("Unix socket", lambda shared: "unix:" + os.path.join(shared, "videowall.sock"))]


class ForeignListener(unittest.TestCase):
    def test_a_listener_of_another_user_gets_nothing_and_the_program_ends(self):
        nobody = pwd.getpwnam("nobody")
        self.assertNotEqual(nobody.pw_uid, os.geteuid(), "the test needs a user other than nobody")
        for name, address in FOREIGN_ADDRESSES:
            with self.subTest(name), tempfile.TemporaryDirectory() as directory:
                # A shared folder: the desktop application's socket there can be taken by anyone.
                os.chmod(directory, 0o711)
                shared = os.path.join(directory, "shared")
                os.mkdir(shared)
                os.chmod(shared, 0o777)
                self.check_foreign_listener(directory, address(shared), nobody)

    def check_foreign_listener(self, directory, address, nobody):
        desktop, server, target = desktop_peer.serve(directory, address=address)
        program = Program(PROGRAM, desktop_peer.program_env(target, directory))
        # Started by a command, not by Python's own switch of user, which would fork this process
        # with gRPC's threads running.
        foreign = subprocess.Popen(["setpriv", "--reuid", str(nobody.pw_uid), "--regid", str(nobody.pw_gid),
                                    "--clear-groups", sys.executable, desktop_peer.__file__, "--address", target],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, cwd="/")
        said = queue.Queue()
        threading.Thread(target=lambda: [said.put(line.strip()) for line in foreign.stdout], daemon=True).start()
        try:
            self.assertEqual(said.get(timeout=START_SECONDS), "ready")
            self.assertTrue(desktop.initialised.wait(START_SECONDS), program.text())
            self.assertTrue(program.wait_for("Ignore Qt's quit event", START_SECONDS), program.text())
            server.stop(0).wait()
            foreign.stdin.write("go\n")
            foreign.stdin.flush()
            self.assertEqual(said.get(timeout=START_SECONDS), "serving", program.text())
            try:
                code = program.process.wait(START_SECONDS)
            except subprocess.TimeoutExpired:
                code = None
            foreign.stdin.write("stop\n")
            foreign.stdin.flush()
            contacts = list(iter(lambda: said.get(timeout=START_SECONDS), "stopped"))
            self.assertEqual(contacts, [], program.text())
            self.assertEqual(code, 0, program.text())
            self.assertIn("belongs to another user", program.text())
        finally:
            server.stop(0)
            for process in (program.process, foreign):
                if process.poll() is None:
                    process.kill()
                process.wait()


# A listener that takes only IPv6 connections, on the port given, until its input ends.
IPV6_ONLY_LISTENER = """
import socket, sys
listener = socket.socket(socket.AF_INET6, socket.SOCK_STREAM)
listener.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)
listener.bind(("::", int(sys.argv[1])))
listener.listen()
print("listening", flush=True)
sys.stdin.read()
"""


class ForeignBystander(unittest.TestCase):
    def test_a_listener_of_another_user_that_cannot_take_the_link_changes_nothing(self):
        nobody = pwd.getpwnam("nobody")
        self.assertNotEqual(nobody.pw_uid, os.geteuid(), "the test needs a user other than nobody")
        with tempfile.TemporaryDirectory() as directory:
            desktop, server, target = desktop_peer.serve(directory, address="127.0.0.1:0")
            port = target.rsplit(":", 1)[1]
            bystander = subprocess.Popen(["setpriv", "--reuid", str(nobody.pw_uid), "--regid", str(nobody.pw_gid),
                                          "--clear-groups", sys.executable, "-c", IPV6_ONLY_LISTENER, port],
                                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, cwd="/")
            program = None
            try:
                self.assertEqual(bystander.stdout.readline().strip(), "listening")
                program = Program(PROGRAM, desktop_peer.program_env(target, directory))
                found = wait_until(lambda: desktop.initialised.is_set() and desktop.state_reported.is_set()
                                   or program.process.poll() is not None, START_SECONDS)
                self.assertTrue(found and program.process.poll() is None, program.text())
                desktop.commands.put(SET_LOCALE)
                self.assertEqual(desktop.answers.get(timeout=30), [desktop_peer.EMPTY_ANSWER], program.text())
                self.assertIsNone(program.process.poll(), program.text())
                self.assertNotIn("belongs to another user", program.text())
            finally:
                server.stop(0)
                bystander.stdin.close()
                bystander.wait()
                if program is not None:
                    if program.process.poll() is None:
                        program.process.kill()
                    program.process.wait()


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
