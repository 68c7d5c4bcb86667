"""A wall of 4K H.265 cameras on cores that other work shares shows no picture as live that is long past:
a 2x2 tab of 3840x2160 cameras at 15 pictures a second with a key frame every 4 s (webrtcbin edges
sending a file whose pictures carry their numbers, not encoded again), the program on two cores with a
busy loop on each (stamped_wall.on_shared_cores). Those cores decode far fewer pictures than the
cameras send. Over 45 s, every picture a cell shows is at most two key-frame intervals and a
second old when it comes, read from the X server's pixels: a picture the decoders cannot make in time
is not shown, and the cell stalls instead.

Usage: program_wall_shared_cores_4k.py PROGRAM DEMO_SCRIPT [unittest arguments]"""

import os
import sys
import tempfile
import time
import unittest

PROGRAM = sys.argv.pop(1)
DEMO = sys.argv.pop(1)
sys.path.insert(0, os.path.dirname(DEMO))

import demo  # noqa: E402, F401  (puts tests/videowall on the path)
import frame_stamp  # noqa: E402
from stamped_wall import on_shared_cores  # noqa: E402

CELLS = 4
WIDTH, HEIGHT = 3840, 2160
FRAME_RATE = 15
KEY_FRAME_SECONDS = 4
BITRATE = "8M"
WINDOW_SECONDS = 45
# The cells show their first pictures within this, or the test fails: the file outlasts it and the
# window.
SHOWS_SECONDS = 30
FILE_SECONDS = SHOWS_SECONDS + WINDOW_SECONDS + 10
AGE_BOUND = 2 * KEY_FRAME_SECONDS + 1


class WallOf4kCamerasOnSharedCores(unittest.TestCase):
    def test_no_picture_long_past_is_shown(self):
        with tempfile.TemporaryDirectory() as output:
            camera_file = os.path.join(output, "camera.mp4")
            frame_stamp.make_camera_file(camera_file, WIDTH, HEIGHT, FILE_SECONDS, KEY_FRAME_SECONDS, BITRATE,
                                         "h265", FRAME_RATE)
            with on_shared_cores(PROGRAM, output, CELLS, camera_file, KEY_FRAME_SECONDS, SHOWS_SECONDS) as wall:
                since = time.monotonic()
                time.sleep(WINDOW_SECONDS)
                until = time.monotonic()
                self.assertIsNone(wall.environment.program.poll(), "the program ended")
                ages = wall.ages_when_shown(since, until)
                print("over the window: " + wall.figures(since, until).describe(), flush=True)
                print("ages of the pictures when they came, per cell: " + "; ".join(
                    " ".join("%.1f" % age for age in cell) for cell in ages), flush=True)
                late = [[age for age in cell if age > AGE_BOUND] for cell in ages]
                self.assertFalse(any(late), "pictures older than %d s when they came, per cell: %s"
                                 % (AGE_BOUND, late))


if __name__ == "__main__":
    unittest.main()
