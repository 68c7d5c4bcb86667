"""A fake cloud on loopback that serves the WebRTC signalling call and is driven by the test.

It prints one JSON object per line on stdout: {"event": "ready", "port": N}, then for each call
{"event": "call", "call": K}, for each request {"event": "request", "call": K, "request": hex},
and {"event": "requests_done", "call": K} when the client's side of a call has ended, for each
response sent {"event": "response", "call": K, "response": hex}, and for each data-channel message a
WebRTC camera received {"event": "data", "call": K, "data": hex}.
It reads one JSON command per line on stdin, each for the newest call:
{"send": hex} sends that response, {"end": true} ends the call with OK, {"abort": "CODE", "message": M}
ends it with that status.

With --cameras every call is answered by a WebRTC camera (webrtc_camera.py) instead: a video edge
that sends moving test video for each video stream the client asks for (with --camera-file PATH
the H.264 video of that MP4 file). With --aiortc every call is
answered by a video edge on aiortc (aiortc_edge.py), an independent WebRTC stack. Events are
reported all the same, and commands still reach the newest call."""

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
    def __init__(self, edge=None):
        self.calls = []
        # Makes the video edge of a call from its send and report functions; none: the test plays
        # the edge.
        self.edge = edge

    def newest(self):
        with LOCK:
            return self.calls[-1] if self.calls else None

    def execute(self, request_iterator, context):
        commands = queue.Queue()
        with LOCK:
            index = len(self.calls)
            self.calls.append(commands)
        emit(event="call", call=index)
        edge = None
        if self.edge is not None:
            edge = self.edge(lambda response: commands.put({"send": response.SerializeToString().hex()}),
                             lambda **event: emit(call=index, **event))
            context.add_callback(edge.close)

        def read():
            try:
                for request in request_iterator:
                    emit(event="request", call=index, request=request.SerializeToString().hex())
                    if edge is not None:
                        try:
                            edge.handle(request)
                        except Exception:  # noqa: BLE001 - the edge's fault is told, not swallowed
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
                emit(event="response", call=index, response=command["send"])
                yield response_pb2.StreamWebrtcResponse.FromString(bytes.fromhex(command["send"]))
            elif "end" in command:
                return
            elif "abort" in command:
                context.abort(getattr(grpc.StatusCode, command["abort"]), command.get("message", ""))


def main():
    parser = argparse.ArgumentParser()
    edges = parser.add_mutually_exclusive_group()
    edges.add_argument("--cameras", action="store_true", help="answer every call with a WebRTC camera")
    edges.add_argument("--aiortc", action="store_true", help="answer every call with an aiortc video edge")
    parser.add_argument("--camera-file", help="with --cameras: the MP4 file whose H.264 video every camera sends")
    arguments = parser.parse_args()
    edge = None
    if arguments.cameras:
        import webrtc_camera

        webrtc_camera.camera_file = arguments.camera_file
        edge = webrtc_camera.CameraSession
    elif arguments.aiortc:
        import aiortc_edge

        def edge(send, _report):
            return aiortc_edge.AiortcEdgeSession(send)
    server = grpc.server(futures.ThreadPoolExecutor(max_workers=16))
    peer = SignallingPeer(edge)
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
