"""A fake cloud on loopback that serves the multi-space video-wall stream, the camera-bar stream, the
spaces-list stream, the light-devices stream and the home-automation control stream, driven by the
test.

It prints one JSON object per line on stdout: {"event": "ready", "port": N}, then for each call
{"event": "call", "service": S, "call": K, "time": T}, for each request
{"event": "request", "service": S, "call": K, "request": hex}, and {"event": "requests_done",
"service": S, "call": K} when the client's side of a call has ended. S is "video_wall", "cambar",
"spaces_list", "light_devices" or "home_automation"; calls are counted per service.
It reads one JSON command per line on stdin, each for the newest call of its "service" (default
"video_wall"): {"send": hex} sends those bytes as the next response, as they are (the client alone
judges whether they parse), {"end": true} ends the call with OK, {"abort": "CODE", "message": M}
ends it with that status."""

import json
import queue
import sys
import threading
import time
from concurrent import futures

import grpc

from v3.hx27svc.service.stream_cambar import request_pb2 as cambar_request_pb2  # noqa: E402
from v3.hx27svc.service.stream_home_automation_control import request_pb2 as automation_request_pb2  # noqa: E402
from v3.hx27svc.service.stream_light_devices import request_pb2 as light_request_pb2  # noqa: E402
from v3.hx27svc.service.stream_multi_space_video_wall import request_pb2  # noqa: E402
from v3.hx27svc.service.stream_spaces_list import request_pb2 as spaces_request_pb2  # noqa: E402

PACKAGE = "systems.orvo.api.ecosystem.v3.hx27svc.service"

LOCK = threading.Lock()


def emit(**event):
    with LOCK:
        sys.stdout.write(json.dumps(event) + "\n")
        sys.stdout.flush()


class Calls:
    """The command queues of one service's calls, newest last."""

    def __init__(self, service):
        self.service = service
        self.calls = []

    def newest(self):
        with LOCK:
            return self.calls[-1] if self.calls else None

    def open(self):
        commands = queue.Queue()
        with LOCK:
            index = len(self.calls)
            self.calls.append(commands)
        emit(event="call", service=self.service, call=index, time=time.monotonic())
        return index, commands

    def request(self, index, request):
        emit(event="request", service=self.service, call=index, request=request.SerializeToString().hex(),
             time=time.monotonic())

    def requests_done(self, index):
        emit(event="requests_done", service=self.service, call=index, time=time.monotonic())

    def serve(self, commands, context):
        while context.is_active():
            try:
                command = commands.get(timeout=0.05)
            except queue.Empty:
                continue
            if "send" in command:
                yield bytes.fromhex(command["send"])
            elif "end" in command:
                return
            elif "abort" in command:
                context.abort(getattr(grpc.StatusCode, command["abort"]), command.get("message", ""))


class VideoWallPeer:
    def __init__(self, calls):
        self.calls = calls

    def execute(self, request_iterator, context):
        index, commands = self.calls.open()

        def read():
            try:
                for request in request_iterator:
                    self.calls.request(index, request)
            except Exception:  # noqa: BLE001 - a cancelled call ends the iteration with an error
                pass
            self.calls.requests_done(index)

        threading.Thread(target=read, daemon=True).start()
        yield from self.calls.serve(commands, context)


class ServerStreamPeer:
    """A server-streaming method: the one request is reported, then the test drives the answers."""

    def __init__(self, calls):
        self.calls = calls

    def execute(self, request, context):
        index, commands = self.calls.open()
        self.calls.request(index, request)
        try:
            yield from self.calls.serve(commands, context)
        finally:
            # Also when gRPC, seeing the call cancelled after an answer, closes the generator instead of
            # resuming it: a busy machine makes that order likely.
            self.calls.requests_done(index)


def as_given(response):
    return response


def handler(service, execute, request_type, make=grpc.unary_stream_rpc_method_handler):
    """The method "execute" of the service, its answers sent as the bytes the test gave."""
    return grpc.method_handlers_generic_handler(f"{PACKAGE}.{service}", {
        "execute": make(execute, request_deserializer=request_type.FromString, response_serializer=as_given)})


def main():
    server = grpc.server(futures.ThreadPoolExecutor(max_workers=16))
    services = {name: Calls(name) for name in ("video_wall", "cambar", "spaces_list", "light_devices",
                                                 "home_automation")}
    server.add_generic_rpc_handlers([
        handler("stream_multi_space_video_wall.StreamMultiSpaceVideoWallService",
                VideoWallPeer(services["video_wall"]).execute, request_pb2.StreamMultiSpaceVideoWallRequest,
                grpc.stream_stream_rpc_method_handler),
        handler("stream_cambar.StreamCambarService", ServerStreamPeer(services["cambar"]).execute,
                cambar_request_pb2.StreamCambarRequest),
        handler("stream_spaces_list.StreamSpacesListService", ServerStreamPeer(services["spaces_list"]).execute,
                spaces_request_pb2.StreamSpacesListRequest),
        handler("stream_light_devices.StreamLightDevicesService", ServerStreamPeer(services["light_devices"]).execute,
                light_request_pb2.StreamLightDevicesRequest),
        handler("stream_home_automation_control.StreamHomeAutomationControlService",
                ServerStreamPeer(services["home_automation"]).execute,
                automation_request_pb2.StreamHomeAutomationControlRequest),
    ])
    port = server.add_insecure_port("127.0.0.1:0")
    server.start()
    emit(event="ready", port=port)
    # Ends when the test closes stdin.
    for line in sys.stdin:
        command = json.loads(line)
        commands = services[command.get("service", "video_wall")].newest()
        if commands is not None:
            commands.put(command)
    server.stop(0)


if __name__ == "__main__":
    main()
