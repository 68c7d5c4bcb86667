"""A wall larger than its machine: the program, pinned to one core (taskset), shows 16, 9 and 4 cells
of 1080p30 H.264 cameras (webrtcbin edges sending a file whose pictures carry their numbers, not
encoded again: tests/videowall/stamped_wall.py) on an X server of its own, for three minutes each.
Over the last minute: the age of the pictures on the screen (read from the X server's pixels, the
picture's stamp against when its camera sent it; median and 95th percentile over the cells'
samples), the pictures shown per cell and second, the slope of the program's resident memory, and the
time the desktop link takes to answer a monitors command. Beside the 16 cells, the reference: 16
ffmpeg processes on the same core, each decoding the same file at its own pace (-re), whose age is
the time since its start less the pictures it has decoded.

Then a wall on cores that other work shares: the program on two cores with a busy loop on each (as
beside a browser, a build or a virus scan), its software renderer drawing on two other cores as a
GPU would (stamped_wall.on_shared_cores), 16, 9 and 4 cells of 1080p30 cameras at 2.8 Mbit/s with a
key frame every 3 s, the same figures; beside each count the reference: as many ffmpeg decodes (-re,
one thread each, as the program's decoders) on the same cores at the decoding threads' priority
(nice 5) beside the same loops. Where the reference decodes every stream in real time, every cell is to show 90 % of its
camera's pictures; where it cannot, every cell within 20 % of an equal share of what it decodes. The
same for 4 cells of 3840x2160 H.265 cameras at 15 pictures a second with a key frame every 4 s, on the
same shared cores. Prints one benchmark row per figure.

Usage: wall_overload_benchmark.py PROGRAM DEMO_SCRIPT [--smoke]
With --smoke: four cells of 320x180, ten seconds each, no goal."""

import bisect
import json
import os
import subprocess
import sys
import tempfile
import threading
import time

# Only the rows go to standard output; the demo's own lines go to standard error with the rest.
ROWS = sys.stdout
sys.stdout = sys.stderr

PROGRAM = sys.argv[1]
DEMO = sys.argv[2]
SMOKE = "--smoke" in sys.argv[3:]
sys.path.insert(0, os.path.dirname(DEMO))
import demo  # noqa: E402, F401  (puts tests/videowall on the path)
import frame_stamp  # noqa: E402
from program_test_support import holdings  # noqa: E402
from stamped_wall import (SAMPLE_SECONDS, Figures, StampedWall, busy_loops, on_core, on_shared_cores,  # noqa: E402
                          shared_cores, stop_loops)
from waiting import START_SECONDS  # noqa: E402

if SMOKE:
    WIDTH, HEIGHT, COUNTS, WARM_UP, WINDOW = 320, 180, [4], 5, 5
else:
    WIDTH, HEIGHT, COUNTS, WARM_UP, WINDOW = 1920, 1080, [16, 9, 4], 120, 60
REFERENCE_COUNT = COUNTS[0]
# The cameras' file outlasts a slow start and the run.
FILE_SECONDS = START_SECONDS + 2 * WARM_UP + WINDOW + 30
# A person sees the camera at most a key-frame interval (a second) and half a second late.
AGE_GOAL = 1.0 + 0.5
MEMORY_GOAL = 5
ANSWER_GOAL = 0.3
# The wall on shared cores: its cameras, and its goals beside the reference.
SHARED_KEY_FRAME_SECONDS = 3
SHARED_BITRATE = "2800k"
REAL_TIME_SHARE = 0.9
EQUAL_SHARE = 0.8
# The 4K H.265 cameras on the shared cores.
UHD_WIDTH, UHD_HEIGHT, UHD_COUNTS = (640, 360, [4]) if SMOKE else (3840, 2160, [4])
UHD_FRAME_RATE = 15
UHD_KEY_FRAME_SECONDS = 4
UHD_BITRATE = "8M"
# The decoding threads' priority below the program's main thread.
DECODING_NICENESS = 5


def log(text):
    print("wall_overload_benchmark: " + text, file=sys.stderr, flush=True)


def core():
    return max(os.sched_getaffinity(0))


def row(what, ours, reference, unit, goal, met):
    ratio = ours / reference if reference else None
    print(json.dumps({"what": what, "ours": round(ours, 3), "reference": None if reference is None else round(reference, 3),
                      "unit": unit, "ratio": ratio, "goal": goal, "met": None if SMOKE else met}), file=ROWS, flush=True)


class FfmpegReference:
    """`ffmpeg -re -i FILE -f null -` processes on the cores given (by default one), one decoding thread
    each, at that niceness, each telling the pictures it decoded ten times a second (-progress)."""

    def __init__(self, camera_file, count, cores=None, niceness=0):
        _codec, self.frame_rate = frame_stamp.camera_file_format(camera_file)
        self.processes, self.started, self.decoded = [], [], [[] for _ in range(count)]
        self.memory = []
        self.lock = threading.Lock()
        for stream in range(count):
            self.started.append(time.monotonic())
            process = subprocess.Popen(on_core(cores or core(), [
                "nice", "-n", str(niceness), "ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-re",
                "-readrate_initial_burst", "0", "-threads", "1", "-i", camera_file, "-f", "null", "-", "-progress",
                "pipe:1", "-stats_period", "0.1"]),
                stdout=subprocess.PIPE, text=True)
            self.processes.append(process)
            threading.Thread(target=self.read, args=(stream, process), daemon=True).start()
        self.stopping = threading.Event()
        threading.Thread(target=self.read_memory, daemon=True).start()

    def read(self, stream, process):
        for line in process.stdout:
            if line.startswith("frame="):
                with self.lock:
                    self.decoded[stream].append((time.monotonic(), int(line.split("=", 1)[1])))

    def read_memory(self):
        while not self.stopping.wait(1):
            try:
                kb = sum(holdings(process.pid)[0] for process in self.processes)
            except (OSError, ValueError):
                return
            with self.lock:
                self.memory.append((time.monotonic(), kb))

    def every_stream_decodes(self):
        with self.lock:
            return all(self.decoded)

    def figures(self, since, until):
        ages, decoded = [], []
        with self.lock:
            for stream, reports in enumerate(self.decoded):
                times = [reported for reported, _count in reports]
                samples = []
                for step in range(int((until - since) / SAMPLE_SECONDS) + 1):
                    at = since + step * SAMPLE_SECONDS
                    last = bisect.bisect_right(times, at) - 1
                    if last >= 0:
                        samples.append(at - (self.started[stream] + reports[last][1] / self.frame_rate))
                ages.append(samples)
                within = [count for reported, count in reports if since <= reported <= until]
                decoded.append(within[-1] - within[0] if within else 0)
            memory = [sample for sample in self.memory if since <= sample[0] <= until]
        return Figures(ages, decoded, until - since, memory, [])

    def stop(self):
        self.stopping.set()
        for process in self.processes:
            process.kill()
            process.wait()


def window_figures(wall):
    time.sleep(WARM_UP)
    since = time.monotonic()
    time.sleep(WINDOW)
    if wall.environment.program.poll() is not None:
        raise RuntimeError("the program ended")
    return wall.figures(since, time.monotonic())


def measure_wall(output, count, camera_file):
    """The wall's figures over the window, the program on one core."""
    wall = StampedWall(PROGRAM, os.path.join(output, "wall-%d" % count), count, camera_file, core())
    try:
        wall.start()
        # A program whose decoders fall behind from the start shows its first pictures late.
        if not wall.wait_until_every_cell_shows(START_SECONDS + WARM_UP):
            raise RuntimeError("not every one of %d cells showed a stamped picture: %s"
                               % (count, wall.cells_without_stamp()))
        return window_figures(wall)
    finally:
        wall.stop()


def measure_shared_wall(output, count, camera_file, key_frame_seconds):
    """The wall's figures over the window, on shared_cores() beside a busy loop each."""
    folder = os.path.join(output, "shared-wall-%d-%s" % (count, os.path.basename(camera_file)))
    with on_shared_cores(PROGRAM, folder, count, camera_file, key_frame_seconds, START_SECONDS + WARM_UP) as wall:
        return window_figures(wall)


def measure_reference(camera_file, count=REFERENCE_COUNT, shared=False):
    loops = busy_loops(shared_cores()) if shared else []
    reference = (FfmpegReference(camera_file, count, shared_cores(), DECODING_NICENESS) if shared
                 else FfmpegReference(camera_file, count))
    try:
        deadline = time.monotonic() + START_SECONDS
        while not reference.every_stream_decodes():
            if time.monotonic() > deadline:
                raise RuntimeError("not every ffmpeg decoded a picture")
            time.sleep(0.1)
        time.sleep(WARM_UP)
        since = time.monotonic()
        time.sleep(WINDOW)
        return reference.figures(since, time.monotonic())
    finally:
        reference.stop()
        stop_loops(loops)


def shared_rows(cameras, key_frame_seconds, frame_rate, count, figures, reference):
    """The rows of a wall of count cameras (described by cameras) on the shared cores, beside its
    reference."""
    what = ("wall of %d %s WebRTC cells (a key frame every %d s), the program on two cores with a busy loop "
            "on each, last minute of three: " % (count, cameras, key_frame_seconds))
    beside = " (%d ffmpeg -re at nice %d on the same cores beside the same loops)" % (count, DECODING_NICENESS)
    decoded = reference.pictures_per_second
    real_time = min(decoded) >= REAL_TIME_SHARE * frame_rate
    share = sum(decoded) / count
    lowest = min(figures.pictures_per_second)
    age_goal = key_frame_seconds + 0.5
    if real_time:
        goal, met = ">= %.0f (90 %% of the camera's, the reference in real time)" % (
            REAL_TIME_SHARE * frame_rate), lowest >= REAL_TIME_SHARE * frame_rate
    else:
        goal, met = ">= %.1f (within 20 %% of an equal share of the reference's)" % (EQUAL_SHARE * share), \
            lowest >= EQUAL_SHARE * share
    row(what + "pictures shown by the cell that shows fewest, per second" + beside, lowest, share, "pictures/s",
        goal, met)
    row(what + "pictures shown per cell and second" + beside, sum(figures.pictures_per_second) / count, share,
        "pictures/s", "-", None)
    for name, ours, theirs in (("median", figures.age_median, reference.age_median),
                               ("95th percentile", figures.age_95, reference.age_95)):
        row(what + "age of the pictures on the screen, " + name + beside, ours, theirs, "s",
            "<= %.1f s (key-frame interval + 0.5 s)" % age_goal, ours <= age_goal)
    row(what + "resident memory's slope", figures.memory_mb_per_minute, None, "MB/min",
        "< %d MB a minute" % MEMORY_GOAL, figures.memory_mb_per_minute < MEMORY_GOAL)
    row(what + "desktop link's answer to a monitors command, 95th percentile", figures.answer_95 * 1000, None,
        "ms", "< %d ms" % (ANSWER_GOAL * 1000), figures.answer_95 < ANSWER_GOAL)


def main():
    with tempfile.TemporaryDirectory() as output:
        camera_file = os.path.join(output, "camera.mp4")
        frame_stamp.make_camera_file(camera_file, WIDTH, HEIGHT, FILE_SECONDS)
        shared_file = os.path.join(output, "shared-camera.mp4")
        frame_stamp.make_camera_file(shared_file, WIDTH, HEIGHT, FILE_SECONDS, SHARED_KEY_FRAME_SECONDS,
                                     SHARED_BITRATE)
        uhd_file = os.path.join(output, "uhd-camera.mp4")
        frame_stamp.make_camera_file(uhd_file, UHD_WIDTH, UHD_HEIGHT, FILE_SECONDS, UHD_KEY_FRAME_SECONDS,
                                     UHD_BITRATE, "h265", UHD_FRAME_RATE)
        try:
            walls = {count: measure_wall(output, count, camera_file) for count in COUNTS}
            reference = measure_reference(camera_file)
            shared = {count: (measure_shared_wall(output, count, shared_file, SHARED_KEY_FRAME_SECONDS),
                              measure_reference(shared_file, count, True)) for count in COUNTS}
            uhd = {count: (measure_shared_wall(output, count, uhd_file, UHD_KEY_FRAME_SECONDS),
                           measure_reference(uhd_file, count, True)) for count in UHD_COUNTS}
        except (RuntimeError, AssertionError) as error:
            log("failed: %s" % error)
            return 1
    log("ffmpeg, %d streams: %s" % (REFERENCE_COUNT, reference.describe()))
    for count, figures in walls.items():
        log("%d cells: %s" % (count, figures.describe()))
        what = "wall of %d %dp30 WebRTC cells, the program on one core, last minute of three: " % (count, HEIGHT)
        theirs = reference if count == REFERENCE_COUNT else None
        with_reference = " (ffmpeg -re: the same %d streams on the same core)" % REFERENCE_COUNT if theirs else ""
        row(what + "age of the pictures on the screen, median" + with_reference, figures.age_median,
            theirs and theirs.age_median, "s", "<= %.1f s (key-frame interval + 0.5 s)" % AGE_GOAL,
            figures.age_median <= AGE_GOAL)
        row(what + "age of the pictures on the screen, 95th percentile" + with_reference, figures.age_95,
            theirs and theirs.age_95, "s", "<= %.1f s (key-frame interval + 0.5 s)" % AGE_GOAL,
            figures.age_95 <= AGE_GOAL)
        per_cell = sum(figures.pictures_per_second) / count
        row(what + "pictures shown per cell and second" + with_reference, per_cell,
            theirs and sum(theirs.pictures_per_second) / REFERENCE_COUNT, "pictures/s", "-", None)
        row(what + "resident memory's slope" + with_reference, figures.memory_mb_per_minute,
            theirs and theirs.memory_mb_per_minute, "MB/min", "< %d MB a minute" % MEMORY_GOAL,
            figures.memory_mb_per_minute < MEMORY_GOAL)
        row(what + "desktop link's answer to a monitors command, 95th percentile", figures.answer_95 * 1000, None,
            "ms", "< %d ms" % (ANSWER_GOAL * 1000), figures.answer_95 < ANSWER_GOAL)
    for count, (figures, theirs) in shared.items():
        log("%d cells on shared cores: %s; ffmpeg: %s" % (count, figures.describe(), theirs.describe()))
        shared_rows("%dp30" % HEIGHT, SHARED_KEY_FRAME_SECONDS, frame_stamp.FRAME_RATE, count, figures, theirs)
    for count, (figures, theirs) in uhd.items():
        log("%d 4K H.265 cells on shared cores: %s; ffmpeg: %s" % (count, figures.describe(), theirs.describe()))
        shared_rows("%dx%d H.265 %d fps" % (UHD_WIDTH, UHD_HEIGHT, UHD_FRAME_RATE), UHD_KEY_FRAME_SECONDS,
                    UHD_FRAME_RATE, count, figures, theirs)
    return 0


if __name__ == "__main__":
    sys.exit(main())
