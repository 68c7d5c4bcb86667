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
- AddressNotDialled: a link address the program reads that stands for no loopback address (a host
  off this machine): the program ends with 0, its log naming the address.
- ForeignListener: once the desktop application ended, a process of another user (nobody) listens
  at the link's address, on loopback TCP and on a Unix socket in a shared folder: it receives no
  handshake, no state report and its command is not taken, and the program ends with 0, its log
  saying why.
- ForeignRuntimeFolder: the program's runtime folder one of another user (nobody), who replaces
  whatever the program keeps there with a folder of its own where it serves: a desktop application
  serving again has the link back, and that user's server receives nothing.
- ForeignTakeover: the user's listener only on the IPv6 wildcard of a port, IPv6 only, and one of
  another user on 127.0.0.1 of that port, the link's address, that takes the connection and closes its
  listener at once: it receives nothing, and the program ends with 0, its log saying why.
- ForeignBystander: a process of another user listening where the link's connections cannot reach it
  (the IPv6 wildcard, IPv6 only, beside the desktop application on 127.0.0.1 or on the IPv4 wildcard)
  or where the link's address names it too ("localhost", IPv6 loopback first, beside the desktop
  application on 127.0.0.1; also with a queue so full that its connections are never answered): the
  program keeps its link to the desktop application, which gets the handshake, a state report and an
  answer, and that process receives nothing.
- FloodedRelay: 8 processes of another user connecting to the program's Unix sockets in a loop: a
  desktop application back after 1.7 s is kept, 10 rounds of 10.
- ManyForeignSockets: 50,000 listening sockets of another user: a desktop application on loopback TCP
  back after 1.0 s is kept, 10 rounds of 10.
- ForeignOnTheNamesOtherAddress: the link's address a name ("localhost") for both loopback addresses,
  the desktop application on 127.0.0.1 and a listener of another user on IPv6 loopback of that port:
  a desktop application back after 1.0 s is kept, 10 rounds of 10, and that listener receives nothing.

ForeignTakeover, ForeignBystander and ForeignOnTheNamesOtherAddress are kept also BesideTakenPorts: while
every other port chosen for the user's own sockets is at once taken, by another process, at the other
address where the other user's listener goes.

Every process of another user runs from a copy in a folder it may read (ForeignUser).

Usage: program_link_renewal.py PROGRAM SUITE"""

import os
import queue
import signal
import socket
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
from foreign_user import ForeignUser  # noqa: E402
from program_process import Program  # noqa: E402
from process_sockets import socket_inodes  # noqa: E402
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
            said = said_lines(peer)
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
# there for it: the program waits 2 s for a lost link. A return in the wait's last tenth would race
# the reconnection itself (a try every 50 ms, then the handshake through the relay), which a loaded
# machine can take longer than: 1.5 s leaves it half a second.
RETURNS = [(0.3, True), (1.0, True), (1.5, True), (2.5, False)]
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
FOREIGN_SOCKETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "foreign_sockets.py")


def said_lines(process):
    """A queue of the lines a process prints."""
    said = queue.Queue()
    threading.Thread(target=lambda: [said.put(line.strip()) for line in process.stdout], daemon=True).start()
    return said


def foreign_listener(foreign, address, port, *options):
    """A listener of the foreign user at address and port (foreign_sockets.py listen), listening; None
    when another process has that port at that address."""
    listener = foreign.python(FOREIGN_SOCKETS, "listen", address, str(port), *options, stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE)
    said = listener.stdout.readline().strip()
    if said == "in use":
        listener.communicate(timeout=30)
        return None
    if said != "listening":
        raise RuntimeError("the foreign listener at %s:%s did not start" % (address, port))
    return listener


# Ports tried for sockets of this user and of another beside them on other addresses of the port.
PORT_TRIES = 20


def beside_foreign(own, place):
    """Sockets of this user and, on the same port, of another user at other addresses, which the kernel
    did not check when it chose the port for this user's: own() makes this user's and returns them,
    their port and how to close them; place(port) makes the other user's and returns them, or None
    when another process has that port there, and then both are made again on another port. Returns
    what own and place made."""
    for _ in range(PORT_TRIES):
        made, port, close = own()
        placed = place(port)
        if placed is not None:
            return made, placed
        close()
    raise RuntimeError("no port of %d tried was free for both users' sockets" % PORT_TRIES)


def received(listener):
    """The bytes a foreign listener received from all its connections, once its input ended."""
    listener.stdin.close()
    line = listener.stdout.readline().split()
    listener.wait(30)
    return int(line[1]) if line[:1] == ["received"] else None


def port_of(target):
    return int(target.rsplit(":", 1)[1])


def end(program):
    if program is not None:
        if program.process.poll() is None:
            program.process.kill()
        program.process.wait()


# Link addresses of a form the program reads that stand for no address it dials, for a port: hosts
# off this machine (of the ranges kept for documentation).
NOT_DIALLED = [("IPv4 host", "ipv4:192.0.2.1:%d"), ("IPv6 host", "ipv6:[2001:db8::1]:%d")]


class AddressNotDialled(unittest.TestCase):
    def test_an_address_for_no_loopback_address_is_named_in_the_log(self):
        for name, form in NOT_DIALLED:
            with self.subTest(name), tempfile.TemporaryDirectory() as directory:
                desktop, server, target = desktop_peer.serve(directory, address="127.0.0.1:0")
                address = form % port_of(target)
                program = Program(PROGRAM, desktop_peer.program_env(address, directory))
                try:
                    self.assertEqual(program.process.wait(START_SECONDS), 0, program.text())
                    self.assertIn("The desktop application's address %s stands for no loopback address: "
                                  "it is not dialled" % address, program.text())
                    self.assertFalse(desktop.initialised.is_set())
                finally:
                    server.stop(0)
                    end(program)


class ForeignListener(unittest.TestCase):
    def test_a_listener_of_another_user_gets_nothing_and_the_program_ends(self):
        for name, address in FOREIGN_ADDRESSES:
            with self.subTest(name), tempfile.TemporaryDirectory() as directory, ForeignUser() as foreign:
                # A shared folder: the desktop application's socket there can be taken by anyone.
                self.check_foreign_listener(directory, address(foreign.shared_folder("shared")), foreign)

    def check_foreign_listener(self, directory, address, foreign):
        desktop, server, target = desktop_peer.serve(directory, address=address)
        program = Program(PROGRAM, desktop_peer.program_env(target, directory))
        peer = foreign.python(desktop_peer.__file__, "--address", target, stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE)
        said = said_lines(peer)
        try:
            self.assertEqual(said.get(timeout=START_SECONDS), "ready")
            self.assertTrue(desktop.initialised.wait(START_SECONDS), program.text())
            self.assertTrue(program.wait_for("Ignore Qt's quit event", START_SECONDS), program.text())
            server.stop(0).wait()
            peer.stdin.write("go\n")
            peer.stdin.flush()
            self.assertEqual(said.get(timeout=START_SECONDS), "serving", program.text())
            try:
                code = program.process.wait(START_SECONDS)
            except subprocess.TimeoutExpired:
                code = None
            peer.stdin.write("stop\n")
            peer.stdin.flush()
            contacts = list(iter(lambda: said.get(timeout=START_SECONDS), "stopped"))
            self.assertEqual(contacts, [], program.text())
            self.assertEqual(code, 0, program.text())
            self.assertIn("belongs to another user", program.text())
        finally:
            server.stop(0)
            end(program)


class ForeignRuntimeFolder(unittest.TestCase):
    """The program's runtime folder (XDG_RUNTIME_DIR) one that another user owns: whatever the program
    keeps there, that user moves aside and replaces with a folder of its own where it serves as the
    desktop application. The desktop application then serves again: it has the link back, and that
    user's server receives nothing."""

    def test_a_runtime_folder_of_another_user_does_not_hand_it_the_link(self):
        with tempfile.TemporaryDirectory() as directory, ForeignUser() as foreign:
            runtime = foreign.shared_folder("runtime")
            os.chown(runtime, foreign.user.pw_uid, foreign.user.pw_gid)
            os.chmod(runtime, 0o755)
            desktop, server, target = desktop_peer.serve(directory)
            # Its temporary folder one of the test's: the program, killed at the end, leaves what it made there.
            env = dict(desktop_peer.program_env(target, directory), XDG_RUNTIME_DIR=runtime, TMPDIR=directory)
            program = Program(PROGRAM, env)
            peers = []
            try:
                self.assertTrue(desktop.initialised.wait(START_SECONDS), program.text())
                self.assertTrue(program.wait_for("Ignore Qt's quit event", START_SECONDS), program.text())
                for name in os.listdir(runtime):
                    folder = os.path.join(runtime, name)
                    if not os.path.isdir(folder):
                        continue
                    peer = foreign.python(desktop_peer.__file__, "--address", "unix:" + os.path.join(folder, "socket"),
                                          stdin=subprocess.PIPE, stdout=subprocess.PIPE)
                    said = said_lines(peer)
                    self.assertEqual(said.get(timeout=START_SECONDS), "ready")
                    foreign.run("mv", folder, folder + ".moved")
                    foreign.run("mkdir", folder)
                    peer.stdin.write("go\n")
                    peer.stdin.flush()
                    self.assertEqual(said.get(timeout=START_SECONDS), "serving", program.text())
                    peers.append((peer, said))
                server.stop(0).wait()
                desktop, server, _ = desktop_peer.serve(directory)
                found = wait_until(lambda: desktop.initialised.is_set() and desktop.state_reported.is_set()
                                   or program.process.poll() is not None, START_SECONDS)
                for peer, said in peers:
                    peer.stdin.write("stop\n")
                    peer.stdin.flush()
                    self.assertEqual(list(iter(lambda: said.get(timeout=START_SECONDS), "stopped")), [],
                                     program.text())
                self.assertTrue(found and program.process.poll() is None, program.text())
            finally:
                server.stop(0)
                end(program)


class EveryOtherPortTaken:
    """While entered, every other port the kernel chooses for this process's TCP sockets and desktop
    applications (the first, third...) is at once taken on the other family's loopback by a socket of
    this process, as any other process may take it: the kernel chose it free only where it was asked."""

    def __init__(self):
        self.chosen = 0
        self.taken = []

    def take(self, family, port):
        self.chosen += 1
        if self.chosen % 2 == 0:
            return
        other = socket.socket(socket.AF_INET if family == socket.AF_INET6 else socket.AF_INET6, socket.SOCK_STREAM)
        if other.family == socket.AF_INET6:
            other.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)
        other.bind(("127.0.0.1" if other.family == socket.AF_INET else "::1", port))
        self.taken.append(other)

    def __enter__(self):
        bind, serve = socket.socket.bind, desktop_peer.serve

        def taking_bind(own, address):
            bind(own, address)
            if own.family in (socket.AF_INET, socket.AF_INET6) and address[1] == 0:
                self.take(own.family, own.getsockname()[1])

        def taking_serve(*args, **kwargs):
            served = serve(*args, **kwargs)
            if (kwargs.get("address") or "").endswith(":0"):
                self.take(socket.AF_INET6 if served[2].startswith("[") else socket.AF_INET, port_of(served[2]))
            return served

        socket.socket.bind, desktop_peer.serve = taking_bind, taking_serve
        self.restore = lambda: (setattr(socket.socket, "bind", bind), setattr(desktop_peer, "serve", serve))
        return self

    def __exit__(self, *_):
        self.restore()
        for other in self.taken:
            other.close()


class ForeignTakeover(unittest.TestCase):
    """The user's own listener only on the IPv6 wildcard of a port, and a listener of another user on
    127.0.0.1 of that port which takes the program's connection and closes its listener at once: the
    connection is still that user's, whatever listeners are left, and gets nothing."""

    def test_a_listener_of_another_user_that_takes_the_connection_and_goes_gets_nothing(self):
        def own_listener():
            own = socket.socket(socket.AF_INET6, socket.SOCK_STREAM)
            own.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)
            own.bind(("::", 0))
            own.listen()
            return own, own.getsockname()[1], own.close

        with tempfile.TemporaryDirectory() as directory, ForeignUser() as foreign:
            own, listener = beside_foreign(own_listener,
                                           lambda port: foreign_listener(foreign, "127.0.0.1", port, "once"))
            self.enterContext(own)
            port = own.getsockname()[1]
            program = Program(PROGRAM, desktop_peer.program_env("127.0.0.1:%d" % port, directory))
            try:
                code = program.process.wait(START_SECONDS)
                self.assertEqual(received(listener), 0, program.text())
                self.assertEqual(code, 0, program.text())
                self.assertIn("belongs to another user", program.text())
            finally:
                end(program)


class ForeignTakeoverBesideTakenPorts(ForeignTakeover):
    def setUp(self):
        self.enterContext(EveryOtherPortTaken())


class Forwarder:
    """A listener of this user on IPv4 address (any free port) that passes each connection it takes on
    to the Unix socket at path, until it is closed."""

    def __init__(self, address, path):
        self.path = path
        self.listener = socket.create_server((address, 0))
        self.port = self.listener.getsockname()[1]
        self.connections = []
        self.lock = threading.Lock()
        threading.Thread(target=self._take, daemon=True).start()

    def _take(self):
        while True:
            try:
                outside, _ = self.listener.accept()
            except OSError:
                return
            inside = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            with self.lock:
                self.connections += [outside, inside]
            try:
                inside.connect(self.path)
            except OSError:
                outside.close()
                continue
            for source, sink in ((outside, inside), (inside, outside)):
                threading.Thread(target=self._pass, args=(source, sink), daemon=True).start()

    @staticmethod
    def _pass(source, sink):
        try:
            while data := source.recv(65536):
                sink.sendall(data)
            sink.shutdown(socket.SHUT_WR)
        except OSError:
            pass

    def close(self):
        self.listener.close()
        with self.lock:
            for connection in self.connections:
                connection.close()


# Where the desktop application listens (an IPv4 address), the host of the link's address, and a
# listener of another user on the same port that must not take the link's connections: its address
# and options.
BYSTANDERS = [
    ("IPv4 loopback, IPv6-only wildcard beside", "127.0.0.1", "127.0.0.1", ("::", "v6only")),
    ("IPv4 wildcard, IPv6-only wildcard beside", "0.0.0.0", "127.0.0.1", ("::", "v6only")),
    ("IPv4 loopback, IPv6 loopback beside, by name", "127.0.0.1", "localhost", ("::1", "v6only")),
    ("IPv4 loopback, IPv6 loopback beside that answers no one, by name", "127.0.0.1", "localhost",
     ("::1", "v6only", "full")),
]


class ForeignBystander(unittest.TestCase):
    def test_a_listener_of_another_user_that_cannot_take_the_link_changes_nothing(self):
        for name, address, host, (bystander_address, *options) in BYSTANDERS:
            with self.subTest(name), tempfile.TemporaryDirectory() as directory, ForeignUser() as foreign:
                # The desktop application's TCP port, in front of its Unix socket.
                desktop, server, target = desktop_peer.serve(directory)

                def own_forwarder():
                    forwarder = Forwarder(address, target[len("unix:"):])
                    return forwarder, forwarder.port, forwarder.close

                forwarder, bystander = beside_foreign(
                    own_forwarder, lambda port: foreign_listener(foreign, bystander_address, port, *options))
                program = None
                try:
                    program = Program(PROGRAM, desktop_peer.program_env("%s:%d" % (host, forwarder.port),
                                                                        directory))
                    found = wait_until(lambda: desktop.initialised.is_set() and desktop.state_reported.is_set()
                                       or program.process.poll() is not None, START_SECONDS)
                    self.assertTrue(found and program.process.poll() is None, program.text())
                    desktop.commands.put(SET_LOCALE)
                    self.assertEqual(desktop.answers.get(timeout=30), [desktop_peer.EMPTY_ANSWER], program.text())
                    self.assertIsNone(program.process.poll(), program.text())
                    self.assertNotIn("belongs to another user", program.text())
                    self.assertEqual(received(bystander), 0, program.text())
                finally:
                    end(program)
                    server.stop(0)
                    forwarder.close()


class ForeignBystanderBesideTakenPorts(ForeignBystander):
    def setUp(self):
        self.enterContext(EveryOtherPortTaken())


def listening_unix_sockets(pid):
    """The names of the Unix sockets on which process pid listens (an abstract one after "@")."""
    inodes = socket_inodes(pid)
    names = []
    with open("/proc/net/unix") as table:
        next(table)
        for line in table:
            # Num RefCount Protocol Flags Type St Inode Path; Flags 00010000: it accepts connections.
            fields = line.split()
            if len(fields) == 8 and fields[6] in inodes and int(fields[3], 16) & 0x10000:
                names.append(fields[7])
    return names


class ReturnsUnderForeignLoad(unittest.TestCase):
    """Rounds in which the desktop application stops and serves again at the same address after
    gap seconds, while another user's processes (load) do their utmost: each round the program keeps
    its link."""
    rounds = 10

    def check_rounds(self, address, gap, load=None, host=None, beside=None):
        """The desktop application at address; the program given host (by default the address's own)
        with its port. beside(foreign, port), when given, makes sockets of another user on the
        desktop application's TCP port before the program starts, at other addresses (None where
        another process has that port); load(foreign, program, target), when given, once the program
        runs. What either returns is called once the rounds are kept."""
        with tempfile.TemporaryDirectory() as directory, ForeignUser() as foreign:
            def own_desktop():
                desktop, server, target = desktop_peer.serve(directory, address=address)
                return (desktop, server, target), port_of(target), lambda: server.stop(0).wait()

            if beside:
                (desktop, server, target), after_beside = beside_foreign(own_desktop,
                                                                         lambda port: beside(foreign, port))
            else:
                (desktop, server, target), after_beside = desktop_peer.serve(directory, address=address), None
            link = target if host is None else "%s:%d" % (host, port_of(target))
            program = Program(PROGRAM, desktop_peer.program_env(link, directory))
            try:
                self.assertTrue(desktop.initialised.wait(START_SECONDS), program.text())
                self.assertTrue(program.wait_for("Ignore Qt's quit event", START_SECONDS), program.text())
                after = load(foreign, program, target) if load else None
                for round in range(self.rounds):
                    server.stop(0).wait()
                    ended = time.monotonic()
                    time.sleep(max(0.0, ended + gap - time.monotonic()))
                    desktop, server, _ = desktop_peer.serve(directory, address=target)
                    back = time.monotonic() - ended
                    self.assertLess(back, LINK_RETURN_SECONDS, "served again only after %.2f s" % back)
                    found = wait_until(lambda: desktop.initialised.is_set() and desktop.state_reported.is_set()
                                       or program.process.poll() is not None, START_SECONDS)
                    self.assertTrue(found and program.process.poll() is None,
                                    "round %d: a desktop back after %.2f s: ended %s, init %s, state %s\n%s"
                                    % (round + 1, back, program.process.poll(), desktop.initialised.is_set(),
                                       desktop.state_reported.is_set(), program.text()))
                for check in (after_beside, after):
                    if check:
                        check()
            finally:
                server.stop(0)
                end(program)


# Processes of another user that connect to the program's own sockets in a loop.
FLOODERS = 8


class FloodedRelay(ReturnsUnderForeignLoad):
    def test_a_desktop_back_after_1_7_s_is_kept_while_another_user_floods_the_program(self):
        def flood(foreign, program, target):
            names = listening_unix_sockets(program.process.pid)
            self.assertTrue(names, "the program listens on no Unix socket")
            for _ in range(FLOODERS):
                flooder = foreign.python(FOREIGN_SOCKETS, "flood", *names, stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE)
                self.assertEqual(flooder.stdout.readline().strip(), "flooding")

        self.check_rounds(None, 1.7, flood)


# Listening sockets of another user on this machine, in processes of a few thousand descriptors each.
FOREIGN_SOCKET_COUNT = 50000
FOREIGN_SOCKETS_PER_PROCESS = 12500


class ManyForeignSockets(ReturnsUnderForeignLoad):
    def test_a_desktop_back_after_1_0_s_is_kept_beside_50000_sockets_of_another_user(self):
        def listen(foreign, program, target):
            port = port_of(target)
            for first in range(0, FOREIGN_SOCKET_COUNT, FOREIGN_SOCKETS_PER_PROCESS):
                count = min(FOREIGN_SOCKETS_PER_PROCESS, FOREIGN_SOCKET_COUNT - first)
                listeners = foreign.python(FOREIGN_SOCKETS, "many", str(count), str(port), str(first),
                                           stdin=subprocess.PIPE, stdout=subprocess.PIPE)
                self.assertEqual(listeners.stdout.readline().strip(), "listening")

        self.check_rounds("127.0.0.1:0", 1.0, listen)


class ForeignOnTheNamesOtherAddress(ReturnsUnderForeignLoad):
    def test_a_desktop_back_after_1_0_s_is_kept_while_another_user_listens_on_the_other_loopback(self):
        def listen(foreign, port):
            listener = foreign_listener(foreign, "::1", port, "v6only")
            return listener and (lambda: self.assertEqual(received(listener), 0))

        self.check_rounds("127.0.0.1:0", 1.0, host="localhost", beside=listen)


class ForeignOnTheNamesOtherAddressBesideTakenPorts(ForeignOnTheNamesOtherAddress):
    rounds = 1

    def setUp(self):
        self.enterContext(EveryOtherPortTaken())


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
