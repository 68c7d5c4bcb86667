"""Switching between two tabs of live cameras keeps the program's size: the desktop application hands
over two 2 x 2 tabs of four cameras each, every camera on a video edge of its own (two_tab_cloud.py),
and the user clicks from one tab to the other 20 times, each time once the shown tab's four cells
play and no sooner than a person looks at a tab. A tab left within the streaming clients' removal
delay leaves its edges' clients connected, quiet, and showing it again restarts each camera's stream
on its client: every edge is called once (once more for each time a slow machine kept its tab away
longer than that delay), and what the ended streams held must go. The program's resident memory,
read after each switch, grows by less than a decoder of each ended stream would hold, once the
first two rounds (there and back, twice) have filled what it makes once; beyond what
AddressSanitizer keeps of freed memory, in that build. Its threads at the end are within 10 % of
theirs after the first round, when every client has been made.

The cells are read and the tabs found as an assistive tool finds them over AT-SPI, in a D-Bus session
of its own; the clicks come from xdotool.

Usage: program_tab_switches.py PROGRAM DEMO_SCRIPT [unittest arguments]"""

import os
import statistics
import sys
import tempfile
import time
import unittest

PROGRAM = sys.argv.pop(1)
DEMO = sys.argv.pop(1)
sys.path.insert(0, os.path.dirname(DEMO))

import demo  # noqa: E402
import demo_cloud  # noqa: E402
import two_tab_cloud  # noqa: E402
import webrtc_camera  # noqa: E402
from program_test_support import (WALL_TITLE, accessible_nodes, click, edge_calls, holdings, player_prefix,  # noqa: E402
                                  spinner_name, stop_reporting_failure)
from waiting import START_SECONDS, wait_until  # noqa: E402
from window_grabs import find_window, grab, share_of_colour  # noqa: E402

TABS = [("First", two_tab_cloud.CAMERAS[:4]), ("Second", two_tab_cloud.CAMERAS[4:])]
SWITCHES = 20
# After the first round each tab has been shown once and shown again on its kept clients.
FIRST_ROUND = 2
ALLOWED_THREAD_GROWTH = 0.10
# The memory's growth is judged over the switches after the first two rounds: the first showings of
# the tabs fill caches, pools and the allocator's heap, each once.
SETTLING_SWITCHES = 4
# A switch ends the four streams of the tab left and starts four. A decoder left behind by each
# keeps at least its reference and output pictures (two of a 640 x 360 camera's, 675 KB): 2.7 MB or
# more with every switch, a connection or a larger camera's decoder far more. Below that bound the
# resident size is no measure of a smaller leak: what a switch frees and allocates moves the heap
# by as much. The growth per switch is the median of the slopes between every two readings, which
# a step of memory kept once (a cache filled late, the heap grown by a late teardown) moves little,
# where a steady leak gives it whole.
GROWTH_PER_SWITCH_KB = 2048
# A desktop tab taken over is named after its space too.
FOLDER = "videowall_base_folders_delegate_%s (" + demo_cloud.SPACE_NAME + ")_folder_area"
# A person looks at a tab a few seconds, longer than the streaming client waits for a packet from an
# edge that sends (2.5 s): a left tab's edges stay quiet that long.
LOOK_SECONDS = 3
# A shown tab's cameras start again on connected clients: a renegotiation and the next key frame,
# slower on a loaded machine.
PLAY_SECONDS = 60
# What the left tab's ended streams still hold may take a while to end on a loaded machine.
SETTLE_SECONDS = 30
# A cell of a 2 x 2 grid is most of a quarter of the window, mostly its camera's background.
BACKGROUND_SHARE = 0.05
# The program keeps an edge's streaming client this long after its last stream ended: a tab away
# longer has its edges called anew when it is shown again. A slow machine can take that long to
# make a tab play.
REMOVAL_SECONDS = 60
# Between a click and the streams it ends or starts, on a loaded machine.
CLICK_SECONDS = 10
# A kept client is not kept again once its connection holds six ended sections: the edge starts its
# stream in a new section each time the tab comes back and the ended ones stay. The demo camera's
# stream is one video section, so a connection serves at most seven starts of it.
STARTS_PER_CONNECTION = 7


def desktop_tab(name, cameras):
    tab = demo.tab_pb2.Tab(id="tab-" + name, name=name, template_name="template_2", rows=2, columns=2)
    for edge, channel, _name in cameras:
        tab.cells.add(row_span=1, column_span=1, space_id=demo_cloud.SPACE_ID, video_edge_id=edge,
                      channel_guid=channel)
    return tab


def cells(pid):
    """{camera's player prefix: whether one of its cells shows the loading spinner} of every camera
    of the two tabs that the wall shows."""
    areas = {player_prefix(camera) + "_area": player_prefix(camera) for camera in two_tab_cloud.CAMERAS}
    spinners = {spinner_name(camera): player_prefix(camera)
                for camera in two_tab_cloud.CAMERAS}
    shown = {}
    for _node, name in accessible_nodes(pid):
        if name in spinners:
            shown[spinners[name]] = True
        elif name in areas:
            shown.setdefault(areas[name], False)
    return shown


def calls_expected(absences):
    """(fewest, most) signalling calls of each edge of a tab that was away for these times (seconds,
    click to click): one, one more for each absence longer than the clients are kept, and one more
    each time a connection has served its starts."""
    starts = len(absences) + 1
    return (max(1 + sum(away > REMOVAL_SECONDS + CLICK_SECONDS for away in absences),
                -(-starts // STARTS_PER_CONNECTION)),
            1 + sum(away > REMOVAL_SECONDS - CLICK_SECONDS for away in absences)
            + (starts - 1) // STARTS_PER_CONNECTION)


def median_slope(values):
    """The slope through values taken at steps 0, 1, 2, ...: the median of the slopes between every
    two of them (Theil-Sen)."""
    return statistics.median((values[second] - values[first]) / (second - first)
                             for first in range(len(values)) for second in range(first + 1, len(values)))


def sanitizer_held_kb(threads):
    """What AddressSanitizer keeps of freed memory before it reuses it, in KB: its quarantine and each
    thread's own, at their defaults (256 MB, 1 MB); nothing in a build without it. A program of that
    build grows by as much, whatever it frees."""
    return 256 * 1024 + 1024 * threads if "ASAN_OPTIONS" in os.environ else 0


class TabSwitches(unittest.TestCase):
    def wait_until_playing(self, pid, window, cameras, picture, timeout=PLAY_SECONDS):
        """Waits until the wall shows exactly the cameras' cells, none of them loading, and the window
        shows each camera's background."""
        wanted = {player_prefix(camera): False for camera in cameras}
        seen = []

        def plays():
            seen[:] = [cells(pid)]
            return seen[0] == wanted

        self.assertTrue(wait_until(plays, timeout), "the cells shown (loading or not): %r" % (seen,))
        shares = []

        def looks():
            grab(window, picture)
            shares[:] = [share_of_colour(picture, webrtc_camera.background_of(channel))
                         for _edge, channel, _name in cameras]
            return min(shares) > BACKGROUND_SHARE

        self.assertTrue(wait_until(looks, PLAY_SECONDS), "the cameras' backgrounds cover %r" % shares)

    def test_the_program_keeps_its_size_over_tab_switches(self):
        with tempfile.TemporaryDirectory() as output:
            os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            demo.DEMO_CLOUD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "two_tab_cloud.py")
            environment = demo.Environment(PROGRAM, output)
            try:
                environment.start()
                environment.desktop.tabs = [desktop_tab(name, cameras) for name, cameras in TABS]
                self.assertTrue(environment.configure_cloud(), "the cloud configuration was not taken")
                self.assertTrue(environment.open_wall(), "the wall did not open")
                window = find_window(WALL_TITLE, 30)
                self.assertIsNotNone(window, "no video-wall window")
                pid = environment.program.pid
                picture = os.path.join(output, "wall.png")
                # The first streams wait for the program's start and its signalling calls too.
                self.wait_until_playing(pid, window, TABS[0][1], picture, START_SECONDS + PLAY_SECONDS)
                first = None
                # Resident memory (KB) after each switch, once the tab shown has been looked at.
                readings = []
                # When each tab was last left, and how long it was away each time it came back.
                left = {}
                absences = {name: [] for name, _cameras in TABS}
                for switch in range(1, SWITCHES + 1):
                    name, cameras = TABS[switch % 2]
                    clicked = time.monotonic()
                    left[TABS[(switch + 1) % 2][0]] = clicked
                    if name in left:
                        absences[name].append(clicked - left[name])
                    self.assertTrue(click(pid, FOLDER % name), "no tab %s to click among %r" % (
                        name, [found for _node, found in accessible_nodes(pid) if "_folder" in found]))
                    self.wait_until_playing(pid, window, cameras, picture)
                    if switch == FIRST_ROUND:
                        first = holdings(pid)
                    time.sleep(max(0.0, clicked + LOOK_SECONDS - time.monotonic()))
                    readings.append(holdings(pid)[0])
                last = []

                def settled():
                    last[:] = [holdings(pid)]
                    return last[0][1] <= first[1] * (1 + ALLOWED_THREAD_GROWTH)

                wait_until(settled, SETTLE_SECONDS)
                first_threads, last_threads = first[1], last[0][1]
                judged = readings[SETTLING_SWITCHES - 1:]
                growth = median_slope(judged)
                # Under AddressSanitizer what is freed stays held until its quarantine is full.
                allowed = GROWTH_PER_SWITCH_KB + sanitizer_held_kb(last_threads) / (len(judged) - 1)
                print("resident memory per switch: %.0f KB; threads after the first round %d, after %d switches %d"
                      % (growth, first_threads, SWITCHES, last_threads), flush=True)
                print("longest absence of each tab: %r s" % {name: round(max(away), 1) for name, away in absences.items()},
                      flush=True)
                calls = edge_calls(os.path.join(output, "cloud.log"))
                for name, cameras in TABS:
                    fewest, most = calls_expected(absences[name])
                    for edge, _channel, _name in cameras:
                        self.assertTrue(fewest <= calls.get(edge, 0) <= most,
                                        "signalling calls for %s: %d, not %d to %d: a left tab's clients were not"
                                        " kept, or not renewed (absences of its tab %r s)"
                                        % (edge, calls.get(edge, 0), fewest, most, absences[name]))
                self.assertLess(growth, allowed, "resident memory per switch in KB; after each switch (KB): %s"
                                % " ".join(str(kb) for kb in readings))
                self.assertLessEqual(last_threads, first_threads * (1 + ALLOWED_THREAD_GROWTH), "threads")
                self.assertIsNone(environment.program.poll())
            finally:
                stop_reporting_failure(environment)


if __name__ == "__main__":
    unittest.main()
