"""The demo's cloud (tools/demo/demo_cloud.py) with as many cameras as STAMPED_WALL_CAMERAS in its
environment says, each on a video edge of its own, every one a WebRTC camera sending the H.264 file
STAMPED_WALL_FILE (pictures stamped with their numbers, frame_stamp.py) as it is, not encoded again,
from the file's start when its call begins. The cameras answer no call until SIGUSR2 lets them (the
wall's cells are found meanwhile, while the program has nothing to decode). SIGUSR1 kills every edge
at once: each camera's session goes without a word, its signalling call left open, as edge processes
that are killed; the client finds them gone and calls again. Besides the demo cloud's lines (a camera's start of its file among
them, {"event": "file_start", "channel": C, "start": ns}) it prints {"event": "edges_killed",
"sessions": N} after a kill."""

import os
import signal
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "demo"))

import demo_cloud  # noqa: E402
import fake_signalling_cloud  # noqa: E402
import webrtc_camera  # noqa: E402  (on the demo cloud's path)

COUNT_VARIABLE = "STAMPED_WALL_CAMERAS"
FILE_VARIABLE = "STAMPED_WALL_FILE"
# The file's key-frame interval in seconds (frame_stamp.make_camera_file).
KEY_FRAME_VARIABLE = "STAMPED_WALL_KEY_FRAME_SECONDS"
KEY_FRAME_SECONDS = float(os.environ.get(KEY_FRAME_VARIABLE, "1"))


def cameras(count):
    """(video edge, channel, name) of the wall's cameras."""
    return [("wall-edge-%d" % number, "wall-channel-%d" % number, "Camera %d" % number)
            for number in range(1, count + 1)]


LOCK = threading.Lock()
SESSIONS = set()
ANSWERING = threading.Event()


class KillableCamera(webrtc_camera.CameraSession):
    """A camera session that answers once the cameras may, and that a kill ends with the others."""

    def __init__(self, send, report):
        super().__init__(send, report)
        self._ended = False
        with LOCK:
            SESSIONS.add(self)

    def handle(self, request):
        ANSWERING.wait()
        if request.WhichOneof("signaling_message") == "init":
            # Cameras let go at once would send their key frames at once, each second, which
            # independent cameras do not: each starts its file its own share of a second later.
            number = int(request.init.video_edge_id.rsplit("-", 1)[-1])
            time.sleep((number - 1) % len(demo_cloud.CAMERAS) / len(demo_cloud.CAMERAS) * KEY_FRAME_SECONDS)
        # A call the client gave up while it waited, or a killed edge's call, stays silent.
        with LOCK:
            if self._ended:
                return
        super().handle(request)

    def close(self):
        with LOCK:
            self._ended = True
            SESSIONS.discard(self)
        super().close()


def kill_every_edge():
    with LOCK:
        sessions = list(SESSIONS)
    for session in sessions:
        session.close()
    fake_signalling_cloud.emit(event="edges_killed", sessions=len(sessions))


if __name__ == "__main__":
    demo_cloud.CAMERAS = cameras(int(os.environ[COUNT_VARIABLE]))
    webrtc_camera.camera_file = os.environ[FILE_VARIABLE]
    webrtc_camera.CameraSession = KillableCamera
    # Off the signal handler, which runs between the main thread's steps: the sessions' pipelines
    # stop on a thread of their own.
    signal.signal(signal.SIGUSR1, lambda *_: threading.Thread(target=kill_every_edge, daemon=True).start())
    signal.signal(signal.SIGUSR2, lambda *_: ANSWERING.set())
    demo_cloud.main()
