"""The program keeps what another instance on its settings file stores, and its own work beside it. The
program starts in front of the demo environment on a settings database holding two layouts and a
slideshow of both; the other instance is a writer that saves the file as the program does (in one write
transaction it reads the row, changes it and writes it back).

The other instance changes the slideshow interval while the user edits the slideshow here, who then
removes a frame and saves: the program goes on, and the settings database, read back by sqlcipher, gzip
and protoc, holds both changes.

The clicks go where an assistive tool finds the controls over AT-SPI, in a D-Bus session of its own.

Usage: program_shared_settings.py PROGRAM DEMO_SCRIPT PROTO_DIR [unittest arguments]"""

import gzip
import os
import sys
import tempfile
import unittest

PROGRAM = sys.argv.pop(1)
DEMO = sys.argv.pop(1)
PROTO_DIR = sys.argv.pop(1)
sys.path.insert(0, os.path.dirname(DEMO))

import demo  # noqa: E402
from orvo.desktop.videowall.v1.settings import settings_pb2  # noqa: E402
from program_test_support import (click, demo_wall, store_as_another_instance, stored_when,  # noqa: E402
                                  write_settings_database)

SECOND_LAYOUT = "Second"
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


if __name__ == "__main__":
    unittest.main()
