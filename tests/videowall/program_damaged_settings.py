"""A settings database whose stored row has one damaged byte: the program, started in front of the
demo environment, keeps what inflates before the damage (the demo user's layout, which its wall
shows) and tells the user in a snack bar on the wall, which the wall's notifications relay (read in
the program's log with the test's own key). After SIGTERM the database, read back by sqlcipher, gzip
and protoc, holds the kept layout, and the damaged row is kept under an id of its own.

Usage: program_damaged_settings.py PROGRAM DEMO_SCRIPT PROTO_DIR [unittest arguments]"""

import gzip
import os
import random
import signal
import string
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

PROGRAM = sys.argv.pop(1)
DEMO = sys.argv.pop(1)
PROTO_DIR = sys.argv.pop(1)
sys.path.insert(0, os.path.dirname(DEMO))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "logger"))

from cryptography.hazmat.primitives import serialization  # noqa: E402
from cryptography.hazmat.primitives.asymmetric import rsa  # noqa: E402

import demo  # noqa: E402
import log_reader  # noqa: E402
from orvo.desktop.videowall.v1.settings import settings_pb2  # noqa: E402
from program_test_support import stop_reporting_failure, stored_settings, write_settings_database  # noqa: E402
from waiting import wait_until  # noqa: E402


def damaged_row():
    """The gzip form of the demo user's layout followed by another user's long slideshow, with one byte
    inside the slideshow's compressed part damaged."""
    settings = settings_pb2.PersistedSettings()
    settings.tabs.user_tabs.add(user_id=demo.USER_ID).tabs.add().CopyFrom(demo.demo_tab())
    letters = random.Random(7)
    noise = "".join(letters.choice(string.ascii_letters) for _ in range(20000))
    settings.slideshows.user_slideshows.add(user_id="other-user").slideshows.add(id="{long}", name=noise)
    row = bytearray(gzip.compress(settings.SerializeToString()))
    row[len(row) // 2] ^= 0xFF
    return bytes(row)


class DamagedSettings(unittest.TestCase):
    def test_a_damaged_row_keeps_what_inflates_and_the_user_is_told(self):
        key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
        os.environ["VIDEOWALL_LOGS_PUBKEY"] = key.public_key().public_bytes(
            serialization.Encoding.PEM, serialization.PublicFormat.SubjectPublicKeyInfo).decode()
        with tempfile.TemporaryDirectory() as output:
            row = damaged_row()
            write_settings_database(os.path.join(output, "cache"), row)
            database = os.path.join(output, "cache", "videowall_settings.db3")
            environment = demo.Environment(PROGRAM, output)
            log = Path(output) / "logs" / "videowall_r.log"

            def told():
                return any("Show snackbar" in line and "settings_not_read_title" in line
                           for line in log_reader.growing_hybrid_file_lines(key, log))

            try:
                environment.start()
                # The kept layout is the user's: nothing is handed over.
                environment.desktop.tabs = []
                self.assertTrue(environment.configure_cloud())
                self.assertTrue(environment.open_wall())
                self.assertTrue(wait_until(told, 30), "the user was not told")
                environment.program.send_signal(signal.SIGTERM)
                self.assertEqual(environment.program.wait(60), 0)
            finally:
                stop_reporting_failure(environment)

            stored = stored_settings(database, PROTO_DIR)
            self.assertIsNotNone(stored, "the settings database cannot be read")
            tabs = {(entry.user_id, entry.company_id): [tab.id for tab in entry.tabs] for entry in stored.tabs.user_tabs}
            self.assertEqual(tabs.get((demo.USER_ID, "")), [demo.demo_tab().id], stored.tabs)
            kept = subprocess.run(["sqlcipher", database, "SELECT hex(data) FROM settings_service "
                                   "WHERE id LIKE 'persisted_settings_unreadable_%'"],
                                  capture_output=True, text=True, timeout=30).stdout.split()
            self.assertEqual([bytes.fromhex(blob) for blob in kept], [row])


if __name__ == "__main__":
    unittest.main()
