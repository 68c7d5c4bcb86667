"""A wall of 4K H.265 cameras on cores that other work shares shows no picture as live that is long past:
a 2x2 tab of 3840x2160 cameras at 15 pictures a second with a key frame every 4 s (webrtcbin edges
sending a file whose pictures carry their numbers, not encoded again), the program on two cores with a
busy loop on each (stamped_wall.on_shared_cores). Those cores decode far fewer pictures than the
cameras send. Over 45 s, every picture a cell shows is at most two key-frame intervals and a
second old when it comes, read from the X server's pixels: a picture the decoders cannot make in time
is not shown. A cell whose picture is older than that and has stood longer than the stall rule takes to
see it shows the stall state (its spinner, as an assistive tool finds it) rather than the old picture as
live. Yet after each key frame a cell shows,
it shows pictures of the interval that follows, the first that its decoder makes in time: not key
frames only.

Its camera file is made in CAMERA_FILES, by a setup test of its own beside other tests (--make-camera-file)
or else by the test itself.

Usage: program_wall_shared_cores_4k.py PROGRAM DEMO_SCRIPT CAMERA_FILES [--make-camera-file | unittest arguments]"""

import os
import sys
import tempfile
import threading
import time
import unittest

PROGRAM = sys.argv.pop(1)
DEMO = sys.argv.pop(1)
CAMERA_FILES = sys.argv.pop(1)
sys.path.insert(0, os.path.dirname(DEMO))

import demo  # noqa: E402, F401  (puts tests/videowall on the path)
import frame_stamp  # noqa: E402
from program_test_support import accessible_nodes, player_prefix  # noqa: E402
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
# The stall rule looks every 3 s, with a timer of whole seconds, for a cell without a new picture for
# 2.5 s; and the spinner then reaches the accessible objects.
STALL_REACH = 2.5 + 3 + 1 + 0.5
KEY_FRAME = KEY_FRAME_SECONDS * FRAME_RATE


def made_camera_file():
    """The path of this test's camera file, made unless its setup test made it."""
    return frame_stamp.made_camera_file(CAMERA_FILES, WIDTH, HEIGHT, FILE_SECONDS, KEY_FRAME_SECONDS, BITRATE, "h265",
                                        FRAME_RATE)


class StallWatch:
    """Walks the program's accessible objects over and over while it runs: (walk's start, its end, the
    cells whose spinner it found) for each walk."""

    def __init__(self, wall):
        self.wall = wall
        # The overlay names its spinner "<overlay>_spinner", and the spinner adds "_spinner" itself.
        self.spinners = {player_prefix(camera) + "_video_overlay_spinner_spinner": cell
                         for cell, camera in enumerate(wall.cameras)}
        self.walks = []
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self.watch, daemon=True)
        self.thread.start()

    def watch(self):
        while not self.stopping.is_set():
            start = time.monotonic()
            stalled = {self.spinners[name] for _node, name in accessible_nodes(self.wall.pid) if name in self.spinners}
            self.walks.append((start, time.monotonic(), stalled))

    def stop(self):
        self.stopping.set()
        self.thread.join()

    def old_pictures_shown_as_live(self):
        """(cell, the picture's age) of each walk that found no spinner in a cell whose picture, older
        than AGE_BOUND and standing for longer than STALL_REACH when the walk began, stood all through the
        walk; and how many such cells the walks judged."""
        starts = self.wall.file_starts()
        found, judged = [], 0
        for start, end, stalled in self.walks:
            for cell in range(len(self.wall.cameras)):
                before, after = (self.wall.shown(cell, at, starts) for at in (start, end))
                # The same picture ages as the clock goes; a new one is younger.
                if before is None or after is None or before <= AGE_BOUND or abs(after - before - (end - start)) > 0.05:
                    continue
                if start - self.wall.came_at(cell, start) <= STALL_REACH:
                    continue
                judged += 1
                if cell not in stalled:
                    found.append((cell, round(before, 1)))
        return found, judged


class WallOf4kCamerasOnSharedCores(unittest.TestCase):
    def test_pictures_between_key_frames_and_none_long_past(self):
        with tempfile.TemporaryDirectory() as output:
            camera_file = made_camera_file()
            with on_shared_cores(PROGRAM, output, CELLS, camera_file, KEY_FRAME_SECONDS, SHOWS_SECONDS) as wall:
                since = time.monotonic()
                watch = StallWatch(wall)
                time.sleep(WINDOW_SECONDS)
                watch.stop()
                until = time.monotonic()
                self.assertIsNone(wall.environment.program.poll(), "the program ended")
                ages = wall.ages_when_shown(since, until)
                print("over the window: " + wall.figures(since, until).describe(), flush=True)
                print("ages of the pictures when they came, per cell: " + "; ".join(
                    " ".join("%.1f" % age for age in cell) for cell in ages), flush=True)
                late = [[age for age in cell if age > AGE_BOUND] for cell in ages]
                self.assertFalse(any(late), "pictures older than %d s when they came, per cell: %s"
                                 % (AGE_BOUND, late))
                # Per cell, {interval: pictures after its key frame} of each interval whose key frame it
                # showed, but the window's last, which may end before the next picture comes.
                intervals = []
                for cell in range(CELLS):
                    numbers = set(wall.numbers_shown(cell, since))
                    keys = sorted(number // KEY_FRAME for number in numbers if number % KEY_FRAME == 0)[:-1]
                    intervals.append({key: sum(1 for number in numbers if number // KEY_FRAME == key) - 1
                                      for key in keys})
                print("pictures after each key frame shown, per cell: %s" % intervals, flush=True)
                self.assertEqual([[key for key, after in cell.items() if after == 0] for cell in intervals],
                                 [[] for _ in range(CELLS)],
                                 "per cell, the intervals it showed the key frame of and no picture after")
                live, judged = watch.old_pictures_shown_as_live()
                print("%d walks of the accessible objects, %d found a cell's picture older than %d s" % (
                    len(watch.walks), judged, AGE_BOUND), flush=True)
                self.assertEqual(live, [], "(cell, age) of pictures older than %d s shown without the stall "
                                 "state" % AGE_BOUND)


if __name__ == "__main__":
    if sys.argv[1:] == ["--make-camera-file"]:
        # Beside other tests: on the processor they leave idle.
        os.nice(10)
        made_camera_file()
    else:
        unittest.main()
