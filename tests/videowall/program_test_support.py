"""Shared by the program tests that run the program in front of the demo environment."""
import contextlib
import gzip
import os
import re
import sqlite3
import subprocess
import sys

from event_log import logged_events
from v3.hx27svc.service.stream_multi_space_video_wall import request_pb2
from waiting import wait_until

# A main window is titled after the application, then " - Video Wall".
WALL_TITLE = re.compile(r"[^\"]* - Video Wall")
# A wall of a display of its own, as the X server's window tree names it.
DISPLAY_WALL = re.compile(r'"(.+ - Video Wall - Display \d+)"')


# How long a walk waits for the application's answer to each AT-SPI call.
ATSPI_CALL_TIMEOUT_MS = 10000
# A cell's menu option and the toolbar's unsaved-changes menu as AT-SPI names them: clear a cell (and
# confirm), save the changes.
CELL_MENU_OPTION = "videowall_base_grid_cell_sheet_action_sheet_action_option_%d_area"
CLEAR_CELL = 5
CONFIRM = "dialog_popup_first_button_contained_area"
UNSAVED_CHANGES = "videowall_toolbar_unsaved_changed_button_button_area"
UNSAVED_CHANGES_OPTION = "videowall_toolbar_unsaved_changes_sheet_action_sheet_action_option_%d_area"
SAVE_CHANGES = 2


def subscribed_channels(cloud_log):
    """(space, edge, channel) of every channel the program subscribed to on the video-wall stream."""
    channels = set()
    for event in logged_events(cloud_log, "request"):
        if event.get("service") != "video_wall":
            continue
        request = request_pb2.StreamMultiSpaceVideoWallRequest.FromString(bytes.fromhex(event["request"]))
        for reference in request.subscribe_request.channel_space_references:
            channels.add((reference.space_id, reference.channel_reference.video_edge_id,
                          reference.channel_reference.channel_id))
    return channels


def player_prefix(camera):
    """The accessible names' prefix of a (video edge, channel, name) camera's player in a cell."""
    edge, channel, _name = camera
    return "video_player_%s_%s" % (edge, channel)


def spinner_name(camera):
    """The accessible name of the loading spinner over a camera's cell: the cell's status layer names
    its spinner "<layer>_spinner", and the spinner adds "_spinner" of its own."""
    return player_prefix(camera) + "_video_overlay_spinner_spinner"


def edge_calls(cloud_log):
    """{video edge: how many signalling calls the cloud heard for it}."""
    from v3.hx27svc.service.stream_webrtc import request_pb2 as webrtc_request_pb2

    calls = {}
    for event in logged_events(cloud_log, "request"):
        if "service" in event:
            continue  # the video-wall stream's
        request = webrtc_request_pb2.StreamWebrtcRequest.FromString(bytes.fromhex(event["request"]))
        if request.WhichOneof("signaling_message") == "init":
            calls[request.init.video_edge_id] = calls.get(request.init.video_edge_id, 0) + 1
    return calls


def holdings(pid):
    """(resident memory in KB, threads) of a process."""
    with open("/proc/%d/status" % pid) as status:
        fields = dict(line.split(":", 1) for line in status)
    return int(fields["VmRSS"].split()[0]), int(fields["Threads"])


def main_thread_state(pid):
    """The state letter of a process's main thread (Z once it has ended while other threads of the
    process still run, or the whole process is a zombie), or None once the process is gone."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return None


def ended(process, timeout):
    """The exit code of a program that was killed or must end by itself, once the kernel has taken it
    down. Its main thread must end within `timeout` (TimeoutExpired else); what follows is the kernel's
    teardown, waited for as long as it takes: on a loaded machine the process's last thread may be its
    lowest-priority one (the watchdog's, at the lowest priority there is), which can wait minutes for a
    processor before it ends and frees the process's memory, files and locks."""
    if not wait_until(lambda: process.poll() is not None or main_thread_state(process.pid) in ("Z", "X", None),
                      timeout):
        raise subprocess.TimeoutExpired(process.args, timeout)
    return process.wait()


def stop_reporting_failure(environment):
    """Stops the environment; while a test failure propagates, shows the end of the program's log."""
    environment.stop()
    if sys.exc_info()[0] is not None and os.path.exists(environment.program_log):
        with open(environment.program_log) as out:
            sys.stderr.write(out.read()[-4000:])


def write_settings_database(cache, data):
    """A settings database in the program's cache folder holding data as the stored settings row."""
    os.makedirs(cache, exist_ok=True)
    with sqlite3.connect(os.path.join(cache, "videowall_settings.db3")) as database:
        database.execute("CREATE TABLE settings_service (id TEXT, data BLOB, PRIMARY KEY (id))")
        database.execute("INSERT INTO settings_service (id, data) VALUES (?, ?)", ("persisted_settings", data))
    database.close()


def store_as_another_instance(path, change):
    """Saves the settings database as another instance of the program on the same file does: in one
    write transaction (BEGIN IMMEDIATE) it reads the stored row, has change change the settings
    message, and writes the message back gzip-compressed."""
    from orvo.desktop.videowall.v1.settings import settings_pb2

    database = sqlite3.connect(path, isolation_level=None, timeout=60)
    try:
        database.execute("BEGIN IMMEDIATE")
        row = database.execute("SELECT data FROM settings_service WHERE id='persisted_settings'").fetchone()
        settings = settings_pb2.PersistedSettings()
        if row is not None:
            data = bytes(row[0])
            settings.ParseFromString(gzip.decompress(data) if data[:2] == b"\x1f\x8b" else data)
        change(settings)
        database.execute("INSERT OR REPLACE INTO settings_service (id, data) VALUES ('persisted_settings', ?)",
                         (gzip.compress(settings.SerializeToString()),))
        database.execute("COMMIT")
    finally:
        database.close()


def stored_settings(path, proto_dir):
    """The stored settings row as sqlcipher reads it, gzip unpacks it and protoc decodes it, with the
    .proto files of proto_dir; None while any of them fails (the program may be writing)."""
    from google.protobuf import text_format
    from orvo.desktop.videowall.v1.settings import settings_pb2

    row = subprocess.run(["sqlcipher", path, "SELECT hex(data) FROM settings_service WHERE id='persisted_settings'"],
                         capture_output=True, text=True, timeout=30)
    if row.returncode != 0 or not row.stdout.strip():
        return None
    raw = subprocess.run(["gzip", "-dc"], input=bytes.fromhex(row.stdout.strip()), capture_output=True, timeout=30)
    if raw.returncode != 0:
        return None
    text = subprocess.run(["protoc", "--decode=orvo.desktop.videowall.v1.settings.PersistedSettings",
                           "-I" + proto_dir, "orvo/desktop/videowall/v1/settings/settings.proto"],
                          input=raw.stdout, capture_output=True, timeout=30)
    if text.returncode != 0:
        return None
    return text_format.Parse(text.stdout.decode(), settings_pb2.PersistedSettings())


def stored_when(path, proto_dir, condition, what, timeout=30):
    """The stored settings once they meet the condition; an AssertionError saying what when they never
    do."""
    last = []

    def met():
        settings = stored_settings(path, proto_dir)
        last.append(settings)
        return settings is not None and condition(settings)

    if not wait_until(met, timeout):
        raise AssertionError(what if last and last[-1] is not None else "the settings database cannot be read")
    return last[-1]


def open_desktop_tab(environment, cells, template="template_2", rows=2, columns=2):
    """Starts the environment with the desktop application holding one tab of the given cells (a demo
    camera, its row span, its column span), 2 x 2 unless told, opens the wall and returns its window
    (None when none shows)."""
    import demo
    import demo_cloud
    from window_grabs import find_window

    environment.start()
    tab = demo.tab_pb2.Tab(id="desktop-tab", name="Desktop", template_name=template, rows=rows, columns=columns)
    for (edge, channel, _name), row_span, column_span in cells:
        tab.cells.add(row_span=row_span, column_span=column_span, space_id=demo_cloud.SPACE_ID,
                      video_edge_id=edge, channel_guid=channel)
    environment.desktop.tabs = [tab]
    if not environment.configure_cloud():
        raise AssertionError("the cloud configuration was not taken")
    if not environment.open_wall():
        raise AssertionError("the wall did not open")
    return find_window(WALL_TITLE, 30)


@contextlib.contextmanager
def demo_wall(program, output):
    """The program in front of the demo environment, output its folder, with its cloud configured and
    its wall open; it must still run when the block ends, and it is stopped then, the end of its log
    shown when a failure propagates."""
    import demo

    environment = demo.Environment(program, output)
    try:
        environment.start()
        if not environment.configure_cloud():
            raise AssertionError("the cloud configuration was not taken")
        if not environment.open_wall():
            raise AssertionError("the wall did not open")
        yield environment
        if environment.program.poll() is not None:
            raise AssertionError("the program ended")
    finally:
        stop_reporting_failure(environment)


def add_camera_slideshow(settings, show_id, name, cameras, interval):
    """Adds to the PersistedSettings message a slideshow of the demo user with one channel frame
    per (edge, channel, name) of the demo space's cameras, in order."""
    import demo
    import demo_cloud
    from orvo.desktop.videowall.v1.types import slideshow_pb2

    user = settings.slideshows.user_slideshows.add(user_id=demo.USER_ID, company_id="", interval_seconds=interval)
    show = user.slideshows.add(id=show_id, name=name)
    for edge, channel, camera in cameras:
        show.layouts.add(channel=slideshow_pb2.Slideshow.SlideshowLayout.Channel(
            channel_id=channel, video_edge_id=edge, space_id=demo_cloud.SPACE_ID, channel_name=camera,
            space_name=demo_cloud.SPACE_NAME))


def accessible_nodes(pid):
    """(object, name) of every accessible object of the application with that process id, as an
    assistive tool sees them over AT-SPI; objects destroyed while walking are left out."""
    import pyatspi
    from gi.repository import Atspi
    # A program on a loaded 2-core machine can take seconds to answer a call: past AT-SPI's own
    # 800 ms every walk would leave out the objects below the call that timed out. The 15 s it
    # allows a starting application stay.
    Atspi.set_timeout(ATSPI_CALL_TIMEOUT_MS, 15000)
    for application in pyatspi.Registry.getDesktop(0):
        try:
            if application is None or application.get_process_id() != pid:
                continue
        except Exception:  # noqa: BLE001 - an application that left meanwhile
            continue
        stack = [application]
        while stack:
            node = stack.pop()
            try:
                name = node.name
                children = [child for child in node if child is not None]
            except Exception:  # noqa: BLE001 - an object destroyed while walking
                continue
            yield node, name
            stack.extend(children)


def find_accessible(pid, name):
    """The accessible object of that name in the application with that process id, or None."""
    return next((node for node, node_name in accessible_nodes(pid) if node_name == name), None)


def centre(node):
    """The middle of an accessible object on the screen, or None while it has no area (or, destroyed
    or in an application too busy to answer in time, none to be read)."""
    import pyatspi
    try:
        x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except Exception:  # noqa: BLE001 - AT-SPI reports both as errors of the call
        return None
    return (x + width // 2, y + height // 2) if width > 0 and height > 0 else None


def locate(pid, name, timeout=30):
    """The middle of the named object once an assistive tool can see it, or None."""
    found = []

    def shown():
        node = find_accessible(pid, name)
        point = centre(node) if node is not None else None
        if point is not None:
            found.append(point)
        return point is not None

    return found[-1] if wait_until(shown, timeout) else None


def click_at(point):
    subprocess.run(["xdotool", "mousemove", "--sync", str(point[0]), str(point[1]), "click", "1"], check=True)


def click(pid, name):
    """Clicks the middle of the named object once it shows; false when it never does."""
    point = locate(pid, name)
    if point is None:
        return False
    click_at(point)
    return True


def started_demo(program, output):
    """The program in front of a started demo environment whose output folder is output, its cloud
    configured."""
    import demo

    environment = demo.Environment(program, output)
    environment.start()
    if not environment.configure_cloud():
        stop_reporting_failure(environment)
        raise AssertionError("the cloud configuration was not taken")
    return environment


def walls_on_screen(screen):
    """The titles of one X screen's top-level windows that are walls."""
    from window_grabs import window_tree

    display = os.environ["DISPLAY"].split(".")[0] + "." + str(screen)
    return DISPLAY_WALL.findall(window_tree(display))


def monitors_of(desktop):
    """The monitors of the program's latest state report, once it lists two; else None."""
    found = []
    wait_until(lambda: desktop.state is not None and len(desktop.state.monitors) == 2 and
               found.append(list(desktop.state.monitors)) is None, 30)
    return found[-1] if found else None


def walls_open(desktop):
    """Whether the program's latest state report has a window open on both monitors."""
    return desktop.state is not None and len(desktop.state.monitors) == 2 and \
        all(monitor.is_window_opened for monitor in desktop.state.monitors)


def open_both_walls(environment):
    """Has the desktop application open a wall on each of the program's two monitors, one command
    each, and waits until both are open."""
    import desktop_peer

    monitors = monitors_of(environment.desktop)
    if monitors is None:
        raise AssertionError("the program never reported two monitors")
    for monitor in monitors:
        if not environment.command("open the wall on " + monitor.name, desktop_peer.open_monitor(monitor.id)):
            raise AssertionError("the wall on %s was not opened" % monitor.name)
    if not wait_until(lambda: walls_open(environment.desktop), 30):
        raise AssertionError("the walls did not open on both monitors")


def open_all_walls(environment):
    """The desktop application's open-all command; an AssertionError unless it opens a wall on each of
    the two monitors, one on each X screen."""
    import desktop_peer

    if not environment.command("open all walls", desktop_peer.open_monitor()):
        raise AssertionError("open all was not answered")
    if not wait_until(lambda: walls_open(environment.desktop), 30):
        raise AssertionError("open all did not open both walls")
    if not wait_until(lambda: len(walls_on_screen(0)) == 1 and len(walls_on_screen(1)) == 1, 30):
        raise AssertionError("walls on the screens: %s, %s" % (walls_on_screen(0), walls_on_screen(1)))


def stored_walls(settings):
    """{monitor: (tab, active)} of every wall the stored settings keep, whatever user they belong to."""
    return {monitor: (window.tab_id, window.is_active)
            for windows in settings.ui.multi_space_windows.values()
            for monitor, window in windows.windows_by_monitor_id.items()}


def sign_in(environment, session):
    """The desktop application signs the user of session (user id, company id) into that company."""
    import desktop_peer

    user, company = session
    return environment.command("sign in %s to %s" % session, desktop_peer.cloud_configuration(
        "127.0.0.1:%d" % environment.cloud_port, user, company=(company, company)))
