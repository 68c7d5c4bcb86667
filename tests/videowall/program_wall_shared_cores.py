"""A wall on cores that other work shares shows the pictures those cores can decode: a 2x2 tab of
1080p30 H.264 cameras (2.8 Mbit/s, a key frame every 3 s; webrtcbin edges sending a file whose
pictures carry their numbers, not encoded again) with the program on two cores and a busy loop on
each of them once the wall plays (taskset), as beside a browser, a build or a virus scan. Xvfb has
no GPU: Mesa's software renderer draws on a thread of the program's that this test moves to another
core (when it has one). Four such decodes fit two cores with room to spare even beside the loops, but
not beside a slow spell of four loops more on each core for 20 s, which the cells fall behind in;
after it, a decoder whose thread still waits for the processor behind the two loops left keeps up.
Within 30 s of the spell's end every cell shows pictures between its key frames again, read from the
X server's pixels.

Its camera file is made in CAMERA_FILES, by a setup test of its own beside other tests (--make-camera-file)
or else by the test itself.

Usage: program_wall_shared_cores.py PROGRAM DEMO_SCRIPT CAMERA_FILES [--make-camera-file | unittest arguments]"""

import os
import sys
import tempfile
import time
import unittest

PROGRAM = sys.argv.pop(1)
DEMO = sys.argv.pop(1)
CAMERA_FILES = sys.argv.pop(1)
sys.path.insert(0, os.path.dirname(DEMO))

import demo  # noqa: E402, F401  (puts tests/videowall on the path)
import frame_stamp  # noqa: E402
from stamped_wall import busy_loops, on_shared_cores, shared_cores, stop_loops  # noqa: E402
from waiting import START_SECONDS, wait_until  # noqa: E402

CELLS = 4
WIDTH, HEIGHT = 1920, 1080
KEY_FRAME_SECONDS = 3
BITRATE = "2800k"
SPELL_LOOPS = 4
SPELL_SECONDS = 20
SHOWS_SECONDS = 30
# A second of a camera's pictures between its key frames: more than a cell on key frames only shows in
# a minute.
BETWEEN_KEY_FRAMES = frame_stamp.FRAME_RATE
FILE_SECONDS = START_SECONDS + SPELL_SECONDS + SHOWS_SECONDS + 30


def made_camera_file():
    """The path of this test's camera file, made unless its setup test made it."""
    return frame_stamp.made_camera_file(CAMERA_FILES, WIDTH, HEIGHT, FILE_SECONDS, KEY_FRAME_SECONDS, BITRATE)


class WallOnSharedCores(unittest.TestCase):
    def test_every_cell_shows_pictures_between_its_key_frames(self):
        with tempfile.TemporaryDirectory() as output:
            camera_file = made_camera_file()
            spell = []
            try:
                with on_shared_cores(PROGRAM, output, CELLS, camera_file, KEY_FRAME_SECONDS) as wall:
                    spell = busy_loops(sorted(shared_cores()) * SPELL_LOOPS)
                    time.sleep(SPELL_SECONDS)
                    stop_loops(spell)
                    since = time.monotonic()
                    key_frame = KEY_FRAME_SECONDS * frame_stamp.FRAME_RATE

                    def between_key_frames():
                        return [len({number for number in wall.numbers_shown(cell, since) if number % key_frame})
                                for cell in range(CELLS)]

                    shows = wait_until(lambda: min(between_key_frames()) >= BETWEEN_KEY_FRAMES, SHOWS_SECONDS)
                    figures = wall.figures(since, time.monotonic())
                    print("since the spell: " + figures.describe(), flush=True)
                    self.assertIsNone(wall.environment.program.poll(), "the program ended")
                    self.assertTrue(shows, "pictures between key frames each cell showed in %d s: %s"
                                    % (SHOWS_SECONDS, between_key_frames()))
            finally:
                stop_loops(spell)


if __name__ == "__main__":
    if sys.argv[1:] == ["--make-camera-file"]:
        # Beside other tests: on the processor they leave idle.
        os.nice(10)
        made_camera_file()
    else:
        unittest.main()
