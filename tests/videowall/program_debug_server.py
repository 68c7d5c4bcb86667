"""The program's debug server exists only when the debugServer variable is exactly "True", and then
listens on loopback only, on the port of the built-in configuration, and only when it has every
loopback address of it. Held by a desktop application, the program ends cleanly with a dump in flight.
The tests run in a network namespace of their own: the port is fixed, and another program of the
machine may hold it.

Usage: program_debug_server.py PROGRAM [unittest arguments]"""

import ipaddress
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import own_network  # noqa: E402

own_network.enter()
PROGRAM = sys.argv.pop(1)

import grpc  # noqa: E402
from google.protobuf import timestamp_pb2  # noqa: E402

import desktop_peer  # noqa: E402
from orvo.desktop.videowall.v1.debug import service_pb2, service_pb2_grpc  # noqa: E402
from program_process import Program  # noqa: E402
from waiting import START_SECONDS  # noqa: E402

# The built-in configuration's port.
PORT = 37699


def socket_inodes(pid):
    inodes = set()
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            continue
        if target.startswith("socket:["):
            inodes.add(target[len("socket:["):-1])
    return inodes


def listening_on_port(pid):
    """The local addresses of the process's TCP sockets listening on PORT, from the kernel's tables."""
    try:
        owned = socket_inodes(pid)
    except OSError:
        return []
    addresses = []
    for table, family in (("/proc/net/tcp", socket.AF_INET), ("/proc/net/tcp6", socket.AF_INET6)):
        with open(table) as lines:
            next(lines)
            for line in lines:
                fields = line.split()
                address, port_hex = fields[1].split(":")
                if fields[3] != "0A" or int(port_hex, 16) != PORT or fields[9] not in owned:
                    continue
                raw = bytes.fromhex(address)
                # The kernel writes each 32-bit word in host (little-endian) order.
                raw = b"".join(raw[i:i + 4][::-1] for i in range(0, len(raw), 4))
                addresses.append(ipaddress.ip_address(socket.inet_ntop(family, raw)))
    return addresses


def is_loopback(address):
    # An IPv4 address bound through a dual-stack socket shows as v4-mapped.
    mapped = address.ipv4_mapped if address.version == 6 else None
    return address.is_loopback or (mapped is not None and mapped.is_loopback)


def port_is_free():
    with socket.socket() as probe:
        try:
            probe.bind(("127.0.0.1", PORT))
            return True
        except OSError:
            return False


def run(debug_server):
    """Runs the program until it ends by itself (no window) and watches its listening sockets on the
    port meanwhile; the exit code, the output and every address seen."""
    with tempfile.TemporaryDirectory() as runtime_dir:
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime_dir)
        env.pop("VIDEOWALL_CACHE_PATH", None)
        env.pop("debugServer", None)
        if debug_server is not None:
            env["debugServer"] = debug_server
        process = subprocess.Popen([PROGRAM], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env)
        output = []
        reader = threading.Thread(target=lambda: output.extend(process.stdout), daemon=True)
        reader.start()
        seen = set()
        deadline = time.monotonic() + 60
        while process.poll() is None and time.monotonic() < deadline:
            seen.update(listening_on_port(process.pid))
            time.sleep(0.02)
        if process.poll() is None:
            process.kill()
        process.wait()
        reader.join(10)
        process.stdout.close()
        return process.returncode, "".join(output), seen


class DebugServerSwitch(unittest.TestCase):
    def test_any_value_but_true_starts_no_server(self):
        for value in (None, "true", "TRUE", "False"):
            with self.subTest(value=value):
                code, output, seen = run(value)
                self.assertEqual(code, 0, output[-3000:])
                self.assertIn("App exited with code 0", output)
                self.assertEqual(seen, set())
                self.assertNotIn("Server started on", output)
                self.assertNotIn("Failed to start server", output)

    def test_true_listens_on_loopback_only(self):
        assert_port_is_free(self)
        code, output, seen = run("True")
        self.assertEqual(code, 0, output[-3000:])
        self.assertIn(f"Server started on {PORT}", output)
        self.assertIn(f"Every user of this machine can reach the debug server on port {PORT}", output)
        self.assertTrue(seen, output[-3000:])
        self.assertTrue(all(is_loopback(address) for address in seen), seen)
        # Shut down with the other services when the program ends.
        self.assertLess(output.index("Server started on"), output.index("shutdown done"))


def assert_port_is_free(test):
    test.assertTrue(port_is_free(), f"port {PORT} is taken inside the test's own network")


class HeldByTheDesktopApplication(unittest.TestCase):
    """The program with its debug server, started as the desktop application starts it."""

    def start(self, directory):
        desktop, server, target = desktop_peer.serve(directory)
        self.addCleanup(server.stop, 0)
        program = Program(PROGRAM, desktop_peer.program_env(target, directory, debugServer="True"))

        def kill():
            if program.process.poll() is None:
                program.process.kill()
                program.process.wait()

        self.addCleanup(kill)
        self.assertTrue(desktop.initialised.wait(START_SECONDS), program.text())
        return server, program

    def test_the_link_dropped_with_a_dump_in_flight_ends_with_0(self):
        assert_port_is_free(self)
        with tempfile.TemporaryDirectory() as directory:
            server, program = self.start(directory)
            self.assertTrue(program.wait_for(f"Server started on {PORT}", 30), program.text())

            channel = grpc.secure_channel(f"localhost:{PORT}",
                                          grpc.local_channel_credentials(grpc.LocalConnectionType.LOCAL_TCP))
            self.addCleanup(channel.close)
            request = service_pb2.DumpTimelineRequest(
                space_id="space-1", video_edge_id="edge-1", channel_id="dump-in-flight", main=True,
                start_time=timestamp_pb2.Timestamp(seconds=1000), end_time=timestamp_pb2.Timestamp(seconds=1100))
            # No cloud: the dump's timelines never come, and the call stays open until the program ends.
            call = service_pb2_grpc.DebugServiceStub(channel).DumpTimeline.future(request, timeout=120)
            self.assertTrue(program.wait_for('channel_id: "dump-in-flight"', 30), program.text())
            self.assertFalse(call.done(), program.text())

            server.stop(0)
            code, log, _ = program.finish(60)
            self.assertEqual(code, 0, log[-3000:])
            self.assertIn("App exited with code 0", log)
            # Cut by the server's shutdown, without a reply.
            self.assertIsNotNone(call.exception(timeout=30))

    def test_a_taken_ipv4_loopback_port_starts_no_server(self):
        assert_port_is_free(self)
        with socket.socket(socket.AF_INET) as holder:
            # Another program on 127.0.0.1 only: a server on ::1 alone would leave IPv4 clients to it.
            holder.bind(("127.0.0.1", PORT))
            holder.listen()
            with tempfile.TemporaryDirectory() as directory:
                server, program = self.start(directory)
                self.assertTrue(program.wait_for("Failed to start server", 30), program.text())
                # The program runs on without its debug server.
                self.assertTrue(program.wait_for("Ignore Qt's quit event", 30), program.text())
                self.assertEqual(listening_on_port(program.process.pid), [])
                self.assertIsNone(program.process.poll(), program.text())

                server.stop(0)
                code, log, _ = program.finish(60)
                self.assertEqual(code, 0, log[-3000:])
                self.assertNotIn("Server started on", log)


if __name__ == "__main__":
    unittest.main()
