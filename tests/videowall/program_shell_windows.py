"""The root document over the program's own root store, on a real X server with two monitors (two X
screens, as in program_two_monitors): each opened window takes the keyboard focus at the highlight
reset that follows its opening, and an earlier window is not activated again by a later reset; a
closed window is reported closed once and its monitor can be opened again; the forced garbage
collection runs after the last window only. With VIDEOWALL_FPS_COUNTER=True the wall window's title
strip shows the frame-rate overlay, as the pixels ImageMagick reads show.

Usage: program_shell_windows.py PROGRAM [unittest arguments]"""

import os
import queue
import re
import sys
import tempfile
import time
import unittest

PROGRAM = sys.argv.pop(1)

import desktop_peer  # noqa: E402
from process_stop import stop_process  # noqa: E402
from program_process import Program  # noqa: E402
from waiting import START_SECONDS, wait_until  # noqa: E402
from window_grabs import run, window_tree  # noqa: E402
from orvo.desktop.videowall.v1.ipc import monitors_service_command_pb2 as monitors_pb2  # noqa: E402
from orvo.desktop.videowall.v1.ipc import service_pb2  # noqa: E402

Command = monitors_pb2.MonitorsServiceCommand


def command(**fields):
    return service_pb2.VideowallRequest(monitors_service_command=Command(**fields))


def display(screen):
    return os.environ["DISPLAY"].split(".")[0] + "." + str(screen)


def wall_window(screen):
    """The id (an int) of the video-wall window on an X screen, or None."""
    tree = window_tree(display(screen))
    found = re.search(r'\s(0x[0-9a-f]+) ".+ - Video Wall - Display \d+"', tree)
    return int(found.group(1), 16) if found else None


def focused_window():
    return int(run("xdotool", "getwindowfocus", "-f").split()[0])


class ShellWindows(unittest.TestCase):
    def start(self, **extra):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        self.desktop, server, target = desktop_peer.serve(directory.name)
        self.program = Program(PROGRAM, desktop_peer.program_env(target, directory.name, **extra))

        def stop():
            server.stop(0)
            stop_process(self.program.process, 30)
        self.addCleanup(stop)
        self.assertTrue(self.desktop.initialised.wait(START_SECONDS), self.program.text())
        monitors = []
        deadline = time.monotonic() + 20
        while len(monitors) < 2 and time.monotonic() < deadline:
            monitors = list(self.desktop.states.get(timeout=20).monitors)
        self.assertEqual(len(monitors), 2, self.program.text())
        # The monitors are named after the X screens ":N.0" and ":N.1".
        return [next(m.id for m in monitors if m.name.endswith(str(screen))) for screen in (0, 1)]

    def send(self, request):
        """Sends a command; the reports that came before its answer."""
        self.desktop.commands.put(request)
        self.assertEqual(self.desktop.answers.get(timeout=20), [desktop_peer.EMPTY_ANSWER], self.program.text())
        reports = []
        while True:
            try:
                reports.append(self.desktop.states.get_nowait())
            except queue.Empty:
                return reports

    def opened_monitors(self, report):
        return sorted(m.id for m in report.monitors if m.is_window_opened)

    def next_report(self):
        return self.desktop.states.get(timeout=20)

    def test_activation_at_the_reset_one_close_report_and_the_last_windows_gc(self):
        first, second = self.start()
        self.send(command(open=Command.Open(monitor_id=first)))
        self.assertTrue(wait_until(lambda: wall_window(0) is not None, 20), self.program.text())
        self.assertTrue(wait_until(lambda: focused_window() == wall_window(0), 20), (focused_window(), wall_window(0)))

        self.send(command(open=Command.Open(monitor_id=second)))
        self.assertTrue(wait_until(lambda: wall_window(1) is not None, 20), self.program.text())
        self.assertTrue(wait_until(lambda: focused_window() == wall_window(1), 20), (focused_window(), wall_window(1)))
        # The user goes back to the first window; later resets (the highlight's) activate neither
        # window again, so the focus stays where the user put it.
        run("xdotool", "windowfocus", "--sync", str(wall_window(0)))
        self.assertTrue(wait_until(lambda: focused_window() == wall_window(0), 20))
        self.send(command(highlight=Command.Highlight(is_requested=True)))
        self.send(command(highlight=Command.Highlight(is_requested=False)))
        self.assertFalse(wait_until(lambda: focused_window() != wall_window(0), 2), (focused_window(), wall_window(0)))

        # The first window closes: one report says so, and no collection runs while a window is left.
        while not self.desktop.states.empty():
            self.desktop.states.get_nowait()
        reports = self.send(command(save_and_close=Command.SaveAndClose(monitor_id=first)))
        self.assertTrue(wait_until(lambda: wall_window(0) is None, 20), self.program.text())
        # The highlight's answer follows everything the close set off on the program's main thread.
        reports += self.send(command(highlight=Command.Highlight(is_requested=False)))
        self.assertEqual([self.opened_monitors(r) for r in reports], [[second]], self.program.text())
        self.assertNotIn("force gc start", self.program.text())

        # Reported closed, the monitor opens again; then both close and the collection runs once.
        self.send(command(open=Command.Open(monitor_id=first)))
        self.assertTrue(wait_until(lambda: wall_window(0) is not None, 20), self.program.text())
        self.send(command(save_and_close=Command.SaveAndClose(monitor_id=first)))
        self.assertTrue(wait_until(lambda: wall_window(0) is None, 20), self.program.text())
        self.assertNotIn("force gc start", self.program.text())
        self.send(command(save_and_close=Command.SaveAndClose(monitor_id=second)))
        self.assertTrue(self.program.wait_for("force gc end", 20), self.program.text())
        log = self.program.text()
        self.assertEqual(log.count("force gc start"), 1, log)
        self.assertEqual(log.count("force gc end"), 1, log)
        self.assertLess(log.index("force gc start"), log.index("force gc end"))
        self.assertIsNone(self.program.process.poll(), log)

    def title_strip_right_end(self, directory, **extra):
        """Where the drawing in the wall window's 32-pixel title strip ends on the right, as ImageMagick
        trims the strip's background away."""
        first, _second = self.start(**extra)
        self.send(command(open=Command.Open(monitor_id=first)))
        self.assertTrue(wait_until(lambda: wall_window(0) is not None, 20), self.program.text())
        window = "0x%x" % wall_window(0)
        path = os.path.join(directory, "window.png")
        extent = (0, 0)

        def drawn():
            nonlocal extent
            run("import", "-display", display(0), "-window", window, path)
            width, left = run("convert", path, "-crop", "100%x32+0+0", "+repage", "-fuzz", "30%", "-trim",
                              "-format", "%w %X", "info:").split()
            extent = (int(width), int(left))
            # Until the title is drawn the strip is plain.
            return extent[0] > 50
        self.assertTrue(wait_until(drawn, 20), self.program.text())
        return extent[1] + extent[0]

    def test_the_frame_rate_overlay_follows_the_switch(self):
        with tempfile.TemporaryDirectory() as directory:
            without = self.title_strip_right_end(directory)
            self.doCleanups()
            shown = self.title_strip_right_end(directory, VIDEOWALL_FPS_COUNTER="True")
        # The same centred title in both; the overlay's two 64-pixel texts follow it on the right.
        self.assertGreater(shown, without + 128, (without, shown))


if __name__ == "__main__":
    unittest.main()
