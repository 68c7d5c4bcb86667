"""Two instances of the program on one settings folder, each in front of a demo environment (a desktop
application and a cloud) of its own, keep each other's work. Both start on the folder; the first signs
in and opens its wall; the second, signed in to the same company or to another one, takes over its
desktop application's layout, which it stores at once, and opens its wall. The second then ends, and
the first after it, both on SIGTERM. The settings database, read back by sqlcipher, gzip and protoc,
holds the layouts each made, each company's layouts and slideshows, and each instance's wall.

Same company: either the first instance's desktop application refuses the hand-over for now while the
second's makes it, over a stored list of the user's layouts that still waits for it; or both hand
their layouts over to a folder without the user's layouts, the second after the first stored its own.

Usage: program_two_instances.py PROGRAM DEMO_SCRIPT PROTO_DIR [unittest arguments]"""

import gzip
import os
import signal
import sys
import tempfile
import unittest

import grpc

PROGRAM = sys.argv.pop(1)
DEMO = sys.argv.pop(1)
PROTO_DIR = sys.argv.pop(1)
sys.path.insert(0, os.path.dirname(DEMO))

import demo  # noqa: E402
import desktop_peer  # noqa: E402
from orvo.desktop.videowall.v1.settings import settings_pb2  # noqa: E402
from program_test_support import (sign_in, stop_reporting_failure, stored_settings, stored_when,  # noqa: E402
                                  write_settings_database)
from waiting import wait_until  # noqa: E402

FIRST = (demo.USER_ID, "company-a")


class RefusingDesktop(desktop_peer.Desktop):
    """A desktop application that cannot hand its layouts over yet."""

    def fetchTabs(self, request, context):
        context.abort(grpc.StatusCode.UNAVAILABLE, "the layouts are not ready")


def pending_hand_over(session):
    """Stored settings in which the session's layouts still wait for the desktop application's."""
    settings = settings_pb2.PersistedSettings()
    user, company = session
    settings.tabs.user_tabs.add(user_id=user, company_id=company, migration_pending=True)
    return settings


# The second instance's session, the settings the folder starts with, the first instance's desktop
# application and the layouts it hands over.
CASES = [
    ("same company", FIRST, pending_hand_over(FIRST), RefusingDesktop, []),
    ("two companies", (demo.USER_ID, "company-b"), None, desktop_peer.Desktop, []),
    ("same company, both hand over", FIRST, None, desktop_peer.Desktop, ["made-in-first"]),
]


def made_in(tab_id):
    tab = demo.demo_tab()
    tab.id = tab_id
    tab.name = "Made in " + tab_id
    return tab


def session_tabs(settings, session):
    """The ids of the session's stored layouts, None without an entry for it."""
    for entry in settings.tabs.user_tabs:
        if (entry.user_id, entry.company_id) == session:
            return [tab.id for tab in entry.tabs]
    return None


def sessions_of(entries):
    return {(entry.user_id, entry.company_id) for entry in entries}


def wall_reported(desktop):
    return desktop.state is not None and any(monitor.is_window_opened for monitor in desktop.state.monitors)


class TwoInstances(unittest.TestCase):
    def test_two_instances_on_one_settings_folder_keep_each_others_work(self):
        for what, second_session, seed, first_desktop, first_tabs in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as output:
                cache = os.path.join(output, "cache")
                database = os.path.join(cache, "videowall_settings.db3")
                if seed is not None:
                    write_settings_database(cache, gzip.compress(seed.SerializeToString()))
                first = demo.Environment(PROGRAM, os.path.join(output, "first"), desktop=first_desktop(), cache=cache)
                second = demo.Environment(PROGRAM, os.path.join(output, "second"), cache=cache)
                made = {FIRST: set(first_tabs)}
                made.setdefault(second_session, set()).add("made-in-second")
                try:
                    # Both read the folder before either signs in.
                    first.start()
                    second.start()
                    first.desktop.tabs = [made_in(tab_id) for tab_id in first_tabs]
                    second.desktop.tabs = [made_in("made-in-second")]
                    self.assertTrue(sign_in(first, FIRST), "the first instance's session was not taken")
                    if first_tabs:
                        stored_when(database, PROTO_DIR,
                                    lambda settings: set(first_tabs) <= set(session_tabs(settings, FIRST) or []),
                                    "the first instance never stored its layout", 60)
                    self.assertTrue(first.open_wall(), "the first instance's wall did not open")
                    self.assertTrue(wait_until(lambda: wall_reported(first.desktop), 30))

                    self.assertTrue(sign_in(second, second_session), "the second instance's session was not taken")
                    stored_when(database, PROTO_DIR,
                                lambda settings: "made-in-second" in (session_tabs(settings, second_session) or []),
                                "the second instance never stored its layout", 60)
                    self.assertTrue(second.open_wall(), "the second instance's wall did not open")
                    self.assertTrue(wait_until(lambda: wall_reported(second.desktop), 30))

                    for environment in (second, first):
                        environment.program.send_signal(signal.SIGTERM)
                        self.assertEqual(environment.program.wait(60), 0)
                finally:
                    stop_reporting_failure(second)
                    stop_reporting_failure(first)

                stored = stored_settings(database, PROTO_DIR)
                self.assertIsNotNone(stored, "the settings database cannot be read")
                for session, tab_ids in made.items():
                    self.assertLessEqual(tab_ids, set(session_tabs(stored, session) or []), stored.tabs)
                self.assertEqual(sessions_of(stored.tabs.user_tabs), set(made), stored.tabs)
                self.assertEqual(sessions_of(stored.slideshows.user_slideshows), set(made), stored.slideshows)
                self.assertEqual(set(stored.ui.multi_space_windows), {"%s_%s" % session for session in made},
                                 stored.ui)

if __name__ == "__main__":
    unittest.main()
