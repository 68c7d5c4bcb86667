"""Switching company with the slideshows open keeps every slideshow of each company: the program starts
in front of the demo environment on a settings database holding, for the demo user in two companies,
a layout each and slideshows of that layout and of a camera. The desktop application signs the user
into the first company, the user opens the slideshows, and the desktop application signs the user
into the second company and back into the first. The settings database, read back by sqlcipher, gzip
and protoc after the program ended, still holds every slideshow and slide of both.

The clicks go where an assistive tool finds the controls over AT-SPI, in a D-Bus session of its own.

Usage: program_company_switch.py PROGRAM DEMO_SCRIPT PROTO_DIR [unittest arguments]"""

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
import demo_cloud  # noqa: E402
import desktop_peer  # noqa: E402
from orvo.desktop.videowall.v1.settings import settings_pb2  # noqa: E402
from orvo.desktop.videowall.v1.types import slideshow_pb2  # noqa: E402
from program_test_support import (click, locate, stop_reporting_failure, stored_settings,  # noqa: E402
                                  write_settings_database)

COMPANIES = ("company-a", "company-b")


def company_settings():
    """Each company's layout of the demo cameras, a slideshow of that layout and a camera, and one of
    the layout alone."""
    settings = settings_pb2.PersistedSettings()
    for company in COMPANIES:
        tab = demo.demo_tab()
        tab.id = "layout-of-" + company
        tab.name = "Cameras of " + company
        settings.tabs.user_tabs.add(user_id=demo.USER_ID, company_id=company).tabs.add().CopyFrom(tab)
        shows = settings.slideshows.user_slideshows.add(user_id=demo.USER_ID, company_id=company,
                                                        interval_seconds=10)
        edge, channel, camera = demo_cloud.CAMERAS[0]
        mixed = shows.slideshows.add(id="{mixed-%s}" % company, name="Mixed " + company)
        mixed.layouts.add(tab_id=tab.id)
        mixed.layouts.add(channel=slideshow_pb2.Slideshow.SlideshowLayout.Channel(
            channel_id=channel, video_edge_id=edge, space_id=demo_cloud.SPACE_ID, channel_name=camera,
            space_name=demo_cloud.SPACE_NAME))
        shows.slideshows.add(id="{layout-%s}" % company, name="Layout " + company).layouts.add(tab_id=tab.id)
    return settings


class CompanySwitch(unittest.TestCase):
    def test_switching_company_with_the_slideshows_open_keeps_every_slideshow(self):
        with tempfile.TemporaryDirectory() as output:
            os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            seed = company_settings()
            write_settings_database(os.path.join(output, "cache"), gzip.compress(seed.SerializeToString()))
            database = os.path.join(output, "cache", "videowall_settings.db3")
            environment = demo.Environment(PROGRAM, output)

            def sign_in(company):
                return environment.command("sign in to " + company, desktop_peer.cloud_configuration(
                    "127.0.0.1:%d" % environment.cloud_port, demo.USER_ID, company=(company, company)))

            try:
                environment.start()
                environment.desktop.tabs = []
                self.assertTrue(sign_in(COMPANIES[0]), "the first company was not taken")
                self.assertTrue(environment.open_wall(), "the wall did not open")
                pid = environment.program.pid
                self.assertTrue(click(pid, "videowall_toolbar_toggle_slideshow_button_button_area"),
                                "no slideshows button")
                self.assertIsNotNone(locate(pid, "videowall_base_slideshow_grid_1_card_area"),
                                     "the first company's slideshows are not listed")
                self.assertTrue(sign_in(COMPANIES[1]), "the second company was not taken")
                self.assertTrue(sign_in(COMPANIES[0]), "the first company was not taken again")
                self.assertIsNotNone(locate(pid, "videowall_base_slideshow_grid_1_card_area"),
                                     "the first company's slideshows are no longer listed")
                self.assertIsNone(environment.program.poll(), "the program ended")
            finally:
                stop_reporting_failure(environment)
            stored = stored_settings(database, PROTO_DIR)
            self.assertIsNotNone(stored, "the settings database cannot be read")
            self.assertEqual(stored.slideshows, seed.slideshows)


if __name__ == "__main__":
    unittest.main()
