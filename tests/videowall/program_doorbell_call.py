"""A doorbell ring from the desktop application opens the call notification on a real X server: a
frameless 500x376 window 24 pixels inside the top right corner that stays on top, while the ringtone
plays. Declining it there tells the cloud once and ends the call: the ringtone stops and the
notification goes. A click on its video replaces it by the 840x506 call window, which an
unanswered ring closes 25 seconds after it came in.

Usage: program_doorbell_call.py PROGRAM [unittest arguments]"""

import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from concurrent import futures

PROGRAM = sys.argv.pop(1)

import grpc  # noqa: E402

import desktop_peer  # noqa: E402
from process_stop import stop_process  # noqa: E402
from program_process import read_text  # noqa: E402
from waiting import START_SECONDS, wait_until  # noqa: E402
from window_grabs import viewable_size, window_tree  # noqa: E402
from orvo.desktop.videowall.v1.ipc import doorbell_call_service_command_pb2 as doorbell_pb2  # noqa: E402
from orvo.desktop.videowall.v1.ipc import service_pb2  # noqa: E402
from v3.hx27svc.commonmodels import response_pb2 as common_pb2  # noqa: E402
from v3.hx27svc.service.stream_ring_bell_event_updates import service_pb2_grpc as stream_grpc  # noqa: E402
from v3.hx27svc.service.update_ring_bell_event import response_pb2 as update_response_pb2  # noqa: E402
from v3.hx27svc.service.update_ring_bell_event import service_pb2_grpc as update_grpc  # noqa: E402

SPACE, EDGE, CHANNEL, NAME = "space-1", "edge-1", "channel-1", "Front door"
# The screen of the test's X server (mosaiq_add_window_test's default) and the notification on it.
NOTIFICATION_GEOMETRY = "500x376+1396+24"


class RingEvents(stream_grpc.StreamRingBellEventUpdatesServiceServicer):
    """Holds each subscription open without news, as the cloud does while nobody else answers."""

    def __init__(self):
        self.subscriptions = queue.Queue()

    def execute(self, request, context):
        self.subscriptions.put(request)
        while context.is_active():
            time.sleep(0.05)
        return
        yield


class RingAnswers(update_grpc.UpdateRingBellEventServiceServicer):
    def __init__(self):
        self.requests = queue.Queue()

    def execute(self, request, context):
        self.requests.put(request)
        Response = update_response_pb2.UpdateRingBellEventResponse
        return Response(success=common_pb2.Success())


def incoming_call():
    command = doorbell_pb2.DoorbellCallServiceCommand
    return service_pb2.VideowallRequest(doorbell_call_service_command=command(
        incoming_call=command.IncomingCall(space_id=SPACE, video_edge_id=EDGE, channel_id=CHANNEL,
                                           device_name=NAME)))


def notification_window():
    """The id of the top-level window with the notification's geometry, or None."""
    for line in window_tree().splitlines():
        if NOTIFICATION_GEOMETRY in line:
            return re.match(r"\s*(0x[0-9a-f]+)", line).group(1)
    return None


def call_window_geometry():
    """The size of the visible call window, as "WIDTHxHEIGHT", or None."""
    size = viewable_size("speaker_incoming_call")
    return None if size is None else "%dx%d" % size


class DoorbellCall(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.mkdtemp()
        self.events, self.answers = RingEvents(), RingAnswers()
        self.cloud = grpc.server(futures.ThreadPoolExecutor(max_workers=16))
        stream_grpc.add_StreamRingBellEventUpdatesServiceServicer_to_server(self.events, self.cloud)
        update_grpc.add_UpdateRingBellEventServiceServicer_to_server(self.answers, self.cloud)
        port = self.cloud.add_insecure_port("127.0.0.1:0")
        self.cloud.start()

        logs = os.path.join(self.directory, "logs")
        self.log = os.path.join(logs, "videowall.log")
        self.desktop, self.server, target = desktop_peer.serve(self.directory)
        # Debug mode keeps the log in clear and ends the program on a failed check.
        env = desktop_peer.program_env(target, self.directory, VIDEOWALL_LOGS_DIR=logs, DEBUG_DESKTOP="")
        self.assertEqual(env["QT_QPA_PLATFORM"], "xcb")
        self.program = subprocess.Popen([PROGRAM], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        self.assertTrue(self.desktop.initialised.wait(START_SECONDS), "the program never reached the desktop link")
        self.desktop.commands.put(desktop_peer.cloud_configuration("127.0.0.1:%d" % port, "user-1"))
        self.assertEqual(self.desktop.answers.get(timeout=20), [desktop_peer.EMPTY_ANSWER])

    def tearDown(self):
        self.server.stop(0)
        self.cloud.stop(0)
        stop_process(self.program, 30, terminate=False)
        shutil.rmtree(self.directory, ignore_errors=True)

    def ring(self):
        """Sends the ring; returns the monotonic time just before it was sent (the program's time to
        answer cannot start earlier; its reply comes only once the notification is made, which can take
        seconds on a loaded machine) and the notification's window id."""
        rung = time.monotonic()
        self.desktop.commands.put(incoming_call())
        self.assertEqual(self.desktop.answers.get(timeout=20), [desktop_peer.EMPTY_ANSWER])
        subscription = self.events.subscriptions.get(timeout=20)
        self.assertEqual((subscription.space_id, subscription.video_edge_id, subscription.channel_id),
                         (SPACE, EDGE, CHANNEL))
        self.assertTrue(wait_until(lambda: notification_window() is not None, 20),
                        window_tree() + read_text(self.log)[-3000:])
        # The log is written on its own thread: the line can come after the window.
        self.assertTrue(wait_until(lambda: "Processing incoming doorbell call." in read_text(self.log), 20),
                        read_text(self.log)[-3000:])
        self.assertNotIn("Check failed", read_text(self.log))
        return rung, notification_window()

    def test_a_ring_opens_the_notification_and_declining_ends_the_call_once(self):
        _, window = self.ring()
        state = subprocess.run(["xprop", "-id", window, "_NET_WM_STATE"], capture_output=True, text=True,
                               check=True).stdout
        self.assertIn("_NET_WM_STATE_ABOVE", state)

        # The decline button: the first of the two 64-pixel round buttons at the header's right,
        # 16 in from the top and right edges and 16 apart.
        subprocess.run(["xdotool", "mousemove", "--sync", str(1396 + 500 - 16 - 64 - 16 - 32), str(24 + 16 + 32),
                        "click", "1"], check=True)
        decline = self.answers.requests.get(timeout=20)
        self.assertEqual((decline.space_id, decline.video_edge_id, decline.channel_id), (SPACE, EDGE, CHANNEL))
        self.assertEqual(decline.WhichOneof("action"), "decline")

        self.assertTrue(wait_until(lambda: notification_window() is None, 20), window_tree())
        self.assertTrue(wait_until(lambda: "Call ended." in read_text(self.log), 20), read_text(self.log)[-3000:])
        self.assertEqual(read_text(self.log).count("QMediaPlayerCallRinger: Stopping ringing"), 1, read_text(self.log)[-3000:])
        self.assertEqual(read_text(self.log).count("Rejecting call."), 1)
        self.assertTrue(self.answers.requests.empty(), "a second answer reached the cloud")
        self.assertIsNone(self.program.poll())
        # The call's documents ran without a warning of their own.
        self.assertNotIn("views/doorbell_call/", read_text(self.log))

    def test_a_click_on_the_video_enlarges_and_an_unanswered_call_ends_after_25_seconds(self):
        rung, _ = self.ring()
        # The video area below the header, still the loading stub: the fake cloud has no video.
        subprocess.run(["xdotool", "mousemove", "--sync", str(1396 + 250), str(24 + 300), "click", "1"], check=True)
        self.assertTrue(wait_until(lambda: call_window_geometry() is not None and notification_window() is None, 2),
                        window_tree())
        self.assertEqual(call_window_geometry(), "840x506")

        # Nobody answers: the ring's time runs out, the call window goes and the cloud hears nothing.
        self.assertTrue(wait_until(lambda: call_window_geometry() is None, 40), window_tree())
        self.assertGreaterEqual(time.monotonic() - rung, 24)
        self.assertTrue(wait_until(lambda: "Call ended." in read_text(self.log), 20), read_text(self.log)[-3000:])
        self.assertTrue(self.answers.requests.empty(), "an answer reached the cloud")
        self.assertIsNone(self.program.poll())
        self.assertNotIn("views/doorbell_call/", read_text(self.log))


if __name__ == "__main__":
    unittest.main()
