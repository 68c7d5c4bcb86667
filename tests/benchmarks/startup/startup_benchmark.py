"""Start-up of the program in front of the demo environment (tools/demo), on an X server of its own:
from the program's process start to its first window shown, and to the first live picture in a cell
of the video wall. The demo's fake desktop application opens the wall as soon as the program
reports its monitors, as the desktop application does. Between the two, the stages of the first
live picture, each at the first line of the program's own log that marks it in any camera's chain
(the log is read back with a key of the run's own). Prints one benchmark row per figure: the
median over the runs.

Usage: startup_benchmark.py PROGRAM DEMO_SCRIPT [--smoke]"""

import ctypes
import datetime
import os
import re
import select
import statistics
import sys
import tempfile
import threading
import time
from pathlib import Path

from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric import rsa

# Only the rows go to standard output; the demo's own lines go to standard error with the rest.
ROWS = sys.stdout
sys.stdout = sys.stderr

PROGRAM = sys.argv[1]
DEMO = sys.argv[2]
SMOKE = "--smoke" in sys.argv[3:]
sys.path.insert(0, os.path.dirname(DEMO))
import demo  # noqa: E402
import demo_cloud  # noqa: E402
import webrtc_camera  # noqa: E402
from window_grabs import find_window  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(DEMO), "..", "..", "tests", "videowall", "logger"))
import log_reader  # noqa: E402

# A main window is titled after the application, then " - Video Wall".
WALL_TITLE = re.compile(r"[^\"]* - Video Wall")
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
MAP_NOTIFY = 19

# The stages of the first live picture between the first window and the picture itself, in their
# order: (name, pattern of the logger's name and message of the first log line that marks it).
STAGES = [
    ("cloud connected", r"cloud_client\] \| channel state GRPC_CHANNEL_READY"),
    ("video-wall stream answered", r"rpc_client\] \| Received message: \S*StreamMultiSpaceVideoWallService"),
    ("signalling opened", r"driftwing_client_[^]]*\] \| Call execute started"),
    ("offer received", r"driftwing_client_[^]]*\] \| response data: Offer"),
    ("answer sent", r"driftwing_client_[^]]*\] \| request data: Answer"),
    ("ICE connected", r"driftwing_client_[^]]*\] \| ice connection state changed to kIceConnection(Connected|Completed)"),
    ("DTLS done (peer connection connected)", r"driftwing_client_[^]]*\] \| peer connection state changed to kConnected"),
    ("first frame received (its decoder set up)", r"webrtc\] \| Setting up a \S+ decoder for a received frame"),
    ("first key frame decoded (in the live store)", r"qt\] \| \[default\] Time to first frame"),
]
LOG_LINE = re.compile(r"\[(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{6})\]\[\w+\]\[(.*)", re.DOTALL)


def log(text):
    print("startup_benchmark: " + text, file=sys.stderr, flush=True)


class FirstMappedWindow(threading.Thread):
    """Waits, as an X client of its own, for the first top-level window mapped on the display. Without
    a window manager a top-level window is shown, and exposed, the moment it is mapped."""

    def __init__(self, display):
        super().__init__(daemon=True)
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x11.XPending.argtypes = [ctypes.c_void_p]
        self.x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.connection = self.x11.XOpenDisplay(display.encode())
        if not self.connection:
            raise RuntimeError("cannot open the display " + display)
        # Selected before the program starts, so that no map can come first.
        self.x11.XSelectInput(self.connection, self.x11.XDefaultRootWindow(self.connection),
                              SUBSTRUCTURE_NOTIFY_MASK)
        self.x11.XFlush(self.connection)
        self.mapped_at = None
        self.stop = threading.Event()

    def run(self):
        # XEvent is a union of 24 longs; an XMapEvent starts with its int type.
        event = (ctypes.c_long * 24)()
        socket = self.x11.XConnectionNumber(self.connection)
        while self.mapped_at is None and not self.stop.is_set():
            if not self.x11.XPending(self.connection):
                select.select([socket], [], [], 0.1)
                continue
            self.x11.XNextEvent(self.connection, event)
            if ctypes.c_int.from_buffer(event).value == MAP_NOTIFY:
                self.mapped_at = time.monotonic()

    def close(self):
        self.stop.set()
        self.join(5)
        self.x11.XCloseDisplay(self.connection)


class XImage(ctypes.Structure):
    """The leading fields of Xlib's XImage."""
    _fields_ = [(name, ctypes.c_int) for name in ("width", "height", "xoffset", "format")] + [
        ("data", ctypes.c_void_p)] + [(name, ctypes.c_int) for name in (
            "byte_order", "bitmap_unit", "bitmap_bit_order", "bitmap_pad", "depth", "bytes_per_line",
            "bits_per_pixel")]


class WindowPixels:
    """Reads a window's pixels from the X server itself, in a few milliseconds: a grab through
    ImageMagick and its judgement took over a second a turn on a loaded machine, the error of the
    first picture's time."""

    Z_PIXMAP = 2
    # ImageMagick's 4 % fuzz: the colour distance over the three channels, 0 to 255 each.
    FUZZ_SQUARED = 3 * (0.04 * 255) ** 2
    # Every STRIDE-th pixel of every STRIDE-th row is judged.
    STRIDE = 8
    ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)

    def __init__(self, display, window):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        # A window resized between the size asked and the image asked is an X error: no image this
        # turn, instead of Xlib's default handler ending the process.
        self.ignore_errors = self.ERROR_HANDLER(lambda _display, _event: 0)
        self.x11.XSetErrorHandler(self.ignore_errors)
        self.connection = self.x11.XOpenDisplay(display.encode())
        if not self.connection:
            raise RuntimeError("cannot open the display " + display)
        self.window = int(window, 16)
        self.backgrounds = [tuple(round(value * 255) for value in webrtc_camera.background_of(channel))
                            for _edge, channel, _name in demo_cloud.CAMERAS]

    def camera_shown(self):
        """Whether more than 1 % of the window shows a demo camera's background: its picture has
        reached a cell."""
        # XWindowAttributes starts with the ints x, y, width, height.
        attributes = (ctypes.c_long * 64)()
        if not self.x11.XGetWindowAttributes(self.connection, self.window, attributes):
            return False
        _x, _y, width, height = (ctypes.c_int * 4).from_buffer(attributes)
        image = self.x11.XGetImage(self.connection, self.window, 0, 0, width, height, ~0 & 0xFFFFFFFFFFFFFFFF,
                                   self.Z_PIXMAP)
        if not image:
            return False
        try:
            if image.contents.bits_per_pixel != 32 or image.contents.byte_order != 0:
                raise RuntimeError("the window's pixels are not 32-bit little-endian")
            line = image.contents.bytes_per_line
            data = ctypes.string_at(image.contents.data, line * height)
        finally:
            self.x11.XFree(image.contents.data)
            self.x11.XFree(image)
        step = 4 * self.STRIDE
        matches = [0] * len(self.backgrounds)
        samples = 0
        for row in range(0, height, self.STRIDE):
            start = row * line
            pixels = data[start:start + 4 * width]
            for blue, green, red in zip(pixels[0::step], pixels[1::step], pixels[2::step]):
                samples += 1
                for index, (r, g, b) in enumerate(self.backgrounds):
                    if (red - r) ** 2 + (green - g) ** 2 + (blue - b) ** 2 <= self.FUZZ_SQUARED:
                        matches[index] += 1
        return samples > 0 and max(matches) > 0.01 * samples

    def close(self):
        self.x11.XCloseDisplay(self.connection)


def stage_times(lines, started):
    """{stage name: seconds from the program's start to the first log line that marks it}."""
    patterns = [(name, re.compile(pattern)) for name, pattern in STAGES]
    times = {}
    for line in lines:
        match = LOG_LINE.match(line)
        if match is None:
            continue
        when = datetime.datetime.strptime(match.group(1), "%Y-%m-%d %H:%M:%S.%f").timestamp() - started
        for name, pattern in patterns:
            if pattern.match(match.group(2)) and (name not in times or when < times[name]):
                times[name] = when
    return times


def logged_stage_times(key, path, started, picture):
    """stage_times of the program's log at path, read under the run's key. A log that is not there, or
    does not read under that key, fails the run, as does a stage missing before a picture that came:
    the figures would otherwise come without the stages, and nobody told why."""
    try:
        lines = log_reader.growing_hybrid_file_lines(key, path)
    except (ValueError, InvalidTag) as error:
        raise RuntimeError("the program's log %s does not read under the run's key (%r)" % (path, error)) from None
    if not lines:
        raise RuntimeError("the program wrote no log under the run's key (%s)" % path)
    times = stage_times(lines, started)
    missing = [name for name, _pattern in STAGES if name not in times]
    if picture is not None and missing:
        raise RuntimeError("the program's log %s marks no %s, though a live picture came" % (path, ", ".join(missing)))
    return times


def one_run(output, key):
    """Seconds from the program's start to its first window, to the first live picture (None when
    none came in time) and to each stage of the log that came."""
    # Always an X server of the run's own: never the caller's display, nor the one a run before set.
    for variable in ("DISPLAY", "WAYLAND_DISPLAY"):
        os.environ.pop(variable, None)
    environment = demo.Environment(PROGRAM, output)
    watcher = None
    started = {}
    start_process = environment.processes.start

    def start(name, command, **options):
        nonlocal watcher
        if name == "program":
            watcher = FirstMappedWindow(environment.display)
            watcher.start()
            started["program"] = time.monotonic()
            started["wall clock"] = time.time()
        return start_process(name, command, **options)

    environment.processes.start = start
    try:
        environment.start()
        if not environment.configure_cloud() or not environment.open_wall():
            raise RuntimeError("the program did not take the demo's commands")
        deadline = time.monotonic() + 30
        while watcher.mapped_at is None and time.monotonic() < deadline:
            time.sleep(0.01)
        if watcher.mapped_at is None:
            raise RuntimeError("no window was shown")
        window = find_window(WALL_TITLE, 30)
        if window is None:
            raise RuntimeError("no video-wall window")
        picture = None
        pixels = WindowPixels(environment.display, window)
        deadline = time.monotonic() + 40
        grabbed = None
        while picture is None and time.monotonic() < deadline:
            # The time of the grab, not of the judgement after it; the picture came after the grab
            # before, which bounds the figure's error.
            before, grabbed = grabbed, time.monotonic()
            if pixels.camera_shown():
                picture = grabbed - started["program"]
                if before is not None:
                    log("the first live picture came after the grab at %.3f s" % (before - started["program"]))
        pixels.close()
    finally:
        if watcher is not None:
            watcher.close()
        environment.stop()
    # Read once the program has ended, its log drained.
    times = logged_stage_times(key, Path(output) / "logs" / "videowall_r.log", started["wall clock"], picture)
    return watcher.mapped_at - started["program"], picture, times


def row(what, values, goal, limit):
    ours = statistics.median(values)
    met = "null" if limit is None else ("true" if ours < limit else "false")
    print('{"what": "%s", "ours": %.3f, "reference": null, "unit": "s", "ratio": null, "goal": "%s", "met": %s}'
          % (what, ours, goal, met), file=ROWS, flush=True)


def main():
    runs = 1 if SMOKE else 5
    windows, pictures, stages = [], [], {name: [] for name, _pattern in STAGES}
    # The program writes its log for this key, which the benchmark reads.
    key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
    os.environ["VIDEOWALL_LOGS_PUBKEY"] = key.public_key().public_bytes(
        serialization.Encoding.PEM, serialization.PublicFormat.SubjectPublicKeyInfo).decode()
    os.environ.pop("DEBUG_DESKTOP", None)
    for number in range(runs):
        with tempfile.TemporaryDirectory() as output:
            try:
                window, picture, times = one_run(output, key)
            except RuntimeError as error:
                log("run %d failed: %s" % (number, error))
                program_log = os.path.join(output, "program.log")
                if os.path.exists(program_log):
                    with open(program_log) as text:
                        sys.stderr.write(text.read()[-4000:])
                return 1
        log("run %d: first window %.3f s, %s, first live picture %s" % (
            number, window, ", ".join("%s %.3f s" % item for item in times.items()),
            "none" if picture is None else "%.3f s" % picture))
        windows.append(window)
        if picture is not None:
            pictures.append(picture)
        for name, when in times.items():
            stages[name].append(when)
    row("start-up: program start to its first window shown (Xvfb)", windows, "< 1 s", 1.0)
    for name, values in stages.items():
        if values:
            row("start-up stage: program start to " + name, values, "-", None)
    if pictures:
        row("start-up: program start to the first live picture in a wall cell (its pixels)", pictures, "< 2 s", 2.0)
    return 0


if __name__ == "__main__":
    sys.exit(main())
