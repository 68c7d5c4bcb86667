"""The desktop application's side of the link, for program-level tests: it answers init and state
reports and hands each queued command to one receiver call, recording what that call answered.

    desktop, server, target = desktop_peer.serve(directory)
    env = dict(os.environ, VIDEOWALL_IPC_HOSTNAME_NEW=target, XDG_RUNTIME_DIR=directory)
"""

import os
import queue
import threading
from concurrent import futures

import grpc
from google.protobuf import empty_pb2

from orvo.desktop.videowall.v1.ipc import service_pb2, service_pb2_grpc
from orvo.desktop.videowall.v1.ipc import video_widget_ui_service_command_pb2 as widget_pb2

# What a desktop application must allow for the link's keep-alive pings.
SERVER_OPTIONS = [
    ("grpc.keepalive_permit_without_calls", 1),
    ("grpc.http2.min_ping_interval_without_data_ms", 10000),
    ("grpc.http2.max_pings_without_data", 0),
]


class Desktop(service_pb2_grpc.VideowallServiceServicer):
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


def serve(directory):
    """Starts a desktop on a Unix socket in directory; returns it, its server and the link target."""
    target = "unix:" + os.path.join(directory, "videowall.sock")
    desktop = Desktop()
    server = grpc.server(futures.ThreadPoolExecutor(max_workers=256), options=SERVER_OPTIONS)
    service_pb2_grpc.add_VideowallServiceServicer_to_server(desktop, server)
    if server.add_secure_port(target, grpc.local_server_credentials(grpc.LocalConnectionType.UDS)) == 0:
        raise RuntimeError("cannot listen on " + target)
    server.start()
    return desktop, server, target


def widget_command(**fields):
    return service_pb2.VideowallRequest(
        video_widget_ui_service_command=widget_pb2.VideoWidgetUIServiceCommand(**fields))


def open_rtsp_widget(camera_name, url):
    command = widget_pb2.VideoWidgetUIServiceCommand
    return widget_command(open_window=command.OpenWindow(camera_name=camera_name, rtsp=command.Rtsp(url=url)))


EMPTY_ANSWER = service_pb2.VideowallResponse(empty=empty_pb2.Empty())
