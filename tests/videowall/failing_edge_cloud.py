"""The demo's cloud (tools/demo/demo_cloud.py) with one camera whose video edge cannot be reached:
the first three signalling calls for that edge end with UNAVAILABLE as soon as the program has named
the edge, and every later one stays open without an answer, as a call to an edge that never comes.
The other cameras play as in the demo. Besides the demo cloud's lines it prints
{"event": "edge_call", "edge": EDGE, "call": N, "time": T} for each call to that edge (N counted
from 1, T the machine's monotonic clock)."""

import itertools
import os
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "demo"))

import grpc  # noqa: E402

import demo_cloud  # noqa: E402
import fake_signalling_cloud  # noqa: E402

EDGE = demo_cloud.CAMERAS[1][0]
FAILED_CALLS = 3


class UnreachableEdgePeer(fake_signalling_cloud.SignallingPeer):
    def __init__(self, edge=None):
        super().__init__(edge)
        self._lock = threading.Lock()
        self._calls = 0

    def execute(self, request_iterator, context):
        first = next(request_iterator, None)
        if first is None:
            return
        if first.WhichOneof("signaling_message") != "init" or first.init.video_edge_id != EDGE:
            yield from super().execute(itertools.chain([first], request_iterator), context)
            return
        with self._lock:
            self._calls += 1
            call = self._calls
        fake_signalling_cloud.emit(event="edge_call", edge=EDGE, call=call, time=time.monotonic())
        if call <= FAILED_CALLS:
            context.abort(grpc.StatusCode.UNAVAILABLE, "video edge unreachable")
        while context.is_active():
            time.sleep(0.1)


if __name__ == "__main__":
    fake_signalling_cloud.SignallingPeer = UnreachableEdgePeer
    demo_cloud.main()
