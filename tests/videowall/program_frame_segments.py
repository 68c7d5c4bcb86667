"""A killed run's frame segments do not outlive it: two programs each play the demo's four cameras on
their walls and hand their live frames to their desktop applications through shared memory; the
first is killed (SIGKILL, nothing of it runs to clean up) and started again. The new start removes
every segment of the killed run, with its lock, and leaves the second program's segments, which it
goes on writing.

Usage: program_frame_segments.py PROGRAM DEMO_SCRIPT [unittest arguments]"""

import os
import queue
import signal
import sys
import tempfile
import threading
import unittest

PROGRAM = sys.argv.pop(1)
DEMO = sys.argv.pop(1)
sys.path.insert(0, os.path.dirname(DEMO))

import demo  # noqa: E402
import demo_cloud  # noqa: E402
import desktop_peer  # noqa: E402
from orvo.desktop.videowall.v1.ipc import live_stream_service_command_pb2 as live_pb2  # noqa: E402
from orvo.desktop.videowall.v1.ipc import service_pb2  # noqa: E402
from orvo.desktop.videowall.v1.types import source_id_pb2  # noqa: E402
from program_test_support import ended, stop_reporting_failure  # noqa: E402
from waiting import START_SECONDS, wait_until  # noqa: E402

SHM_DIR = "/dev/shm"
# The camera must connect and its first pictures be decoded on a loaded machine.
FRAME_SECONDS = START_SECONDS + 30


def segment_files(key):
    """The files of a segment's native key: the segment and the semaphore of its name that locks it."""
    name = key.lstrip("/")
    return [os.path.join(SHM_DIR, name), os.path.join(SHM_DIR, "sem." + name)]


class FrameDesktop(desktop_peer.Desktop):
    """The demo's fake desktop application that also subscribes to the live frames of cameras, one
    receiver call each, and keeps every segment key the program announces."""

    def __init__(self):
        super().__init__()
        self.subscriptions = queue.Queue()
        self.lock = threading.Lock()
        self.keys = {}

    def subscribe(self, camera):
        edge, channel, _name = camera
        self.subscriptions.put((camera, service_pb2.VideowallRequest(
            live_stream_service_command=live_pb2.LiveStreamServiceCommand(subscribe=live_pb2.Subscribe(
                source_id=source_id_pb2.SourceId(space_id=demo_cloud.SPACE_ID, video_edge_id=edge,
                                                 channel_id=channel))))))

    def segment_keys(self):
        with self.lock:
            return {key for keys in self.keys.values() for key in keys}

    def cameras_with_frames(self):
        with self.lock:
            return len(self.keys)

    def forget_frames(self):
        with self.lock:
            self.keys.clear()

    def receiveRequest(self, request_iterator, context):
        while context.is_active():
            if not self.commands.empty():
                yield from super().receiveRequest(request_iterator, context)
                return
            try:
                camera, request = self.subscriptions.get(timeout=0.05)
            except queue.Empty:
                continue
            yield request
            for answer in request_iterator:
                key = answer.live_stream_service_response.new_frame_available.shared_memory_key
                if key:
                    with self.lock:
                        self.keys.setdefault(camera, set()).add(key)
            return


class FrameSegments(unittest.TestCase):
    def start_playing(self, output):
        """An environment whose program shows the four cameras on its wall and streams their frames."""
        environment = demo.Environment(PROGRAM, output, desktop=FrameDesktop())
        self.environments.append(environment)
        environment.start()
        self.assertTrue(environment.configure_cloud())
        self.assertTrue(environment.open_wall())
        for camera in demo_cloud.CAMERAS:
            environment.desktop.subscribe(camera)
        cameras = len(demo_cloud.CAMERAS)
        self.assertTrue(wait_until(lambda: environment.desktop.cameras_with_frames() == cameras, FRAME_SECONDS),
                        "frames of %d cameras of %d" % (environment.desktop.cameras_with_frames(), cameras))
        return environment

    def test_a_new_start_removes_the_segments_of_a_killed_run_and_no_live_ones(self):
        self.environments = []
        with tempfile.TemporaryDirectory() as killed_output, tempfile.TemporaryDirectory() as live_output:
            try:
                killed = self.start_playing(killed_output)
                live = self.start_playing(live_output)

                # Each camera's segment and its lock, which stay behind the killed run. Read while it
                # lives: once it is killed, any other program starting on this machine (another test)
                # may rightly remove them before this one counts them.
                left = sorted(path for key in killed.desktop.segment_keys() for path in segment_files(key)
                              if os.path.exists(path))
                self.assertGreaterEqual(len(left), 2 * len(demo_cloud.CAMERAS), left)
                killed.program.send_signal(signal.SIGKILL)
                # Ended: the new start must find the killed run gone, not one still being taken down.
                ended(killed.program, 30)
                live_files = sorted(path for key in live.desktop.segment_keys() for path in segment_files(key)
                                    if os.path.exists(path))
                self.assertGreaterEqual(len(live_files), 2 * len(demo_cloud.CAMERAS), live_files)

                killed.start_program()
                self.assertTrue(wait_until(lambda: not any(os.path.exists(path) for path in left), START_SECONDS),
                                "left by the killed run: %r" % [path for path in left if os.path.exists(path)])
                self.assertEqual([path for path in live_files if not os.path.exists(path)], [])
                # The live program still hands its frames over through them.
                live.desktop.forget_frames()
                self.assertTrue(wait_until(lambda: live.desktop.cameras_with_frames() == len(demo_cloud.CAMERAS),
                                           FRAME_SECONDS))
                self.assertIsNone(live.program.poll())
                self.assertIsNone(killed.program.poll())
            finally:
                for environment in self.environments:
                    stop_reporting_failure(environment)


if __name__ == "__main__":
    unittest.main()
