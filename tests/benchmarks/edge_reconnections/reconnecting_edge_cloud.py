"""The demo's cloud (tools/demo/demo_cloud.py) whose four video edges run on aiortc (aiortc_edge.py)
and are killed in turn: once every edge's newest session is connected to the program (and has been
for SETTLE_SECONDS), the next edge's session goes without a word, as an edge process that is
killed; the program loses it by its silence and calls again, and that call gets a new session.
Kills as many as RECONNECTING_EDGE_KILLS in its environment says (default: for ever). Besides the demo cloud's lines it
prints {"event": "settled", "kills": K} each time every edge is connected after K kills, just
before the next kill, and {"event": "edge_killed", "edge": EDGE, "kill": K}."""

import os
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "demo"))

import demo_cloud  # noqa: E402
import fake_signalling_cloud  # noqa: E402
import webrtc_camera  # noqa: E402
import aiortc_edge  # noqa: E402  (on the demo cloud's path)

EDGES = [edge for edge, _channel, _name in demo_cloud.CAMERAS]
# Long enough for a new session's first pictures to be decoded and shown.
SETTLE_SECONDS = 2.0

LOCK = threading.Lock()
NEWEST = {}  # edge -> its newest session


class KillableEdge:
    """An aiortc edge session, known by its edge once the client's Init names it; killed or ended
    with its call, whichever comes first."""

    def __init__(self, send, _report):
        self._session = aiortc_edge.AiortcEdgeSession(send)
        self._closed = threading.Event()
        self._lock = threading.Lock()

    def handle(self, request):
        if request.WhichOneof("signaling_message") == "init":
            with LOCK:
                NEWEST[request.init.video_edge_id] = self
        self._session.handle(request)

    def connected(self):
        return not self._closed.is_set() and self._session.connected()

    def close(self):
        with self._lock:
            if self._closed.is_set():
                return
            self._closed.set()
            self._session.close()


def all_connected():
    with LOCK:
        return all(edge in NEWEST and NEWEST[edge].connected() for edge in EDGES)


def kill_in_turn(kills):
    kill = 0
    while kills is None or kill < kills:
        since = None
        while since is None or time.monotonic() - since < SETTLE_SECONDS:
            time.sleep(0.1)
            if not all_connected():
                since = None
            elif since is None:
                since = time.monotonic()
        fake_signalling_cloud.emit(event="settled", kills=kill)
        edge = EDGES[kill % len(EDGES)]
        with LOCK:
            session = NEWEST.pop(edge)
        session.close()
        kill += 1
        fake_signalling_cloud.emit(event="edge_killed", edge=edge, kill=kill)
    while not all_connected():
        time.sleep(0.1)
    fake_signalling_cloud.emit(event="settled", kills=kill)


if __name__ == "__main__":
    webrtc_camera.CameraSession = KillableEdge
    kills = os.environ.get("RECONNECTING_EDGE_KILLS")
    threading.Thread(target=kill_in_turn, args=(int(kills) if kills else None,), daemon=True).start()
    demo_cloud.main()
