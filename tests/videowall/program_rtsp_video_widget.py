"""An RTSP camera opened over the desktop link shows moving video in the program's video-widget
window on a real X server: GStreamer's RTSP server plays a moving test pattern on loopback, two grabs
of the window a second apart differ, and a screenshot saved through the widget is a PNG of the
stream's size, also in a home without a pictures folder, and with keys alone in the screenshot dialog
on an X server with no window manager; on a full disk it leaves nothing, and its
snack bar, read over AT-SPI in a D-Bus session of the test's own, says it was not saved. A camera sending Motion JPEG in 4:2:2 shows its colour bars. A camera whose clock
jumps 20 s ahead mid-stream goes on moving in the window. A camera's password holding '/' stays out of
the program's log (read with the test's own key).

Usage: program_rtsp_video_widget.py PROGRAM RTSP_SERVER_SCRIPT [unittest arguments]"""

import contextlib
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

PROGRAM = sys.argv.pop(1)
RTSP_SERVER = sys.argv.pop(1)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "logger"))

from cryptography.hazmat.primitives import serialization  # noqa: E402
from cryptography.hazmat.primitives.asymmetric import rsa  # noqa: E402

import desktop_peer  # noqa: E402
from process_stop import stop_process  # noqa: E402
from program_test_support import accessible_nodes  # noqa: E402
import log_reader  # noqa: E402
from waiting import START_SECONDS, wait_until  # noqa: E402
from window_grabs import (differing_pixels, find_window, grab, mean_brightness, moving_test_ball, run,  # noqa: E402
                          window_geometry)

# The window's title is the title key: no translation catalog is loaded in tests.
WINDOW_TITLE = "video_widget_title"
STREAM_SIZE = (320, 240)


# A file that takes all the room of the folder full_folder makes.
FILLER = ".filler"


def full_folder(folder, read_only=False):
    """A command prefix that runs the program behind it in a mount namespace of its own (a user
    namespace with it outside root) where folder is a small file system that a file fills, or, read
    only, one that takes no file at all. The mount holding folder turns private there first, where it
    is not, so that the new one stays there."""
    fill = ('mount -t tmpfs -o size=64k,mode=0700,ro tmpfs "$1"; ' if read_only else
            'mount -t tmpfs -o size=64k,mode=0700 tmpfs "$1"; '
            'head -c 1048576 /dev/zero > "$1/%s" 2>/dev/null || test -s "$1/%s"; ' % (FILLER, FILLER))
    script = ('set -e; [ "$(findmnt -no PROPAGATION -T "$1")" = private ] || mount --make-private '
              '"$(findmnt -no TARGET -T "$1")"; ' + fill + 'shift; exec "$@"')
    return ["unshare", "-m" if os.geteuid() == 0 else "-rm", "--propagation", "unchanged", "sh", "-c", script, "sh",
            folder]


def snack_bar_says(pid, title):
    """Whether a snack bar of the program with that process id shows title, as AT-SPI reads it."""
    for node, name in accessible_nodes(pid):
        if name == "snackbar_popup_title_text":
            try:
                if node.description == title:
                    return True
            except Exception:  # noqa: BLE001 - a snack bar gone meanwhile
                pass
    return False


def key(name):
    """A key pressed and released, sent to the window that has the keyboard."""
    run("xdotool", "key", name)


def keyboard_window():
    """The X window that has the keyboard's focus (xdotool's id), or None while none has."""
    try:
        return int(run("xdotool", "getwindowfocus", "-f"))
    except (subprocess.CalledProcessError, ValueError):
        return None


def dialog_shows(dialog):
    """Whether the save dialog's window is still mapped."""
    info = subprocess.run(["xwininfo", "-id", dialog], capture_output=True, text=True)
    return info.returncode == 0 and "Map State: IsViewable" in info.stdout


def focused_control(pid):
    """(role, name) of the program's control that has the keyboard, as AT-SPI reads them (("list item",
    ""), ("button", "Yes"), ...), or None where none is read. The window holding it is focused too."""
    import pyatspi
    for node, name in accessible_nodes(pid):
        try:
            role = node.getRoleName()
            if role not in ("dialog", "frame", "window") and node.getState().contains(pyatspi.STATE_FOCUSED):
                return role, name
        except Exception:  # noqa: BLE001 - an object destroyed meanwhile
            pass
    return None


class RtspServer:
    def __init__(self, arguments=()):
        self.process = subprocess.Popen([sys.executable, RTSP_SERVER, *arguments], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        event = json.loads(self.process.stdout.readline())
        if event.get("event") != "ready":
            raise RuntimeError("RTSP server: " + str(event))
        self.port = event["port"]
        self.retimed_port = event["retimed_port"]
        self.events = queue.Queue()
        threading.Thread(target=self.read_events, daemon=True).start()

    def read_events(self):
        for line in self.process.stdout:
            self.events.put(json.loads(line))

    def wait_for(self, kind, timeout):
        """The next event of that kind, or None after timeout seconds."""
        deadline = time.monotonic() + timeout
        while (left := deadline - time.monotonic()) > 0:
            try:
                event = self.events.get(timeout=left)
            except queue.Empty:
                return None
            if event.get("event") == kind:
                return event
        return None

    def stop(self):
        self.process.stdin.close()
        self.process.wait(10)


class RtspWidgetCase(unittest.TestCase):
    """The program's video widget on a test camera (no test of its own: program_rtsp_camera_sound.py
    uses it too)."""

    @contextlib.contextmanager
    def widget(self, path, directory, home, rtsp=None, port=None, environment=None, prefix=(), user_part=""):
        """The program's video widget on the test server's camera at path (through port, the server's own
        by default, the address starting with user_part), the program's environment having environment's
        variables too, while the block runs; the program started behind the command prefix, if any, and
        kept in self.program."""
        rtsp = rtsp or RtspServer()
        port = port or rtsp.port
        self.addCleanup(rtsp.stop)
        desktop, server, target = desktop_peer.serve(directory)
        self.addCleanup(server.stop, 0)
        env = desktop_peer.program_env(target, directory, HOME=home, **(environment or {}))
        log = open(os.path.join(directory, "program.out"), "w")
        program = self.program = subprocess.Popen([*prefix, PROGRAM], stdout=log, stderr=subprocess.STDOUT, env=env)
        try:
            self.assertTrue(desktop.initialised.wait(START_SECONDS), "the program never opened the link")
            url = "rtsp://%s127.0.0.1:%d%s" % (user_part, port, path)
            desktop.commands.put(desktop_peer.open_rtsp_widget("Gate", url))
            self.assertEqual(desktop.answers.get(timeout=60), [desktop_peer.EMPTY_ANSWER])

            window = find_window(WINDOW_TITLE, 20)
            self.assertIsNotNone(window, "no window titled " + WINDOW_TITLE)
            yield window
            self.assertIsNone(program.poll())
        finally:
            server.stop(0)
            stop_process(program, 30, terminate=False)
            log.close()
            if sys.exc_info()[0] is not None:
                with open(os.path.join(directory, "program.out")) as out:
                    sys.stderr.write(out.read()[-4000:])


class RtspVideoWidget(RtspWidgetCase):
    def test_moving_video_and_screenshot(self):
        with tempfile.TemporaryDirectory() as directory:
            home = os.path.join(directory, "home")
            # A user's picture folder, where the widget suggests saving screenshots.
            os.makedirs(os.path.join(home, "Pictures"))
            with self.widget("/video", directory, home) as window:
                self.moving_video(window, directory)
                self.screenshot(window, directory, home)

    def test_screenshot_in_a_home_without_pictures(self):
        """An account without a pictures folder (a minimal install, a machine that only drives a wall):
        the suggested folder is made and the screenshot written there, never lost."""
        with tempfile.TemporaryDirectory() as directory:
            home = os.path.join(directory, "home")
            os.makedirs(home)
            with self.widget("/video", directory, home) as window:
                saved = self.screenshot(window, directory, home)
            self.assertEqual(os.path.dirname(saved), os.path.join(home, "Pictures"))

    def test_screenshot_on_a_full_disk_is_told_and_leaves_nothing(self):
        """Pictures on a file system with no room left, or on one mounted read only: Save writes nothing
        under any name, the program reports the screenshot not saved, never saved, and the widget's
        snack bar says so, as an assistive tool reads it over AT-SPI."""
        for read_only, left in ((False, [FILLER]), (True, [])):
            with self.subTest(read_only=read_only):
                self.screenshot_where_nothing_can_be_written(read_only, left)

    def screenshot_where_nothing_can_be_written(self, read_only, left):
        with tempfile.TemporaryDirectory() as directory:
            home = os.path.join(directory, "home")
            pictures = os.path.join(home, "Pictures")
            os.makedirs(pictures)
            out = os.path.join(directory, "program.out")

            def logged(text):
                with open(out, errors="replace") as lines:
                    return any("[screenshot_service] " + text in line for line in lines)

            with self.widget("/video", directory, home, environment={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"},
                             prefix=full_folder(pictures, read_only)) as window:
                self.press_save(self.open_screenshot_dialog(window), lambda: logged("Failed to save screenshot"))
                # The snack bar stays 5 s; it is read from the moment the failure is logged. Without a
                # catalog it shows the program's own English words, never the text's id.
                self.assertTrue(wait_until(lambda: snack_bar_says(self.program.pid, "Screenshot not saved"), 30),
                                "no snack bar told that the screenshot was not saved")
                self.assertTrue(logged("Failed to save screenshot"))
                self.assertFalse(logged("Screenshot successfully saved"))
                # The folder as the program sees it, in its own mount namespace.
                self.assertEqual(os.listdir("/proc/%d/root%s" % (self.program.pid, pictures)), left)

    def test_screenshot_dialog_driven_with_keys_alone(self):
        """With no window manager, as on a bare X server: the screenshot dialog, opened with a click,
        takes the keyboard itself, and keys alone (sent to whichever window has the keyboard, as a person's
        are) drive it. A name typed and Return save that file; at a second opening Escape closes it and
        writes nothing; at a third, Tab reaches the list of the folder's entries, where Down and Return
        choose the file saved first and Return on the question replaces it; at a fourth, a folder's name typed
        and Return open that folder, where a name typed and Return save that file."""
        with tempfile.TemporaryDirectory() as directory:
            home = os.path.join(directory, "home")
            pictures = os.path.join(home, "Pictures")
            os.makedirs(pictures)
            typed = os.path.join(pictures, "keyboard shot.png")
            with self.widget("/video", directory, home,
                             environment={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}) as window:
                self.open_with_the_keyboard(window)
                key("ctrl+a")
                run("xdotool", "type", "--delay", "20", "keyboard shot")
                key("Return")
                self.assertTrue(wait_until(lambda: os.path.exists(typed), 30), "Return saved nothing; the folder holds "
                                + str(os.listdir(pictures)))
                self.assertPicture(typed)
                written = (os.stat(typed).st_ino, os.stat(typed).st_mtime_ns)

                dialog = self.open_with_the_keyboard(window)
                key("Escape")
                self.assertTrue(wait_until(lambda: not dialog_shows(dialog), 30), "Escape does not close the dialog")
                self.assertEqual(os.listdir(pictures), ["keyboard shot.png"])

                self.open_with_the_keyboard(window)
                # Down moves to the list's first entry where the keyboard is in the list, and nowhere
                # else in the dialog: the entry then has the keyboard.
                in_list = False
                for _ in range(40):
                    key("Tab")
                    key("Down")
                    in_list = wait_until(lambda: (focused_control(self.program.pid) or ("",))[0] == "list item", 3)
                    if in_list:
                        break
                self.assertTrue(in_list, "Tab does not reach the list of the folder's entries")
                key("Return")
                # The question before replacing the file, with the keyboard on Yes.
                self.assertTrue(wait_until(lambda: focused_control(self.program.pid) == ("button", "Yes"), 30),
                                "no question before replacing the file chosen in the list; the keyboard is on "
                                + str(focused_control(self.program.pid)))
                key("Return")
                self.assertTrue(wait_until(lambda: (os.stat(typed).st_ino, os.stat(typed).st_mtime_ns) != written, 30),
                                "the file chosen in the list is not saved over")
                self.assertPicture(typed)
                self.assertEqual(os.listdir(pictures), ["keyboard shot.png"])

                # A folder's name typed and Return open it, the keyboard staying in the name field.
                os.makedirs(os.path.join(pictures, "kept"))
                in_folder = os.path.join(pictures, "kept", "in a folder.png")
                dialog = self.open_with_the_keyboard(window)
                key("ctrl+a")
                run("xdotool", "type", "--delay", "20", "kept")
                key("Return")
                self.assertTrue(wait_until(lambda: focused_control(self.program.pid) == ("text", ""), 30),
                                "the keyboard left the name field as the folder opened; it is on "
                                + str(focused_control(self.program.pid)))
                run("xdotool", "type", "--delay", "20", "in a folder")
                key("Return")
                self.assertTrue(wait_until(lambda: os.path.exists(in_folder), 30),
                                "Return in the folder opened saved nothing; it holds "
                                + str(os.listdir(os.path.dirname(in_folder))))
                self.assertPicture(in_folder)

    def open_with_the_keyboard(self, window):
        """Opens the screenshot dialog with a click; the dialog's window, once it has the keyboard."""
        dialog = self.open_screenshot_dialog(window)
        self.assertTrue(wait_until(lambda: keyboard_window() == int(dialog, 16), 30),
                        "the save dialog %s does not take the keyboard; the window %s has it"
                        % (dialog, hex(keyboard_window() or 0)))
        return dialog

    def assertPicture(self, path):
        """path is a whole PNG of the stream's size, as ImageMagick reads it."""
        self.assertEqual(run("identify", "-format", "%m %w %h", path).split(), ["PNG", *map(str, STREAM_SIZE)])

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

    def test_camera_clock_jumping_ahead_does_not_freeze_the_picture(self):
        """The camera's clock jumps 20 s ahead mid-stream: the picture moves again within 2 s of the jump
        and goes on moving, where a clock followed blindly would hold it for the jump's 20 s."""
        with tempfile.TemporaryDirectory() as directory:
            home = os.path.join(directory, "home")
            os.makedirs(home)
            # Late enough for the picture to be shown and seen moving first on a loaded machine.
            rtsp = RtspServer(["--jump", "20", "--jump-after", "12"])
            with self.widget("/video15/interleaved", directory, home, rtsp, rtsp.retimed_port) as window:
                run("xdotool", "mousemove", "0", "0")
                moving, _ = moving_test_ball(window, os.path.join(directory, "before1.png"),
                                                os.path.join(directory, "before2.png"))
                self.assertGreater(moving, 200, "the picture does not move before the jump")
                jumped = rtsp.wait_for("jumped", 30)
                self.assertIsNotNone(jumped, "the camera's clock did not jump")
                jumped_at = jumped["at"] / 1e9
                # Grabs of the window a second apart (as moving_test_ball's), however late they start on a
                # loaded machine: four from 2 s after the jump on, each differing from the one before.
                grabs = []
                later = []
                while len(later) < 4:
                    path = os.path.join(directory, "after%d.png" % len(grabs))
                    grab(window, path)
                    grabs.append((time.monotonic(), path))
                    later = [index for index, (at, _) in enumerate(grabs) if at >= jumped_at + 2 and index > 0]
                    time.sleep(1)
                still = [round(grabs[index][0] - jumped_at, 1) for index in later
                         if differing_pixels(grabs[index - 1][1], grabs[index][1]) <= 200]
                shutil.copy(grabs[-1][1], os.path.join(os.environ.get("MOSAIQ_GRAB_DIR", directory),
                                                       "rtsp_clock_jump.png"))
                self.assertEqual(still, [], "the picture stood still at these seconds after the jump")

    def test_password_with_a_slash_stays_out_of_the_log(self):
        """A password typed with a raw '/', before and after its secret part: the log shows the camera's
        address with the user part masked, where the program took the address in and where its link's
        request is printed, and neither secret part anywhere."""
        key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
        pem = key.public_key().public_bytes(serialization.Encoding.PEM,
                                            serialization.PublicFormat.SubjectPublicKeyInfo).decode()
        with tempfile.TemporaryDirectory() as directory:
            home = os.path.join(directory, "home")
            os.makedirs(home)
            log = Path(directory) / "logs" / "videowall_r.log"
            shown = "<redacted>@127.0.0.1:"

            def lines():
                return log_reader.growing_hybrid_file_lines(key, log)

            def logged():
                text = "\n".join(lines())
                return ("Created RtspPlayerStoreImpl with URL: rtsp://" + shown in text
                        and 'url: "rtsp://' + shown in text)

            with self.widget("/video", directory, home, user_part="admin:pa/SEKRET/x@",
                             environment={"VIDEOWALL_LOGS_DIR": str(log.parent), "VIDEOWALL_LOGS_PUBKEY": pem}):
                self.assertTrue(wait_until(logged, 30), "\n".join(lines())[-3000:])
            self.assertEqual([line for line in lines() if "SEKRET" in line or "admin:pa" in line], [])

    def moving_video(self, window, directory):
        first = os.path.join(directory, "first.png")
        second = os.path.join(directory, "second.png")
        changed, dark = moving_test_ball(window, first, second)
        shutil.copy(second, os.path.join(os.environ.get("MOSAIQ_GRAB_DIR", directory), "rtsp_video_widget.png"))
        self.assertTrue(dark, "the picture is not the test pattern's black")
        self.assertGreater(changed, 200, "two grabs a second apart are alike")

    def open_screenshot_dialog(self, window):
        """Opens the save dialog of the widget's screenshot button; the dialog's window."""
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
        return dialog

    def press_save(self, dialog, done):
        """Clicks the dialog's Save button (left of Cancel in the bottom right corner) until done() holds
        or the dialog is gone: a click made before the dialog takes input is made again, at the dialog's
        place then."""
        for _ in range(3):
            dx, dy, dwidth, dheight = window_geometry(dialog)
            run("xdotool", "mousemove", str(dx + dwidth - 184), str(dy + dheight - 28), "click", "1")
            if wait_until(done, 20) or find_window("Mosaiq", 0.5, lambda geometry: geometry[2] > 100) != dialog:
                return

    def screenshot(self, window, directory, home):
        """Saves a screenshot at the suggested file and reads it back; its path."""
        def written():
            return [os.path.join(root, name) for root, _, names in os.walk(home) for name in names
                    if name.endswith(".png")]

        self.press_save(self.open_screenshot_dialog(window), written)
        saved = written()
        self.assertTrue(saved, "no screenshot written under " + home)
        shutil.copy(saved[0], os.path.join(os.environ.get("MOSAIQ_GRAB_DIR", directory), "rtsp_screenshot.png"))
        probe = json.loads(run("ffprobe", "-v", "error", "-show_streams", "-of", "json", saved[0]))
        stream = probe["streams"][0]
        self.assertEqual(stream["codec_name"], "png")
        self.assertEqual((stream["width"], stream["height"]), STREAM_SIZE)
        return saved[0]


if __name__ == "__main__":
    unittest.main()
