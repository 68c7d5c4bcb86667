"""A fake cloud on loopback that serves the WebRTC signalling call and is driven by the test.

It prints one JSON object per line on stdout: {"event": "ready", "port": N}, then for each call
{"event": "call", "call": K}, for each request {"event": "request", "call": K, "request": hex},
and {"event": "requests_done", "call": K} when the client's side of a call has ended.
It reads one JSON command per line on stdin, each for the newest call:
{"send": hex} sends that response, {"end": true} ends the call with OK, {"abort": "CODE", "message": M}
ends it with that status.

With --cameras every call is answered by a WebRTC camera (webrtc_camera.py) instead: a video edge
that sends moving test video for each video stream the client asks for. Events are reported all the
same, and commands still reach the newest call."""

import argparse
import json
import queue
import sys
import threading
import traceback
from concurrent import futures

import grpc

from v3.hx27svc.service.stream_webrtc import response_pb2, service_pb2_grpc  # noqa: E402

LOCK = threading.Lock()


def emit(**event):
    with LOCK:
        sys.stdout.write(json.dumps(event) + "\n")
        sys.stdout.flush()


class SignallingPeer(service_pb2_grpc.StreamWebrtcServiceServicer):
    def __init__(self, cameras=False):
        self.calls = []
        self.cameras = cameras

    def newest(self):
        with LOCK:
            return self.calls[-1] if self.calls else None

    def execute(self, request_iterator, context):
        commands = queue.Queue()
        with LOCK:
            index = len(self.calls)
            self.calls.append(commands)
        emit(event="call", call=index)
        camera = None
        if self.cameras:
            import webrtc_camera

            camera = webrtc_camera.CameraSession(
                lambda response: commands.put({"send": response.SerializeToString().hex()}))
            context.add_callback(camera.close)

        def read():
            try:
                for request in request_iterator:
                    emit(event="request", call=index, request=request.SerializeToString().hex())
                    if camera is not None:
                        try:
                            camera.handle(request)
                        except Exception:  # noqa: BLE001 - the camera's fault is told, not swallowed
                            traceback.print_exc()
            except Exception:  # noqa: BLE001 - a cancelled call ends the iteration with an error
                pass
            emit(event="requests_done", call=index)

        threading.Thread(target=read, daemon=True).start()
        while context.is_active():
            try:
                command = commands.get(timeout=0.02)
            except queue.Empty:
                continue
            if "send" in command:
                yield response_pb2.StreamWebrtcResponse.FromString(bytes.fromhex(command["send"]))
            elif "end" in command:
                return
            elif "abort" in command:
                context.abort(getattr(grpc.StatusCode, command["abort"]), command.get("message", ""))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cameras", action="store_true", help="answer every call with a WebRTC camera")
    arguments = parser.parse_args()
    server = grpc.server(futures.ThreadPoolExecutor(max_workers=16))
    peer = SignallingPeer(arguments.cameras)
    service_pb2_grpc.add_StreamWebrtcServiceServicer_to_server(peer, server)
    port = server.add_insecure_port("127.0.0.1:0")
    server.start()
    emit(event="ready", port=port)
    # Ends when the test closes stdin.
    for line in sys.stdin:
        command = json.loads(line)
        commands = peer.newest()
        if commands is not None:
            commands.put(command)
    server.stop(0)


if __name__ == "__main__":
    main()
