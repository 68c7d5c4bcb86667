"""A wall whose cameras send more than the program's processor decodes shows current pictures and keeps
answering: sixteen cells of 1080p30 H.264 cameras (webrtcbin edges sending a file whose pictures
carry their numbers, not encoded again) on one core that two busy loops share with the program once
the wall plays (taskset). Xvfb has no GPU: what a GPU would draw, Mesa's software renderer draws
on a thread of the program's that this test moves to another core (when it has one), beside the
processor as a GPU is; the program's own threads (receiving, decoding, the scene graph's) stay on the
one core with the busy loops. After the first minute, no cell's pictures on the screen are a backlog
many key-frame intervals behind their cameras (read from the X server's pixels: the picture's stamp
against when its camera sent it) and the program's resident memory does not grow; then every edge is
killed at once, and every camera is called again within 20 s. Meanwhile the desktop link answers every
monitors command. How current the pictures are and how fast the link answers on such a core are
goals of tools/bench's wall_overload, not of this test.

The cells are found as an assistive tool finds them over AT-SPI, in a D-Bus session of its own.

Its camera file is made in CAMERA_FILES, by a setup test of its own beside other tests (--make-camera-file)
or else by the test itself.

Usage: program_wall_overload.py PROGRAM DEMO_SCRIPT CAMERA_FILES [--make-camera-file | unittest arguments]"""

import os
import subprocess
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
from stamped_wall import StampedWall, on_core  # noqa: E402
from waiting import START_SECONDS  # noqa: E402

CELLS = 16
WIDTH, HEIGHT = 1920, 1080
BUSY_LOOPS = 2
# A backlog, not a slow core: pictures five of the cameras' key-frame intervals (a second) old.
AGE_BOUND = 5 * 1.0
# The first minute fills what the program keeps; memory grows no faster than this after it (a
# backlog of 1080p pictures grows by over a hundred MB a minute).
WARM_UP_SECONDS = 60
WINDOW_SECONDS = 40
MEMORY_MB_PER_MINUTE = 20
RECALL_SECONDS = 20
# A link that stopped answering, not a slow one.
ANSWER_SECONDS = 5.0
# The file outlasts the cells' start on a loaded machine, the first minute and the window.
FILE_SECONDS = START_SECONDS + WARM_UP_SECONDS + WINDOW_SECONDS + 30


def core():
    """The core the program and the busy loops share: the last this test may use."""
    return max(os.sched_getaffinity(0))


def drawing_cores():
    """The core the software renderer draws on, as a set: the first this test may use other than the
    program's; empty on a machine of one core."""
    return set(sorted(os.sched_getaffinity(0) - {core()})[:1])


def made_camera_file():
    """The path of this test's camera file, made unless its setup test made it."""
    return frame_stamp.made_camera_file(CAMERA_FILES, WIDTH, HEIGHT, FILE_SECONDS)


class WallOverload(unittest.TestCase):
    def test_a_wall_larger_than_its_core_shows_current_pictures_and_answers(self):
        with tempfile.TemporaryDirectory() as output:
            camera_file = made_camera_file()
            wall = StampedWall(PROGRAM, output, CELLS, camera_file, core(), drawing_cores())
            busy = []
            try:
                wall.start()
                # The other program takes the processor once the wall plays.
                busy = [subprocess.Popen(on_core(core(), [sys.executable, "-c", "while True: pass"]))
                        for _ in range(BUSY_LOOPS)]
                if not wall.wait_until_every_cell_shows(START_SECONDS):
                    self.fail("cells that showed no stamped picture: " + wall.cells_without_stamp())
                if wall.drawing_cores:
                    self.assertTrue(wall.move_renderer(), "no thread of the software renderer's to move")
                time.sleep(WARM_UP_SECONDS)
                window = time.monotonic()
                time.sleep(WINDOW_SECONDS)
                shown = wall.figures(window, time.monotonic())
                print("after the first minute: " + shown.describe(), flush=True)
                first_start = min(start for told in wall.file_starts().values() for start in told)
                self.assertLess(time.monotonic(), first_start + FILE_SECONDS, "the cameras' file ended")
                kill = wall.kill_edges()
                recalled = wall.recalled(kill, RECALL_SECONDS)
                meanwhile = wall.figures(window, time.monotonic())
                print("every camera called again after %s s; the link meanwhile: %d answers, at most %.3f s"
                      % (recalled, len(meanwhile.answers), meanwhile.answer_max), flush=True)
                self.assertIsNone(wall.environment.program.poll(), "the program ended")
                for cell, age in enumerate(shown.cell_age_95):
                    self.assertLessEqual(age, AGE_BOUND, "the 95th percentile of cell %d's pictures' ages" % cell)
                self.assertLess(shown.memory_mb_per_minute, MEMORY_MB_PER_MINUTE, "resident memory's growth")
                self.assertIsNotNone(recalled, "not every camera was called again within %d s" % RECALL_SECONDS)
                self.assertLessEqual(meanwhile.answer_max, ANSWER_SECONDS, "the desktop link's answers")
            finally:
                for loop in busy:
                    loop.kill()
                    loop.wait()
                wall.stop()


if __name__ == "__main__":
    if sys.argv[1:] == ["--make-camera-file"]:
        # Beside other tests: on the processor they leave idle.
        os.nice(10)
        made_camera_file()
    else:
        unittest.main()
