"""Names the user stored stay whole when their settings are saved again: the program starts in front of
the demo environment on a settings database holding a layout and a slideshow whose names are longer
than a typed name may be (a layout named by the tabs import after its space, a slideshow named
likewise). The user opens the layout's settings, picks another grid and saves; then opens the
slideshow's editor, removes a frame and saves. The settings database, read back by sqlcipher, gzip
and protoc, holds each change under the whole name. A layout's settings opened by Control+Comma from
the "New layout" popup show the layout's own name and grid: renamed and saved, the layout keeps its
grid and cameras; grid values picked in that popup give way there to the layout's own.

The clicks go where an assistive tool finds the controls over AT-SPI, in a D-Bus session of its own.

Usage: program_stored_names.py PROGRAM DEMO_SCRIPT PROTO_DIR [unittest arguments]"""

import gzip
import os
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = sys.argv.pop(1)
DEMO = sys.argv.pop(1)
PROTO_DIR = sys.argv.pop(1)
sys.path.insert(0, os.path.dirname(DEMO))

import demo  # noqa: E402
import demo_cloud  # noqa: E402
from orvo.desktop.videowall.v1.settings import settings_pb2  # noqa: E402
from program_test_support import (WALL_TITLE, click, click_at, demo_wall, find_accessible, locate,  # noqa: E402
                                  stored_when, write_settings_database)
from waiting import wait_until  # noqa: E402
from window_grabs import find_window, window_tree  # noqa: E402

# The tabs import names a layout "<its name> (<its space's name>)": 25 characters, one more than a
# typed layout name may have.
LAYOUT_NAME = "Demo cameras (%s)" % demo_cloud.SPACE_NAME
# 49 characters, one more than a typed slideshow name may have.
SLIDESHOW_NAME = "Rounds of the entrances and the yard (%s)" % demo_cloud.SPACE_NAME
# A second layout, so the slideshow can show two layouts and keep one.
SECOND_LAYOUT = "Second"


def saved_settings():
    """The stored form of the settings service: the user's layout of the four demo cameras under its
    long name and a second layout, and a slideshow of both layouts under its long name."""
    settings = settings_pb2.PersistedSettings()
    tabs = settings.tabs.user_tabs.add(user_id=demo.USER_ID, company_id="")
    tab = tabs.tabs.add()
    tab.CopyFrom(demo.demo_tab())
    tab.name = LAYOUT_NAME
    second = tabs.tabs.add()
    second.CopyFrom(demo.demo_tab())
    second.id = "second-tab"
    second.name = SECOND_LAYOUT
    shows = settings.slideshows.user_slideshows.add(user_id=demo.USER_ID, company_id="", interval_seconds=30)
    show = shows.slideshows.add(id="{long-show}", name=SLIDESHOW_NAME)
    for tab_id in (tab.id, second.id):
        show.layouts.add(tab_id=tab_id)
    return gzip.compress(settings.SerializeToString())


def extents(node):
    import pyatspi
    return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def find_accessible_when(pid, name, timeout=30):
    """The named accessible object once it shows with an area, or None."""
    found = []
    wait_until(lambda: (found.append(find_accessible(pid, name)) or found[-1] is not None
                        and extents(found[-1])[3] > 0), timeout)
    return found[-1] if found and found[-1] is not None and extents(found[-1])[3] > 0 else None


def text_of(pid, name):
    """The text of the named field, or None while an assistive tool cannot see it."""
    node = find_accessible(pid, name)
    if node is None:
        return None
    text = node.queryText()
    return text.getText(0, text.characterCount)


class StoredNames(unittest.TestCase):
    def run_wall(self, steps):
        """Starts the program on the saved settings, opens its wall and runs the steps with the
        program's process id and the settings database's path."""
        with tempfile.TemporaryDirectory() as output:
            os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            write_settings_database(os.path.join(output, "cache"), saved_settings())
            database = os.path.join(output, "cache", "videowall_settings.db3")
            with demo_wall(PROGRAM, output) as environment:
                steps(environment.program.pid, database)

    def reach(self, pid, name, footer_top):
        """Turns the wheel over the layout popup's content until the named row lies above the
        footer; its middle then."""
        self.assertIsNotNone(find_accessible_when(pid, name), "no " + name)
        for _ in range(40):
            node = find_accessible(pid, name)
            x, y, width, height = extents(node) if node is not None else (0, 0, 0, 0)
            if height > 0 and y + height <= footer_top:
                return (x + width // 2, y + height // 2)
            subprocess.run(["xdotool", "mousemove", "--sync", str(x + width // 2), str(footer_top - 40),
                            "click", "5"], check=True, timeout=30)
        self.fail(name + " stays under the footer")

    def switch_to_the_layout_settings(self, pid):
        """Turns the New layout popup into the current layout's settings with Control+Comma."""
        # A key typed before the server's focus settles can be lost: it is typed again each few
        # seconds until the popup offers the layout's deletion, which only its settings do.
        switched = False
        deadline = time.monotonic() + 40
        while not switched and time.monotonic() < deadline:
            subprocess.run(["xdotool", "key", "ctrl+comma"], check=True, timeout=30)
            switched = locate(pid, "create_layout_popup_delete_layout_button_button_area", 4) is not None
        self.assertTrue(switched, "Control+Comma did not turn the popup into the layout settings")

    def type_custom_grid(self, pid, footer_top, values):
        """Chooses the layout popup's custom grid and types its rows and columns, each ended by Tab."""
        click_at(self.reach(pid, "create_layout_popup_custom_grid_single_selection_area", footer_top))
        for side, value in zip(("left", "right"), values):
            click_at(self.reach(pid, "create_layout_popup_custom_grid_input_picker_%s_input_picker_area" % side,
                                footer_top))
            subprocess.run(["xdotool", "key", "ctrl+a"], check=True, timeout=30)
            subprocess.run(["xdotool", "type", value], check=True, timeout=30)
            subprocess.run(["xdotool", "key", "Tab"], check=True, timeout=30)

    def test_a_long_layout_name_stays_whole_when_its_grid_changes(self):
        def steps(pid, database):
            self.assertTrue(click(pid, "videowall_toolbar_layout_settings_button_button_area"),
                            "no layout settings button")
            self.assertTrue(click(pid, "create_layout_popup_single_selection_videowall_template_one_area"),
                            "no row of the one-camera grid")
            self.assertTrue(click(pid, "create_layout_popup_button_contained_area"), "no save button")

            def one_camera_grid(settings):
                return settings.tabs.user_tabs[0].tabs[0].template_name == "template_1"

            settings = stored_when(database, PROTO_DIR, one_camera_grid, "the new grid was never stored")
            self.assertEqual([tab.name for tab in settings.tabs.user_tabs[0].tabs], [LAYOUT_NAME, SECOND_LAYOUT])

        self.run_wall(steps)

    def test_the_settings_opened_from_the_new_layout_popup_keep_the_layouts_grid(self):
        def steps(pid, database):
            self.assertTrue(click(pid, "videowall_toolbar_new_layout_button_button_area"), "no new layout button")
            self.assertIsNotNone(locate(pid, "create_layout_popup_button_contained_area"), "no new layout popup")
            window = find_window(WALL_TITLE, 30)
            self.assertIsNotNone(window, window_tree())
            subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=30)
            self.switch_to_the_layout_settings(pid)
            self.assertTrue(click(pid, "create_layout_popup_input_layout_name_input_single_line_field"),
                            "no name field")
            subprocess.run(["xdotool", "key", "ctrl+a"], check=True, timeout=30)
            subprocess.run(["xdotool", "type", "Renamed"], check=True, timeout=30)
            self.assertTrue(click(pid, "create_layout_popup_button_contained_area"), "no save button")

            def renamed(settings):
                return settings.tabs.user_tabs[0].tabs[0].name == "Renamed"

            settings = stored_when(database, PROTO_DIR, renamed, "the new name was never stored")
            stored = settings.tabs.user_tabs[0].tabs[0]
            expected = demo.demo_tab()
            self.assertEqual((stored.id, stored.template_name, stored.rows, stored.columns),
                             (expected.id, expected.template_name, expected.rows, expected.columns))
            self.assertEqual([(cell.video_edge_id, cell.channel_guid) for cell in stored.cells],
                             [(cell.video_edge_id, cell.channel_guid) for cell in expected.cells])

        self.run_wall(steps)

    def test_a_custom_grid_is_made_with_the_pointer_at_the_walls_lowest_size(self):
        def steps(pid, database):
            window = find_window(WALL_TITLE, 30)
            self.assertIsNotNone(window, window_tree())
            subprocess.run(["xdotool", "windowsize", "--sync", window, "1352", "800"], check=True, timeout=30)
            self.assertTrue(click(pid, "videowall_toolbar_new_layout_button_button_area"), "no new layout button")
            submit = find_accessible_when(pid, "create_layout_popup_button_contained_area")
            self.assertIsNotNone(submit, "no create button")
            self.type_custom_grid(pid, extents(submit)[1], ("3", "4"))
            self.assertTrue(click(pid, "create_layout_popup_button_contained_area"), "no create button")

            def made(settings):
                return any(tab.template_name == "custom" for tab in settings.tabs.user_tabs[0].tabs)

            settings = stored_when(database, PROTO_DIR, made, "the custom layout was never stored")
            layout = next(tab for tab in settings.tabs.user_tabs[0].tabs if tab.template_name == "custom")
            self.assertEqual((layout.rows, layout.columns, len(layout.cells)), (3, 4, 12))

        self.run_wall(steps)

    def test_grid_values_picked_in_the_new_layout_popup_give_way_to_the_layouts_own(self):
        def steps(pid, database):
            self.assertTrue(click(pid, "videowall_toolbar_new_layout_button_button_area"), "no new layout button")
            submit = find_accessible_when(pid, "create_layout_popup_button_contained_area")
            self.assertIsNotNone(submit, "no create button")
            footer_top = extents(submit)[1]
            window = find_window(WALL_TITLE, 30)
            self.assertIsNotNone(window, window_tree())
            subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=30)
            self.type_custom_grid(pid, footer_top, ("3", "4"))
            fields = ["create_layout_popup_custom_grid_input_picker_%s_picker_input_single_line_field" % side
                      for side in ("left", "right")]
            self.assertTrue(wait_until(lambda: [text_of(pid, field) for field in fields] == ["3", "4"], 30),
                            [text_of(pid, field) for field in fields])
            self.switch_to_the_layout_settings(pid)
            # The demo layout is a 2 x 2 template: the custom grid it starts from is its own.
            click_at(self.reach(pid, "create_layout_popup_custom_grid_single_selection_area", footer_top))
            self.assertTrue(wait_until(lambda: [text_of(pid, field) for field in fields] == ["2", "2"], 30),
                            [text_of(pid, field) for field in fields])

        self.run_wall(steps)

    def test_a_long_slideshow_name_stays_whole_when_its_frames_change(self):
        def steps(pid, database):
            self.assertTrue(click(pid, "videowall_toolbar_toggle_slideshow_button_button_area"),
                            "no slideshows button")
            self.assertTrue(click(pid, "videowall_base_slideshow_grid_0_card_area"), "no card of the slideshow")
            self.assertTrue(click(pid, "videowall_toolbar_edit_slideshow_button_button_area"), "no edit button")
            self.assertTrue(click(pid, "create_slideshow_popup_device_sort_small_%s_remove_button_icon_area"
                                  % SECOND_LAYOUT), "no remove button of the second frame")
            self.assertTrue(click(pid, "create_slideshow_popup_button_contained_area"), "no save button")

            def one_frame(settings):
                return len(settings.slideshows.user_slideshows[0].slideshows[0].layouts) == 1

            settings = stored_when(database, PROTO_DIR, one_frame, "the changed frames were never stored")
            show = settings.slideshows.user_slideshows[0].slideshows[0]
            self.assertEqual(show.id, "{long-show}")
            self.assertEqual(show.name, SLIDESHOW_NAME)
            self.assertEqual(show.layouts[0].tab_id, "demo-tab")

        self.run_wall(steps)


if __name__ == "__main__":
    unittest.main()
