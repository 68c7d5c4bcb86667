"""A video wall of stamped cameras as a person sees it, for the program tests and benchmarks of a wall
that asks more of the machine than it has: the program, on an X server, in front of the demo
environment whose cloud has N cameras, each on an edge of its own, sending one H.264 or H.265 file
whose pictures carry their numbers (stamped_wall_cloud.py, frame_stamp.py), shows them in one desktop tab
of sqrt(N) x sqrt(N) cells, the program pinned to one core with taskset (on_core), its software
renderer's drawing on that core or on others (drawing_cores).

    wall = StampedWall(program, output, count, camera_file, core, drawing_cores=None, key_frame_seconds=1)
    wall.start()                    # the wall open, its cells found over AT-SPI, the screen read
    wall.wait_until_every_cell_shows(timeout)
    wall.cells_without_stamp()      # else: how far the camera of each cell without a stamp came
    with on_shared_cores(program, output, count, camera_file, key_frame_seconds) as wall:
        ...                         # the same wall started on shared_cores(), a busy loop on each
    wall.move_renderer()            # with drawing cores: once the window has drawn
    figures = wall.figures(since, until)
    ages = wall.ages_when_shown(since, until)   # per cell, each picture's age when it came
    killed = wall.kill_edges()      # every edge at once; then wall.recalled(killed, timeout)
    wall.stop()

While it runs it reads, from the X server's pixels, the stamp of the picture each cell shows
(screen_stamps.py, at every change), the program's resident memory each second, and the time the
desktop link takes to answer a monitors command, one after the other. A picture's age at a moment is
that moment less the time its camera sent it (its camera's start of the file, plus its number's
share of the file's frame rate): what a person sees of the camera, how long ago."""

import bisect
import contextlib
import json
import math
import os
import signal
import statistics
import subprocess
import sys
import threading
import time

import demo
import desktop_peer
import frame_stamp
import stamped_wall_cloud
from event_log import logged_events
from orvo.desktop.videowall.v1.ipc import monitors_service_command_pb2 as monitors_pb2
from orvo.desktop.videowall.v1.ipc import service_pb2
from program_test_support import (accessible_nodes, edge_calls, holdings, open_desktop_tab, player_prefix,
                                  stop_reporting_failure)
from waiting import START_SECONDS, wait_until

SCREEN_STAMPS = os.path.join(demo.REPO, "tests", "benchmarks", "live_latency", "screen_stamps.py")
CLOUD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stamped_wall_cloud.py")
# The tab's template for a square grid of that side.
TEMPLATES = {2: "template_2", 3: "template_3", 4: "template_4"}
# How often the figures look at what the screen showed.
SAMPLE_SECONDS = 0.1
# A command that changes nothing on a machine of one screen (no highlight to take away): its answer
# time is the link's and the main thread's.
QUIET_COMMAND = service_pb2.VideowallRequest(monitors_service_command=monitors_pb2.MonitorsServiceCommand(
    highlight=monitors_pb2.MonitorsServiceCommand.Highlight(is_requested=False)))
# A command answered after this is taken as not answered; the next one waits for it all the same.
ANSWER_SECONDS = 120
COMMAND_PERIOD = 0.5
# The name Mesa's llvmpipe gives the threads it draws on.
RENDERER_THREAD = "llvmpipe-"
# The cores the software renderer of a wall on shared cores draws on, where the machine has them: a
# GPU draws a wall of 1080p cells at the screen's rate, which one llvmpipe thread cannot.
SHARED_DRAWING_CORES = 2


def log(text):
    print("stamped_wall: " + text, file=sys.stderr, flush=True)


def quantile(values, q):
    """The q-quantile of values (nearest rank)."""
    ordered = sorted(values)
    return ordered[min(len(ordered), max(1, math.ceil(q * len(ordered)))) - 1]


def on_core(core, command):
    """The command run on that core alone, or on those cores (a set)."""
    cores = core if isinstance(core, (set, frozenset)) else {core}
    return ["taskset", "-c", ",".join(str(number) for number in sorted(cores))] + command


def shared_cores():
    """The two cores a wall shares with other work: the last two this process may use."""
    return set(sorted(os.sched_getaffinity(0))[-2:])


def busy_loops(cores):
    """A busy loop on each of the cores, as a browser, a build or a virus scan."""
    return [subprocess.Popen(on_core(each, [sys.executable, "-c", "while True: pass"])) for each in sorted(cores)]


def stop_loops(loops):
    for loop in loops:
        loop.kill()
        loop.wait()


def picture_strip(extents):
    """The screen's strip (x, y, width) that crosses the stamp of the 16:9 picture a cell of these
    extents shows: the cell fits its camera's picture in, centred."""
    x, y, width, height = extents
    shown_width = min(width, height * 16 // 9)
    shown_height = shown_width * 9 // 16
    left, top = x + (width - shown_width) // 2, y + (height - shown_height) // 2
    return left, top + frame_stamp.row(shown_width, shown_height), shown_width


class Figures:
    """What the wall showed over a window: the ages of the cells' pictures (sampled every
    SAMPLE_SECONDS, per cell), pictures shown per cell and second, the resident memory's slope and the
    link's answer times (seconds) of the commands sent in the window."""

    def __init__(self, ages, shown, seconds, memory, answers):
        self.ages = ages
        self.pictures_per_second = [count / seconds for count in shown]
        every = [age for cell in ages for age in cell]
        self.age_median = statistics.median(every) if every else math.inf
        self.age_95 = quantile(every, 0.95) if every else math.inf
        self.cell_age_95 = [quantile(cell, 0.95) if cell else math.inf for cell in ages]
        if len(memory) >= 2:
            slope = statistics.linear_regression([at for at, _kb in memory], [kb for _at, kb in memory]).slope
            self.memory_mb_per_minute = slope * 60 / 1024
        else:
            self.memory_mb_per_minute = math.inf
        self.memory_mb = [kb / 1024 for _at, kb in memory]
        self.answers = answers
        self.answer_95 = quantile(answers, 0.95) if answers else math.inf
        self.answer_max = max(answers) if answers else math.inf

    def describe(self):
        return ("ages of the pictures on the screen: median %.2f s, 95th percentile %.2f s (per cell %s); "
                "pictures shown per cell and second %s; resident memory %.0f to %.0f MB, %.1f MB a minute; "
                "%d link answers, 95th percentile %.3f s, at most %.3f s" % (
                    self.age_median, self.age_95, " ".join("%.2f" % age for age in self.cell_age_95),
                    " ".join("%.1f" % rate for rate in self.pictures_per_second),
                    min(self.memory_mb, default=0), max(self.memory_mb, default=0), self.memory_mb_per_minute,
                    len(self.answers), self.answer_95, self.answer_max))


class StampedWall:
    def __init__(self, program, output, count, camera_file, core, drawing_cores=None, key_frame_seconds=1):
        self.side = math.isqrt(count)
        if self.side * self.side != count or self.side not in TEMPLATES:
            raise ValueError("no square template of %d cells" % count)
        _codec, self.frame_rate = frame_stamp.camera_file_format(camera_file)
        self.output = output
        self.cameras = stamped_wall_cloud.cameras(count)
        self.cloud_log = os.path.join(output, "cloud.log")
        os.environ[stamped_wall_cloud.COUNT_VARIABLE] = str(count)
        os.environ[stamped_wall_cloud.FILE_VARIABLE] = camera_file
        os.environ[stamped_wall_cloud.KEY_FRAME_VARIABLE] = str(key_frame_seconds)
        os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        # Xvfb has no GPU: Mesa's software renderer draws in the program's process, on the scene graph's
        # own thread when the process has one core. Given cores to draw on (a set), it draws on a thread
        # of its own for each, moved there (move_renderer), as a GPU draws beside the processor.
        self.drawing_cores = drawing_cores
        if drawing_cores:
            os.environ["LP_NUM_THREADS"] = str(len(drawing_cores))
        demo.DEMO_CLOUD = CLOUD
        command = on_core(core, [program])
        self.environment = demo.Environment(command[0], output, command[1:])
        self.stopping = threading.Event()
        self.threads = []
        self.screen = None
        # Per cell: the times (s) it showed a picture whose stamp reads, and the pictures' numbers, in
        # order; and how many changes of its pixels showed no stamp.
        self.changed_at = [[] for _ in self.cameras]
        self.numbers = [[] for _ in self.cameras]
        self.unreadable = [0 for _ in self.cameras]
        self.memory = []
        # (sent at, seconds until answered) of each command, and when the one waiting was sent.
        self.answers = []
        self.waiting_since = None
        self.lock = threading.Lock()

    @property
    def pid(self):
        return self.environment.program.pid

    def start(self):
        window = open_desktop_tab(self.environment, [(camera, 1, 1) for camera in self.cameras],
                                  TEMPLATES[self.side], self.side, self.side)
        if window is None:
            raise AssertionError("no video-wall window")
        # The pointer away from the cells: no controls over their pictures.
        subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)
        strips = [picture_strip(extents) for extents in self.cell_extents()]
        log("the cells' stamps are read at " + ", ".join("%d,%d,%d" % strip for strip in strips))
        self.screen = subprocess.Popen([sys.executable, SCREEN_STAMPS] + ["%d,%d,%d" % strip for strip in strips],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.signal_cloud(signal.SIGUSR2)
        for target in (self.read_screen, self.read_memory, self.time_link):
            thread = threading.Thread(target=target, daemon=True)
            thread.start()
            self.threads.append(thread)

    def move_renderer(self):
        """Moves the software renderer's drawing threads to the drawing cores; returns their ids. Its
        threads start with the window's first frame."""
        moved = []
        for task in os.listdir("/proc/%d/task" % self.pid):
            try:
                with open("/proc/%d/task/%s/comm" % (self.pid, task)) as comm:
                    if not comm.read().startswith(RENDERER_THREAD):
                        continue
                os.sched_setaffinity(int(task), self.drawing_cores)
                moved.append(int(task))
            except OSError:  # a thread that ended meanwhile
                pass
        log("the renderer's threads %s draw on cores %s" % (moved, sorted(self.drawing_cores)))
        return moved

    def cell_extents(self):
        """The screen's (x, y, width, height) of each camera's cell, as an assistive tool finds them."""
        import pyatspi

        wanted = {player_prefix(camera) + "_area": index for index, camera in enumerate(self.cameras)}
        found = {}

        def every_cell():
            for node, name in accessible_nodes(self.pid):
                if name in wanted:
                    extents = tuple(node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
                    if extents[2] > 0 and extents[3] > 0:
                        found[wanted[name]] = extents
            return len(found) == len(wanted)

        if not wait_until(every_cell, START_SECONDS):
            raise AssertionError("the cells found: %r" % found)
        return [found[index] for index in range(len(self.cameras))]

    def read_screen(self):
        for line in self.screen.stdout:
            change = json.loads(line)
            cell, number = change["stream"], frame_stamp.read(bytes.fromhex(change["row"]))
            with self.lock:
                if number is None:
                    self.unreadable[cell] += 1
                else:
                    self.changed_at[cell].append(change["at"] / 1e9)
                    self.numbers[cell].append(number)

    def read_memory(self):
        while not self.stopping.wait(1):
            try:
                kb, _threads = holdings(self.pid)
            except (OSError, ValueError):
                return
            with self.lock:
                self.memory.append((time.monotonic(), kb))

    def time_link(self):
        desktop = self.environment.desktop
        while not self.stopping.is_set():
            sent = time.monotonic()
            with self.lock:
                self.waiting_since = sent
            desktop.commands.put(QUIET_COMMAND)
            try:
                answers = desktop.answers.get(timeout=ANSWER_SECONDS)
            except Exception:  # noqa: BLE001 - queue.Empty: the time waited is the figure all the same
                answers = None
            if answers is not None and answers != [desktop_peer.EMPTY_ANSWER]:
                log("the link answered %r" % answers)
            with self.lock:
                self.answers.append((sent, time.monotonic() - sent))
                self.waiting_since = None
            self.stopping.wait(max(0.0, sent + COMMAND_PERIOD - time.monotonic()))

    def file_starts(self):
        """{channel: [clock times (s) its camera started its file at, in order]}."""
        starts = {}
        for event in logged_events(self.cloud_log, "file_start"):
            starts.setdefault(event["channel"], []).append(event["start"] / 1e9)
        return {channel: sorted(told) for channel, told in starts.items()}

    def shown(self, cell, at, starts):
        """The age at `at` of the picture the cell showed then, or None while it had shown no stamp."""
        with self.lock:
            index = bisect.bisect_right(self.changed_at[cell], at) - 1
            number = self.numbers[cell][index] if index >= 0 else None
        told = starts.get(self.cameras[cell][1], [])
        start = bisect.bisect_right(told, at) - 1
        if number is None or start < 0:
            return None
        return at - (told[start] + number / self.frame_rate)

    def came_at(self, cell, at):
        """When the picture the cell showed at `at` came onto the screen, or None while it had shown no stamp."""
        with self.lock:
            index = bisect.bisect_right(self.changed_at[cell], at) - 1
            if index < 0:
                return None
            # Its pixels may change again under the same stamp: the picture came at the first of them.
            while index > 0 and self.numbers[cell][index - 1] == self.numbers[cell][index]:
                index -= 1
            return self.changed_at[cell][index]

    def ages_when_shown(self, since, until):
        """Per cell, the age of each picture it showed from since to until when that picture came."""
        starts = self.file_starts()
        ages = []
        for cell in range(len(self.cameras)):
            with self.lock:
                first, last = (bisect.bisect_left(self.changed_at[cell], at) for at in (since, until))
                changes = list(zip(self.changed_at[cell], self.numbers[cell]))[max(0, first - 1):last]
            came = [(at, number) for (_, before), (at, number) in zip(changes, changes[1:]) if number != before]
            ages.append([age for age in (self.shown(cell, at, starts) for at, _number in came) if age is not None])
        return ages

    def numbers_shown(self, cell, since):
        """The numbers of the pictures the cell showed from since on."""
        with self.lock:
            return self.numbers[cell][bisect.bisect_left(self.changed_at[cell], since):]

    def every_cell_shows(self):
        now = time.monotonic()
        starts = self.file_starts()
        return all(self.shown(cell, now, starts) is not None for cell in range(len(self.cameras)))

    def wait_until_every_cell_shows(self, timeout):
        """True once every cell has shown a stamped picture of its camera."""
        return wait_until(self.every_cell_shows, timeout)

    def cells_without_stamp(self):
        """Of each cell that has shown no stamped picture of its camera, how far its camera came: the
        calls its edge had, whether the camera started its file, and the changes of the cell's pixels
        the screen showed, with a stamp and without."""
        now = time.monotonic()
        starts = self.file_starts()
        calls = edge_calls(self.cloud_log)
        found = []
        for cell, (edge, channel, name) in enumerate(self.cameras):
            if self.shown(cell, now, starts) is not None:
                continue
            with self.lock:
                stamped, unreadable = len(self.numbers[cell]), self.unreadable[cell]
            found.append("cell %d (%s): edge calls %d, %s, changes of its pixels %d with a stamp and %d without" % (
                cell, name, calls.get(edge, 0), "its file started" if channel in starts else "no start of its file",
                stamped, unreadable))
        return "; ".join(found)

    def figures(self, since, until):
        starts = self.file_starts()
        ages, shown = [], []
        for cell in range(len(self.cameras)):
            samples = [self.shown(cell, since + step * SAMPLE_SECONDS, starts)
                       for step in range(int((until - since) / SAMPLE_SECONDS) + 1)]
            ages.append([age for age in samples if age is not None])
            with self.lock:
                first = bisect.bisect_left(self.changed_at[cell], since)
                numbers = self.numbers[cell][max(0, first - 1):bisect.bisect_left(self.changed_at[cell], until)]
            # A picture counts once, when it first showed: the pixels can change again while they show
            # the same picture.
            shown.append(sum(1 for before, after in zip(numbers, numbers[1:]) if after != before))
        with self.lock:
            memory = [sample for sample in self.memory if since <= sample[0] <= until]
            answers = [seconds for sent, seconds in self.answers if since <= sent <= until]
            # A command still waiting has waited that long so far.
            if self.waiting_since is not None and since <= self.waiting_since <= until:
                answers.append(time.monotonic() - self.waiting_since)
        return Figures(ages, shown, until - since, memory, answers)

    def signal_cloud(self, number):
        cloud = next(process for name, process in self.environment.processes.processes if name == "cloud")
        os.kill(cloud.pid, number)

    def kill_edges(self):
        """Kills every edge at once; returns (when, the calls each edge had had before)."""
        before = edge_calls(self.cloud_log)
        killed = time.monotonic()
        self.signal_cloud(signal.SIGUSR1)
        return killed, before

    def recalled(self, kill, timeout):
        """Seconds from the kill until every edge was called again (looked at every 0.2 s), or None when
        some was not within timeout."""
        killed, before = kill
        edges = [edge for edge, _channel, _name in self.cameras]

        def every_edge():
            calls = edge_calls(self.cloud_log)
            return all(calls.get(edge, 0) > before.get(edge, 0) for edge in edges)

        deadline = killed + timeout
        while time.monotonic() < deadline:
            if every_edge():
                return time.monotonic() - killed
            time.sleep(0.2)
        return None

    def stop(self):
        self.stopping.set()
        if self.screen is not None:
            self.screen.stdin.close()
            self.screen.wait(30)
        stop_reporting_failure(self.environment)


@contextlib.contextmanager
def on_shared_cores(program, output, count, camera_file, key_frame_seconds, shows_within=START_SECONDS):
    """The wall on shared_cores() with a busy loop on each from its start, its software renderer
    drawing on up to SHARED_DRAWING_CORES other cores (where there are) once every cell has shown a
    stamped picture; raises
    AssertionError where that does not come within shows_within seconds. Yields the wall; the loops
    end and the wall stops after."""
    cores = shared_cores()
    wall = StampedWall(program, output, count, camera_file, cores,
                       set(sorted(os.sched_getaffinity(0) - cores)[:SHARED_DRAWING_CORES]), key_frame_seconds)
    loops = []
    try:
        wall.start()
        loops = busy_loops(cores)
        if not wall.wait_until_every_cell_shows(shows_within):
            raise AssertionError("not every one of %d cells showed a stamped picture: %s"
                                 % (count, wall.cells_without_stamp()))
        if wall.drawing_cores and not wall.move_renderer():
            raise AssertionError("no thread of the software renderer's to move")
        yield wall
    finally:
        stop_loops(loops)
        wall.stop()
