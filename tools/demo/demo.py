"""The local demo environment: the program in front of a fake desktop application and a fake cloud
on this machine, so that it can be tried without either.

    demo.py --program PATH [--output DIR] [--catalogs DIR] [--stop-after-screenshot] [-- PROGRAM ARGS...]

Starts, each on loopback or a Unix socket with ports the system chooses:
  - the fake cloud (demo_cloud.py): one space, four cameras, each a WebRTC camera sending moving
    test video;
  - an RTSP camera: GStreamer's RTSP server with a moving test pattern;
  - the fake desktop application (tests/videowall/desktop_peer.py), holding a 2x2 layout of the four
    cameras for the program to take over;
  - the program, told the cloud's address, asked to open its video wall on the first monitor and
    the RTSP camera in its video widget, which the demo then moves beside the wall. With --catalogs
    (the folder of the demo's compiled catalog, keys-en.qm) it shows English texts, as in front of the
    desktop application, which ships the catalogs; without, the texts' ids.
Without a display it starts an X server of its own (Xvfb) and writes a screenshot into the output
folder, printing where. Ctrl-C (or the program ending) ends every process it started."""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(REPO, "tests", "videowall"))
sys.path.insert(0, HERE)

import desktop_peer  # noqa: E402
from orvo.desktop.videowall.v1.types import tab_pb2  # noqa: E402

RTSP_SERVER = os.path.join(REPO, "tests", "videowall", "services", "rtsp_service", "rtsp_server.py")
DEMO_CLOUD = os.path.join(HERE, "demo_cloud.py")
# Wide enough for the wall and the video widget beside it.
SCREEN = "2560x1080x24"
USER_ID = "demo-user"
# Time for the windows to open and the video to start before the screenshot.
SCREENSHOT_DELAY = 10
# The most a program's start may take until it opens the desktop link, as the tests' start wait.
PROGRAM_START_SECONDS = 60
# The demo's one catalog (keys-en.ts) is English. An English language over the C locale that the
# build environment has: Qt takes the language from LANGUAGE, the C library stays on C.UTF-8.
CATALOG_ENVIRONMENT = {"LANG": "C.UTF-8", "LANGUAGE": "en"}
# A video wall's window title holds this; the program's other window is the video widget.
WALL_TITLE_PART = " - Video Wall"


def say(text):
    print("demo: " + text, flush=True)


def demo_tab():
    import demo_cloud

    tab = tab_pb2.Tab(id="demo-tab", name="Demo cameras", template_name="template_2", rows=2, columns=2)
    for index, (edge, channel, _name) in enumerate(demo_cloud.CAMERAS):
        tab.cells.add(id="demo-cell-%d" % (index + 1), row_span=1, column_span=1, space_id=demo_cloud.SPACE_ID,
                      video_edge_id=edge, channel_guid=channel)
    return tab


class ProcessGroup:
    """The processes the demo starts: one process group, each also ended by the kernel should the
    demo itself die."""

    def __init__(self):
        self.group = None
        self.processes = []

    def start(self, name, command, **options):
        # setpriv asks the kernel for SIGTERM should the demo die first; no preexec_fn, which is
        # unsafe once the gRPC servers' threads run.
        process = subprocess.Popen(["setpriv", "--pdeathsig", "TERM", "--"] + command,
                                   process_group=self.group or 0, **options)
        if self.group is None:
            self.group = process.pid
        self.processes.append((name, process))
        return process

    def describe(self):
        return ", ".join("%s %d" % (name, process.pid) for name, process in self.processes)

    def stop(self):
        for name, process in reversed(self.processes):
            if process.poll() is None and process.stdin is not None:
                try:
                    process.stdin.close()
                except OSError:
                    pass
        for name, process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
        deadline = time.monotonic() + 10
        for name, process in reversed(self.processes):
            try:
                process.wait(max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                say("%s does not end; killing it" % name)
        if self.group is not None:
            try:
                os.killpg(self.group, signal.SIGKILL)
            except ProcessLookupError:
                pass
        for _name, process in self.processes:
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                pass
            for stream in (process.stdin, process.stdout):
                if stream is not None and not stream.closed:
                    try:
                        stream.close()
                    except OSError:
                        pass


def ready_port(process, name, log_path):
    """The port of a peer that announces {"event": "ready", "port": N}; its later lines go to log_path
    until it closes its output."""
    line = process.stdout.readline()
    try:
        event = json.loads(line)
    except ValueError:
        event = {}
    if event.get("event") != "ready":
        raise RuntimeError("%s did not start: %s" % (name, line.strip() or "no output"))

    def drain():
        with open(log_path, "w") as log:
            try:
                for rest in process.stdout:
                    log.write(rest)
                    log.flush()
            except (OSError, ValueError):
                pass  # closed by the demo's end

    threading.Thread(target=drain, daemon=True).start()
    return event["port"]


class Environment:
    def __init__(self, program, output, program_arguments=(), catalogs=None, desktop=None, cloud_arguments=(),
                 cache=None):
        self.program_path = program
        self.output = output
        # The program's settings folder: its own under output unless another environment's is shared.
        self.cache = cache or os.path.join(output, "cache")
        self.program_arguments = list(program_arguments)
        self.catalogs = catalogs
        # Arguments of the fake cloud (demo_cloud.py).
        self.cloud_arguments = list(cloud_arguments)
        self.processes = ProcessGroup()
        self.runtime = tempfile.mkdtemp(prefix="mosaiq-demo-")
        self.display = os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY")
        self.own_display = False
        self.server = None
        # A fake desktop application of the caller's (a desktop_peer.Desktop), else a plain one.
        self.desktop = desktop
        self.program = None
        self.program_env = None
        self.rtsp_url = None

    def start(self):
        os.makedirs(self.output, exist_ok=True)
        env = dict(os.environ)
        if not self.display:
            self.start_x_server()
        else:
            say("the program's windows open on your display (%s)" % self.display)
        pipes = dict(stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        rtsp = self.processes.start("RTSP camera", [sys.executable, RTSP_SERVER], env=env, **pipes)
        rtsp_port = ready_port(rtsp, "the RTSP camera", os.path.join(self.output, "rtsp_camera.log"))
        self.rtsp_url = "rtsp://127.0.0.1:%d/video" % rtsp_port
        cloud = self.processes.start("cloud", [sys.executable, DEMO_CLOUD] + self.cloud_arguments, env=env, **pipes)
        self.cloud_port = ready_port(cloud, "the fake cloud", os.path.join(self.output, "cloud.log"))
        say("fake cloud on 127.0.0.1:%d (one space, four WebRTC cameras); RTSP camera at %s"
            % (self.cloud_port, self.rtsp_url))

        self.desktop, self.server, target = desktop_peer.serve(self.runtime, self.desktop)
        self.desktop.tabs = [demo_tab()]
        say("fake desktop application at " + target)

        program_env = dict(os.environ, VIDEOWALL_IPC_HOSTNAME_NEW=target, XDG_RUNTIME_DIR=self.runtime,
                           VIDEOWALL_CACHE_PATH=self.cache,
                           VIDEOWALL_LOGS_DIR=os.path.join(self.output, "logs"))
        program_env.setdefault("QT_QUICK_CONTROLS_STYLE", "Basic")
        if self.catalogs:
            for name in ("LC_ALL", "LC_MESSAGES"):
                program_env.pop(name, None)
            program_env.update(CATALOG_ENVIRONMENT, VIDEOWALL_TRANSLATIONS_DIR=os.path.abspath(self.catalogs))
        if self.own_display:
            program_env["DISPLAY"] = self.display
            program_env.pop("QT_QPA_PLATFORM", None)
        os.makedirs(program_env["VIDEOWALL_CACHE_PATH"], exist_ok=True)
        self.program_env = program_env
        self.program_log = os.path.join(self.output, "program.log")
        open(self.program_log, "w").close()
        self.start_program()

    def start_program(self):
        """Starts the program in front of the environment's servers (again, once it has ended), its
        output added to the program log, and waits for it to open the desktop link."""
        self.desktop.initialised.clear()
        with open(self.program_log, "a") as log:
            self.program = self.processes.start("program", [self.program_path] + self.program_arguments,
                                                env=self.program_env, stdout=log, stderr=subprocess.STDOUT)
        say("program started (pid %d), its output in %s" % (self.program.pid, self.program_log))
        # Two programs starting at once on a loaded 2-core machine took over 30 s.
        if not self.desktop.initialised.wait(PROGRAM_START_SECONDS):
            raise RuntimeError("the program never opened the desktop link; see " + self.program_log)

    def start_x_server(self):
        read, write = os.pipe()
        self.processes.start("X server", ["Xvfb", "-displayfd", str(write), "-screen", "0", SCREEN, "-nolisten", "tcp"],
                             pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        self.own_display = True
        os.environ["DISPLAY"] = self.display
        say("no display: running on an X server of its own (Xvfb %s, %s)" % (self.display, SCREEN))

    def command(self, name, request, timeout=20):
        """Sends one command over the link; true when the program answered it."""
        self.desktop.commands.put(request)
        try:
            answers = self.desktop.answers.get(timeout=timeout)
        except Exception:  # noqa: BLE001 - queue.Empty
            answers = None
        ok = answers == [desktop_peer.EMPTY_ANSWER]
        say("%s: %s" % (name, "done" if ok else "no answer"))
        return ok

    def configure_cloud(self):
        return self.command("cloud configuration",
                            desktop_peer.cloud_configuration("127.0.0.1:%d" % self.cloud_port, USER_ID))

    def open_wall(self):
        # The monitors' ids come with the program's first state report.
        # A report can come before the program has looked at its screens: wait for one that lists them.
        monitor = None
        deadline = time.monotonic() + 15
        while monitor is None and time.monotonic() < deadline:
            state = self.desktop.state if self.desktop.state_reported.wait(0.2) else None
            if state is not None and state.monitors:
                monitor = state.monitors[0].id
        return self.command("open the video wall on the first monitor", desktop_peer.open_monitor(monitor))

    def open_live_widget(self, camera):
        import demo_cloud

        edge, channel, name = camera
        return self.command("open the live video widget of " + name,
                            desktop_peer.open_live_widget(demo_cloud.SPACE_ID, edge, channel, name))

    def open_rtsp_widget(self):
        return self.command("open the RTSP camera in the video widget",
                            desktop_peer.open_rtsp_widget("RTSP camera", self.rtsp_url))

    def program_windows(self):
        """{window: (title, (x, y, width, height))} of the program's viewable windows, through xdotool."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.program.pid)],
                               capture_output=True, text=True).stdout.split()
        windows = {}
        for window in found:
            title = subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True)
            geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True,
                                      text=True)
            if title.returncode == 0 and geometry.returncode == 0:
                values = dict(line.split("=", 1) for line in geometry.stdout.split())
                windows[window] = (title.stdout.strip(),
                                   tuple(int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT")))
        return windows

    def place_widget_beside_wall(self, timeout=20):
        """Moves the video widget's window beside the wall's, as the desktop application places its
        windows: right of the wall, else left of it, else the wall to the screen's left edge and the
        widget right of it, as far as the screen is wide. The widget's window, or None without one."""
        if not os.environ.get("DISPLAY") or shutil.which("xdotool") is None:
            say("the video widget stays where it opened (placing it takes an X display and xdotool)")
            return None
        deadline = time.monotonic() + timeout
        wall = widget = None
        while (wall is None or widget is None) and time.monotonic() < deadline:
            windows = self.program_windows()
            walls = [(window, shape) for window, (title, shape) in windows.items() if WALL_TITLE_PART in title]
            # The largest other window: tool tips and menus are windows too, and small.
            others = sorted(((shape[2] * shape[3], window, shape) for window, (title, shape) in windows.items()
                             if WALL_TITLE_PART not in title), reverse=True)
            wall = walls[0] if walls else None
            widget = others[0][1:] if others else None
            if wall is None or widget is None:
                time.sleep(0.2)
        if wall is None or widget is None:
            say("no video widget beside a wall to place")
            return None
        (window, (_x, _y, width, _height)), (wall_window, (wall_x, wall_y, wall_width, _wall_height)) = widget, wall
        screen_width = int(subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True,
                                          check=True).stdout.split()[0])
        if wall_x + wall_width + width <= screen_width:
            x = wall_x + wall_width
        elif wall_x >= width:
            x = wall_x - width
        else:
            self.move_window(wall_window, 0, wall_y)
            x = min(wall_width, max(0, screen_width - width))
        self.move_window(window, x, wall_y)
        if wall_width <= x or x + width <= wall_x:
            say("the video widget beside the wall")
        else:
            say("the screen is too narrow for the video widget beside the wall: it covers the wall's right edge")
        return window

    @staticmethod
    def move_window(window, x, y):
        subprocess.run(["xdotool", "windowmove", window, str(x), str(y)], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def screenshot(self, path):
        subprocess.run(["import", "-display", self.display, "-window", "root", path], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    def stop(self):
        if self.server is not None:
            # The link gone, the program ends by itself; the rest is ended below.
            self.server.stop(0)
        if self.program is not None and self.program.poll() is None:
            self.program.send_signal(signal.SIGTERM)
            try:
                self.program.wait(15)
            except subprocess.TimeoutExpired:
                pass
        self.processes.stop()
        shutil.rmtree(self.runtime, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the program's executable")
    parser.add_argument("--output", default=os.path.join(tempfile.gettempdir(), "mosaiq-demo"),
                        help="folder for logs, settings and the screenshot")
    parser.add_argument("--catalogs", help="the folder of the demo's compiled catalog (keys-en.qm)")
    parser.add_argument("--stop-after-screenshot", action="store_true",
                        help="end once the screenshot is written (without a display only)")
    parser.add_argument("program_arguments", nargs="*", help="arguments for the program (after --)")
    arguments = parser.parse_args()

    stop = threading.Event()
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, lambda *_: stop.set())

    environment = Environment(arguments.program, arguments.output, arguments.program_arguments, arguments.catalogs)
    try:
        environment.start()
        environment.configure_cloud()
        environment.open_wall()
        if environment.open_rtsp_widget():
            environment.place_widget_beside_wall()
        say("running (%s); Ctrl-C ends the demo and everything it started" % environment.processes.describe())
        started = time.monotonic()
        shot = not environment.own_display
        while not stop.is_set():
            if environment.program.poll() is not None:
                say("the program ended with code %d; see %s" % (environment.program.returncode,
                                                                environment.program_log))
                break
            if not shot and time.monotonic() - started > SCREENSHOT_DELAY:
                path = environment.screenshot(os.path.join(arguments.output, "screenshot.png"))
                say("screenshot of the X server's screen: " + path)
                shot = True
                if arguments.stop_after_screenshot:
                    break
            stop.wait(0.2)
    except RuntimeError as error:
        say("failed: %s" % error)
        return 1
    finally:
        say("stopping")
        environment.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
