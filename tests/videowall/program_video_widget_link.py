"""The program's video-widget commands over the desktop link reach its video-widget service: each
command is answered, which the link does only when the service exists.

Usage: program_video_widget_link.py PROGRAM [unittest arguments]"""

import os
import queue
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from concurrent import futures

PROGRAM = sys.argv.pop(1)

import grpc  # noqa: E402
from google.protobuf import empty_pb2  # noqa: E402

from orvo.desktop.videowall.v1.ipc import service_pb2, service_pb2_grpc  # noqa: E402
from orvo.desktop.videowall.v1.ipc import video_widget_ui_service_command_pb2 as widget_pb2  # noqa: E402

# What a desktop application must allow for the link's keep-alive pings.
SERVER_OPTIONS = [
    ("grpc.keepalive_permit_without_calls", 1),
    ("grpc.http2.min_ping_interval_without_data_ms", 10000),
    ("grpc.http2.max_pings_without_data", 0),
]


class Desktop(service_pb2_grpc.VideowallServiceServicer):
    """Hands each queued command to one receiver call and records what that call answered."""

    def __init__(self):
        self.initialised = threading.Event()
        self.commands = queue.Queue()
        self.answers = queue.Queue()

    def receiveRequest(self, request_iterator, context):
        while context.is_active():
            try:
                command = self.commands.get(timeout=0.1)
            except queue.Empty:
                continue
            answers = []
            try:
                yield command
                for answer in request_iterator:
                    answers.append(answer)
            finally:
                self.answers.put(answers)
            return

    def init(self, request, context):
        self.initialised.set()
        return service_pb2.InitResponse()

    def sendVideowallState(self, request, context):
        return empty_pb2.Empty()


def widget_command(**fields):
    return service_pb2.VideowallRequest(
        video_widget_ui_service_command=widget_pb2.VideoWidgetUIServiceCommand(**fields))


class VideoWidgetCommands(unittest.TestCase):
    def test_video_widget_commands_are_answered(self):
        with tempfile.TemporaryDirectory() as directory:
            target = "unix:" + os.path.join(directory, "videowall.sock")
            desktop = Desktop()
            server = grpc.server(futures.ThreadPoolExecutor(max_workers=256), options=SERVER_OPTIONS)
            service_pb2_grpc.add_VideowallServiceServicer_to_server(desktop, server)
            self.assertNotEqual(server.add_secure_port(target, grpc.local_server_credentials(grpc.LocalConnectionType.UDS)), 0)
            server.start()

            env = dict(os.environ, VIDEOWALL_IPC_HOSTNAME_NEW=target, XDG_RUNTIME_DIR=directory)
            env.pop("VIDEOWALL_CACHE_PATH", None)
            process = subprocess.Popen([PROGRAM], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
            try:
                self.assertTrue(desktop.initialised.wait(20))
                empty = service_pb2.VideowallResponse(empty=empty_pb2.Empty())
                for name, command in [
                        ("close", widget_command(close_window=widget_pb2.VideoWidgetUIServiceCommand.CloseWindow())),
                        ("open Ezviz", widget_command(open_window=widget_pb2.VideoWidgetUIServiceCommand.OpenWindow(
                            camera_name="Yard", ezviz=widget_pb2.VideoWidgetUIServiceCommand.Ezviz(serial="C1")))),
                        ("close again", widget_command(close_window=widget_pb2.VideoWidgetUIServiceCommand.CloseWindow())),
                ]:
                    with self.subTest(name):
                        desktop.commands.put(command)
                        self.assertEqual(desktop.answers.get(timeout=20), [empty])
                self.assertIsNone(process.poll())
            finally:
                server.stop(0)
                try:
                    process.wait(30)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


if __name__ == "__main__":
    unittest.main()
