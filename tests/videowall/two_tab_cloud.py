"""The demo's cloud (tools/demo/demo_cloud.py) with eight cameras, each on a video edge of its own
that is a WebRTC camera of its own, enough for two 2 x 2 tabs of cameras apart. Its lines are the
demo cloud's."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "demo"))

import demo_cloud  # noqa: E402

# The demo's four, then four more numbered on: a camera's look follows its channel's number.
CAMERAS = demo_cloud.CAMERAS + [
    ("demo-edge-5", "demo-channel-5", "Porch"),
    ("demo-edge-6", "demo-channel-6", "Gate"),
    ("demo-edge-7", "demo-channel-7", "Shed"),
    ("demo-edge-8", "demo-channel-8", "Hall"),
]

if __name__ == "__main__":
    demo_cloud.CAMERAS = CAMERAS
    demo_cloud.main()
