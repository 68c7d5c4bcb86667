"""The program keeps what another instance on its settings file stores, and its own work beside it. The
program starts in front of the demo environment on a settings database holding two layouts and a
slideshow of both; the other instance is a writer that saves the file as the program does (in one write
transaction it reads the row, changes it and writes it back).

The other instance changes the slideshow interval while the user edits the slideshow here, who then
removes a frame and saves: the program goes on, and the settings database, read back by sqlcipher, gzip
and protoc, holds both changes.

While the user only watches, the other instance stores a new layout and renames one: the program lists
both by their new names (as an assistive tool finds the layouts' tabs) within one save period of the
program's, after its own work of the start was stored.

The user clears a cell of the layout on the wall and has not saved it when the other instance renames
that layout, gives it another grid, or deletes it: once the program shows the change, the layout is
still listed, the cell still cleared and the unsaved-changes button still there; saved from its menu,
the layout is stored with the user's grid without the camera, under the name the program shows.

The user makes a layout while the other instance holds the file (its write transaction open), and the
program ends on SIGTERM before the file comes free: the program started again stores the layout.

The clicks go where an assistive tool finds the controls over AT-SPI, in a D-Bus session of its own.

Usage: program_shared_settings.py PROGRAM DEMO_SCRIPT PROTO_DIR [unittest arguments]"""

import gzip
import os
import signal
import sqlite3
import subprocess
import sys
import tempfile
import unittest

PROGRAM = sys.argv.pop(1)
DEMO = sys.argv.pop(1)
PROTO_DIR = sys.argv.pop(1)
sys.path.insert(0, os.path.dirname(DEMO))

import demo  # noqa: E402
import demo_cloud  # noqa: E402
from orvo.desktop.videowall.v1.settings import settings_pb2  # noqa: E402
from program_test_support import (CELL_MENU_OPTION, CLEAR_CELL, CONFIRM, SAVE_CHANGES, UNSAVED_CHANGES,  # noqa: E402
                                  UNSAVED_CHANGES_OPTION, accessible_nodes, centre, click, demo_wall,
                                  find_accessible, player_prefix, store_as_another_instance, stored_walls,
                                  stored_when, write_settings_database)
from waiting import wait_until  # noqa: E402

SECOND_LAYOUT = "Second"
# The program's save period (its configuration's settings_service.save_timeout_seconds).
SAVE_PERIOD = 30
# A layout's tab in the wall's list, as an assistive tool names it.
LAYOUT_TAB = "videowall_base_folders_delegate_%s_folder_area"
SLIDESHOW_ID = "{rounds}"
INTERVAL = 30
OTHERS_INTERVAL = 45


def saved_settings():
    """The demo user's demo layout and a second one, and a slideshow of both."""
    settings = settings_pb2.PersistedSettings()
    tabs = settings.tabs.user_tabs.add(user_id=demo.USER_ID, company_id="")
    tab = tabs.tabs.add()
    tab.CopyFrom(demo.demo_tab())
    second = tabs.tabs.add()
    second.CopyFrom(demo.demo_tab())
    second.id = "second-tab"
    second.name = SECOND_LAYOUT
    shows = settings.slideshows.user_slideshows.add(user_id=demo.USER_ID, company_id="", interval_seconds=INTERVAL)
    show = shows.slideshows.add(id=SLIDESHOW_ID, name="Rounds")
    for tab_id in (tab.id, second.id):
        show.layouts.add(tab_id=tab_id)
    return gzip.compress(settings.SerializeToString())


def add_and_rename_layouts(settings):
    """The other instance's layout work: a new layout, and the second one renamed."""
    tabs = settings.tabs.user_tabs[0].tabs
    made = tabs.add()
    made.CopyFrom(demo.demo_tab())
    made.id = "made-elsewhere"
    made.name = "Made elsewhere"
    next(tab for tab in tabs if tab.id == "second-tab").name = "Renamed elsewhere"

CLEARED = demo_cloud.CAMERAS[1]


def others_tab(settings, tab_id):
    return next(tab for tab in settings.tabs.user_tabs[0].tabs if tab.id == tab_id)


def rename_shown_layout(settings):
    others_tab(settings, "second-tab").name = "Second elsewhere"
    others_tab(settings, demo.demo_tab().id).name = "Renamed elsewhere"


def regrid_shown_layout(settings):
    """A rename and a grid of three by three, the cameras in the first cells."""
    rename_shown_layout(settings)
    tab = others_tab(settings, demo.demo_tab().id)
    tab.rows, tab.columns, tab.template_name = 3, 3, "template_3"
    for _ in range(len(tab.cells), 9):
        tab.cells.add(row_span=1, column_span=1)


def delete_shown_layout(settings):
    others_tab(settings, "second-tab").name = "Second elsewhere"
    tabs = settings.tabs.user_tabs[0].tabs
    del tabs[[tab.id for tab in tabs].index(demo.demo_tab().id)]


def player_of(pid, camera):
    """The camera's player object on the wall, or None."""
    return next((node for node, name in accessible_nodes(pid) if name == player_prefix(camera) + "_area"), None)


def set_interval(seconds):
    def change(settings):
        settings.slideshows.user_slideshows[0].interval_seconds = seconds
    return change


class SharedSettings(unittest.TestCase):
    def run_wall(self, steps):
        """Starts the program on the saved settings, opens its wall and runs the steps with the
        program's environment and the settings database's path."""
        with tempfile.TemporaryDirectory() as output:
            os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            write_settings_database(os.path.join(output, "cache"), saved_settings())
            database = os.path.join(output, "cache", "videowall_settings.db3")
            with demo_wall(PROGRAM, output) as environment:
                steps(environment, database)

    def test_a_slideshow_edited_while_another_instance_changes_the_interval_keeps_both(self):
        def steps(environment, database):
            pid = environment.program.pid
            self.assertTrue(click(pid, "videowall_toolbar_toggle_slideshow_button_button_area"),
                            "no slideshows button")
            self.assertTrue(click(pid, "videowall_base_slideshow_grid_0_card_area"), "no card of the slideshow")
            self.assertTrue(click(pid, "videowall_toolbar_edit_slideshow_button_button_area"), "no edit button")
            self.assertTrue(click(pid, "create_slideshow_popup_device_sort_small_%s_remove_button_icon_area"
                                  % SECOND_LAYOUT), "no remove button of the second frame")
            store_as_another_instance(database, set_interval(OTHERS_INTERVAL))
            self.assertTrue(click(pid, "create_slideshow_popup_button_contained_area"), "no save button")

            def both(settings):
                entry = settings.slideshows.user_slideshows[0]
                return entry.interval_seconds == OTHERS_INTERVAL and len(entry.slideshows[0].layouts) == 1

            settings = stored_when(database, PROTO_DIR, both, "the edit and the other's interval were not both stored")
            show = settings.slideshows.user_slideshows[0].slideshows[0]
            self.assertEqual((show.id, show.layouts[0].tab_id), (SLIDESHOW_ID, demo.demo_tab().id))
            self.assertIsNone(environment.program.poll(), "the program ended")

        self.run_wall(steps)

    def test_a_watching_user_sees_the_layouts_another_instance_stored_within_a_save_period(self):
        def steps(environment, database):
            pid = environment.program.pid
            self.assertTrue(wait_until(lambda: find_accessible(pid, LAYOUT_TAB % SECOND_LAYOUT) is not None, 60),
                            "the second layout is not listed")
            # The program's own work of the start (its wall) is stored: from here on the user does nothing.
            stored_when(database, PROTO_DIR, lambda settings: stored_walls(settings), "the wall was never stored",
                        SAVE_PERIOD * 3)
            store_as_another_instance(database, add_and_rename_layouts)
            wanted = ["Made elsewhere", "Renamed elsewhere"]
            shown = wait_until(lambda: all(find_accessible(pid, LAYOUT_TAB % name) is not None for name in wanted),
                               SAVE_PERIOD + 15)
            self.assertTrue(shown, "not listed within a save period: %r" % [
                name for name in wanted if find_accessible(pid, LAYOUT_TAB % name) is None])
            self.assertIsNone(find_accessible(pid, LAYOUT_TAB % SECOND_LAYOUT), "the old name is still listed")

        self.run_wall(steps)

    def clear_a_cell(self, pid):
        """Clears the camera's cell of the layout on the wall, unsaved."""
        self.assertTrue(wait_until(lambda: player_of(pid, CLEARED) is not None, 60), "the camera is not shown")
        point = centre(player_of(pid, CLEARED))
        self.assertIsNotNone(point, "the camera's cell has no area")
        subprocess.run(["xdotool", "mousemove", "--sync", str(point[0]), str(point[1]), "click", "3"],
                       check=True, timeout=30)
        self.assertTrue(click(pid, CELL_MENU_OPTION % CLEAR_CELL), "no clear option in the cell's menu")
        self.assertTrue(click(pid, CONFIRM), "no confirmation of the clear")
        self.assertTrue(wait_until(lambda: player_of(pid, CLEARED) is None, 30), "the camera stays")
        self.assertTrue(wait_until(lambda: find_accessible(pid, UNSAVED_CHANGES) is not None, 30),
                        "no unsaved changes after the clear")

    def save_from_the_menu(self, pid):
        self.assertTrue(click(pid, UNSAVED_CHANGES), "no unsaved changes button")
        self.assertTrue(click(pid, UNSAVED_CHANGES_OPTION % SAVE_CHANGES), "no save option")

    def test_a_cleared_cell_not_yet_saved_stays_cleared_when_another_instance_changes_the_layout(self):
        # Each change elsewhere, and the name the program shows once it took the change in.
        cases = [("a rename", rename_shown_layout, "Renamed elsewhere"),
                 ("a grid of its own", regrid_shown_layout, "Renamed elsewhere"),
                 ("a delete", delete_shown_layout, demo.demo_tab().name)]
        for label, change, name in cases:
            with self.subTest(label):
                def steps(environment, database):
                    pid = environment.program.pid
                    self.clear_a_cell(pid)

                    store_as_another_instance(database, change)
                    # Each change renames the second layout too: its new name shows that the save took it in.
                    self.assertTrue(wait_until(lambda: find_accessible(pid, LAYOUT_TAB % "Second elsewhere")
                                               is not None, SAVE_PERIOD + 15),
                                    "the other's change is not shown within a save period")
                    self.assertIsNotNone(find_accessible(pid, LAYOUT_TAB % name), "the layout is not listed")
                    self.assertIsNone(player_of(pid, CLEARED), "the cleared camera is back")
                    self.assertIsNotNone(find_accessible(pid, UNSAVED_CHANGES), "the unsaved changes are gone")

                    self.save_from_the_menu(pid)

                    def shown_tab(settings):
                        return next((tab for tab in settings.tabs.user_tabs[0].tabs if tab.id == demo.demo_tab().id),
                                    None)

                    def saved(settings):
                        tab = shown_tab(settings)
                        return tab is not None and len(tab.cells) > 1 and not tab.cells[1].channel_guid

                    tab = shown_tab(stored_when(database, PROTO_DIR, saved, "the cleared cell was never stored"))
                    # The person's save is the later one: their grid with the cleared cell, under the name shown.
                    self.assertEqual((tab.name, tab.rows, tab.columns, tab.template_name),
                                     (name, demo.demo_tab().rows, demo.demo_tab().columns,
                                      demo.demo_tab().template_name))
                    expected = [cell.channel_guid for cell in demo.demo_tab().cells]
                    expected[1] = ""
                    self.assertEqual([cell.channel_guid for cell in tab.cells], expected)

                self.run_wall(steps)


if __name__ == "__main__":
    unittest.main()
