"""What the user has open follows the desktop application's switches of company or user. The program
starts in front of the demo environment on a settings database holding, for each user and company
signed in to, a layout and slideshows of that layout and of a camera.
- Switching company with the slideshows open keeps every slideshow of each company: the desktop
  application signs the user into the first company, the user opens the slideshows, and the desktop
  application signs the user into the second company and back into the first. The settings
  database, read back by sqlcipher, gzip and protoc after the program ended, still holds every
  slideshow and slide of both.
- A wall open across a switch of company, or of user, is stored under each session with that
  session's layout, whether the program then ends on SIGTERM or the wall is closed first; a start in
  the second session opens its wall again.
- A slideshow of the first company playing on the wall stops when the desktop application signs the
  user into the second company: the wall shows the slideshows again.

The clicks go where an assistive tool finds the controls over AT-SPI, in a D-Bus session of its own.

Usage: program_company_switch.py PROGRAM DEMO_SCRIPT PROTO_DIR [unittest arguments]"""

import gzip
import os
import re
import signal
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
from program_test_support import (click, locate, sign_in, stop_reporting_failure, stored_settings,  # noqa: E402
                                  write_settings_database)
from waiting import wait_until  # noqa: E402
from window_grabs import find_window  # noqa: E402

COMPANIES = ("company-a", "company-b")
OTHER_USER = "other-user"
# A window showing a slideshow is titled after the application, then " - Slideshow", and while a
# slideshow plays, " - " and its name.
SLIDESHOWS_TITLE = re.compile(r"[^\"]* - Slideshow")


def layout_id(session):
    return "layout-of-%s-%s" % session


def session_settings(sessions):
    """For each session (user, company), a layout of the demo cameras, a slideshow of that layout and a
    camera, and one of the layout alone."""
    settings = settings_pb2.PersistedSettings()
    for user, company in sessions:
        tab = demo.demo_tab()
        tab.id = layout_id((user, company))
        tab.name = "Cameras of " + company
        settings.tabs.user_tabs.add(user_id=user, company_id=company).tabs.add().CopyFrom(tab)
        shows = settings.slideshows.user_slideshows.add(user_id=user, company_id=company, interval_seconds=10)
        edge, channel, camera = demo_cloud.CAMERAS[0]
        mixed = shows.slideshows.add(id="{mixed-%s-%s}" % (user, company), name="Mixed " + company)
        mixed.layouts.add(tab_id=tab.id)
        mixed.layouts.add(channel=slideshow_pb2.Slideshow.SlideshowLayout.Channel(
            channel_id=channel, video_edge_id=edge, space_id=demo_cloud.SPACE_ID, channel_name=camera,
            space_name=demo_cloud.SPACE_NAME))
        shows.slideshows.add(id="{layout-%s-%s}" % (user, company), name="Layout " + company).layouts.add(
            tab_id=tab.id)
    return settings


def company_settings():
    return session_settings([(demo.USER_ID, company) for company in COMPANIES])


def seeded_environment(output, settings=None):
    """The demo environment started over a settings database holding settings (without, the one output
    holds), its desktop application without layouts of its own."""
    os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    if settings is not None:
        write_settings_database(os.path.join(output, "cache"), gzip.compress(settings.SerializeToString()))
    environment = demo.Environment(PROGRAM, output)
    environment.start()
    environment.desktop.tabs = []
    return environment


def wall_reported(desktop, opened):
    """Whether the program's latest state report has its one monitor's wall open (or closed)."""
    return desktop.state is not None and len(desktop.state.monitors) == 1 and \
        desktop.state.monitors[0].is_window_opened == opened


def stored_walls_by_key(settings):
    """{user key: [(tab, active)]} of the stored walls."""
    return {key: [(window.tab_id, window.is_active) for window in windows.windows_by_monitor_id.values()]
            for key, windows in settings.ui.multi_space_windows.items()}


def window_key(session):
    return "%s_%s" % session


# What the desktop application switches, the session before and after, and whether the wall is
# closed before the program ends on SIGTERM.
SWITCHES = [
    ("company", (demo.USER_ID, COMPANIES[0]), (demo.USER_ID, COMPANIES[1]), False),
    ("user", (demo.USER_ID, COMPANIES[0]), (OTHER_USER, COMPANIES[0]), True),
]


class CompanySwitch(unittest.TestCase):
    def open_the_slideshows(self, environment, session):
        """Signs the session in, opens the wall and its slideshows; the program's process id."""
        self.assertTrue(sign_in(environment, session), "the session was not taken")
        self.assertTrue(environment.open_wall(), "the wall did not open")
        pid = environment.program.pid
        self.assertTrue(click(pid, "videowall_toolbar_toggle_slideshow_button_button_area"), "no slideshows button")
        return pid

    def test_switching_company_with_the_slideshows_open_keeps_every_slideshow(self):
        with tempfile.TemporaryDirectory() as output:
            seed = company_settings()
            database = os.path.join(output, "cache", "videowall_settings.db3")
            environment = seeded_environment(output, seed)
            first, second = [(demo.USER_ID, company) for company in COMPANIES]
            try:
                pid = self.open_the_slideshows(environment, first)
                self.assertIsNotNone(locate(pid, "videowall_base_slideshow_grid_1_card_area"),
                                     "the first company's slideshows are not listed")
                self.assertTrue(sign_in(environment, second), "the second company was not taken")
                self.assertTrue(sign_in(environment, first), "the first company was not taken again")
                self.assertIsNotNone(locate(pid, "videowall_base_slideshow_grid_1_card_area"),
                                     "the first company's slideshows are no longer listed")
                self.assertIsNone(environment.program.poll(), "the program ended")
            finally:
                stop_reporting_failure(environment)
            stored = stored_settings(database, PROTO_DIR)
            self.assertIsNotNone(stored, "the settings database cannot be read")
            self.assertEqual(stored.slideshows, seed.slideshows)

    def test_a_wall_open_across_a_switch_is_stored_under_each_session(self):
        for what, before, after, closed in SWITCHES:
            with self.subTest(what), tempfile.TemporaryDirectory() as output:
                database = os.path.join(output, "cache", "videowall_settings.db3")
                environment = seeded_environment(output, session_settings([before, after]))
                try:
                    self.assertTrue(sign_in(environment, before), "the first session was not taken")
                    self.assertTrue(environment.open_wall(), "the wall did not open")
                    self.assertTrue(wait_until(lambda: wall_reported(environment.desktop, True), 30),
                                    "the wall was never reported open")
                    self.assertTrue(sign_in(environment, after), "the second session was not taken")
                    if closed:
                        self.assertTrue(environment.command("close the wall", desktop_peer.save_and_close_monitor(
                            environment.desktop.state.monitors[0].id)))
                        self.assertTrue(wait_until(lambda: wall_reported(environment.desktop, False), 30),
                                        "the wall was never reported closed")
                    environment.program.send_signal(signal.SIGTERM)
                    self.assertEqual(environment.program.wait(60), 0)
                finally:
                    stop_reporting_failure(environment)
                stored = stored_settings(database, PROTO_DIR)
                self.assertIsNotNone(stored, "the settings database cannot be read")
                self.assertEqual(stored_walls_by_key(stored), {
                    window_key(before): [(layout_id(before), True)],
                    window_key(after): [(layout_id(after), not closed)],
                })

                if closed:
                    continue
                environment = seeded_environment(output)
                try:
                    self.assertTrue(sign_in(environment, after), "the second session was not taken")
                    self.assertTrue(environment.command("open all walls", desktop_peer.open_monitor()))
                    self.assertTrue(wait_until(lambda: wall_reported(environment.desktop, True), 30),
                                    "open all did not open the second session's wall")
                finally:
                    stop_reporting_failure(environment)

    def test_a_slideshow_of_the_company_left_stops(self):
        with tempfile.TemporaryDirectory() as output:
            first, second = [(demo.USER_ID, company) for company in COMPANIES]
            environment = seeded_environment(output, session_settings([first, second]))
            try:
                pid = self.open_the_slideshows(environment, first)
                self.assertTrue(click(pid, "videowall_base_slideshow_grid_0_card_area"), "no slideshow card")
                playing = re.compile(SLIDESHOWS_TITLE.pattern + " - Mixed " + COMPANIES[0])
                self.assertIsNotNone(find_window(playing, 30), "the first company's slideshow does not play")
                self.assertTrue(sign_in(environment, second), "the second company was not taken")
                self.assertIsNotNone(find_window(SLIDESHOWS_TITLE, 30),
                                     "the wall still plays the first company's slideshow")
                self.assertIsNone(environment.program.poll(), "the program ended")
            finally:
                stop_reporting_failure(environment)


if __name__ == "__main__":
    unittest.main()
