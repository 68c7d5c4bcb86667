"""The program held by a desktop application over the link: while the link is up it refuses to quit
on its own, and it ends with 0 when the link goes down after having been up. A live-frame
subscription reaches the program's live-stream service and lasts until the desktop application
says more on its call. Call metadata that gRPC would refuse does not end the program; gRPC's own
error lines reach the (encrypted) log file. A log-out ends the cloud session, and a log-in after it
starts a new one. The link reaches the desktop application at each of gRPC's forms of a local address.

Usage: program_desktop_link.py PROGRAM [unittest arguments]"""

import json
import os
import queue
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from concurrent import futures
from pathlib import Path

PROGRAM = sys.argv.pop(1)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "logger"))

import grpc  # noqa: E402
from cryptography.hazmat.primitives import serialization  # noqa: E402
from cryptography.hazmat.primitives.asymmetric import rsa  # noqa: E402

import log_reader  # noqa: E402

import desktop_peer  # noqa: E402
from orvo.desktop.videowall.v1.ipc import service_pb2  # noqa: E402
from orvo.desktop.videowall.v1.ipc import live_stream_service_command_pb2 as live_pb2  # noqa: E402
from orvo.desktop.videowall.v1.types import source_id_pb2  # noqa: E402
from orvo.desktop.videowall.v1.ipc import cloud_service_command_pb2 as cloud_pb2  # noqa: E402
from process_stop import stop_process  # noqa: E402
from program_process import Program  # noqa: E402
from waiting import START_SECONDS, wait_until  # noqa: E402

FAKE_CLOUD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "services", "cloud_service", "fake_cloud.py")
PING_STREAM = "PingPongService/pingPongStream"

class Session:
    """One receiver call: the command it carries, what the program answered on it and how it ended."""

    def __init__(self, command):
        self.command = command
        self.to_send = queue.Queue()
        self.answers = []
        self.done = threading.Event()
        self.ending = None


class Desktop(desktop_peer.Desktop):
    """Hands each queued session to one receiver call and keeps the other receiver calls open without
    commands."""

    def __init__(self):
        super().__init__()
        self.sessions = queue.Queue()

    def receiveRequest(self, request_iterator, context):
        while context.is_active():
            try:
                session = self.sessions.get(timeout=0.1)
            except queue.Empty:
                continue
            yield session.command

            def read():
                try:
                    for answer in request_iterator:
                        session.answers.append(answer)
                    session.ending = "finished"
                except grpc.RpcError:
                    session.ending = "cancelled"
                session.done.set()

            threading.Thread(target=read, daemon=True).start()
            while context.is_active() and not session.done.is_set():
                try:
                    yield session.to_send.get(timeout=0.05)
                except queue.Empty:
                    continue
            session.done.wait(5)
            return


class Cloud(grpc.GenericRpcHandler):
    """Takes any call and records its initial metadata; answers none (the call ends UNIMPLEMENTED)."""

    def __init__(self):
        self.calls = queue.Queue()

    def service(self, handler_call_details):
        self.calls.put(dict(handler_call_details.invocation_metadata))
        return None


class FakeCloud:
    """The cloud services' fake cloud as a child process, with the events it reports."""

    def __init__(self):
        self.process = subprocess.Popen([sys.executable, FAKE_CLOUD], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True)
        self.port = json.loads(self.process.stdout.readline())["port"]
        self.lock = threading.Lock()
        self.events = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            with self.lock:
                self.events.append(json.loads(line))

    def count(self, kind, method=None):
        with self.lock:
            return sum(1 for event in self.events
                       if event["event"] == kind and (method is None or event.get("method") == method))

    def close(self):
        self.process.stdin.close()
        self.process.wait(30)
        self.reader.join(10)
        self.process.stdout.close()


LOG_OUT = service_pb2.VideowallRequest(cloud_service_command=cloud_pb2.CloudServiceCommand(
    set_configuration=cloud_pb2.CloudServiceCommand.SetConfiguration()))


def not_tls_server():
    """A TCP listener on loopback that answers every connection with bytes that are not TLS; returns it and
    its port."""
    listener = socket.create_server(("127.0.0.1", 0))

    def serve():
        while True:
            try:
                connection, _ = listener.accept()
            except OSError:
                return
            try:
                connection.sendall(b"HTTP/1.0 400 not TLS\r\n\r\n" * 8)
            except OSError:
                pass

    threading.Thread(target=serve, daemon=True).start()
    return listener, listener.getsockname()[1]


def subscribe(space, edge, channel):
    return service_pb2.VideowallRequest(live_stream_service_command=live_pb2.LiveStreamServiceCommand(
        subscribe=live_pb2.Subscribe(source_id=source_id_pb2.SourceId(space_id=space, video_edge_id=edge,
                                                                       channel_id=channel))))


class HeldByTheDesktopApplication(unittest.TestCase):
    def test_no_quit_while_the_link_is_up_and_exit_when_it_drops(self):
        with tempfile.TemporaryDirectory() as directory:
            desktop, server, target = desktop_peer.serve(directory, Desktop())

            env = desktop_peer.program_env(target, directory)
            program = Program(PROGRAM, env)
            try:
                self.assertTrue(desktop.initialised.wait(START_SECONDS), program.text())
                # The start-up check finds no window, but the desktop application holds the program.
                self.assertTrue(program.wait_for("Ignore Qt's quit event", 15), program.text())
                self.assertIsNone(program.process.poll(), program.text())

                server.stop(0)
                code, log, _ = program.finish(30)
                self.assertEqual(code, 0, log)
                self.assertIn("App exited with code 0", log)
                self.assertLess(log.index("Ignore Qt's quit event"), log.index("App exited with code 0"))
            finally:
                if program.process.poll() is None:
                    program.process.kill()
                    program.process.wait()
                server.stop(0)

    def test_each_form_of_a_local_address_links(self):
        # Where the desktop application listens, and the program's target for it, in the forms of
        # gRPC's naming document.
        forms = [("[::1]:0", lambda target: target),
                 ("localhost:0", lambda target: target),
                 ("localhost:0", lambda target: "dns:" + target),
                 ("localhost:0", lambda target: "dns:///" + target),
                 ("127.0.0.1:0", lambda target: "ipv4:" + target),
                 ("unix", lambda target: target)]
        for address, form in forms:
            with tempfile.TemporaryDirectory() as directory, self.subTest(address, form=form("")):
                if address == "unix":
                    os.mkdir(os.path.join(directory, "a folder"))
                    address = "unix:" + os.path.join(directory, "a folder", "video wall.sock")
                desktop, server, target = desktop_peer.serve(directory, address=address)
                program = Program(PROGRAM, desktop_peer.program_env(form(target), directory))
                try:
                    wait_until(lambda: desktop.initialised.is_set() or program.process.poll() is not None,
                               START_SECONDS)
                    self.assertTrue(desktop.initialised.is_set(), program.text())
                    self.assertTrue(program.wait_for("Ignore Qt's quit event", START_SECONDS), program.text())
                finally:
                    server.stop(0)
                    stop_process(program.process, 30, terminate=False)

    def test_live_frame_subscriptions_reach_the_live_stream_service(self):
        with tempfile.TemporaryDirectory() as directory:
            desktop, server, target = desktop_peer.serve(directory, Desktop())

            env = desktop_peer.program_env(target, directory)
            program = Program(PROGRAM, env)
            try:
                self.assertTrue(desktop.initialised.wait(START_SECONDS), program.text())
                # A subscription lives, streaming nothing while no frame comes, until the desktop
                # application says more on its call.
                live = Session(subscribe("space-1", "edge-1", "channel-1"))
                desktop.sessions.put(live)
                self.assertFalse(live.done.wait(2), program.text())
                live.to_send.put(service_pb2.VideowallRequest())
                self.assertTrue(live.done.wait(20), program.text())
                self.assertEqual(live.ending, "finished")
                self.assertEqual(live.answers, [])

                # A source without a channel gets no subscription: the call is finished at once.
                refused = Session(subscribe("space-1", "edge-1", ""))
                desktop.sessions.put(refused)
                self.assertTrue(refused.done.wait(20), program.text())
                self.assertEqual(refused.ending, "finished")
                self.assertTrue(program.wait_for("Invalid source ID for subscription", 10), program.text())
                self.assertIsNone(program.process.poll(), program.text())

                server.stop(0)
                code, log, _ = program.finish(30)
                self.assertEqual(code, 0, log)
                self.assertNotIn("Live stream service not initialized", log)
                self.assertNotIn("Service not found: desktop::videowall::LiveStreamService", log)
                self.assertNotIn("Service not found: desktop::videowall::PowerManagementService", log)
            finally:
                if program.process.poll() is None:
                    program.process.kill()
                    program.process.wait()
                server.stop(0)

    def test_metadata_grpc_would_refuse_leaves_the_program_running(self):
        with tempfile.TemporaryDirectory() as directory:
            desktop, server, target = desktop_peer.serve(directory, Desktop())
            cloud = Cloud()
            cloud_server = grpc.server(futures.ThreadPoolExecutor(max_workers=8), handlers=[cloud])
            port = cloud_server.add_insecure_port("127.0.0.1:0")
            cloud_server.start()

            env = desktop_peer.program_env(target, directory)
            program = Program(PROGRAM, env)
            try:
                self.assertTrue(desktop.initialised.wait(START_SECONDS), program.text())
                configuration = Session(desktop_peer.cloud_configuration(
                    f"127.0.0.1:{port}", "user-1",
                    metadata={"Authorization": "Bearer upper-case-key", "x-client name": "secret-space",
                              "x-device": "caf\u00e9-secret-non-ascii"}))
                desktop.sessions.put(configuration)
                self.assertTrue(configuration.done.wait(20), program.text())
                self.assertEqual(configuration.ending, "finished")

                # Calls reach the cloud with the key lower-cased and without the refused pairs.
                metadata = cloud.calls.get(timeout=20)
                self.assertEqual(metadata.get("authorization"), "Bearer upper-case-key")
                self.assertNotIn("x-client name", metadata)
                self.assertNotIn("x-device", metadata)
                self.assertTrue(program.wait_for('Refused call metadata key "x-device"', 10), program.text())
                self.assertIn('Refused call metadata key "x-client name"', program.text())
                self.assertIsNone(program.process.poll(), program.text())

                server.stop(0)
                code, log, _ = program.finish(30)
                self.assertEqual(code, 0, log)
                self.assertNotIn("secret-", log)
            finally:
                if program.process.poll() is None:
                    program.process.kill()
                    program.process.wait()
                server.stop(0)
                cloud_server.stop(0)

    def test_a_log_out_ends_the_cloud_session(self):
        with tempfile.TemporaryDirectory() as directory:
            desktop, server, target = desktop_peer.serve(directory, Desktop())
            cloud = FakeCloud()
            program = Program(PROGRAM, desktop_peer.program_env(target, directory))
            try:
                self.assertTrue(desktop.initialised.wait(START_SECONDS), program.text())
                log_in = desktop_peer.cloud_configuration(f"127.0.0.1:{cloud.port}", "user-1")

                def command(request):
                    session = Session(request)
                    desktop.sessions.put(session)
                    self.assertTrue(session.done.wait(20), program.text())
                    self.assertEqual(session.ending, "finished")

                def streams_open():
                    return cloud.count("call", PING_STREAM) - cloud.count("ping-stream-ended")

                # A log-out right after a log-in, before the first ping is due (1 s after the log-in):
                # no keep-alive stream is open afterwards, nor opens later.
                command(log_in)
                command(LOG_OUT)
                time.sleep(4)
                # A stream a slow machine opened before the log-out took effect may still be ending.
                self.assertTrue(wait_until(lambda: streams_open() == 0, 30), program.text())

                # The same log-in again starts the session again.
                before = cloud.count("ping")
                command(log_in)
                self.assertTrue(wait_until(lambda: cloud.count("ping") > before, 30), program.text())

                # A log-out after pings: the stream ends, and nothing pings or calls any more; the next
                # ping would be due 5 s after the last one.
                command(LOG_OUT)
                self.assertTrue(wait_until(lambda: streams_open() == 0, 30), program.text())
                pings, calls = cloud.count("ping"), cloud.count("call", PING_STREAM)
                time.sleep(7)
                self.assertEqual(cloud.count("ping"), pings, program.text())
                self.assertEqual(cloud.count("call", PING_STREAM), calls, program.text())

                command(log_in)
                self.assertTrue(wait_until(lambda: cloud.count("call", PING_STREAM) == calls + 1, 30), program.text())
                self.assertTrue(wait_until(lambda: cloud.count("ping") > pings, 30), program.text())

                server.stop(0)
                code, log, _ = program.finish(30)
                self.assertEqual(code, 0, log)
            finally:
                if program.process.poll() is None:
                    program.process.kill()
                    program.process.wait()
                server.stop(0)
                cloud.close()

    def test_grpc_errors_reach_the_log_file(self):
        key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
        pem = key.public_key().public_bytes(serialization.Encoding.PEM,
                                            serialization.PublicFormat.SubjectPublicKeyInfo).decode()
        with tempfile.TemporaryDirectory() as directory:
            desktop, server, target = desktop_peer.serve(directory, Desktop())
            listener, port = not_tls_server()
            logs = Path(directory) / "logs"
            log = logs / "videowall_r.log"
            env = desktop_peer.program_env(target, directory, VIDEOWALL_LOGS_DIR=str(logs),
                                           VIDEOWALL_LOGS_PUBKEY=pem)
            env.pop("DEBUG_DESKTOP", None)
            program = Program(PROGRAM, env)
            try:
                self.assertTrue(desktop.initialised.wait(START_SECONDS), program.text())
                # TLS towards a peer that does not speak it: gRPC itself reports the failed handshake.
                configuration = Session(desktop_peer.cloud_configuration(f"127.0.0.1:{port}", "user-1",
                                                                         use_ssl=True))
                desktop.sessions.put(configuration)
                self.assertTrue(configuration.done.wait(20), program.text())

                def grpc_error():
                    return [line for line in log_reader.growing_hybrid_file_lines(key, log)
                            if "][error][absl] | " in line and "Handshake failed" in line]

                deadline = time.monotonic() + 30
                while not grpc_error() and time.monotonic() < deadline:
                    time.sleep(0.2)
                self.assertTrue(grpc_error(), "\n".join(log_reader.growing_hybrid_file_lines(key, log))[-3000:])

                server.stop(0)
                self.assertEqual(program.process.wait(30), 0, program.text())
            finally:
                if program.process.poll() is None:
                    program.process.kill()
                    program.process.wait()
                server.stop(0)
                listener.close()


if __name__ == "__main__":
    unittest.main()
