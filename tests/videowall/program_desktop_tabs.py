"""Desktop tabs on the wall as the desktop application hands them over, with the program in front of
the demo environment.

A 2 x 2 tab [first, second, first, third] shows the first camera in two cells, which keep playing
through edits of the tab: once the camera plays in both, the user clears the second camera's cell from
the cell's menu, confirms, and saves the layout from the unsaved-changes menu; then gives the layout a
3 x 3 grid in its settings. After each edit the two cells of the first camera are the same cells (an
assistive tool sees the same two player objects, none of them loading), and they still show the
camera's picture.

A 2 x 2 tab of two cells shows its two cameras and an empty cell in each of the two slots left.

The cells are read and clicked as an assistive tool finds them over AT-SPI, in a D-Bus session of its
own.

Usage: program_desktop_tabs.py PROGRAM DEMO_SCRIPT [unittest arguments]"""

import os
import subprocess
import sys
import tempfile
import unittest

PROGRAM = sys.argv.pop(1)
DEMO = sys.argv.pop(1)
sys.path.insert(0, os.path.dirname(DEMO))

import demo  # noqa: E402
import demo_cloud  # noqa: E402
import webrtc_camera  # noqa: E402
from program_test_support import (CELL_MENU_OPTION, CLEAR_CELL, CONFIRM, SAVE_CHANGES, UNSAVED_CHANGES,  # noqa: E402
                                  UNSAVED_CHANGES_OPTION, accessible_nodes, centre, click, find_accessible,
                                  open_desktop_tab, player_prefix, spinner_name, stop_reporting_failure)
from waiting import START_SECONDS, wait_until  # noqa: E402
from window_grabs import moving_picture, share_of_colour  # noqa: E402

TWICE, CLEARED, OTHER = demo_cloud.CAMERAS[0], demo_cloud.CAMERAS[1], demo_cloud.CAMERAS[2]
LAYOUT_SETTINGS = "videowall_toolbar_layout_settings_button_button_area"
THREE_BY_THREE = "create_layout_popup_single_selection_videowall_template_three_area"
SAVE_LAYOUT = "create_layout_popup_button_contained_area"
EMPTY_CELL = "videowall_base_grid_no_channel_assigned_%d_area"


def players(pid, camera):
    """(paths of the camera's player objects, how many of them show the loading spinner)."""
    prefix = player_prefix(camera)
    paths, spinners = set(), 0
    for node, name in accessible_nodes(pid):
        if name == prefix + "_area":
            paths.add(node.path)
        elif name == spinner_name(camera):
            spinners += 1
    return paths, spinners


class DesktopTabs(unittest.TestCase):
    def open_desktop_tab(self, environment, cameras):
        """The wall over a desktop 2 x 2 tab of single cells of the given cameras: its window."""
        os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        window = open_desktop_tab(environment, [(camera, 1, 1) for camera in cameras])
        self.assertIsNotNone(window, "no video-wall window")
        return window

    def test_an_edit_of_another_cell_leaves_both_cells_of_the_camera_playing(self):
        with tempfile.TemporaryDirectory() as output:
            environment = demo.Environment(PROGRAM, output)
            try:
                window = self.open_desktop_tab(environment, (TWICE, CLEARED, TWICE, OTHER))
                pid = environment.program.pid
                twice = webrtc_camera.background_of(TWICE[1])
                other = webrtc_camera.background_of(OTHER[1])
                cleared = webrtc_camera.background_of(CLEARED[1])
                seen = []

                def plays_twice(first, second, _sides):
                    for grab in (first, second):
                        seen[:] = [share_of_colour(grab, colour) for colour in (twice, other, cleared)]
                        if seen[1] < 0.03 or seen[0] < 1.6 * seen[1]:
                            return False
                    return True

                before = []

                def both_cells_play():
                    before[:] = [players(pid, TWICE)]
                    paths, spinners = before[0]
                    return len(paths) == 2 and spinners == 0

                self.assertTrue(wait_until(both_cells_play, START_SECONDS),
                                "the first camera's cells: %r" % (before,))
                _changed, looks = moving_picture(window, os.path.join(output, "before_first.png"),
                                                 os.path.join(output, "before_second.png"), plays_twice, timeout=40)
                self.assertTrue(looks, "the first camera does not play in both cells: %r" % seen)
                cells = before[0][0]

                # The second camera's cell: its menu, clear, confirm; then save the layout.
                cleared_player = next(node for node, name in accessible_nodes(pid)
                                      if name == player_prefix(CLEARED) + "_area")
                point = centre(cleared_player)
                subprocess.run(["xdotool", "mousemove", "--sync", str(point[0]), str(point[1]), "click", "3"],
                               check=True)
                self.assertTrue(click(pid, CELL_MENU_OPTION % CLEAR_CELL), "no clear option in the cell's menu")
                self.assertTrue(click(pid, CONFIRM), "no confirmation of the clear")
                self.assertTrue(wait_until(lambda: not players(pid, CLEARED)[0], 30), "the second camera stays")
                self.assertTrue(click(pid, UNSAVED_CHANGES), "no unsaved changes after the clear")
                self.assertTrue(click(pid, UNSAVED_CHANGES_OPTION % SAVE_CHANGES), "no save option")
                # Saved, the tab comes back to the grid.
                self.assertTrue(wait_until(lambda: find_accessible(pid, UNSAVED_CHANGES) is None, 30),
                                "the layout was not saved")

                self.assertEqual(players(pid, TWICE), (cells, 0),
                                 "the first camera's cells were made anew or load again after the clear")

                # A larger grid for the layout: the channels keep their cells, five empty cells follow.
                self.assertTrue(click(pid, LAYOUT_SETTINGS), "no layout settings button")
                self.assertTrue(click(pid, THREE_BY_THREE), "no row of the 3 x 3 grid")
                self.assertTrue(click(pid, SAVE_LAYOUT), "no save button")
                self.assertTrue(wait_until(lambda: find_accessible(pid, EMPTY_CELL % 8) is not None, 30),
                                "the grid did not grow to 3 x 3")

                _changed, looks = moving_picture(window, os.path.join(output, "after_first.png"),
                                                 os.path.join(output, "after_second.png"),
                                                 lambda first, second, sides: plays_twice(first, second, sides)
                                                 and seen[2] < 0.01, timeout=40)
                self.assertTrue(looks, "after the edits the first camera does not play in both cells: %r" % seen)
                self.assertEqual(players(pid, TWICE), (cells, 0),
                                 "the first camera's cells were made anew or load again in the larger grid")
                self.assertIsNone(environment.program.poll())
            finally:
                stop_reporting_failure(environment)

    def test_the_slots_a_desktop_tab_leaves_are_empty_cells(self):
        with tempfile.TemporaryDirectory() as output:
            environment = demo.Environment(PROGRAM, output)
            try:
                self.open_desktop_tab(environment, (TWICE, CLEARED))
                pid = environment.program.pid
                shown = []

                def cells():
                    shown[:] = [find_accessible(pid, EMPTY_CELL % slot) is not None for slot in range(4)]
                    return shown == [False, False, True, True] and players(pid, CLEARED)[0]

                self.assertTrue(wait_until(cells, START_SECONDS),
                                "empty cells in the slots 0 to 3: %r, the second camera's players: %r"
                                % (shown, players(pid, CLEARED)))
                self.assertIsNone(environment.program.poll())
            finally:
                stop_reporting_failure(environment)


if __name__ == "__main__":
    unittest.main()
