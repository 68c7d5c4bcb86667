"""A wall of cameras whose streams carry B-frames shows their pictures, not their key frames only: a
2x2 tab of small H.264 cameras (640x360 at 15 pictures a second, main profile, up to two B-frames
between reference pictures, a key frame every 3 s; webrtcbin edges sending a file whose pictures carry
their numbers, not encoded again), the program on the cores the test has. The decoder holds the first
pictures of such a stream back to put them in order, and makes no picture of the frames that bring
them. Small pictures cost the decoder little, and the software renderer, which draws the whole window
at once, draws fewer than 30 a second on two cores other work shares but more than 15: beside such
load too, over ten intervals from the first key frame a cell shows after its camera's first, each
cell shows at least four in five of its camera's pictures, each after the one before it, and
pictures between the key frames of every interval, read from the X server's pixels. A cell on key
frames only shows none between them, one that dropped the frames after each frame without a picture
up to the next key frame lost whole intervals.

Usage: program_wall_b_frames.py PROGRAM DEMO_SCRIPT [unittest arguments]"""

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
from stamped_wall import StampedWall  # noqa: E402
from waiting import START_SECONDS, wait_until  # noqa: E402

CELLS = 4
WIDTH, HEIGHT = 640, 360
FRAME_RATE = 15
KEY_FRAME_SECONDS = 3
BITRATE = "500k"
B_FRAMES = 2
KEY_FRAME = KEY_FRAME_SECONDS * FRAME_RATE
INTERVALS = 10
WINDOW_SECONDS = INTERVALS * KEY_FRAME_SECONDS
WINDOW = INTERVALS * KEY_FRAME
# The share of its camera's pictures a cell shows at least: small pictures leave the decoder time to
# spare beside other work, and a picture the screen showed for less than a read of it may go unseen.
SHOWN_SHARE = 0.8
# A picture between the key frames of each interval: a cell on key frames only, or one that lost the
# interval, shows none.
BETWEEN_KEY_FRAMES = 1
# The cameras start their files one after the other within a key-frame interval, and a cell may take
# up at the second key frame of its camera's: the file outlasts that, the window and a slow start.
FILE_SECONDS = START_SECONDS + 2 * KEY_FRAME_SECONDS + WINDOW_SECONDS + 30


class WallOfBFrameCameras(unittest.TestCase):
    def test_every_cell_shows_its_cameras_pictures_in_order(self):
        with tempfile.TemporaryDirectory() as output:
            camera_file = os.path.join(output, "camera.mp4")
            frame_stamp.make_camera_file(camera_file, WIDTH, HEIGHT, FILE_SECONDS, KEY_FRAME_SECONDS, BITRATE,
                                         frame_rate=FRAME_RATE, b_frames=B_FRAMES)
            wall = StampedWall(PROGRAM, output, CELLS, camera_file, os.sched_getaffinity(0),
                               key_frame_seconds=KEY_FRAME_SECONDS)
            try:
                wall.start()
                if not wall.wait_until_every_cell_shows(START_SECONDS):
                    self.fail("cells that showed no stamped picture: " + wall.cells_without_stamp())
                since = time.monotonic()

                def windows():
                    """Per cell, the numbers of the pictures it showed in the intervals of its window, in
                    the order it showed them, and whether it has shown a picture past them. The window
                    starts at the first key frame it showed after its camera's first: the pictures of
                    the first interval may come damaged (a call's first packets can go before it is
                    up), and a damaged stamp reads as another number."""
                    cells = []
                    for cell in range(CELLS):
                        numbers = wall.numbers_shown(cell, 0)
                        first = next((index for index, number in enumerate(numbers)
                                      if number and number % KEY_FRAME == 0), None)
                        if first is None:
                            cells.append(([], False))
                            continue
                        start = numbers[first]
                        cells.append(([number for number in numbers[first:] if number < start + WINDOW],
                                      numbers[-1] >= start + WINDOW))
                    return cells

                past = wait_until(lambda: all(over for _numbers, over in windows()),
                                  WINDOW_SECONDS + 2 * KEY_FRAME_SECONDS + START_SECONDS)
                print("since every cell showed: " + wall.figures(since, time.monotonic()).describe(), flush=True)
                self.assertIsNone(wall.environment.program.poll(), "the program ended")
                self.assertTrue(past, "not every cell showed a picture past its window")
                cells = windows()
                shown = [len(set(numbers)) for numbers, _over in cells]
                # Per cell, of each interval of its window, the pictures shown between its key frames.
                between = [[len({number for number in numbers if number // KEY_FRAME == interval
                                 and number % KEY_FRAME})
                            for interval in range(numbers[0] // KEY_FRAME, numbers[0] // KEY_FRAME + INTERVALS)]
                           for numbers, _over in cells]
                print("pictures shown of each camera's %d in its window: %s (%s); between key frames, by interval: %s"
                      % (WINDOW, shown, " ".join("%.0f %%" % (100 * count / WINDOW) for count in shown), between),
                      flush=True)
                backwards = [[(before, after) for before, after in zip(numbers, numbers[1:]) if after < before]
                             for numbers, _over in cells]
                self.assertEqual(backwards, [[] for _ in range(CELLS)], "pictures shown after a later one")
                self.assertGreaterEqual(min(shown), SHOWN_SHARE * WINDOW,
                                        "pictures shown of each camera's %d in its window: %s" % (WINDOW, shown))
                self.assertGreaterEqual(min(min(cell) for cell in between), BETWEEN_KEY_FRAMES,
                                        "pictures shown between key frames, by interval: %s" % between)
            finally:
                wall.stop()


if __name__ == "__main__":
    unittest.main()
