"""An RTSP server on loopback for the tests: GStreamer's RTSP server with live test patterns.

    /video      H.264 test pattern, no audio
    /av         H.264 test pattern with A-law audio
    /av/interleaved  the same, sent over the RTSP connection only: through the late port (below) it is a
             camera that answers PLAY and then sends nothing for 3 s, its pictures and sounds as late
    /mjpeg420   Motion JPEG colour bars in 4:2:0 (FFmpeg reads them as yuvj420p)
    /mjpeg422   the same colour bars in 4:2:2 (yuvj422p), as many inexpensive cameras send
    /file    with --file PATH: the H.264 video of the MP4 file PATH, from its start for each client, at
             its own pace (tests/support/python/paced_file.py); the same at /file/1 .. /file/64, so
             that each of many clients can be told apart

Prints one JSON line {"event": "ready", "port": N, "late_port": L} on standard output once it listens
on 127.0.0.1 (ports chosen by the system; L relays to N, holding back what the server sends after its
answer to PLAY for 3 s), then {"event": "file_start", "path": P, "start": NS} whenever a client's
file at path P starts (the clock time at which its first picture goes out), and ends when its standard
input closes.
"""

import argparse
import json
import heapq
import os
import socket
import sys
import threading
import time

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtsp", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtsp, GstRtspServer  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support", "python"))
import paced_file  # noqa: E402

WIDTH = 320
HEIGHT = 240

VIDEO = (
    f"videotestsrc is-live=true pattern=ball ! video/x-raw,width={WIDTH},height={HEIGHT},framerate=25/1 "
    "! openh264enc gop-size=25 ! h264parse ! rtph264pay name=pay0 pt=96 config-interval=1"
)


def motion_jpeg(raw_format):
    return (f"videotestsrc is-live=true pattern=smpte ! video/x-raw,format={raw_format},width={WIDTH},"
            f"height={HEIGHT},framerate=25/1 ! jpegenc ! rtpjpegpay name=pay0 pt=26")


AUDIO = (
    "audiotestsrc is-live=true wave=sine ! audio/x-raw,rate=8000,channels=1 "
    "! alawenc ! rtppcmapay name=pay1 pt=8"
)


def factory(launch):
    media = GstRtspServer.RTSPMediaFactory()
    media.set_launch(f"( {launch} )")
    return media


LATE_SECONDS = 3.0


def relay_late(client, server):
    """Relays one client's connection to the server; what the server sends after its answer to PLAY
    reaches the client LATE_SECONDS after it was sent, in order."""
    played = threading.Event()
    late = []
    ready = threading.Condition()

    def requests():
        while data := client.recv(65536):
            if b"PLAY " in data:
                played.set()
            server.sendall(data)
        server.shutdown(socket.SHUT_WR)

    def answers():
        pending = b""
        while data := server.recv(65536):
            if played.is_set() and pending is not None:
                pending += data
                end = pending.find(b"\r\n\r\n", pending.find(b"RTSP/1.0"))
                if end < 0:
                    continue
                client.sendall(pending[:end + 4])
                data, pending = pending[end + 4:], None
            elif pending is not None:
                client.sendall(data)
                continue
            with ready:
                heapq.heappush(late, (time.monotonic() + LATE_SECONDS, len(late), data))
                ready.notify()
        with ready:
            heapq.heappush(late, (time.monotonic() + LATE_SECONDS, len(late), None))
            ready.notify()

    def sender():
        while True:
            with ready:
                ready.wait_for(lambda: late)
                due, _, data = late[0]
                if due > time.monotonic():
                    ready.wait(due - time.monotonic())
                    continue
                heapq.heappop(late)
            if data is None:
                break
            client.sendall(data)
        client.close()

    for pump in (requests, answers, sender):
        threading.Thread(target=pump, daemon=True).start()


def listen_late(port):
    listener = socket.create_server(("127.0.0.1", 0))

    def accept():
        while True:
            client, _ = listener.accept()
            relay_late(client, socket.create_connection(("127.0.0.1", port)))

    threading.Thread(target=accept, daemon=True).start()
    return listener.getsockname()[1]


FILE_COPIES = 64
PRINTING = threading.Lock()


def tell(**event):
    with PRINTING:
        print(json.dumps(event), flush=True)


def file_factory(path, mount):
    # The file's own stream, not encoded again: what each client is sent costs the server no decoding.
    media = factory(f"{paced_file.launch(path)} ! rtph264pay name=pay0 pt=96 config-interval=-1")

    def configure(_factory, configured):
        paced_file.watch_start(configured.get_element().get_by_name("paced"),
                               lambda start: tell(event="file_start", path=mount, start=start))

    media.connect("media-configure", configure)
    return media


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--file", help="an MP4 file with H.264 video to serve at /file")
    arguments = parser.parse_args()
    Gst.init(None)
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service("0")
    mounts = server.get_mount_points()
    mounts.add_factory("/video", factory(VIDEO))
    mounts.add_factory("/av", factory(f"{VIDEO} {AUDIO}"))
    interleaved = factory(f"{VIDEO} {AUDIO}")
    interleaved.set_protocols(GstRtsp.RTSPLowerTrans.TCP)
    mounts.add_factory("/av/interleaved", interleaved)
    mounts.add_factory("/mjpeg420", factory(motion_jpeg("I420")))
    mounts.add_factory("/mjpeg422", factory(motion_jpeg("Y42B")))
    if arguments.file:
        for mount in ["/file"] + [f"/file/{number}" for number in range(1, FILE_COPIES + 1)]:
            mounts.add_factory(mount, file_factory(arguments.file, mount))
    if server.attach(None) == 0:
        tell(event="error", message="cannot listen")
        return 1

    loop = GLib.MainLoop()

    def wait_for_stdin():
        sys.stdin.read()
        GLib.idle_add(loop.quit)

    threading.Thread(target=wait_for_stdin, daemon=True).start()
    tell(event="ready", port=server.get_bound_port(), late_port=listen_late(server.get_bound_port()))
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
