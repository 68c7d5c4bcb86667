"""An RTSP camera opened over the desktop link shows moving video in the program's video-widget
window on a real X server: GStreamer's RTSP server plays a moving test pattern on loopback, two grabs
of the window a second apart differ, and a screenshot saved through the widget is a PNG of the
stream's size. A camera sending Motion JPEG in 4:2:2 shows its colour bars.

Usage: program_rtsp_video_widget.py PROGRAM RTSP_SERVER_SCRIPT [unittest arguments]"""

import contextlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = sys.argv.pop(1)
RTSP_SERVER = sys.argv.pop(1)

import desktop_peer  # noqa: E402
from waiting import START_SECONDS  # noqa: E402
from window_grabs import find_window, grab, mean_brightness, moving_test_ball, run, window_geometry  # noqa: E402

# The window's title is the title key: no translation catalog is loaded in tests.
WINDOW_TITLE = "video_widget_title"
STREAM_SIZE = (320, 240)


class RtspServer:
    def __init__(self):
        self.process = subprocess.Popen([sys.executable, RTSP_SERVER], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        event = json.loads(self.process.stdout.readline())
        if event.get("event") != "ready":
            raise RuntimeError("RTSP server: " + str(event))
        self.port = event["port"]

    def stop(self):
        self.process.stdin.close()
        self.process.wait(10)


class RtspVideoWidget(unittest.TestCase):
    def test_moving_video_and_screenshot(self):
        with tempfile.TemporaryDirectory() as directory:
            home = os.path.join(directory, "home")
            # A user's picture folder, where the widget suggests saving screenshots.
            os.makedirs(os.path.join(home, "Pictures"))
            with self.widget("/video", directory, home) as window:
                self.moving_video(window, directory)
                self.screenshot(window, directory, home)

    def test_four_two_two_camera_shows_its_colour_bars(self):
        """A camera sending Motion JPEG in 4:2:2, as many inexpensive ones do, shows its picture."""
        with tempfile.TemporaryDirectory() as directory:
            home = os.path.join(directory, "home")
            os.makedirs(home)
            with self.widget("/mjpeg422", directory, home) as window:
                run("xdotool", "mousemove", "0", "0")
                grabbed = os.path.join(directory, "bars.png")
                deadline = time.monotonic() + 30
                while True:
                    grab(window, grabbed)
                    # Five of the seven bars are strong colours (a mean chroma about 0.5); black and grey have none.
                    chroma = float(run("convert", grabbed, "-colorspace", "HCL", "-channel", "G", "-separate",
                                       "+channel", "-format", "%[fx:mean]", "info:"))
                    if chroma > 0.25 or time.monotonic() > deadline:
                        break
                    time.sleep(0.5)
                shutil.copy(grabbed, os.path.join(os.environ.get("MOSAIQ_GRAB_DIR", directory), "rtsp_422_bars.png"))
                self.assertGreater(chroma, 0.25, "no colours: the picture is not the camera's colour bars")
                self.assertGreater(mean_brightness(grabbed), 0.25, "the picture is dark")

    @contextlib.contextmanager
    def widget(self, path, directory, home):
        """The program's video widget on the test server's camera at path, while the block runs."""
        rtsp = RtspServer()
        self.addCleanup(rtsp.stop)
        desktop, server, target = desktop_peer.serve(directory)
        self.addCleanup(server.stop, 0)
        env = desktop_peer.program_env(target, directory, HOME=home)
        log = open(os.path.join(directory, "program.out"), "w")
        program = subprocess.Popen([PROGRAM], stdout=log, stderr=subprocess.STDOUT, env=env)
        try:
            self.assertTrue(desktop.initialised.wait(START_SECONDS), "the program never opened the link")
            url = "rtsp://127.0.0.1:%d%s" % (rtsp.port, path)
            desktop.commands.put(desktop_peer.open_rtsp_widget("Gate", url))
            self.assertEqual(desktop.answers.get(timeout=60), [desktop_peer.EMPTY_ANSWER])

            window = find_window(WINDOW_TITLE, 20)
            self.assertIsNotNone(window, "no window titled " + WINDOW_TITLE)
            yield window
            self.assertIsNone(program.poll())
        finally:
            server.stop(0)
            try:
                program.wait(30)
            except subprocess.TimeoutExpired:
                program.kill()
                program.wait()
            log.close()
            if sys.exc_info()[0] is not None:
                with open(os.path.join(directory, "program.out")) as out:
                    sys.stderr.write(out.read()[-4000:])

    def moving_video(self, window, directory):
        first = os.path.join(directory, "first.png")
        second = os.path.join(directory, "second.png")
        changed, dark = moving_test_ball(window, first, second)
        shutil.copy(second, os.path.join(os.environ.get("MOSAIQ_GRAB_DIR", directory), "rtsp_video_widget.png"))
        self.assertTrue(dark, "the picture is not the test pattern's black")
        self.assertGreater(changed, 200, "two grabs a second apart are alike")

    def screenshot(self, window, directory, home):
        x, y, width, height = window_geometry(window)
        # Hovering shows the controls; the screenshot button is the second of the bottom-left row.
        # A click the window does not take yet (a loaded machine) opens nothing: it is made again.
        dialog = None
        for _ in range(3):
            run("xdotool", "mousemove", str(x + width // 2), str(y + height // 2))
            run("xdotool", "mousemove", str(x + 84), str(y + height - 26), "click", "1")
            # The save dialog, a window of its own, opens on the suggested file.
            dialog = find_window("Mosaiq", 20, lambda geometry: geometry[2] > 100)
            if dialog:
                break
        self.assertIsNotNone(dialog, "no save dialog")
        # Its Save button (left of Cancel in the bottom right corner) saves it there; a click made
        # before the dialog takes input is made again, at the dialog's place then.
        saved = []
        for _ in range(3):
            dx, dy, dwidth, dheight = window_geometry(dialog)
            run("xdotool", "mousemove", str(dx + dwidth - 184), str(dy + dheight - 28), "click", "1")
            deadline = time.monotonic() + 20
            while not saved and time.monotonic() < deadline:
                time.sleep(0.2)
                saved = [os.path.join(root, name) for root, _, names in os.walk(home) for name in names
                         if name.endswith(".png")]
            if saved or find_window("Mosaiq", 0.5, lambda geometry: geometry[2] > 100) != dialog:
                break
        self.assertTrue(saved, "no screenshot written under " + home)
        shutil.copy(saved[0], os.path.join(os.environ.get("MOSAIQ_GRAB_DIR", directory), "rtsp_screenshot.png"))
        probe = json.loads(run("ffprobe", "-v", "error", "-show_streams", "-of", "json", saved[0]))
        stream = probe["streams"][0]
        self.assertEqual(stream["codec_name"], "png")
        self.assertEqual((stream["width"], stream["height"]), STREAM_SIZE)


if __name__ == "__main__":
    unittest.main()
