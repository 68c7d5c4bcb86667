"""The demo environment (tools/demo) in front of the program on a real X server: the fake desktop
application configures the cloud and opens a camera of the demo space in the multi-space live video
widget: the program asks the fake cloud for the channel and the widget shows the WebRTC camera's
moving picture, over the streaming client. Then it opens the RTSP camera, whose moving test pattern
the widget shows. Opened on the first monitor, the video wall shows the demo layout's four cameras
playing in its grid while the program's terminal gets a handful of lines, a desktop tab that holds
one camera twice plays it in both cells, and one whose spans cross keeps its cells in the grid.
Ctrl-C ends the demo and every process it started.

Usage: program_demo_environment.py PROGRAM DEMO_SCRIPT [unittest arguments]"""

import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = sys.argv.pop(1)
DEMO = sys.argv.pop(1)
sys.path.insert(0, os.path.dirname(DEMO))

import demo  # noqa: E402
from program_test_support import (WALL_TITLE, demo_wall, open_desktop_tab, stop_reporting_failure,  # noqa: E402
                                  subscribed_channels)
import demo_cloud  # noqa: E402
import webrtc_camera  # noqa: E402
from window_grabs import (find_window, mean_colour, moving_picture, moving_test_ball, share_of_colour,  # noqa: E402
                          window_geometry)


# The window's title is the title key: no translation catalog is loaded in tests.
WINDOW_TITLE = "video_widget_title"

def gone(pid):
    """True when no process has that id any more, or only its zombie is left."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except FileNotFoundError:
        return True


class DemoEnvironment(unittest.TestCase):
    def test_live_and_rtsp_widgets_over_the_link(self):
        with tempfile.TemporaryDirectory() as output:
            environment = demo.Environment(PROGRAM, output)
            try:
                environment.start()
                self.assertTrue(environment.configure_cloud())

                edge, channel, _name = demo_cloud.CAMERAS[0]
                self.assertTrue(environment.open_live_widget(demo_cloud.CAMERAS[0]))
                cloud_log = os.path.join(output, "cloud.log")
                wanted = (demo_cloud.SPACE_ID, edge, channel)
                deadline = time.monotonic() + 20
                while wanted not in subscribed_channels(cloud_log) and time.monotonic() < deadline:
                    time.sleep(0.2)
                self.assertIn(wanted, subscribed_channels(cloud_log))
                window = find_window(WINDOW_TITLE, 20)
                self.assertIsNotNone(window, "no window titled " + WINDOW_TITLE)
                changed, looks = moving_picture(window, os.path.join(output, "live_first.png"),
                                                os.path.join(output, "live_second.png"),
                                                self.camera_look(window, channel), timeout=40)
                self.assertTrue(looks, "the picture is not the camera's")
                self.assertGreater(changed, 200, "two grabs a second apart are alike")

                self.assertTrue(environment.open_rtsp_widget())
                changed, dark = moving_test_ball(window, os.path.join(output, "first.png"),
                                                 os.path.join(output, "second.png"))
                self.assertTrue(dark, "the picture is not the test pattern's black")
                self.assertGreater(changed, 200, "two grabs a second apart are alike")
                self.assertIsNone(environment.program.poll())
            finally:
                stop_reporting_failure(environment)
            self.assertTrue(all(process.poll() is not None for _name, process in environment.processes.processes))

    def four_cameras_play(self, output, name):
        """How much two grabs of the wall's window a second apart differ, once both show the demo's
        four cameras: each camera's background covers a part of the window."""
        window = find_window(WALL_TITLE, 30)
        self.assertIsNotNone(window, "no video-wall window")
        backgrounds = [webrtc_camera.background_of(channel) for _edge, channel, _name in demo_cloud.CAMERAS]

        def four_cameras(first, second, _sides):
            return all(share_of_colour(grab, background) > 0.03
                       for grab in (first, second) for background in backgrounds)

        changed, looks = moving_picture(window, os.path.join(output, name + "_first.png"),
                                        os.path.join(output, name + "_second.png"), four_cameras, timeout=40)
        self.assertTrue(looks, "the grid does not show the four cameras")
        return changed

    def test_the_wall_plays_the_four_cameras_of_its_layout(self):
        with tempfile.TemporaryDirectory() as output, demo_wall(PROGRAM, output):
            self.assertGreater(self.four_cameras_play(output, "wall"), 200, "two grabs a second apart are alike")

    def test_the_terminal_stays_quiet_while_the_wall_plays_four_cameras(self):
        with tempfile.TemporaryDirectory() as output:
            with demo_wall(PROGRAM, output) as environment:
                opened = time.monotonic()
                self.four_cameras_play(output, "quiet")
                # The four cells have each set their decoder up: what the terminal got over the wall's
                # first 20 s. The demo writes the program's standard output and error to program.log.
                time.sleep(max(0.0, opened + 20 - time.monotonic()))
                with open(environment.program_log) as log:
                    lines = log.read().splitlines()
                self.assertLessEqual(len(lines), 8, "\n".join(lines))
                # A line said again for each cell (addresses aside) is a per-decoder probe.
                counts = {}
                for line in lines:
                    key = re.sub(r"0x[0-9a-f]+", "0x", line)
                    counts[key] = counts.get(key, 0) + 1
                repeated = [line for line, count in counts.items() if count >= len(demo_cloud.CAMERAS)]
                self.assertEqual(repeated, [], "\n".join(lines))
                self.assertFalse([line for line in lines if "Unknown trace var" in line], "\n".join(lines))

    def test_a_camera_in_two_cells_of_a_desktop_tab_plays_in_both(self):
        with tempfile.TemporaryDirectory() as output:
            environment = demo.Environment(PROGRAM, output)
            try:
                # The desktop application's tab shows the first camera twice: [1, 2, 1, 3].
                window = self.open_desktop_tab(environment, "template_2", [(0, 1, 1), (1, 1, 1), (0, 1, 1), (2, 1, 1)])
                backgrounds = [webrtc_camera.background_of(channel) for _edge, channel, _name in demo_cloud.CAMERAS]

                # The first camera's background covers about twice what each other shown camera's does.
                seen = []

                def first_camera_twice(first, second, _sides):
                    for grab in (first, second):
                        shares = [share_of_colour(grab, background) for background in backgrounds]
                        seen[:] = shares
                        others = min(shares[1], shares[2])
                        if others < 0.03 or shares[0] < 1.6 * max(shares[1], shares[2]):
                            return False
                    return True

                self.assert_settled_moving_picture(
                    environment, window, os.path.join(output, "twice"), first_camera_twice,
                    lambda: "the first camera does not play in both of its cells: shares of the cameras' "
                            "backgrounds %s" % ["%.3f" % share for share in seen])
            finally:
                stop_reporting_failure(environment)

    def test_a_desktop_tab_whose_spans_cross_keeps_its_cells_in_the_grid(self):
        with tempfile.TemporaryDirectory() as output:
            environment = demo.Environment(PROGRAM, output)
            try:
                # 2 x 2: the second cell spans both rows of the right column, the third asks for both
                # columns of the lower row, whose right slot the second covers.
                window = self.open_desktop_tab(environment, "custom", [(0, 1, 1), (1, 2, 1), (2, 1, 2)])
                _x, _y, width, height = window_geometry(window)
                # The window's lower left quarter lies in the grid's lower left slot: the third camera.
                lower_left = "%dx%d+0+%d" % (width // 4, height // 4, height // 2 + height // 8)
                third = webrtc_camera.background_of(demo_cloud.CAMERAS[2][1])
                seen = []

                def third_camera_lower_left(first, second, _sides):
                    seen[:] = [share_of_colour(grab + "[" + lower_left + "]", third) for grab in (first, second)]
                    return min(seen) > 0.5

                self.assert_settled_moving_picture(
                    environment, window, os.path.join(output, "crossing"), third_camera_lower_left,
                    lambda: "the third camera is not in the grid's lower left slot: its background covers %s "
                            "of it" % ["%.3f" % share for share in seen])
            finally:
                stop_reporting_failure(environment)

    def open_desktop_tab(self, environment, template, cells):
        """The wall over a desktop 2 x 2 tab of the given cells (camera index, row span, column span):
        its window."""
        window = open_desktop_tab(environment, [(demo_cloud.CAMERAS[index], row_span, column_span)
                                                for index, row_span, column_span in cells], template)
        self.assertIsNotNone(window, "no video-wall window")
        return window

    def assert_settled_moving_picture(self, environment, window, stem, settled, failure):
        changed, looks = moving_picture(window, stem + "_first.png", stem + "_second.png", settled, timeout=40)
        self.assertTrue(looks, failure())
        self.assertGreater(changed, 200, "two grabs a second apart are alike")
        self.assertIsNone(environment.program.poll())

    @staticmethod
    def camera_look(window, channel):
        """Whether a grab shows the camera's background (webrtc_camera.py) in the middle band of its
        left or right quarter, the ball being in one of them at most."""
        _x, _y, width, height = window_geometry(window)
        bands = ["%dx%d+%d+%d" % (width // 4, height // 5, x, height * 2 // 5) for x in (0, width - width // 4)]
        background = webrtc_camera.background_of(channel)

        def looks(first, second, _sides):
            return all(any(max(abs(a - b) for a, b in zip(mean_colour(grab + "[" + band + "]"), background)) < 0.08
                           for band in bands) for grab in (first, second))

        return looks

    def test_ctrl_c_ends_every_process_it_started(self):
        with tempfile.TemporaryDirectory() as output:
            process = subprocess.Popen([sys.executable, DEMO, "--program", PROGRAM, "--output", output],
                                       stdout=subprocess.PIPE, text=True)
            try:
                started = None
                for line in process.stdout:
                    match = re.match(r"demo: running \((.*)\)", line)
                    if match:
                        started = {name: int(pid) for name, pid in
                                   (part.rsplit(" ", 1) for part in match.group(1).split(", "))}
                        break
                self.assertIsNotNone(started, "the demo never ran")
                self.assertEqual(set(started) - {"X server"}, {"RTSP camera", "cloud", "program"})
                process.send_signal(signal.SIGINT)
                self.assertEqual(process.wait(60), 0)
                for name, pid in started.items():
                    self.assertTrue(gone(pid), name + " is still running")
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()
                process.stdout.close()


if __name__ == "__main__":
    unittest.main()
