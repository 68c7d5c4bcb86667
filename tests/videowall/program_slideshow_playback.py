"""A slideshow already saved in the settings database plays on the wall at its stored interval: the
program starts in front of the demo environment on a database that holds a slideshow of three
camera slides for the signed-in user; the user opens the slideshows, clicks its card and starts it
with the toolbar's button. Each slide shows a camera the wall had not subscribed to before, so the
moment the fake cloud hears the subscription (its own monotonic clock, the machine's) is the moment
the slide came on the wall. Stopped, the wall keeps the slide it shows, which is in its picture. The slideshow
screen's popups, the new slideshow's and the switching speed's, open in the wall's window without a
warning of a QML document in the program's log (read with the test's own key).

The clicks go where an assistive tool finds the buttons over AT-SPI, in a D-Bus session of its own.

Usage: program_slideshow_playback.py PROGRAM DEMO_SCRIPT [unittest arguments]"""

import gzip
import json
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

PROGRAM = sys.argv.pop(1)
DEMO = sys.argv.pop(1)
sys.path.insert(0, os.path.dirname(DEMO))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "logger"))

from cryptography.hazmat.primitives import serialization  # noqa: E402
from cryptography.hazmat.primitives.asymmetric import rsa  # noqa: E402

import demo  # noqa: E402
import log_reader  # noqa: E402
from program_test_support import (accessible_nodes, add_camera_slideshow, click, click_at, find_accessible,  # noqa: E402
                                  locate, player_prefix, stop_reporting_failure, write_settings_database)
import demo_cloud  # noqa: E402
import webrtc_camera  # noqa: E402
from orvo.desktop.videowall.v1.settings import settings_pb2  # noqa: E402
from v3.hx27svc.service.stream_multi_space_video_wall import request_pb2  # noqa: E402
from waiting import wait_until  # noqa: E402
from window_grabs import find_window, grab, share_of_colour  # noqa: E402

# One of the intervals the loop settings offer, and not the default: the stored value must be used.
INTERVAL = 10
# A coarse Qt timer may fire up to 5 % early, never sooner.
EARLIEST = INTERVAL * 0.95
# From the timer's timeout to the cloud hearing the new slide's subscription, on a loaded machine.
LATENCY = 4
SLIDES = demo_cloud.CAMERAS[:3]
START_STOP_BUTTON = "videowall_toolbar_start_stop_slideshow_button_button_area"
# The button's label, as a design-system text names its node; the texts' ids without catalogs.
START_STOP_TEXT = "videowall_toolbar_start_stop_slideshow_button_button_text"
# A window showing a slideshow is titled after the application, then " - Slideshow - " and its name.
SLIDESHOW_TITLE = re.compile(r"[^\"]* - Slideshow - Rounds")


def saved_settings():
    """The settings service's stored form: one row of gzip-compressed PersistedSettings holding the
    user's slideshow of one channel slide per camera, in order, and its interval."""
    settings = settings_pb2.PersistedSettings()
    add_camera_slideshow(settings, "{saved-show}", "Rounds", SLIDES, INTERVAL)
    return gzip.compress(settings.SerializeToString())


def subscriptions(cloud_log):
    """The cloud's time and (edge, channel) of each subscription to a camera of the demo space on the
    video-wall stream, in the order heard."""
    heard = []
    try:
        with open(cloud_log) as log:
            lines = log.readlines()
    except FileNotFoundError:
        return heard
    for line in lines:
        try:
            event = json.loads(line)
        except ValueError:
            continue  # a line still being written
        if event.get("event") != "request" or event.get("service") != "video_wall":
            continue
        request = request_pb2.StreamMultiSpaceVideoWallRequest.FromString(bytes.fromhex(event["request"]))
        for reference in request.subscribe_request.channel_space_references:
            if reference.space_id == demo_cloud.SPACE_ID:
                heard.append((event["time"],
                              (reference.channel_reference.video_edge_id, reference.channel_reference.channel_id)))
    return heard


def subscription_times(cloud_log):
    """The cloud's time of the first subscription of each (edge, channel)."""
    times = {}
    for moment, key in subscriptions(cloud_log):
        times.setdefault(key, moment)
    return times


def start_stop_text(pid):
    """What an assistive tool reads on the slideshow's start/stop button, or None."""
    node = find_accessible(pid, START_STOP_TEXT)
    try:
        return node.description if node is not None else None
    except Exception:  # noqa: BLE001 - an object destroyed, or an application that did not answer
        return None


def slides_shown(pid):
    """(edge, channel) of each slide camera whose player an assistive tool finds on the wall."""
    players = {player_prefix(camera) + "_area": camera[:2] for camera in SLIDES}
    return {players[name] for _node, name in accessible_nodes(pid) if name in players}


class SlideshowPlayback(unittest.TestCase):
    def test_a_saved_slideshow_plays_on_the_wall_at_its_interval(self):
        with tempfile.TemporaryDirectory() as output:
            os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            write_settings_database(os.path.join(output, "cache"), saved_settings())
            environment = demo.Environment(PROGRAM, output)
            cloud_log = os.path.join(output, "cloud.log")
            (first_edge, first, _), (second_edge, second, _), (third_edge, third, _) = SLIDES
            try:
                environment.start()
                # A wall without layouts of its own: no camera is on the wall before the slideshow.
                environment.desktop.tabs = []
                self.assertTrue(environment.configure_cloud())
                self.assertTrue(environment.open_wall())
                pid = environment.program.pid

                self.assertTrue(click(pid, "videowall_toolbar_toggle_slideshow_button_button_area"),
                                "no slideshows button")
                self.assertTrue(click(pid, "videowall_base_slideshow_grid_0_card_area"), "no card of the saved slideshow")
                # The slideshow opens on its first slide.
                self.assertTrue(wait_until(lambda: (first_edge, first) in subscription_times(cloud_log), 30),
                                "the first slide never came on the wall")
                start = locate(pid, START_STOP_BUTTON)
                self.assertIsNotNone(start, "no start button")
                self.assertFalse({(second_edge, second), (third_edge, third)} & set(subscription_times(cloud_log)))

                # The program starts its timer on the release, somewhere between these two moments:
                # the step from the first is at least the interval, from the second at most the
                # interval plus the delays of the click's handling and of the link (xdotool can
                # return well after the release on a loaded machine).
                clicking = time.monotonic()
                click_at(start)
                clicked = time.monotonic()
                self.assertTrue(wait_until(lambda: (second_edge, second) in subscription_times(cloud_log),
                                         INTERVAL + LATENCY + 5), "the slideshow never moved on")
                times = subscription_times(cloud_log)
                first_step = times[(second_edge, second)] - clicked
                self.assertGreaterEqual(times[(second_edge, second)] - clicking, EARLIEST)
                self.assertLessEqual(first_step, INTERVAL + LATENCY)
                self.assertNotIn((third_edge, third), times)

                self.assertTrue(wait_until(lambda: (third_edge, third) in subscription_times(cloud_log),
                                         INTERVAL + LATENCY + 5), "the slideshow stopped after one slide")
                times = subscription_times(cloud_log)
                step = times[(third_edge, third)] - times[(second_edge, second)]
                # Both moments are the cloud's own: only the link's delays differ between them.
                self.assertGreaterEqual(step, EARLIEST - 1)
                self.assertLessEqual(step, INTERVAL + LATENCY)

                print("the slides came on %.2f s after the start and %.2f s after each other" % (first_step, step))
                # Stopped, with the same button, the wall keeps the slide it shows for longer than a
                # running slideshow shows one. On a loaded machine the click can be handled after the
                # slideshow's next step, so the slide kept is the one on the wall once the stop has
                # taken effect: once an assistive tool reads "start" on the button again.
                click_at(start)
                self.assertTrue(wait_until(lambda: start_stop_text(pid) == "start", 60), "the slideshow never stopped")
                stopped = time.monotonic()
                shown = []

                def one_slide_shown():
                    shown[:] = slides_shown(pid)
                    return len(shown) == 1

                self.assertTrue(wait_until(one_slide_shown, 60), "not one slide on the stopped wall: %s" % shown)
                kept = shown[0]

                # A slide taken while the stop was handled may reach the cloud after it; any other is a
                # step of the stopped slideshow, watched for a whole slide's time after the kept one is seen.
                def other_slide_shown():
                    return any(moment > stopped and key != kept for moment, key in subscriptions(cloud_log))

                self.assertFalse(wait_until(other_slide_shown, INTERVAL + LATENCY), "the stopped slideshow moved on")
                window = find_window(SLIDESHOW_TITLE, 10)
                self.assertIsNotNone(window, "no window showing the slideshow")
                background = webrtc_camera.background_of(kept[1])
                picture = os.path.join(output, "wall.png")

                def shows_kept_camera():
                    grab(window, picture)
                    return share_of_colour(picture, background) > 0.3

                self.assertTrue(wait_until(shows_kept_camera, 40), "the wall does not show the kept slide's camera")
                self.assertIsNone(environment.program.poll())
            finally:
                stop_reporting_failure(environment)


class SlideshowPopups(unittest.TestCase):
    def test_the_slideshow_screens_popups_open_without_a_warning(self):
        key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
        os.environ["VIDEOWALL_LOGS_PUBKEY"] = key.public_key().public_bytes(
            serialization.Encoding.PEM, serialization.PublicFormat.SubjectPublicKeyInfo).decode()
        os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        with tempfile.TemporaryDirectory() as output:
            write_settings_database(os.path.join(output, "cache"), saved_settings())
            environment = demo.Environment(PROGRAM, output)
            log = Path(output) / "logs" / "videowall_r.log"
            try:
                environment.start()
                self.assertTrue(environment.configure_cloud())
                self.assertTrue(environment.open_wall())
                pid = environment.program.pid
                self.assertTrue(click(pid, "videowall_toolbar_toggle_slideshow_button_button_area"),
                                "no slideshows button")
                self.assertIsNotNone(locate(pid, "videowall_toolbar_create_slideshow_button_button_area"),
                                     "no slideshow screen")
                before = len(log_reader.growing_hybrid_file_lines(key, log))
                for button, popup, close in (
                        ("videowall_toolbar_create_slideshow_button_button_area", "create_slideshow_popup_container",
                         "Escape"),
                        ("videowall_toolbar_slideshow_settings_button_button_area",
                         "_settings_title_secondary_picker_combobox", "Escape")):
                    self.assertTrue(click(pid, button), "no " + button)
                    self.assertIsNotNone(locate(pid, popup), "no " + popup)
                    subprocess.run(["xdotool", "key", close], check=True, timeout=30)
                    self.assertTrue(wait_until(lambda: find_accessible(pid, popup) is None, 30), popup + " stays")
                # A popup's warnings are logged as it is made, and written at once: seconds before
                # the second popup is gone.
                lines = log_reader.growing_hybrid_file_lines(key, log)[before:]
                warnings = [line for line in lines
                            if re.match(r"\[[^]]*\]\[(warning|error|critical)\]", line) and "qrc:/" in line]
                self.assertEqual(warnings, [])
                self.assertIsNone(environment.program.poll())
            finally:
                stop_reporting_failure(environment)


if __name__ == "__main__":
    unittest.main()
