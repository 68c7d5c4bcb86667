"""A camera whose video edge fails every signalling call shows the camera error in its cell of the
wall, not loading for ever: the program starts in front of the demo environment, whose cloud
(failing_edge_cloud.py) ends the first three calls for the second camera's edge at once and leaves
every later one unanswered. Three failed calls in a row are what the streaming client waits for
before it tells the streams; the cell must then show the error while the client goes on trying,
and the other cameras' cells show no error.

The cells are read as an assistive tool reads them over AT-SPI, in a D-Bus session of its own.

Usage: program_failing_edge.py PROGRAM DEMO_SCRIPT [unittest arguments]"""

import os
import sys
import tempfile
import unittest

PROGRAM = sys.argv.pop(1)
DEMO = sys.argv.pop(1)
sys.path.insert(0, os.path.dirname(DEMO))

import demo  # noqa: E402
import demo_cloud  # noqa: E402
from event_log import logged_events  # noqa: E402
from program_test_support import find_accessible, player_prefix, spinner_name, stop_reporting_failure  # noqa: E402
from waiting import START_SECONDS, wait_until  # noqa: E402

FAILING_CLOUD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "failing_edge_cloud.py")
FAILING = demo_cloud.CAMERAS[1]
HEALTHY = demo_cloud.CAMERAS[0]
# The calls the cloud fails before it leaves the next one unanswered (failing_edge_cloud.py).
FAILED_CALLS = 3
# The client waits up to about 1.2 s after the first failure and 1.9 s after the second; the
# program's start, the wall's opening and the AT-SPI walks on a loaded machine come on top.
FAILURE_SECONDS = START_SECONDS + 30


# The program runs without a catalogue here, so it shows the text's id.
CAMERA_ERROR = "camera_error"


def edge_calls(cloud_log):
    """The numbers of the calls the cloud heard for the failing camera's edge."""
    return [event["call"] for event in logged_events(cloud_log, "edge_call")]


def overlay(pid, camera):
    """(text, spinner shown) of the status layer over the camera's cell; text None when it shows none."""
    text = find_accessible(pid, player_prefix(camera) + "_video_overlay_info_container_icon_text")
    spinner = find_accessible(pid, spinner_name(camera))
    return (text.description if text is not None else None), spinner is not None


class FailingEdge(unittest.TestCase):
    def test_a_camera_whose_edge_fails_every_call_shows_the_camera_error(self):
        with tempfile.TemporaryDirectory() as output:
            os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            demo.DEMO_CLOUD = FAILING_CLOUD
            environment = demo.Environment(PROGRAM, output)
            cloud_log = os.path.join(output, "cloud.log")
            try:
                environment.start()
                self.assertTrue(environment.configure_cloud())
                self.assertTrue(environment.open_wall())
                pid = environment.program.pid

                self.assertTrue(wait_until(lambda: overlay(pid, FAILING)[0] == CAMERA_ERROR, FAILURE_SECONDS),
                                "the failing camera's cell never showed the error; it shows %r, the cloud heard "
                                "calls %r" % (overlay(pid, FAILING), edge_calls(cloud_log)))
                self.assertFalse(overlay(pid, FAILING)[1], "the failed cell still shows the spinner")
                # The client goes on trying; the call it now waits on is no reason to load again.
                self.assertTrue(wait_until(lambda: FAILED_CALLS + 1 in edge_calls(cloud_log), 30),
                                "the client stopped calling after %r" % edge_calls(cloud_log))
                self.assertEqual(overlay(pid, FAILING), (CAMERA_ERROR, False))
                self.assertNotEqual(overlay(pid, HEALTHY)[0], CAMERA_ERROR)
                self.assertIsNone(environment.program.poll())
            finally:
                stop_reporting_failure(environment)


if __name__ == "__main__":
    unittest.main()
