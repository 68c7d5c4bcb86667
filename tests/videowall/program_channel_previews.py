"""A camera's preview in the camera bar is a whole picture of the camera. Each demo camera's stream
reaches the program as one joined between key frames does: its first key frame's picture is lost, and
the pictures after it decode against a picture the program never got (flat grey, the ball's moves
drawn on it). The camera bar's preview of each camera shows the camera's own background, once the
wall opens and again after a return to the layout, whose streams start anew.

The previews are found as an assistive tool finds them, over AT-SPI in a D-Bus session of its own,
and their pixels grabbed from the screen; the clicks come from xdotool.

Usage: program_channel_previews.py PROGRAM DEMO_SCRIPT [unittest arguments]"""

import os
import sys
import tempfile
import unittest

PROGRAM = sys.argv.pop(1)
DEMO = sys.argv.pop(1)
sys.path.insert(0, os.path.dirname(DEMO))

import demo  # noqa: E402
import demo_cloud  # noqa: E402
import webrtc_camera  # noqa: E402
from program_test_support import accessible_nodes, click, find_accessible, stop_reporting_failure  # noqa: E402
from waiting import START_SECONDS, wait_until  # noqa: E402
from window_grabs import run, share_of_colour  # noqa: E402

PREVIEW = "cameras_bar_channels_container_%s_%s_image_image"
PREVIEW_URL = "image://channel_preview_service/"
SPACE_ROW = "space_bar_item_%s_area" % demo_cloud.SPACE_ID
CAMERA_TITLE = "cameras_bar_channels_container_%s_%s_title_text"
# A desktop tab taken over is named after its space too.
FOLDER = "videowall_base_folders_delegate_%s (" + demo_cloud.SPACE_NAME + ")_folder_area"
DEMO_TAB = "Demo cameras"
OTHER_TAB = "Elsewhere"
# A camera's first whole picture comes with its next key frame, a second after the lost one; slower
# on a loaded machine.
PREVIEW_SECONDS = 60
# The preview is the camera's background but for its ball and the row's rounded corners; JPEG and the
# scaling to the bar's size blur the colour a little.
BACKGROUND_SHARE = 0.5
FUZZ = "12%"


def other_tab():
    """A 2 x 2 layout of empty cells: showing it ends the demo layout's streams."""
    tab = demo.tab_pb2.Tab(id="other-tab", name=OTHER_TAB, template_name="template_2", rows=2, columns=2)
    for index in range(4):
        tab.cells.add(id="other-cell-%d" % index, row_span=1, column_span=1)
    return tab


def previews(pid):
    """{channel: (url, (x, y, width, height))} of the camera bar's previews that show a picture of the
    camera (not the device's drawing)."""
    import pyatspi

    names = {PREVIEW % (edge, channel): channel for edge, channel, _name in demo_cloud.CAMERAS}
    shown = {}
    for node, name in accessible_nodes(pid):
        if name not in names:
            continue
        try:
            url = node.description
            extents = tuple(node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
        except Exception:  # noqa: BLE001 - an object destroyed meanwhile
            continue
        if url.startswith(PREVIEW_URL) and extents[2] > 0 and extents[3] > 0:
            shown[names[name]] = (url, extents)
    return shown


def background_shares(output, shown, stem):
    """{channel: share of its preview's pixels on the screen that are the camera's background}."""
    shares = {}
    for channel, (_url, (x, y, width, height)) in shown.items():
        path = os.path.join(output, "%s_%s.png" % (stem, channel))
        run("import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, x, y), path)
        shares[channel] = share_of_colour(path, webrtc_camera.background_of(channel), FUZZ)
    return shares


class ChannelPreviews(unittest.TestCase):
    def assert_whole_previews(self, pid, output, stem, before=None):
        """Waits until the bar shows a preview of each camera (a newer one than before's, when given)
        and asserts that each is the camera's background."""
        channels = {channel for _edge, channel, _name in demo_cloud.CAMERAS}
        seen = []

        def all_shown():
            seen[:] = [previews(pid)]
            return set(seen[0]) == channels and all(before is None or seen[0][channel][0] != before[channel][0]
                                                    for channel in channels)

        self.assertTrue(wait_until(all_shown, PREVIEW_SECONDS), "previews shown: %r" % (seen,))
        shares = background_shares(output, seen[0], stem)
        self.assertTrue(all(share > BACKGROUND_SHARE for share in shares.values()),
                        "each preview's share of its camera's background: %r (of %r)" % (shares, seen[0]))
        return seen[0]

    def test_previews_are_whole_pictures_of_streams_joined_between_key_frames(self):
        os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        with tempfile.TemporaryDirectory() as output:
            environment = demo.Environment(PROGRAM, output, cloud_arguments=["--first-key-frame-lost"])
            try:
                environment.start()
                environment.desktop.tabs = [demo.demo_tab(), other_tab()]
                self.assertTrue(environment.configure_cloud(), "the cloud configuration was not taken")
                self.assertTrue(environment.open_wall(), "the wall did not open")
                pid = environment.program.pid

                # The camera bar opened onto the demo space's cameras.
                def camera_rows():
                    names = {name for _node, name in accessible_nodes(pid)}
                    return all(CAMERA_TITLE % (edge, channel) in names for edge, channel, _name in demo_cloud.CAMERAS)

                self.assertTrue(wait_until(lambda: camera_rows() or find_accessible(pid, SPACE_ROW),
                                           START_SECONDS), "no camera bar")
                if not camera_rows():
                    self.assertTrue(click(pid, SPACE_ROW), "no row of the demo space")
                self.assertTrue(wait_until(camera_rows, 40), "the camera bar lists no demo camera")

                first = self.assert_whole_previews(pid, output, "start")

                # Away from the layout and back: its streams start again, each joined between key frames.
                self.assertTrue(click(pid, FOLDER % OTHER_TAB), "no tab " + OTHER_TAB)
                self.assertTrue(click(pid, FOLDER % DEMO_TAB), "no tab " + DEMO_TAB)
                self.assert_whole_previews(pid, output, "return", first)
                self.assertIsNone(environment.program.poll())
            finally:
                stop_reporting_failure(environment)


if __name__ == "__main__":
    unittest.main()
