"""The desktop application's side of the link, for program-level tests and the demo environment: it
answers init and state reports, hands out its tabs, and hands each queued command to one receiver
call, recording what that call answered.

    desktop, server, target = desktop_peer.serve(directory)
    env = desktop_peer.program_env(target, directory)

Run as a program (desktop_peer.py DIRECTORY), it serves in DIRECTORY until it is killed, printing
"serving" once it listens and "initialised" once the program's init call came. Run as
desktop_peer.py --address TARGET, it prints "ready" and, once a line comes on its input, serves at
that link target with an open-monitor command queued and prints "serving"; at the next line it
stops, prints the program's contacts with it (contacts()), one a line, and "stopped".
"""

import os
import queue
import sys
import threading
from concurrent import futures

import grpc
from google.protobuf import empty_pb2

from orvo.desktop.videowall.v1.ipc import cloud_service_command_pb2 as cloud_pb2
from orvo.desktop.videowall.v1.ipc import monitors_service_command_pb2 as monitors_pb2
from orvo.desktop.videowall.v1.ipc import service_pb2, service_pb2_grpc
from orvo.desktop.videowall.v1.ipc import video_widget_ui_service_command_pb2 as widget_pb2
from orvo.desktop.videowall.v1.types import session_context_pb2, source_id_pb2

# A ping policy more lenient than gRPC's default (the link keeps within the default one too).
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
        # The tabs of the desktop application's own video wall, which the program takes over once.
        self.tabs = []
        # The program's latest state report (its monitors among it), and every report in order.
        self.state = None
        self.state_reported = threading.Event()
        self.states = queue.Queue()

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
        self.state = request
        self.state_reported.set()
        self.states.put(request)
        return empty_pb2.Empty()

    def fetchTabs(self, request, context):
        return service_pb2.FetchTabsResponse(tabs=self.tabs)


def serve(directory, desktop=None, options=SERVER_OPTIONS, address=None):
    """Starts desktop (a plain Desktop by default) at the link target address, by default a Unix
    socket in directory, its server made with options; returns it, its server and the link target.
    An address not beginning with "unix" is local TCP, as the program reads it; its port 0 listens
    on a free port, which the returned target names."""
    target = address or "unix:" + os.path.join(directory, "videowall.sock")
    unix = target.startswith("unix")
    desktop = desktop or Desktop()
    server = grpc.server(futures.ThreadPoolExecutor(max_workers=256), options=options)
    service_pb2_grpc.add_VideowallServiceServicer_to_server(desktop, server)
    kind = grpc.LocalConnectionType.UDS if unix else grpc.LocalConnectionType.LOCAL_TCP
    port = server.add_secure_port(target, grpc.local_server_credentials(kind))
    if port == 0:
        raise RuntimeError("cannot listen on " + target)
    server.start()
    if not unix:
        target = "%s:%d" % (target.rsplit(":", 1)[0], port)
    return desktop, server, target


def program_env(target, directory, **extra):
    """The environment of a program linked to the desktop at target, its runtime files in directory
    and no cache of the developer's own."""
    env = dict(os.environ, VIDEOWALL_IPC_HOSTNAME_NEW=target, XDG_RUNTIME_DIR=directory, **extra)
    env.pop("VIDEOWALL_CACHE_PATH", None)
    return env


def widget_command(**fields):
    return service_pb2.VideowallRequest(
        video_widget_ui_service_command=widget_pb2.VideoWidgetUIServiceCommand(**fields))


def open_rtsp_widget(camera_name, url):
    command = widget_pb2.VideoWidgetUIServiceCommand
    return widget_command(open_window=command.OpenWindow(camera_name=camera_name, rtsp=command.Rtsp(url=url)))


def open_live_widget(space_id, video_edge_id, channel_id, camera_name=None):
    command = widget_pb2.VideoWidgetUIServiceCommand
    source = source_id_pb2.SourceId(space_id=space_id, video_edge_id=video_edge_id, channel_id=channel_id)
    return widget_command(open_window=command.OpenWindow(primary_source_id=source, live=command.Live(),
                                                         camera_name=camera_name))


def cloud_configuration(hostname, user_id, use_ssl=False, metadata=None, company=None):
    """The cloud's address, the metadata of every cloud call and the signed-in user: a user of their own,
    or with company (company id, cluster company id) a member of that company."""
    Context = session_context_pb2.SessionContext
    if company:
        context = Context(user_id=user_id, company_context=Context.CompanyContext(company_id=company[0],
                                                                                 cluster_company_id=company[1]))
    else:
        context = Context(user_id=user_id, user_context=Context.UserContext())
    return service_pb2.VideowallRequest(cloud_service_command=cloud_pb2.CloudServiceCommand(
        set_configuration=cloud_pb2.CloudServiceCommand.SetConfiguration(cloud_hostname=hostname, use_ssl=use_ssl,
                                                                         session_context=context,
                                                                         metadata=metadata or {})))


def open_monitor(monitor_id=None):
    return service_pb2.VideowallRequest(monitors_service_command=monitors_pb2.MonitorsServiceCommand(
        open=monitors_pb2.MonitorsServiceCommand.Open(monitor_id=monitor_id)))


def save_and_close_monitor(monitor_id=None):
    return service_pb2.VideowallRequest(monitors_service_command=monitors_pb2.MonitorsServiceCommand(
        save_and_close=monitors_pb2.MonitorsServiceCommand.SaveAndClose(monitor_id=monitor_id)))


EMPTY_ANSWER = service_pb2.VideowallResponse(empty=empty_pb2.Empty())


def contacts(desktop):
    """What the program did with desktop: "initialised", "state reported" and "command taken" (a call
    of the program took every queued command), each when it happened."""
    made = [("initialised", desktop.initialised.is_set()), ("state reported", desktop.state_reported.is_set()),
            ("command taken", desktop.commands.empty())]
    return [name for name, happened in made if happened]


if __name__ == "__main__":
    if sys.argv[1] == "--address":
        # Started ahead, it takes the address the moment it is told.
        print("ready", flush=True)
        sys.stdin.readline()
        peer, peer_server, _ = serve(None, address=sys.argv[2])
        peer.commands.put(open_monitor())
        print("serving", flush=True)
        sys.stdin.readline()
        peer_server.stop(None).wait()
        for contact in contacts(peer):
            print(contact, flush=True)
        print("stopped", flush=True)
        sys.exit(0)
    else:
        # The server stops once nothing refers to it.
        peer, peer_server, _ = serve(sys.argv[1])
        print("serving", flush=True)
        peer.initialised.wait()
        print("initialised", flush=True)
    threading.Event().wait()
