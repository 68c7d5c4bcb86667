"""A slideshow saved while the user's legacy slideshows are still being migrated is kept, and the
migration is asked for again at the next start: the program starts in front of the demo environment
on a settings database holding a saved layout and, in the tables of older versions, a slideshow of
that layout for the demo user. At the first start the slideshow's space has no camera bar (the demo
cloud answers for its own space only), so the migration waits for it; meanwhile the user creates a
slideshow of the layout, and the program ends. Before the second start the legacy slideshow is moved
to the demo space, whose camera bar arrives, and the migration completes. The settings database, read
back by sqlcipher, gzip and protoc, then holds the migrated slideshow first and the one saved
meanwhile after it.

The clicks go where an assistive tool finds the controls over AT-SPI, in a D-Bus session of its own.

Usage: program_slideshow_migration.py PROGRAM DEMO_SCRIPT PROTO_DIR [unittest arguments]"""

import gzip
import json
import os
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
from program_test_support import (accessible_nodes, centre, click, click_at, demo_wall, stored_when,  # noqa: E402
                                  write_settings_database)
from waiting import wait_until  # noqa: E402

LEGACY_ID = "legacy-show"
LEGACY_NAME = "Legacy rounds"
# A space the demo cloud has no camera bar for.
ABSENT_SPACE = "space-without-camera-bar"
SAVED_NAME = "Made meanwhile"


def saved_settings():
    """The stored form of the settings service: the demo user's layout of the four demo cameras, and no
    slideshows yet."""
    settings = settings_pb2.PersistedSettings()
    settings.tabs.user_tabs.add(user_id=demo.USER_ID, company_id="").tabs.add().CopyFrom(demo.demo_tab())
    return gzip.compress(settings.SerializeToString())


def add_legacy_slideshow(database):
    """The tables older versions kept slideshows in, with one slideshow of the demo layout."""
    with sqlite3.connect(database) as connection:
        connection.execute("CREATE TABLE slideshows (id TEXT, space_id TEXT, name TEXT, tabs TEXT, user_id TEXT)")
        connection.execute("CREATE TABLE slideshow_settings (interval INTEGER, user_id TEXT)")
        connection.execute("INSERT INTO slideshows VALUES (?, ?, ?, ?, ?)",
                           (LEGACY_ID, ABSENT_SPACE, LEGACY_NAME,
                            json.dumps([{"type": "layout", "id": demo.demo_tab().id}]), demo.USER_ID))
        connection.execute("INSERT INTO slideshow_settings VALUES (30, ?)", (demo.USER_ID,))
    connection.close()


def move_legacy_slideshow_to_the_demo_space(database):
    with sqlite3.connect(database) as connection:
        connection.execute("UPDATE slideshows SET space_id = ?", (demo_cloud.SPACE_ID,))
    connection.close()


def click_starting(pid, prefix, timeout=30):
    """Clicks the first shown object whose name starts with prefix; false when none shows."""
    found = []

    def shown():
        for node, name in accessible_nodes(pid):
            point = centre(node) if name and name.startswith(prefix) else None
            if point is not None:
                found.append(point)
                return True
        return False

    if not wait_until(shown, timeout):
        return False
    click_at(found[-1])
    return True


def slideshows_of_user(settings):
    entries = [entry for entry in settings.slideshows.user_slideshows if entry.user_id == demo.USER_ID]
    return entries[0] if entries else None


def names_of_slideshows(settings):
    """The names of the demo user's stored slideshows, in their order."""
    entry = slideshows_of_user(settings)
    return [show.name for show in entry.slideshows] if entry is not None else []


class SlideshowMigration(unittest.TestCase):
    def test_a_slideshow_saved_during_an_unfinished_migration_is_kept_beside_the_migrated_one(self):
        with tempfile.TemporaryDirectory() as output:
            os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            cache = os.path.join(output, "cache")
            write_settings_database(cache, saved_settings())
            database = os.path.join(cache, "videowall_settings.db3")
            add_legacy_slideshow(database)

            with demo_wall(PROGRAM, output) as environment:
                pid = environment.program.pid
                self.assertTrue(click(pid, "videowall_toolbar_toggle_slideshow_button_button_area"),
                                "no slideshows button")
                self.assertTrue(click(pid, "videowall_toolbar_create_slideshow_button_button_area"),
                                "no create button")
                self.assertTrue(click(pid, "create_slideshow_popup_add_cameras_button_area"), "no add button")
                self.assertTrue(click_starting(pid, "_section_" + demo.demo_tab().name), "no row of the layout")
                self.assertTrue(click(pid, "add_camera_popup_step_apply_button_contained_area"), "no apply button")
                self.assertTrue(click(pid, "create_slideshow_popup_slideshow_name_input_single_line_field"),
                                "no name field")
                subprocess.run(["xdotool", "key", "ctrl+a"], check=True, timeout=30)
                subprocess.run(["xdotool", "type", SAVED_NAME], check=True, timeout=30)
                self.assertTrue(click(pid, "create_slideshow_popup_button_contained_area"), "no create button")
                stored_when(database, PROTO_DIR, lambda settings: names_of_slideshows(settings) == [SAVED_NAME],
                            "the slideshow saved during the migration was never stored")

            move_legacy_slideshow_to_the_demo_space(database)
            with demo_wall(PROGRAM, output):
                settings = stored_when(database, PROTO_DIR, lambda settings: len(names_of_slideshows(settings)) == 2,
                                       "the legacy slideshow was not migrated at the second start", 60)
            entry = slideshows_of_user(settings)
            self.assertEqual(entry.slideshows[0].id, LEGACY_ID)
            self.assertEqual(names_of_slideshows(settings), ["%s (%s)" % (LEGACY_NAME, demo_cloud.SPACE_NAME),
                                                             SAVED_NAME])
            self.assertEqual([[layout.tab_id for layout in show.layouts] for show in entry.slideshows],
                             [[demo.demo_tab().id], [demo.demo_tab().id]])


if __name__ == "__main__":
    unittest.main()
